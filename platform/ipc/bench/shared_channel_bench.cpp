// The processor time the holder of a shared-memory connection takes while its sender computes,
// beside the sender's own: for a second of silence, a second in which a message is waited for
// after every 100 microseconds of computing, and a second in which one is sent ahead after every
// 5. A holder that polls instead of sleeping shows ratios near 1 (a processor taken from the run
// on a busy machine); one that sleeps stays near 0.
//
//     shared_channel_bench

#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include <pthread.h>

namespace {

using namespace kx::ipc;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void compute(std::chrono::microseconds d)
{
    const auto until = Clock::now() + d;
    while (Clock::now() < until) {
    }
}

} // namespace

int main()
{
    std::atomic<clockid_t> holderClock{};
    std::atomic<bool> clockKnown{false};
    MessageServer server([&](uint32_t, int32_t w, int32_t) {
        if (!clockKnown.load()) {
            clockid_t clock{};
            ::pthread_getcpuclockid(::pthread_self(), &clock);
            holderClock = clock;
            clockKnown = true;
        }
        return w;
    });
    if (!server.bind()) {
        std::fprintf(stderr, "no handle could be bound\n");
        return 1;
    }
    WindowConnection window(server.handle(), WindowConnection::Transport::SharedMemory);
    if (window.send(5, 1, 0) != 1 || !window.sharesMemory()) {
        std::fprintf(stderr, "no shared-memory connection\n");
        return 1;
    }
    const clockid_t holder = holderClock.load();
    clockid_t sender{};
    ::pthread_getcpuclockid(::pthread_self(), &sender);

    std::printf("%-12s %10s %12s %10s %8s\n", "phase", "messages", "holder cpu s", "sender s",
                "ratio");
    const auto phase = [&](const char *name, std::chrono::microseconds every, bool ahead) {
        const double h0 = cpuSeconds(holder), s0 = cpuSeconds(sender);
        int sent = 0;
        for (const auto end = Clock::now() + 1s; Clock::now() < end; ++sent) {
            if (every.count() == 0) {
                std::this_thread::sleep_until(end);
                break;
            }
            compute(every);
            ahead ? window.sendAhead(5, 0, 0) : window.send(5, 0, 0);
        }
        // The wall second is the baseline for silence: the sender sleeps through it.
        const double h = cpuSeconds(holder) - h0;
        const double s = every.count() == 0 ? 1.0 : cpuSeconds(sender) - s0;
        std::printf("%-12s %10d %12.4f %10.4f %8.4f\n", name, sent, h, s, h / s);
    };
    phase("silent", 0us, false);
    phase("answering", 100us, false);
    phase("streaming", 5us, true);
    return 0;
}
