#pragma once
// Another user racing the test: a child process that drops to `uid` and does `step` over and
// over (system calls on shared names, as a user flipping a link would) until the racer goes out
// of scope. Only the superuser can start one.

#include <csignal>
#include <functional>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::testing_support {

class OtherUserRacer
{
public:
    OtherUserRacer(uid_t uid, const std::function<void()> &step) : m_pid(::fork())
    {
        if (m_pid != 0)
            return;
        // Gone with the test, however it ends.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        for (;;)
            step();
    }
    ~OtherUserRacer()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    OtherUserRacer(const OtherUserRacer &) = delete;
    OtherUserRacer &operator=(const OtherUserRacer &) = delete;

    bool started() const { return m_pid > 0; }
    // Whether the child is still racing (it stops at once when it cannot become the user).
    bool racing() const
    {
        int status = 0;
        return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid;
};

} // namespace kx::testing_support
