#pragma once
// Window messages of one kept connection carried through memory shared by the sender and the
// holder of the window instead of through the socket: a message costs a few stores and loads, and
// a futex wake-up only when the other side sleeps. Neither side polls: each sleeps in the kernel
// on a word of the shared memory as soon as it finds nothing to do, so that a holder that waits
// for a streaming sender takes no processor from it (on a busy machine they share one). The
// socket stays open beside it, for the peer checks and to learn that the other side has gone.
//
// The sender makes the memory (a sealed memfd that cannot shrink under the holder) and offers it
// with a message record that carries the descriptor; the holder answers 1 when it takes it. From
// then on every message of the connection travels here, in order, through a ring of records:
// the sender writes a record and then its number; the holder takes the records in turn, answers
// each and publishes the number of the last one taken, with the reply when one was asked for. A
// posted message is taken before it is handled, so that its sender only waits for the holder to
// pick it up. A message sent ahead is not waited for at all: its sender goes on at once with the
// holder's standing answer, the reply to the last such message the holder handled, so that a
// stream of "go on or stop" messages (progress) costs no round trip; a sleeping holder is woken
// for them only once a batch waits, so that a stream costs few wake-ups. A non-zero answer means
// stop: the holder handles no message sent ahead after the first one it answers non-zero, and
// the sender, before any message it waits for, drains the ring and stops if the answer is
// non-zero; so the holder sees exactly what it would have seen had each been waited for.

#include "platform/ipc/message_record.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kx::ipc {

// The shared memory. Each side writes only its own half (but for the other's sleeping flag, which
// its waker clears); each half has its own cache line, so that reading one seldom slows the
// writer of the other.
struct ChannelRecord
{
    std::atomic<uint32_t> msg;
    std::atomic<uint32_t> wParam;
    std::atomic<uint32_t> lParam;
    std::atomic<uint32_t> flags; // FlagWantsReply, ChannelFlagAhead
};

// Message n lives in ring[n % kChannelRing] until the holder has taken it. The ring is long
// enough that a streaming sender does not fill it while a holder woken for a batch gets a
// processor.
inline constexpr uint32_t kChannelRing = 1024;
// A sleeping holder is woken once this many messages sent ahead wait for it; fewer are taken at
// its next look (kPeerCheckInterval at the latest) or before any message waited for.
inline constexpr uint32_t kChannelBatch = kChannelRing / 8;
// A message sent ahead: its reply becomes the holder's standing answer.
inline constexpr uint32_t ChannelFlagAhead = 0x100;

struct alignas(64) ChannelMemory
{
    // Written by the sender.
    std::atomic<uint32_t> sent;           // number of the last message written
    std::atomic<uint32_t> holderSleeping; // the holder waits for `sent` in the kernel
    alignas(64) ChannelRecord ring[kChannelRing];
    // Written by the holder of the window.
    alignas(64) std::atomic<uint32_t> taken; // number of the last message taken or answered
    std::atomic<uint32_t> senderSleeping;    // the sender waits for `taken` in the kernel
    std::atomic<uint32_t> reply;
    // Read by the sender at every message sent ahead, written only when it changes: a line of
    // its own stays in the sender's cache.
    alignas(64) std::atomic<uint32_t> standing;
    // Written by the sender before it sleeps: the number it waits to see taken, so that the
    // holder wakes it once for a batch of room instead of for every message it takes.
    alignas(64) std::atomic<uint32_t> senderWaitsFor;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// A side that waits for the other sleeps in the kernel at once, and wakes at this interval to
// see whether the other side is still there (a killed peer never wakes it).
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
    // Sender: one message sent ahead; `standing` gets the holder's standing answer. Waits only
    // when the ring is full, until half of it is free; false when the holder has gone meanwhile.
    bool sendAhead(const MessageRecord &m, int32_t *standing, const StillThere &holderThere);
    // Sender: waits until the holder has taken every message and gives the standing answer;
    // false when the holder has gone first.
    bool drain(int32_t *standing, const StillThere &holderThere);

    // Holder: waits for the next message; false when the sender has gone, has broken the ring's
    // numbering, or `stillServing` says to stop. `ahead`: the message was sent ahead.
    bool next(MessageRecord &m, bool &ahead, const StillThere &stillServing);
    // Holder: the message from next() is taken (a posted one, before it is handled) or answered
    // (a sent one, or one sent ahead, whose reply becomes the standing answer).
    void taken();
    void answer(int32_t reply);
    void answerAhead(int32_t reply);
    // Holder: next() stopped because the sender broke the ring's numbering.
    bool broken() const { return m_broken; }
    // Holder: wakes a next() that sleeps, so that it asks `stillServing` again.
    void wakeHolder();

private:
    bool write(const MessageRecord &m, uint32_t flags, const StillThere &holderThere);
    bool waitTaken(uint32_t number, const StillThere &holderThere);

    ChannelMemory *m_memory = nullptr;
    uint32_t m_number = 0; // the sender's last message, or the last the holder took
    uint32_t m_known = 0;  // the sender: the last number it saw taken
    bool m_broken = false;
};

} // namespace kx::ipc
