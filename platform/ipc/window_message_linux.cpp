// Sender side of window messages over abstract local sockets, one cached connection per handle.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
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

// Connects and makes sure the holder of the name is this user: anyone may bind an abstract name.
int connectTo(WindowHandle hwnd)
{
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
    const auto rec = encodeMessage({msg, wParam, lParam, wantsReply});
    std::lock_guard<std::mutex> lock(g_mutex);
    // A cached connection may belong to a window that has gone; retry once on a new one. The
    // retry happens only when the record could not be written, so no message is handled twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = connectionFor(hwnd, attempt > 0);
        if (fd < 0)
            return false;
        if (!writeAll(fd, rec.data(), rec.size())) {
            dropConnection(hwnd);
            continue;
        }
        if (!wantsReply)
            return true;
        std::array<unsigned char, ReplySize> buf;
        if (!readAll(fd, buf.data(), buf.size())) {
            dropConnection(hwnd);
            return false;
        }
        *reply = decodeReply(buf);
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

void resetConnections()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto &entry : g_connections)
        ::close(entry.second);
    g_connections.clear();
}

} // namespace kx::ipc
