#pragma once
// Window messages of one kept connection carried through memory shared by the sender and the
// holder of the window instead of through the socket: a message costs a few stores and loads
// while the other side is polling, and a futex wake-up when it sleeps. The socket stays open
// beside it, for the peer checks and to learn that the other side has gone.
//
// The sender makes the memory (a sealed memfd that cannot shrink under the holder) and offers it
// with a message record that carries the descriptor; the holder answers 1 when it takes it. From
// then on every message of the connection travels here, one at a time: the sender writes the
// record and then its number; the holder takes the record, answers it and publishes the number
// as taken, with the reply when one was asked for. A posted message is taken before it is
// handled, so that its sender only waits for the holder to pick it up.

#include "platform/ipc/message_record.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kx::ipc {

// The shared memory. Each side writes only its own half; each half has its own cache line, so
// that polling one never slows the writer of the other.
struct alignas(64) ChannelMemory
{
    // Written by the sender.
    std::atomic<uint32_t> sent;           // number of the last message written
    std::atomic<uint32_t> holderSleeping; // the holder waits for `sent` in the kernel
    std::atomic<uint32_t> msg;
    std::atomic<uint32_t> wParam;
    std::atomic<uint32_t> lParam;
    std::atomic<uint32_t> flags;
    // Written by the holder of the window.
    alignas(64) std::atomic<uint32_t> taken; // number of the last message taken or answered
    std::atomic<uint32_t> senderSleeping;    // the sender waits for `taken` in the kernel
    std::atomic<uint32_t> reply;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// A side that polls for the other: first with the processor's pause, as long as an answer takes
// when both sides run at once; then yielding the processor, since on a busy machine both often
// share one and the other side waits for it; then asleep in the kernel, waking at intervals to
// see whether the other side is still there.
inline constexpr std::chrono::nanoseconds kPauseBeforeYield{500};
inline constexpr std::chrono::microseconds kYieldBeforeSleep{200};
inline constexpr std::chrono::milliseconds kPeerCheckInterval{20};

class SharedChannel
{
public:
    // True while the other side may still answer: its end of the socket is open.
    using StillThere = std::function<bool()>;

    SharedChannel() = default;
    ~SharedChannel();
    SharedChannel(SharedChannel &&other) noexcept;
    SharedChannel &operator=(SharedChannel &&other) noexcept;
    SharedChannel(const SharedChannel &) = delete;
    SharedChannel &operator=(const SharedChannel &) = delete;

    // The sender's side: new memory and the descriptor to offer (closed by the caller once
    // sent). Empty when the memory cannot be made.
    static SharedChannel create(int *descriptor);
    // The holder's side: the memory a sender offered, when it is sealed against shrinking and
    // large enough. Takes ownership of the descriptor in every case.
    static SharedChannel adopt(int descriptor);

    explicit operator bool() const { return m_memory != nullptr; }
    ChannelMemory *memory() const { return m_memory; }

    // Sender: one message, and its reply when it asks for one. False when the holder has gone
    // before it took or answered the message.
    bool send(const MessageRecord &m, int32_t *reply, const StillThere &holderThere);

    // Holder: waits for the next message; false when the sender has gone or `stillServing`
    // says to stop.
    bool next(MessageRecord &m, const StillThere &stillServing);
    // Holder: the message from next() is taken (a posted one, before it is handled) or answered.
    void taken();
    void answer(int32_t reply);
    // Holder: wakes a next() that sleeps, so that it asks `stillServing` again.
    void wakeHolder();

private:
    ChannelMemory *m_memory = nullptr;
    uint32_t m_number = 0; // the sender's last message, or the last the holder took
};

} // namespace kx::ipc
