// Child processes with fork/exec; waits poll waitpid so that a time limit can be kept.

#include "platform/process/process.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::process {

namespace {

int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

Process::~Process()
{
    if (m_pid > 0 && !m_exit) {
        int status = 0;
        ::waitpid(m_pid, &status, WNOHANG);
    }
}

bool Process::start(const std::string &program, const std::vector<std::string> &args,
                    const std::string &stdoutPath)
{
    if (running())
        return false;
    std::vector<std::string> all;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pipe closed on exec tells the parent whether exec itself succeeded.
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        return false;
    }
    if (pid == 0) {
        ::close(errPipe[0]);
        ::setpgid(0, 0);
        if (!stdoutPath.empty()) {
            const int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
        }
        ::execvp(argv[0], argv.data());
        const int e = errno;
        [[maybe_unused]] const ssize_t k = ::write(errPipe[1], &e, sizeof e);
        ::_exit(127);
    }
    // Set on both sides, so that the group is there whichever runs first.
    ::setpgid(pid, pid);
    ::close(errPipe[1]);
    int childErr = 0;
    ssize_t k;
    do {
        k = ::read(errPipe[0], &childErr, sizeof childErr);
    } while (k < 0 && errno == EINTR);
    ::close(errPipe[0]);
    m_exit.reset();
    if (k > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        m_pid = -1;
        return false;
    }
    m_pid = pid;
    return true;
}

std::optional<int> Process::wait(std::optional<std::chrono::milliseconds> timeout)
{
    if (m_exit || m_pid <= 0)
        return m_exit;
    const auto deadline = timeout ? std::chrono::steady_clock::now() + *timeout
                                  : std::chrono::steady_clock::time_point::max();
    // A time limit is kept asleep on the child's descriptor, which turns readable the moment it
    // ends: a controller that follows its solver sees the end at once, not at its next look.
    if (timeout) {
        const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            for (;;) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                const int ms = static_cast<int>(std::clamp<long>(left.count(), 0, INT_MAX));
                if (::poll(&p, 1, ms) >= 0 || errno != EINTR)
                    break;
            }
            ::close(pidFd);
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_exit = decodeStatus(status);
            return m_exit;
        }
    }
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, timeout ? WNOHANG : 0);
        if (r == m_pid) {
            m_exit = decodeStatus(status);
            return m_exit;
        }
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        if (timeout)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> Process::statFields() const
{
    if (!running())
        return {};
    // The program's name in parentheses may itself hold any character: read after the last ')'.
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream rest(stat.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return fields;
}

bool Process::stopped() const
{
    const std::vector<std::string> f = statFields();
    return !f.empty() && (f[0] == "T" || f[0] == "t");
}

std::optional<long long> Process::processorTicks() const
{
    // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
    const std::vector<std::string> f = statFields();
    if (f.size() < 13)
        return std::nullopt;
    const auto number = [](const std::string &t) -> std::optional<long long> {
        long long v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size())
            return std::nullopt;
        return v;
    };
    const std::optional<long long> user = number(f[11]), system = number(f[12]);
    if (!user || !system)
        return std::nullopt;
    return *user + *system;
}

void Process::terminate(std::chrono::milliseconds grace)
{
    if (!running())
        return;
    ::kill(m_pid, SIGTERM);
    if (!wait(grace)) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

} // namespace kx::process
