// A kept connection carries the same messages, in the same order and with the same replies,
// whether they travel through the socket or through memory shared with the holder; the holder
// takes only memory it can trust, and either side learns when the other has gone.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
#include "platform/ipc/message_server.h"
#include "platform/ipc/shared_channel.h"
#include "platform/ipc/window_message.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kx::ipc {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Transport = WindowConnection::Transport;
using testing_support::operator<<;

struct Handled
{
    uint32_t msg;
    int32_t w, l;
    bool operator==(const Handled &) const = default;
};

// A message answered 0, as progress is while nobody stops.
constexpr uint32_t kGoOn = 0x900;

// Every message handled, in order; the reply tells the message back.
class Holder
{
public:
    Holder() : server([this](uint32_t m, int32_t w, int32_t l) { return handle(m, w, l); }) {}
    std::vector<Handled> handled()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handled;
    }
    MessageServer server;

private:
    int32_t handle(uint32_t m, int32_t w, int32_t l)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handled.push_back({m, w, l});
        return m == kGoOn ? 0 : static_cast<int32_t>(m) ^ w ^ (l * 3);
    }
    std::mutex m_mutex;
    std::vector<Handled> m_handled;
};

struct TransportCase
{
    const char *name;
    Transport transport;
    bool sharesMemory;
};

class KeptConnectionTest : public ::testing::TestWithParam<TransportCase>
{
};

TEST_P(KeptConnectionTest, CarriesEveryMessageInOrderWithItsReply)
{
    Holder holder;
    ASSERT_TRUE(holder.server.bind());
    WindowConnection window(holder.server.handle(), GetParam().transport);
    std::vector<Handled> sent;
    for (int32_t i = 0; i < 2000; ++i) {
        Handled m{0x8B8u + static_cast<uint32_t>(i % 5), i - 1000, -3 * i};
        if (i % 7 == 3) {
            ASSERT_TRUE(window.post(m.msg, m.w, m.l));
        } else if (i % 7 == 5 || i % 7 == 6) {
            m.msg = kGoOn;
            ASSERT_EQ(window.sendAhead(m.msg, m.w, m.l), 0) << i;
        } else {
            // Signs and all 32 bits come back.
            ASSERT_EQ(window.send(m.msg, m.w, m.l), static_cast<int32_t>(m.msg) ^ m.w ^ (m.l * 3))
                << i;
        }
        sent.push_back(m);
    }
    EXPECT_EQ(window.sharesMemory(), GetParam().sharesMemory);
    // A send after posts is handled after them.
    window.send(1, 0, 0);
    sent.push_back({1, 0, 0});
    EXPECT_EQ(holder.handled(), sent);
    EXPECT_FALSE(window.lost());
}

// A window that goes is lost to its sender, who learns it without sending, and is never
// reached again through a new holder of the handle.
TEST_P(KeptConnectionTest, LearnsThatTheHolderHasGone)
{
    auto holder = std::make_unique<Holder>();
    ASSERT_TRUE(holder->server.bind());
    const WindowHandle h = holder->server.handle();
    WindowConnection window(h, GetParam().transport);
    std::promise<void> gone;
    std::atomic<int> calls{0};
    window.watchForLoss([&] {
        if (calls.fetch_add(1) == 0)
            gone.set_value();
    });
    EXPECT_EQ(window.send(7, 1, 0), 7 ^ 1);
    holder.reset();
    ASSERT_EQ(gone.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(window.lost());
    Holder again;
    ASSERT_TRUE(again.server.bind(h));
    EXPECT_EQ(window.send(7, 2, 0), 0);
    EXPECT_FALSE(window.post(7, 3, 0));
    EXPECT_EQ(window.sendAhead(7, 4, 0), 0);
    EXPECT_TRUE(again.handled().empty());
    EXPECT_EQ(calls.load(), 1);
}

// Messages sent ahead go on without waiting for the holder while the ring has room and are all
// handled in order, also those a sender sends right before it ends.
TEST(SharedChannel, MessagesSentAheadWaitOnlyForRoomAndAreNeverLost)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<int32_t> handled;
    MessageServer server([&](uint32_t, int32_t w, int32_t) {
        if (w == 0)
            released.wait(); // the holder is busy with the first message
        std::lock_guard<std::mutex> lock(mutex);
        handled.push_back(w);
        return 0;
    });
    ASSERT_TRUE(server.bind());
    std::vector<int32_t> sent;
    {
        WindowConnection window(server.handle(), Transport::SharedMemory);
        ASSERT_TRUE(window.reachable());
        ASSERT_TRUE(window.sharesMemory());
        // The holder is held at the first; a whole ring goes in without a wait.
        for (int32_t i = 0; i < static_cast<int32_t>(kChannelRing); ++i) {
            EXPECT_EQ(window.sendAhead(5, i, 0), 0);
            sent.push_back(i);
        }
        // One more must wait for the holder.
        auto more = std::async(std::launch::async, [&] { return window.sendAhead(5, 1000, 0); });
        EXPECT_EQ(more.wait_for(100ms), std::future_status::timeout);
        release.set_value();
        EXPECT_EQ(more.get(), 0);
        sent.push_back(1000);
        // A plain send comes after everything sent ahead.
        EXPECT_EQ(window.send(5, 1, 0), 0);
        sent.push_back(1);
        for (int32_t i = 2000; i < 2100; ++i) {
            window.sendAhead(5, i, 0);
            sent.push_back(i);
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(handled, sent);
}

// Waits for `done`, with a limit far beyond what a loaded machine needs.
template <class Done> bool eventually(Done done)
{
    for (const auto deadline = Clock::now() + 60s; Clock::now() < deadline;) {
        if (done())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// A message after a long silence of its sender is still answered, and every message sent ahead
// while the sender computes is handled, the last by itself without a message waited for behind
// it. (How little processor time the holder takes meanwhile is shared_channel_bench's to show.)
TEST(SharedChannel, AfterASilenceAndWhileStreamingEveryMessageIsHandled)
{
    std::atomic<int> handled{0};
    MessageServer server([&](uint32_t, int32_t w, int32_t) {
        ++handled;
        return w;
    });
    ASSERT_TRUE(server.bind());
    WindowConnection window(server.handle(), Transport::SharedMemory);
    ASSERT_EQ(window.send(5, 1, 0), 1);
    ASSERT_TRUE(window.sharesMemory());

    std::this_thread::sleep_for(300ms); // long enough for a holder to give up spinning
    EXPECT_EQ(window.send(5, 2, 0), 2);

    const int before = handled.load();
    constexpr int Sent = 2000;
    for (int i = 0; i < Sent; ++i)
        EXPECT_EQ(window.sendAhead(5, 0, 0), 0);
    EXPECT_TRUE(eventually([&] { return handled.load() == before + Sent; }))
        << handled.load() - before << " of " << Sent;
}

INSTANTIATE_TEST_SUITE_P(Transports, KeptConnectionTest,
                         ::testing::Values(TransportCase{"Socket", Transport::Socket, false},
                                           TransportCase{"SharedMemory", Transport::SharedMemory,
                                                         true}),
                         testing_support::CaseName{});

// A raw peer: the socket connection and the offer record it sends with a descriptor.
int connectRaw(WindowHandle hwnd)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(hwnd, addr);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), len), 0);
    return fd;
}

int32_t offer(int fd, int descriptor)
{
    MessageRecord m;
    m.wantsReply = true;
    m.offersChannel = true;
    const auto rec = encodeMessage(m);
    EXPECT_TRUE(writeAllPassing(fd, rec.data(), rec.size(), descriptor));
    std::array<unsigned char, ReplySize> reply{};
    EXPECT_EQ(readRecord(fd, reply.data(), reply.size()), ReadStatus::Complete);
    return decodeReply(reply);
}

int32_t sendRaw(int fd, uint32_t msg, int32_t w)
{
    const auto rec = encodeMessage({msg, w, 0, true});
    EXPECT_TRUE(writeAll(fd, rec.data(), rec.size()));
    std::array<unsigned char, ReplySize> reply{};
    EXPECT_EQ(readRecord(fd, reply.data(), reply.size()), ReadStatus::Complete);
    return decodeReply(reply);
}

struct UntrustedMemory
{
    const char *name;
    int (*make)(); // the descriptor offered
};

int memfdOf(off_t size, int seals)
{
    const int fd = ::memfd_create("offer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    if (seals != 0) {
        EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, seals), 0);
    }
    return fd;
}

// Memory its sender could shrink would end the holder with SIGBUS at the next access.
const UntrustedMemory kUntrusted[] = {
    {"NotSealed", [] { return memfdOf(4096, 0); }},
    {"SealedAgainstGrowthOnly", [] { return memfdOf(4096, F_SEAL_GROW); }},
    {"TooSmall", [] { return memfdOf(16, F_SEAL_SHRINK); }},
    {"APipe",
     [] {
         int p[2];
         EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
         ::close(p[1]);
         return p[0];
     }},
};

class UntrustedOfferTest : public ::testing::TestWithParam<UntrustedMemory>
{
};

TEST_P(UntrustedOfferTest, IsRefusedAndTheSocketStillCarriesTheMessages)
{
    Holder holder;
    ASSERT_TRUE(holder.server.bind());
    const int fd = connectRaw(holder.server.handle());
    const int descriptor = GetParam().make();
    EXPECT_EQ(offer(fd, descriptor), 0);
    ::close(descriptor);
    EXPECT_EQ(sendRaw(fd, 0x8B8, 41), 0x8B8 ^ 41);
    // The offer itself is no message.
    EXPECT_EQ(holder.handled(), (std::vector<Handled>{{0x8B8, 41, 0}}));
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Offers, UntrustedOfferTest, ::testing::ValuesIn(kUntrusted),
                         testing_support::CaseName{});

// A sender that has shared its memory over a raw socket with a holder that tells w back and
// reports the peers it finds broken.
class SharedPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.bind());
        fd = connectRaw(server.handle());
        int descriptor = -1;
        channel = SharedChannel::create(&descriptor);
        ASSERT_TRUE(channel);
        EXPECT_EQ(offer(fd, descriptor), 1);
        ::close(descriptor);
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The holder reports this process as a broken peer.
    void expectBroken()
    {
        auto pid = broken.get_future();
        ASSERT_EQ(pid.wait_for(kRestOfRecord + 60s), std::future_status::ready);
        EXPECT_EQ(pid.get(), ::getpid());
    }

    std::promise<int> broken;
    MessageServer server{[](uint32_t, int32_t w, int32_t) { return w; },
                         [this](int pid) { broken.set_value(pid); }};
    int fd = -1;
    SharedChannel channel;
};

// Once the memory is shared, the socket carries nothing: bytes on it are a broken peer, reported
// as half a record is.
TEST_F(SharedPeerTest, BytesOnTheSocketBesideTheMemoryBreakThePeer)
{
    int32_t reply = 0;
    ASSERT_TRUE(channel.send({0x8B8, 9, 0, true}, &reply, [] { return true; }));
    EXPECT_EQ(reply, 9);
    const auto rec = encodeMessage({0x8B8, 10, 0, true});
    ASSERT_TRUE(writeAll(fd, rec.data(), rec.size()));
    expectBroken();
}

// A non-zero answer to a message sent ahead is a stop: what was sent ahead after it is not
// handled, and the sender learns the stop before anything it waits for.
TEST(SharedChannel, NothingSentAheadIsHandledAfterAStop)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<int32_t> handled;
    MessageServer server([&](uint32_t, int32_t w, int32_t) {
        if (w == 0)
            released.wait(); // everything below is sent ahead before the holder goes on
        std::lock_guard<std::mutex> lock(mutex);
        handled.push_back(w);
        return w == 5 ? 1 : 0;
    });
    ASSERT_TRUE(server.bind());
    WindowConnection window(server.handle(), Transport::SharedMemory);
    ASSERT_TRUE(window.reachable());
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(window.sendAhead(5, i, 0), 0);
    release.set_value();
    EXPECT_EQ(window.settleAhead(), 1);
    EXPECT_EQ(window.sendAhead(5, 10, 0), 1);
    EXPECT_EQ(window.send(5, 11, 0), 0); // what is waited for is still handled
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(handled, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 11}));
}

// A sender that numbers its messages past what the ring holds is a broken peer.
TEST_F(SharedPeerTest, ARingNumberedPastItsRoomBreaksThePeer)
{
    channel.memory()->sent.store(kChannelRing + 1);
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&channel.memory()->sent), FUTEX_WAKE, 1,
              nullptr, nullptr, 0);
    expectBroken();
}

} // namespace
} // namespace kx::ipc
