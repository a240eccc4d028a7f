// Shared-memory channel of a kept connection: a sealed memfd mapped by both processes, and
// futexes on its two sequence numbers.

#include "platform/ipc/shared_channel.h"

#include <ctime>
#include <new>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kx::ipc {

namespace {

// Whole pages: the mapping, sealed at this size.
constexpr std::size_t kMappingSize = (sizeof(ChannelMemory) + 4095) / 4096 * 4096;

// The memory is shared between processes: the futexes are not private to this one.
void futexWait(std::atomic<uint32_t> &word, uint32_t old, std::chrono::milliseconds limit)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(limit.count() / 1000);
    ts.tv_nsec = static_cast<long>((limit.count() % 1000) * 1000000);
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), FUTEX_WAIT, old, &ts, nullptr, 0);
}

void futexWake(std::atomic<uint32_t> &word)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

// Waits asleep until `word` is no longer `old`; false when `stillThere` says to stop waiting.
// The sleeping flag and the word are each stored before the other is read (both sequentially
// consistent), so that a change is never published while the waiter goes to sleep unseen.
bool waitForChange(std::atomic<uint32_t> &word, uint32_t old, std::atomic<uint32_t> &sleeping,
                   const SharedChannel::StillThere &stillThere)
{
    for (;;) {
        if (word.load(std::memory_order_acquire) != old)
            return true;
        if (!stillThere())
            return word.load(std::memory_order_acquire) != old; // a last change still counts
        sleeping.store(1);
        if (word.load() != old) {
            sleeping.store(0);
            return true;
        }
        futexWait(word, old, kPeerCheckInterval);
        sleeping.store(0);
    }
}

// Wakes a side that sleeps on `word`. The waker clears the flag, so that the messages that follow
// before the sleeper runs again cost no further wake-up.
void wakeIfSleeping(std::atomic<uint32_t> &word, std::atomic<uint32_t> &sleeping)
{
    if (sleeping.load() != 0 && sleeping.exchange(0) != 0)
        futexWake(word);
}

// Message numbers wrap: `number` is at or past `target`.
bool reached(uint32_t number, uint32_t target)
{
    return static_cast<int32_t>(number - target) >= 0;
}

} // namespace

SharedChannel::~SharedChannel()
{
    if (m_memory)
        ::munmap(m_memory, kMappingSize);
}

SharedChannel::SharedChannel(SharedChannel &&other) noexcept
    : m_memory(other.m_memory), m_number(other.m_number), m_known(other.m_known),
      m_broken(other.m_broken)
{
    other.m_memory = nullptr;
}

SharedChannel &SharedChannel::operator=(SharedChannel &&other) noexcept
{
    if (this != &other) {
        if (m_memory)
            ::munmap(m_memory, kMappingSize);
        m_memory = other.m_memory;
        m_number = other.m_number;
        m_known = other.m_known;
        m_broken = other.m_broken;
        other.m_memory = nullptr;
    }
    return *this;
}

SharedChannel SharedChannel::create(int *descriptor)
{
    SharedChannel channel;
    const int fd = ::memfd_create("kx-window-channel", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return channel;
    void *p = MAP_FAILED;
    if (::ftruncate(fd, kMappingSize) == 0 &&
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        p = ::mmap(nullptr, kMappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return channel;
    }
    channel.m_memory = new (p) ChannelMemory{};
    *descriptor = fd;
    return channel;
}

SharedChannel SharedChannel::adopt(int descriptor)
{
    SharedChannel channel;
    struct stat st
    {
    };
    // A sender that could shrink the file under the mapping would end this process with SIGBUS.
    const int seals = ::fcntl(descriptor, F_GET_SEALS);
    if (seals >= 0 && (seals & F_SEAL_SHRINK) != 0 && ::fstat(descriptor, &st) == 0 &&
        S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(kMappingSize)) {
        void *p = ::mmap(nullptr, kMappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        if (p != MAP_FAILED) {
            channel.m_memory = static_cast<ChannelMemory *>(p);
            channel.m_number = channel.m_memory->sent.load();
        }
    }
    ::close(descriptor);
    return channel;
}

// Waits until the holder has taken message `number`. The holder publishes only numbers of
// messages written: any other is a broken peer.
bool SharedChannel::waitTaken(uint32_t number, const StillThere &holderThere)
{
    ChannelMemory &mem = *m_memory;
    for (;;) {
        const uint32_t t = mem.taken.load(std::memory_order_acquire);
        if (m_number - t > kChannelRing)
            return false;
        m_known = t;
        if (m_number - t <= m_number - number)
            return true;
        // A holder may sleep on messages sent ahead that nobody woke it for.
        wakeIfSleeping(mem.sent, mem.holderSleeping);
        mem.senderWaitsFor.store(number);
        if (!waitForChange(mem.taken, t, mem.senderSleeping, holderThere))
            return false;
    }
}

// Writes the next record once the ring has room for it, and publishes its number.
bool SharedChannel::write(const MessageRecord &m, uint32_t flags, const StillThere &holderThere)
{
    ChannelMemory &mem = *m_memory;
    // A full ring waits until half of it is free: one wake-up for many messages.
    if (m_number - m_known >= kChannelRing &&
        !waitTaken(m_number - kChannelRing / 2 + 1, holderThere))
        return false;
    ChannelRecord &r = mem.ring[(m_number + 1) % kChannelRing];
    r.msg.store(m.msg, std::memory_order_relaxed);
    r.wParam.store(static_cast<uint32_t>(m.wParam), std::memory_order_relaxed);
    r.lParam.store(static_cast<uint32_t>(m.lParam), std::memory_order_relaxed);
    r.flags.store(flags, std::memory_order_relaxed);
    mem.sent.store(++m_number);
    // Sent ahead, a message wakes a sleeping holder only once a batch waits for it.
    if ((flags & ChannelFlagAhead) != 0) {
        if (m_number - m_known < kChannelBatch)
            return true;
        m_known = mem.taken.load(std::memory_order_acquire);
        if (m_number - m_known < kChannelBatch)
            return true;
    }
    wakeIfSleeping(mem.sent, mem.holderSleeping);
    return true;
}

bool SharedChannel::send(const MessageRecord &m, int32_t *reply, const StillThere &holderThere)
{
    if (!write(m, m.wantsReply ? FlagWantsReply : 0, holderThere) ||
        !waitTaken(m_number, holderThere))
        return false;
    if (m.wantsReply)
        *reply = static_cast<int32_t>(m_memory->reply.load(std::memory_order_relaxed));
    return true;
}

bool SharedChannel::sendAhead(const MessageRecord &m, int32_t *standing,
                              const StillThere &holderThere)
{
    if (!write(m, FlagWantsReply | ChannelFlagAhead, holderThere))
        return false;
    *standing = static_cast<int32_t>(m_memory->standing.load(std::memory_order_acquire));
    return true;
}

bool SharedChannel::drain(int32_t *standing, const StillThere &holderThere)
{
    if (!waitTaken(m_number, holderThere))
        return false;
    *standing = static_cast<int32_t>(m_memory->standing.load(std::memory_order_acquire));
    return true;
}

bool SharedChannel::next(MessageRecord &m, bool &ahead, const StillThere &stillServing)
{
    ChannelMemory &mem = *m_memory;
    if (!waitForChange(mem.sent, m_number, mem.holderSleeping, stillServing))
        return false;
    // The sender never runs more than a ring ahead of what was taken.
    if (mem.sent.load(std::memory_order_acquire) - m_number > kChannelRing) {
        m_broken = true;
        return false;
    }
    const ChannelRecord &r = mem.ring[++m_number % kChannelRing];
    m.msg = r.msg.load(std::memory_order_relaxed);
    m.wParam = static_cast<int32_t>(r.wParam.load(std::memory_order_relaxed));
    m.lParam = static_cast<int32_t>(r.lParam.load(std::memory_order_relaxed));
    const uint32_t flags = r.flags.load(std::memory_order_relaxed);
    m.wantsReply = (flags & FlagWantsReply) != 0;
    ahead = (flags & ChannelFlagAhead) != 0;
    return true;
}

void SharedChannel::taken()
{
    ChannelMemory &mem = *m_memory;
    mem.taken.store(m_number);
    if (mem.senderSleeping.load() != 0 && reached(m_number, mem.senderWaitsFor.load()))
        wakeIfSleeping(mem.taken, mem.senderSleeping);
}

void SharedChannel::answer(int32_t reply)
{
    m_memory->reply.store(static_cast<uint32_t>(reply), std::memory_order_relaxed);
    taken();
}

void SharedChannel::answerAhead(int32_t reply)
{
    if (m_memory->standing.load(std::memory_order_relaxed) != static_cast<uint32_t>(reply))
        m_memory->standing.store(static_cast<uint32_t>(reply), std::memory_order_release);
    taken();
}

void SharedChannel::wakeHolder()
{
    futexWake(m_memory->sent);
}

} // namespace kx::ipc
