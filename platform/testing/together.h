#pragma once
// Programs that run at the same moment: `count` processes forked from the test, held at one
// gate and let go together, each running `body` with its number. For what several programs do
// to one file at once (a test in threads would share the process's locks and caches).

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace kx::testing_support {

// True when every process ended with status 0 (`body` returned true).
inline bool runTogether(int count, const std::function<bool(int)> &body)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return false;
    int started = 0;
    for (; started < count; ++started) {
        const pid_t pid = ::fork();
        if (pid < 0)
            break;
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            (void)!::read(gate[0], &c, 1); // ends when the test closes the gate's other end
            ::_exit(body(started) ? 0 : 1);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool ok = started == count;
    for (int i = 0; i < started; ++i) {
        int status = 0;
        ok = ::wait(&status) > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

} // namespace kx::testing_support
