#pragma once
// The receiving side of window messages: binds a handle and answers every message with a
// handler. Messages from all connections are handled one at a time on the server's thread, in
// the order they arrive on each connection.

#include "platform/ipc/window_message.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kx::ipc {

class MessageServer
{
public:
    using Handler = std::function<int32_t(uint32_t msg, int32_t wParam, int32_t lParam)>;

    explicit MessageServer(Handler handler);
    ~MessageServer();
    MessageServer(const MessageServer &) = delete;
    MessageServer &operator=(const MessageServer &) = delete;

    // Binds the given handle, or the first free one from a per-process start when hwnd is 0.
    // Returns false when the handle is taken or the socket cannot be made.
    bool bind(WindowHandle hwnd = 0);
    void close();

    WindowHandle handle() const { return m_handle; }
    bool isBound() const { return m_listenFd >= 0; }

private:
    void serve();

    Handler m_handler;
    WindowHandle m_handle = 0;
    int m_listenFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::thread m_thread;
};

// The socket name of a handle for the current user (abstract namespace, leading NUL omitted).
std::string socketNameFor(WindowHandle hwnd);

} // namespace kx::ipc
