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
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool peerIsThisUser(int fd, int *pid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid())
        return false;
    if (pid)
        *pid = cred.pid;
    return true;
}

ReadStatus readRecord(int fd, unsigned char *p, std::size_t n, std::chrono::microseconds spin,
                      std::chrono::milliseconds rest)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t total = n;
    const auto spinUntil = Clock::now() + spin;
    Clock::time_point restUntil{};
    while (n > 0) {
        const ssize_t k = ::recv(fd, p, n, MSG_DONTWAIT);
        if (k > 0) {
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
            if (left.count() <= 0)
                return ReadStatus::Broken;
            timeout = static_cast<int>(left.count());
        }
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, timeout);
        if (r < 0 && errno != EINTR)
            return ReadStatus::Broken;
        if (r == 0)
            return ReadStatus::Broken;
    }
    return ReadStatus::Complete;
}

bool writeAll(int fd, const unsigned char *p, std::size_t n)
{
    while (n > 0) {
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

} // namespace kx::ipc
