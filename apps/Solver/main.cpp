// The console solver: Solver <start token> <work base name> <window handle> <work folder>

#include "solver/io/console.h"
#include "solver/run/run_control.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // 1. The command line as the controller wrote it.
    std::vector<std::string> args(argv, argv + argc);
    // 2. Progress and diagnostics go to standard output.
    kx::solver::Console console;
    // 3. One run: start-up, the steps, the end routine.
    const kx::solver::RunOutcome outcome = kx::solver::MAIN(args, console);
    // 4. The exit code tells a shell user how the run ended; controllers rely on the messages.
    return static_cast<int>(outcome);
}
