/*
 * Keeps a fixed table of paths that a signal handler unlinks before the program dies. Registering
 * a path installs the handler on first use and fills a free slot; taking it off only clears the
 * slot's flag. The handler walks the same table and allocates nothing, so it can interrupt other
 * code.
 */
#include "platform/process/termination_cleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace kx::platform {

namespace {

struct Slot
{
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};

std::array<Slot, 8> g_slots;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

extern "C" void removeAndEnd(int signal)
{
    for (Slot &s : g_slots)
        if (s.used.load())
            ::unlink(s.path);
    // The signal is blocked while its handler runs, so the raised one waits and ends the program
    // by the default action once the handler returns.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installOnce()
{
    static const bool installed = [] {
        for (const int signal : kSignals) {
            struct sigaction now
            {
            };
            // A signal the program was started to ignore stays ignored.
            if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
                continue;
            struct sigaction action
            {
            };
            action.sa_handler = removeAndEnd;
            sigemptyset(&action.sa_mask);
            for (const int other : kSignals)
                sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

bool removeOnTermination(const std::string &path)
{
    if (path.empty() || path.size() >= PATH_MAX)
        return false;
    installOnce();
    for (Slot &s : g_slots) {
        if (s.used.load())
            continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        // Set last: a signal arriving during the copy must not find a half-written path.
        s.used.store(true);
        return true;
    }
    return false;
}

void keepOnTermination(const std::string &path)
{
    for (Slot &s : g_slots)
        if (s.used.load() && path == s.path)
            s.used.store(false);
}

} // namespace kx::platform
