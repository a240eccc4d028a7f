#pragma once
// The solver program run over the work files of a test folder, with a fake controller answering,
// as the run-level tests drive it.

#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/temp_dir.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kx::solver::testing {

inline constexpr const char *kWorkBase = "~TWF0001";
// The private work files that every end of a run deletes.
inline constexpr const char *kPrivateExtensions[] = {".001", ".002", ".003", ".004",
                                                     ".005", ".006", ".STN", ".STR"};

inline std::string workFile(const std::string &ext, const std::string &base = kWorkBase)
{
    return base + ext;
}

struct ProgramRun
{
    RunOutcome outcome = RunOutcome::Error;
    std::string console;
};

// MAIN over the work files named `base` in `dir`, window handle 1234.
inline ProgramRun runProgram(const TempDir &dir, FakeController &controller,
                             const std::string &token = std::string(protocol::StartToken),
                             const std::string &base = kWorkBase)
{
    std::ostringstream out;
    Console console(out);
    RunOptions options;
    options.sink = &controller;
    const RunOutcome outcome =
        MAIN({"Solver", token, base, "1234", dir.folder()}, console, options);
    return {outcome, out.str()};
}

inline std::vector<char> readFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kx::solver::testing
