#pragma once
// The solver program run over the work files of a test folder, with a fake controller answering,
// as the run-level tests drive it.

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/temp_dir.h"

#include <cstddef>
#include <cstdint>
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

// The status word of a step in the mesh file at `mshPath` (0: not analysed).
inline int32_t stepStatus(const std::string &mshPath, int step)
{
    std::ifstream in(mshPath, std::ios::binary);
    in.seekg(std::streamoff(msh::wordByte(msh::directoryRecord(step), msh::kDirStatus)));
    std::byte b[4] = {};
    in.read(reinterpret_cast<char *>(b), 4);
    return readLeInt32(b, 0);
}

// Marks steps from..to of the mesh file at `mshPath` as not analysed, as a run stopped before
// them leaves them: the next run starts at `from`.
inline void markUnanalysed(const std::string &mshPath, int from, int to)
{
    std::fstream f(mshPath, std::ios::in | std::ios::out | std::ios::binary);
    const char zero[4] = {};
    for (int step = from; step <= to; ++step) {
        f.seekp(std::streamoff(msh::wordByte(msh::directoryRecord(step), msh::kDirStatus)));
        f.write(zero, 4);
    }
}

} // namespace kx::solver::testing
