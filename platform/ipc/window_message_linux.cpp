// Sender side of window messages over abstract local sockets, one kept connection per handle.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
#include "platform/ipc/message_server.h"
#include "platform/ipc/shared_channel.h"
#include "platform/ipc/window_message.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx::ipc {

namespace {

// Connects and makes sure the holder of the name is this user: anyone may bind an abstract name.
int connectTo(WindowHandle hwnd)
{
    if (hwnd == 0 || hwnd > MaxHandle)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(hwnd, addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || !peerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

WindowConnection::WindowConnection(WindowHandle hwnd, Transport transport)
    : m_hwnd(hwnd), m_transport(transport)
{}

WindowConnection::~WindowConnection()
{
    // Messages sent ahead are not lost when the sender ends right after them.
    int32_t standing = 0;
    if (m_channel && !m_lost)
        m_channel->drain(&standing, [this] { return holderThere(); });
    if (m_watcher.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t k = ::write(m_stopWatching, &one, sizeof one);
        m_watcher.join();
        ::close(m_stopWatching);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WindowConnection::reachable()
{
    if (m_lost)
        return false;
    if (m_fd < 0) {
        m_fd = connectTo(m_hwnd);
        if (m_fd >= 0 && m_transport == Transport::SharedMemory)
            offerChannel();
        if (m_fd >= 0 && m_gone) {
            m_stopWatching = ::eventfd(0, EFD_CLOEXEC);
            if (m_stopWatching >= 0)
                m_watcher = std::thread([this, fd = m_fd] { watch(fd); });
        }
    }
    return m_fd >= 0;
}

// The offer is an ordinary record with the memory's descriptor beside it; a holder that does not
// answer 1 has not taken the memory, and the messages go through the socket.
void WindowConnection::offerChannel()
{
    int descriptor = -1;
    SharedChannel channel = SharedChannel::create(&descriptor);
    if (!channel)
        return;
    MessageRecord offer;
    offer.wantsReply = true;
    offer.offersChannel = true;
    const auto rec = encodeMessage(offer);
    const bool sent = writeAllPassing(m_fd, rec.data(), rec.size(), descriptor);
    ::close(descriptor);
    std::array<unsigned char, ReplySize> buf;
    if (!sent || readRecord(m_fd, buf.data(), buf.size()) != ReadStatus::Complete) {
        ::close(m_fd);
        m_fd = -1;
        m_lost = true;
        return;
    }
    if (decodeReply(buf) == 1)
        m_channel = std::make_unique<SharedChannel>(std::move(channel));
}

// Nothing comes through the socket once the memory is shared: it turns readable only when the
// holder has closed its end.
bool WindowConnection::holderThere() const
{
    if (m_lost)
        return false;
    pollfd pfd{m_fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&pfd, 1, 0) == 0;
}

// The socket stays open until the connection object goes, so that the watcher never polls a
// number that may have been reused; shutting it down wakes the watcher.
void WindowConnection::breakOff()
{
    m_lost = true;
    ::shutdown(m_fd, SHUT_RDWR);
}

void WindowConnection::watch(int fd)
{
    // Replies arriving are no concern of the watcher: it asks only for the end of the stream.
    pollfd fds[2] = {{fd, POLLRDHUP, 0}, {m_stopWatching, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents != 0) {
            m_lost = true;
            m_gone();
            return;
        }
    }
}

WindowConnection::Outcome WindowConnection::transmit(const MessageRecord &m, int32_t *reply)
{
    if (!reachable())
        return Outcome::NoWindow;
    if (m_channel) {
        if (m_channel->send(m, reply, [this] { return holderThere(); }))
            return Outcome::Done;
        breakOff();
        return Outcome::NoReply;
    }
    const auto rec = encodeMessage(m);
    if (!writeAll(m_fd, rec.data(), rec.size())) {
        breakOff();
        return Outcome::NotWritten;
    }
    if (!m.wantsReply)
        return Outcome::Done;
    std::array<unsigned char, ReplySize> buf;
    if (readRecord(m_fd, buf.data(), buf.size()) != ReadStatus::Complete) {
        breakOff();
        return Outcome::NoReply;
    }
    *reply = decodeReply(buf);
    return Outcome::Done;
}

int32_t WindowConnection::sendAhead(uint32_t msg, int32_t wParam, int32_t lParam)
{
    if (!reachable())
        return 0;
    if (!m_channel)
        return send(msg, wParam, lParam);
    int32_t standing = 0;
    if (m_channel->sendAhead({msg, wParam, lParam, true}, &standing,
                             [this] { return holderThere(); }))
        return standing;
    breakOff();
    return 0;
}

int32_t WindowConnection::settleAhead()
{
    int32_t standing = 0;
    if (!m_channel || m_lost)
        return 0;
    if (!m_channel->drain(&standing, [this] { return holderThere(); })) {
        breakOff();
        return 0;
    }
    return standing;
}

int32_t WindowConnection::send(uint32_t msg, int32_t wParam, int32_t lParam)
{
    int32_t reply = 0;
    return transmit({msg, wParam, lParam, true}, &reply) == Outcome::Done ? reply : 0;
}

bool WindowConnection::post(uint32_t msg, int32_t wParam, int32_t lParam)
{
    return transmit({msg, wParam, lParam, false}, nullptr) == Outcome::Done;
}

namespace {

std::mutex g_mutex;
std::map<WindowHandle, std::unique_ptr<WindowConnection>> g_connections;

// The cached connection, or a new one when there is none or the cached one is lost.
WindowConnection &connectionFor(WindowHandle hwnd, bool fresh)
{
    auto &slot = g_connections[hwnd];
    if (!slot || fresh || slot->lost())
        slot = std::make_unique<WindowConnection>(hwnd);
    return *slot;
}

bool transmit(WindowHandle hwnd, const MessageRecord &m, int32_t *reply)
{
    if (hwnd == 0 || hwnd > MaxHandle)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    // A cached connection may belong to a window that has gone; retry once on a new one. The
    // retry happens only when the record could not be written, so no message is handled twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto outcome = connectionFor(hwnd, attempt > 0).transmit(m, reply);
        if (outcome != WindowConnection::Outcome::NotWritten)
            return outcome == WindowConnection::Outcome::Done;
    }
    return false;
}

} // namespace

int32_t SendMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam)
{
    int32_t reply = 0;
    return transmit(hwnd, {msg, wParam, lParam, true}, &reply) ? reply : 0;
}

bool PostMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam)
{
    return transmit(hwnd, {msg, wParam, lParam, false}, nullptr);
}

void resetConnections()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_connections.clear();
}

} // namespace kx::ipc
