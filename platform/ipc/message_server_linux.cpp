// Receiving side of window messages: one thread accepts, one thread per connection serves it.

#include "platform/ipc/message_server.h"

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"

#include <cerrno>
#include <cstring>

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

MessageServer::MessageServer(Handler handler, BrokenPeer brokenPeer)
    : m_handler(std::move(handler)), m_brokenPeer(std::move(brokenPeer))
{}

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
    m_closing = false;
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void MessageServer::close()
{
    if (m_listenFd < 0)
        return;
    m_closing = true;
    const char c = 0;
    [[maybe_unused]] const ssize_t k = ::write(m_wakeFd[1], &c, 1);
    if (m_acceptor.joinable())
        m_acceptor.join();
    // No new connections now; wake every connection's thread out of its wait on the socket.
    std::list<Connection> connections;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        connections.swap(m_connections);
    }
    for (Connection &conn : connections) {
        ::shutdown(conn.fd, SHUT_RDWR);
        if (conn.sharesMemory)
            conn.channel->wakeHolder();
    }
    for (Connection &conn : connections) {
        conn.thread.join();
        ::close(conn.fd);
    }
    ::close(m_listenFd);
    ::close(m_wakeFd[0]);
    ::close(m_wakeFd[1]);
    m_listenFd = -1;
    m_wakeFd[0] = m_wakeFd[1] = -1;
    m_handle = 0;
}

void MessageServer::reapEnded()
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->done) {
            it->thread.join();
            ::close(it->fd);
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

void MessageServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_wakeFd[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        if (!(fds[1].revents & POLLIN))
            continue;
        const int c = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        int pid = 0;
        if (!peerIsThisUser(c, &pid)) {
            ::close(c);
            continue;
        }
        reapEnded();
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        Connection &conn = m_connections.emplace_back();
        conn.fd = c;
        conn.pid = pid;
        conn.thread = std::thread([this, &conn] { serve(conn); });
    }
}

int32_t MessageServer::handle(const MessageRecord &m)
{
    if (!m_handler)
        return 0;
    std::lock_guard<std::mutex> lock(m_handling);
    return m_handler(m.msg, m.wParam, m.lParam);
}

void MessageServer::serve(Connection &c)
{
    std::array<unsigned char, MessageRecordSize> rec;
    for (;;) {
        int passed = -1;
        const ReadStatus got =
            readRecord(c.fd, rec.data(), rec.size(), kSpinBeforeSleep, kRestOfRecord, &passed);
        if (got != ReadStatus::Complete) {
            if (passed >= 0)
                ::close(passed);
            if (got == ReadStatus::Broken && !m_closing && m_brokenPeer)
                m_brokenPeer(c.pid);
            break;
        }
        const MessageRecord m = decodeMessage(rec);
        if (passed >= 0 && m.offersChannel && m.wantsReply) {
            SharedChannel channel = SharedChannel::adopt(passed);
            const auto out = encodeReply(channel ? 1 : 0);
            if (!writeAll(c.fd, out.data(), out.size()))
                break;
            if (channel) {
                c.channel = std::make_unique<SharedChannel>(std::move(channel));
                c.sharesMemory = true;
                serveShared(c);
                break;
            }
            continue;
        }
        // A descriptor that comes with any other record is not ours to keep.
        if (passed >= 0)
            ::close(passed);
        const int32_t reply = handle(m);
        if (m.wantsReply) {
            const auto out = encodeReply(reply);
            if (!writeAll(c.fd, out.data(), out.size()))
                break;
        }
    }
    // The peer learns at once that the connection has ended; the socket itself is closed by
    // whoever joins this thread, so that its number is never reused while close() may still shut
    // it down.
    ::shutdown(c.fd, SHUT_RDWR);
    c.done = true;
}

void MessageServer::serveShared(Connection &c)
{
    SharedChannel &channel = *c.channel;
    // The sender writes nothing more to the socket: it turns readable when the sender has gone.
    const auto serving = [&] {
        if (m_closing)
            return false;
        pollfd pfd{c.fd, POLLIN | POLLRDHUP, 0};
        return ::poll(&pfd, 1, 0) == 0;
    };
    MessageRecord m;
    bool ahead = false;
    int32_t standing = 0;
    while (channel.next(m, ahead, serving)) {
        // After a stop, what was sent ahead before the sender learnt it is not handled: waited
        // for one by one, it would never have been sent.
        if (ahead && standing != 0) {
            channel.answerAhead(standing);
            continue;
        }
        if (!m.wantsReply)
            channel.taken();
        const int32_t reply = handle(m);
        if (ahead)
            channel.answerAhead(standing = reply);
        else if (m.wantsReply)
            channel.answer(reply);
    }
    if (m_closing)
        return;
    // Bytes on the socket beside the shared memory break the protocol, as half a record does,
    // and so does a ring numbered past what it holds.
    unsigned char byte;
    if ((channel.broken() || ::recv(c.fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) > 0) && m_brokenPeer)
        m_brokenPeer(c.pid);
}

} // namespace kx::ipc
