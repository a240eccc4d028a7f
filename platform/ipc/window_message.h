#pragma once
// Window messages between processes. A window that takes messages from other processes is a
// MessageServer bound to a handle (1..65535); senders reach it through an abstract local socket
// whose name holds the user id and the handle. Only peers of the same user are served.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace kx::ipc {

using WindowHandle = uint32_t;

// One message on the wire: little-endian u32 message, i32 wParam, i32 lParam, u32 flags.
inline constexpr std::size_t MessageRecordSize = 16;
inline constexpr std::size_t ReplySize = 4;
inline constexpr uint32_t FlagWantsReply = 1;
// With a descriptor passed beside it: the sender offers shared memory for the connection's
// messages (shared_channel.h). Without one the flag means nothing.
inline constexpr uint32_t FlagOffersChannel = 2;
inline constexpr WindowHandle MaxHandle = 0xFFFF;

// Sends and blocks for the handler's 32-bit reply. A handle of 0, one that nobody holds, or a
// connection that breaks gives 0, as an invalid window does.
int32_t SendMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam);

// Queues the message without waiting; returns false when nobody holds the handle.
bool PostMessage(WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam);

struct MessageRecord;
class SharedChannel;

// One sender's connection to a window, made at the first message and kept for every later one:
// what a program that talks to one window for a long time (the solver) uses. A handle that
// nobody holds answers 0 and is tried again at the next message; a connection that was made and
// then broke (the holder ended, or stopped in the middle of a reply) is lost for good.
class WindowConnection
{
public:
    enum class Transport {
        Socket,       // every message through the socket
        SharedMemory, // through memory shared with the holder when it takes it, else the socket
    };
    explicit WindowConnection(WindowHandle hwnd, Transport transport = Transport::Socket);
    ~WindowConnection(); // lets the holder take what was sent ahead; waits for a `gone` call
    WindowConnection(const WindowConnection &) = delete;
    WindowConnection &operator=(const WindowConnection &) = delete;

    // As SendMessage and PostMessage.
    int32_t send(uint32_t msg, int32_t wParam, int32_t lParam);
    bool post(uint32_t msg, int32_t wParam, int32_t lParam);
    // Sent ahead through shared memory: handled in order like every other message, but answered
    // at once with the holder's standing answer (its reply to the last message sent ahead that it
    // has handled), so the sender never waits for the round trip. Through the socket it is an
    // ordinary send. For "go on (0) or stop" messages: after a non-zero answer the holder handles
    // none sent ahead (shared_channel.h).
    int32_t sendAhead(uint32_t msg, int32_t wParam, int32_t lParam);
    // Waits until the holder has handled or dropped everything sent ahead and gives its standing
    // answer: what a sender asks before a message it waits for, so that nothing follows a stop.
    // 0 through the socket, where nothing is sent ahead.
    int32_t settleAhead();
    // Connects when not connected yet; true when the window is reachable.
    bool reachable();
    // The window was reached once and the connection has broken since.
    bool lost() const { return m_lost.load(); }
    // The messages travel through shared memory.
    bool sharesMemory() const { return m_channel != nullptr; }
    // Calls `gone` once, on a thread of its own, as soon as the connection breaks, whether or not
    // a message is under way: a sender that computes for a long time between messages learns at
    // once that the window's holder has gone. Set before the first message.
    void watchForLoss(std::function<void()> gone) { m_gone = std::move(gone); }

    enum class Outcome { Done, NoWindow, NotWritten, NoReply };
    // One message; `reply` is set when it was answered. NotWritten means nothing reached the
    // window, so the message may be sent again on a new connection.
    Outcome transmit(const MessageRecord &m, int32_t *reply);

private:
    void breakOff();
    void watch(int fd);
    void offerChannel();
    bool holderThere() const;

    WindowHandle m_hwnd;
    Transport m_transport;
    int m_fd = -1;
    std::unique_ptr<SharedChannel> m_channel;
    std::atomic<bool> m_lost{false};
    std::function<void()> m_gone;
    std::thread m_watcher;
    int m_stopWatching = -1;
};

// Drops this process's cached connections (after a controller has gone away, or in tests).
void resetConnections();

} // namespace kx::ipc
