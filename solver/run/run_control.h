#pragma once
// The solver's main routine: command line, the first step to solve, the work files, the replay of
// solved steps, the step / increment / iteration loops and the end routine that every run, good
// or bad, goes through.

#include "solver/io/console.h"
#include "solver/run/progress_sink.h"
#include "solver/run/step_kernel.h"

#include <string>
#include <vector>

namespace kx::solver {

// How a run ended (the program's exit code).
enum class RunOutcome : int {
    Solved = 0,       // every step solved, WM_COMMAND 4003 sent
    Error = 1,        // an error code was sent
    EndedQuietly = 2, // wrong start token, or the controller stopped the run
};

struct RunOptions
{
    ProgressSink *sink = nullptr; ///< Not owned; replaces the window named on the command line.
    StepKernel *kernel = nullptr; ///< Not owned; replaces the linear kernel.
};

// MAIN with args[0] the program, then the start token, the work base name, the controller's
// window handle and the work folder.
RunOutcome MAIN(const std::vector<std::string> &args, Console &console,
                const RunOptions &options = {});

} // namespace kx::solver
