/*
 * Moves records of a known length over Unix stream sockets, optionally with a file descriptor
 * beside the bytes. A stream keeps no record boundaries, so reading and writing both loop over
 * partial transfers, and the two ends must agree on the length beforehand. Reads never block in
 * the receive call itself: they poll while yielding, then sleep in poll. The functions share no
 * state beyond the socket.
 */
#include "platform/ipc/local_socket.h"

#include "platform/ipc/message_server.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sched.h>
#include <unistd.h>

namespace kx::ipc {

socklen_t socketAddressFor(WindowHandle hwnd, sockaddr_un &addr)
{
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    const std::string name = socketNameFor(hwnd);
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    // The length marks where an abstract name ends, so the full structure size would make trailing
    // zeros part of it. User 1000 and handle 7 give "kx-wnd-1000-7", 13 bytes, hence 2 + 1 + 13 =
    // 16.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool peerIsThisUser(int fd, int *pid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // A failed query refuses the peer too, and pid is then left untouched.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid())
        return false;
    if (pid)
        *pid = cred.pid;
    return true;
}

namespace {

// One recvmsg that keeps the first descriptor passed with the bytes and closes any other.
ssize_t receiveKeeping(int fd, unsigned char *p, std::size_t n, int *passed)
{
    iovec iov{p, n};
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr mh{};
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    const ssize_t k = ::recvmsg(fd, &mh, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (k < 0)
        return k;
    for (cmsghdr *c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int d;
            // Copied bytewise because CMSG_DATA need not be aligned for an int.
            std::memcpy(&d, CMSG_DATA(c) + i * sizeof(int), sizeof d);
            // The caller sets *passed to -1 once per record, so the first descriptor is kept even
            // when the bytes arrive in several pieces.
            if (*passed < 0)
                *passed = d;
            else
                ::close(d);
        }
    }
    return k;
}

} // namespace

// On Broken, *passed may already hold a descriptor, which the caller then has to close.
ReadStatus readRecord(int fd, unsigned char *p, std::size_t n, std::chrono::microseconds spin,
                      std::chrono::milliseconds rest, int *passed)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t total = n;
    const auto spinUntil = Clock::now() + spin;
    Clock::time_point restUntil{};
    if (passed)
        *passed = -1;
    while (n > 0) {
        const ssize_t k =
            passed ? receiveKeeping(fd, p, n, passed) : ::recv(fd, p, n, MSG_DONTWAIT);
        if (k > 0) {
            // True for the first piece alone, so later pieces do not extend the limit. If 10 of 16
            // bytes arrive, the other 6 share one deadline.
            if (n == total)
                restUntil = Clock::now() + rest;
            p += k;
            n -= static_cast<std::size_t>(k);
            continue;
        }
        if (k == 0)
            return n == total ? ReadStatus::Closed : ReadStatus::Broken;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReadStatus::Broken;
        if (Clock::now() < spinUntil) {
            // Gives the core to the peer when the machine is busy; returns at once when not.
            ::sched_yield();
            continue;
        }
        // Nothing yet and the spin is over: sleep until bytes come, with a limit mid-record.
        int timeout = -1;
        if (n != total) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(restUntil - Clock::now());
            // Whole milliseconds are counted, so less than one left is already too late.
            if (left.count() <= 0)
                return ReadStatus::Broken;
            timeout = static_cast<int>(left.count());
        }
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, timeout);
        if (r < 0 && errno != EINTR)
            return ReadStatus::Broken;
        // Without a limit poll cannot return 0, so this is a record left unfinished.
        if (r == 0)
            return ReadStatus::Broken;
    }
    return ReadStatus::Complete;
}

bool writeAll(int fd, const unsigned char *p, std::size_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool writeAllPassing(int fd, const unsigned char *p, std::size_t n, int descriptor)
{
    iovec iov{const_cast<unsigned char *>(p), n};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr mh{};
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    cmsghdr *c = CMSG_FIRSTHDR(&mh);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &descriptor, sizeof descriptor);
    ssize_t k;
    do {
        k = ::sendmsg(fd, &mh, MSG_NOSIGNAL);
    } while (k < 0 && errno == EINTR);
    if (k <= 0)
        return false;
    // The descriptor went with the first k bytes; the rest goes out plain, or the peer would
    // receive it again.
    return writeAll(fd, p + k, n - static_cast<std::size_t>(k));
}

} // namespace kx::ipc
