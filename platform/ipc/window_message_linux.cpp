// Sender side of window messages over abstract local sockets, one cached connection per handle.

#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx::ipc {

namespace {

std::mutex g_mutex;
std::map<WindowHandle, int> g_connections;

void putLe32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t getLe32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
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

bool readAll(int fd, unsigned char *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// Connects and makes sure the holder of the name is this user: anyone may bind an abstract name.
int connectTo(WindowHandle hwnd)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string name = socketNameFor(hwnd);
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0) {
        ::close(fd);
        return -1;
    }
    ucred cred{};
    socklen_t credLen = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) != 0 || cred.uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Returns the cached connection or a new one; -1 when nobody holds the handle.
int connectionFor(WindowHandle hwnd, bool fresh)
{
    auto it = g_connections.find(hwnd);
    if (it != g_connections.end()) {
        if (!fresh)
            return it->second;
        ::close(it->second);
        g_connections.erase(it);
    }
    const int fd = connectTo(hwnd);
    if (fd >= 0)
        g_connections[hwnd] = fd;
    return fd;
}

void dropConnection(WindowHandle hwnd)
{
    auto it = g_connections.find(hwnd);
    if (it != g_connections.end()) {
        ::close(it->second);
        g_connections.erase(it);
    }
}

bool transmit(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam, bool wantsReply,
              int32_t *reply)
{
    if (hwnd == 0 || hwnd > MaxHandle)
        return false;
    unsigned char rec[MessageRecordSize];
    putLe32(rec, msg);
    putLe32(rec + 4, static_cast<uint32_t>(wParam));
    putLe32(rec + 8, static_cast<uint32_t>(lParam));
    putLe32(rec + 12, wantsReply ? FlagWantsReply : 0);
    std::lock_guard<std::mutex> lock(g_mutex);
    // A cached connection may belong to a window that has gone; retry once on a new one. The
    // retry happens only when the record could not be written, so no message is handled twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = connectionFor(hwnd, attempt > 0);
        if (fd < 0)
            return false;
        if (!writeAll(fd, rec, sizeof rec)) {
            dropConnection(hwnd);
            continue;
        }
        if (!wantsReply)
            return true;
        unsigned char buf[ReplySize];
        if (!readAll(fd, buf, sizeof buf)) {
            dropConnection(hwnd);
            return false;
        }
        *reply = static_cast<int32_t>(getLe32(buf));
        return true;
    }
    return false;
}

} // namespace

int32_t SendMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam)
{
    int32_t reply = 0;
    if (!transmit(hwnd, msg, wParam, lParam, true, &reply))
        return 0;
    return reply;
}

bool PostMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam)
{
    return transmit(hwnd, msg, wParam, lParam, false, nullptr);
}

bool IsWindow(WindowHandle hwnd)
{
    if (hwnd == 0 || hwnd > MaxHandle)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return connectionFor(hwnd, false) >= 0;
}

void ResetConnections()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto &entry : g_connections)
        ::close(entry.second);
    g_connections.clear();
}

} // namespace kx::ipc
