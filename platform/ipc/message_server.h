#pragma once
// The receiving side of window messages: binds a handle and answers every message with a
// handler. Each connection is served on a thread of its own that waits on the socket, or on the
// memory the sender shares (shared_channel.h), so that a sender's round trip never waits for
// another connection or for a window's event loop; the handlers of all connections still run one
// at a time, in the order the messages arrive on each connection.

#include "platform/ipc/shared_channel.h"
#include "platform/ipc/window_message.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kx::ipc {

class MessageServer
{
public:
    using Handler = std::function<int32_t(uint32_t msg, int32_t wParam, int32_t lParam)>;
    // Told, on the connection's thread, of a peer that stopped in the middle of a record: its
    // process id. The connection is closed; the messages before it were handled.
    using BrokenPeer = std::function<void(int pid)>;

    explicit MessageServer(Handler handler, BrokenPeer brokenPeer = {});
    ~MessageServer();
    MessageServer(const MessageServer &) = delete;
    MessageServer &operator=(const MessageServer &) = delete;

    // Binds the given handle, or the first free one from a per-process start when hwnd is 0.
    // Returns false when the handle is taken or the socket cannot be made.
    bool bind(WindowHandle hwnd = 0);
    // Ends every connection (a sender waiting for a reply gets 0) and frees the handle.
    void close();

    WindowHandle handle() const { return m_handle; }

private:
    struct Connection
    {
        int fd;
        int pid;
        std::thread thread;
        std::atomic<bool> done{false};
        // Set by the connection's thread when it takes the sender's memory; kept until the
        // thread has been joined.
        std::unique_ptr<SharedChannel> channel;
        std::atomic<bool> sharesMemory{false};
    };
    void acceptLoop();
    void serve(Connection &c);
    void serveShared(Connection &c);
    int32_t handle(const MessageRecord &m);
    void reapEnded();

    Handler m_handler;
    BrokenPeer m_brokenPeer;
    std::mutex m_handling; // one handler at a time
    WindowHandle m_handle = 0;
    int m_listenFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::thread m_acceptor;
    std::mutex m_connectionsMutex;
    std::list<Connection> m_connections;
    std::atomic<bool> m_closing{false};
};

// The socket name of a handle for the current user (abstract namespace, leading NUL omitted).
std::string socketNameFor(WindowHandle hwnd);

} // namespace kx::ipc
