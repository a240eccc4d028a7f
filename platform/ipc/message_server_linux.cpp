// Receiving side of window messages: one thread polls the listening socket and every connection.

#include "platform/ipc/message_server.h"

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx::ipc {

std::string socketNameFor(WindowHandle hwnd)
{
    return "kx-wnd-" + std::to_string(::getuid()) + "-" + std::to_string(hwnd);
}

namespace {

int bindName(WindowHandle hwnd)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(hwnd, addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

MessageServer::MessageServer(Handler handler) : m_handler(std::move(handler)) {}

MessageServer::~MessageServer()
{
    close();
}

bool MessageServer::bind(WindowHandle hwnd)
{
    close();
    if (hwnd > MaxHandle)
        return false;
    int fd = -1;
    if (hwnd != 0) {
        fd = bindName(hwnd);
    } else {
        // Spread processes over the range so that concurrent programs rarely collide.
        const WindowHandle start = 1 + static_cast<WindowHandle>(::getpid()) % (MaxHandle - 1);
        for (WindowHandle i = 0; i < MaxHandle && fd < 0; ++i) {
            hwnd = 1 + (start - 1 + i) % MaxHandle;
            fd = bindName(hwnd);
        }
    }
    if (fd < 0)
        return false;
    if (::pipe2(m_wakeFd, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_handle = hwnd;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void MessageServer::close()
{
    if (m_listenFd < 0)
        return;
    const char c = 0;
    [[maybe_unused]] const ssize_t k = ::write(m_wakeFd[1], &c, 1);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd[0]);
    ::close(m_wakeFd[1]);
    m_listenFd = -1;
    m_wakeFd[0] = m_wakeFd[1] = -1;
    m_handle = 0;
}

void MessageServer::serve()
{
    std::vector<int> clients;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({m_wakeFd[0], POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        for (int c : clients)
            fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        int accepted = -1;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                if (peerIsThisUser(c))
                    accepted = c;
                else
                    ::close(c);
            }
        }
        std::vector<int> keep;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            const int c = fds[i].fd;
            bool alive = true;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                std::array<unsigned char, MessageRecordSize> rec;
                alive = readAll(c, rec.data(), rec.size());
                if (alive) {
                    const MessageRecord m = decodeMessage(rec);
                    const int32_t reply = m_handler ? m_handler(m.msg, m.wParam, m.lParam) : 0;
                    if (m.wantsReply) {
                        const auto out = encodeReply(reply);
                        alive = writeAll(c, out.data(), out.size());
                    }
                }
            }
            if (alive)
                keep.push_back(c);
            else
                ::close(c);
        }
        if (accepted >= 0)
            keep.push_back(accepted);
        clients.swap(keep);
    }
    for (int c : clients)
        ::close(c);
}

} // namespace kx::ipc
