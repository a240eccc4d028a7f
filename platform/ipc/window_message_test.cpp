// Window messages reach the holder of a handle and bring back its reply; messages to nobody are
// dropped with the reply 0, and a handle has only one holder. A peer that stops in the middle of
// a record or of a reply breaks the connection within seconds instead of holding either side.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kx::ipc {
namespace {

struct Seen
{
    uint32_t msg;
    int32_t w;
    int32_t l;
};

class Recorder
{
public:
    int32_t handle(uint32_t msg, int32_t w, int32_t l)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back({msg, w, l});
        return static_cast<int32_t>(msg) + w + l;
    }
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

TEST(WindowMessage, SendBringsBackTheHandlersReply)
{
    Recorder rec;
    MessageServer server([&](uint32_t m, int32_t w, int32_t l) { return rec.handle(m, w, l); });
    ASSERT_TRUE(server.bind());
    const WindowHandle h = server.handle();
    ASSERT_GE(h, 1u);
    ASSERT_LE(h, MaxHandle);
    EXPECT_EQ(SendMessage(h, 0x8B1, 100, 0), 0x8B1 + 100);
    EXPECT_EQ(SendMessage(h, 0x8B8, -5, 70000), 0x8B8 - 5 + 70000); // signs and 32 bits kept
    ASSERT_EQ(rec.seen().size(), 2u);
    EXPECT_EQ(rec.seen()[1].w, -5);
    EXPECT_EQ(rec.seen()[1].l, 70000);
}

TEST(WindowMessage, PostDoesNotWaitAndArrivesInOrder)
{
    Recorder rec;
    MessageServer server([&](uint32_t m, int32_t w, int32_t l) { return rec.handle(m, w, l); });
    ASSERT_TRUE(server.bind());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(PostMessage(server.handle(), 0x84C, i, 0));
    // A send behind the posts on the same connection is handled after them.
    SendMessage(server.handle(), 0x111, 4003, 0);
    const auto seen = rec.seen();
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)].w, i);
}

TEST(WindowMessage, NobodyHoldingTheHandleGivesZero)
{
    EXPECT_EQ(SendMessage(0, 0x8BB, 0, 0), 0);
    EXPECT_FALSE(PostMessage(0, 0x8BB, 0, 0));
    EXPECT_EQ(SendMessage(MaxHandle + 1, 0x8BB, 0, 0), 0);
    WindowHandle gone = 0;
    {
        MessageServer server([](uint32_t, int32_t, int32_t) { return 7; });
        ASSERT_TRUE(server.bind());
        gone = server.handle();
        EXPECT_EQ(SendMessage(gone, 1, 0, 0), 7);
    }
    // The cached connection of a closed window answers 0, and so does a fresh attempt.
    EXPECT_EQ(SendMessage(gone, 1, 0, 0), 0);
}

TEST(WindowMessage, AHandleHasOneHolder)
{
    MessageServer first([](uint32_t, int32_t, int32_t) { return 1; });
    ASSERT_TRUE(first.bind());
    MessageServer second([](uint32_t, int32_t, int32_t) { return 2; });
    EXPECT_FALSE(second.bind(first.handle()));
    EXPECT_EQ(SendMessage(first.handle(), 1, 0, 0), 1);
    // A rebound handle reaches the new holder after the old one closed.
    const WindowHandle h = first.handle();
    first.close();
    ASSERT_TRUE(second.bind(h));
    EXPECT_EQ(SendMessage(h, 1, 0, 0), 2);
}

TEST(WindowMessage, ConcurrentSendersAreServedOneAtATime)
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    MessageServer server([&](uint32_t, int32_t w, int32_t) {
        if (inside.fetch_add(1) != 0)
            overlap = true;
        // The sleep is the test: a busy handler gives overlapping senders time to come in.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        inside.fetch_sub(1);
        return w;
    });
    ASSERT_TRUE(server.bind());
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                if (SendMessage(server.handle(), 1, t * 100 + i, 0) != t * 100 + i)
                    ++wrong;
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(overlap.load());
}

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int rawConnection(WindowHandle hwnd)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(hwnd, addr);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), len), 0);
    return fd;
}

struct HalfRecordCase
{
    const char *name;
    bool closeAfterwards; // the peer ends instead of going silent
};

class HalfRecordTest : public ::testing::TestWithParam<HalfRecordCase>
{
};

// The server's thread used to wait for the rest of the record for ever, and every other sender
// with it.
TEST_P(HalfRecordTest, IsReportedWithThePeersIdWhileOthersAreStillServed)
{
    std::promise<int> broken;
    MessageServer server([](uint32_t, int32_t w, int32_t) { return w; },
                         [&](int pid) { broken.set_value(pid); });
    ASSERT_TRUE(server.bind());
    const int fd = rawConnection(server.handle());
    const auto first = encodeMessage({0x8B8, 1, 0, true});
    ASSERT_TRUE(writeAll(fd, first.data(), first.size()));
    std::array<unsigned char, ReplySize> reply;
    ASSERT_EQ(readRecord(fd, reply.data(), reply.size()), ReadStatus::Complete);
    EXPECT_EQ(decodeReply(reply), 1);
    ASSERT_TRUE(writeAll(fd, first.data(), MessageRecordSize / 2));
    if (GetParam().closeAfterwards)
        ::shutdown(fd, SHUT_WR);

    EXPECT_EQ(SendMessage(server.handle(), 0x8B8, 42, 0), 42);
    auto pid = broken.get_future();
    ASSERT_EQ(pid.wait_for(kRestOfRecord + 60s), std::future_status::ready);
    EXPECT_EQ(pid.get(), ::getpid());
    // The broken connection is closed: its sender learns it.
    EXPECT_EQ(readRecord(fd, reply.data(), reply.size()), ReadStatus::Closed);
    ::close(fd);
    EXPECT_EQ(SendMessage(server.handle(), 0x8B8, 43, 0), 43);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Peers, HalfRecordTest,
                         ::testing::Values(HalfRecordCase{"GoesSilent", false},
                                           HalfRecordCase{"Ends", true}),
                         kx::testing_support::CaseName{});

TEST(WindowConnection, KnowsAWindowThatHasGoneFromOneThatWasNeverThere)
{
    WindowConnection nobody(MaxHandle + 1);
    EXPECT_EQ(nobody.send(0x8BB, 0, 0), 0);
    EXPECT_FALSE(nobody.lost());

    auto server = std::make_unique<MessageServer>([](uint32_t, int32_t w, int32_t) { return w; });
    ASSERT_TRUE(server->bind());
    const WindowHandle h = server->handle();
    WindowConnection window(h);
    EXPECT_EQ(window.send(0x8B8, 5, 0), 5);
    EXPECT_FALSE(window.lost());
    server.reset();
    EXPECT_EQ(window.send(0x8B8, 6, 0), 0);
    EXPECT_TRUE(window.lost());
    // A new holder of the handle is not the window this connection talked to.
    MessageServer again([](uint32_t, int32_t, int32_t) { return 9; });
    ASSERT_TRUE(again.bind(h));
    EXPECT_EQ(window.send(0x8B8, 7, 0), 0);
    EXPECT_TRUE(window.lost());
}

// A holder that stops in the middle of its reply: the sender must not wait for the rest.
TEST(WindowConnection, AHalfReplyLosesTheConnectionWithinSeconds)
{
    const WindowHandle h = MaxHandle - 7;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    const socklen_t len = socketAddressFor(h, addr);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&addr), len), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread holder([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        std::array<unsigned char, MessageRecordSize> rec;
        readRecord(c, rec.data(), rec.size());
        const auto reply = encodeReply(1234);
        writeAll(c, reply.data(), 2);
        // Silent until the sender has given up.
        std::array<unsigned char, 1> rest;
        readRecord(c, rest.data(), rest.size());
        ::close(c);
    });
    WindowConnection window(h);
    EXPECT_EQ(window.send(0x8BB, 0, 0), 0);
    EXPECT_TRUE(window.lost());
    holder.join();
    ::close(listener);
}

} // namespace
} // namespace kx::ipc
