#pragma once
// Child processes: start a program with an argument list (no shell, so no argument can change
// what is run), wait for it with or without a time limit, end it by its id.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kx::process {

class Process
{
public:
    Process() = default;
    ~Process(); // reaps an ended child; a running child is left running
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Starts program (a path, or a name searched in PATH) with the arguments that follow it.
    // When stdoutPath is not empty the child's standard output and error go to that file. The
    // child runs in a process group of its own, as in a console of its own: the job-control
    // signals meant for this program's group (Ctrl+C at its terminal, the hang-up of a group
    // whose shell has ended while a member is stopped) never reach it; this program ends it.
    bool start(const std::string &program, const std::vector<std::string> &args,
               const std::string &stdoutPath = {});

    // Waits for the end; the exit code, 128 + signal for a killed child, nothing on time-out.
    std::optional<int> wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Ends the process: a polite request first, then a forced end after the grace time.
    void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

    int pid() const { return m_pid; }
    bool running() const { return m_pid > 0 && !m_exit; }
    // The process is stopped by a signal (SIGSTOP, job control or a debugger): it runs and
    // answers no more until someone continues it.
    bool stopped() const;
    // Processor time the process has used so far, in clock ticks; nothing when it is gone.
    std::optional<long long> processorTicks() const;

private:
    // The fields of /proc/PID/stat after the program's name, the state letter first.
    std::vector<std::string> statFields() const;

    int m_pid = -1;
    std::optional<int> m_exit;
};

} // namespace kx::process
