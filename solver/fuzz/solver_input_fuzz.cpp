// The solver program over arbitrary input files: whatever the mesh file, the data file and the
// extended-mode lists hold, a run ends with an outcome (an error code for damaged input) and
// leaves none of its private work files behind.
//
// Input layout: see solver_input_seed.h. The seeds are written by the program
// solver_fuzz_seeds from the test-side writers.

#include "solver/fuzz/solver_input_seed.h"
#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/progress_sink.h"
#include "solver/run/run_control.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Answers every message; a run that keeps iterating is stopped as a controller would stop it.
class BoundedSink final : public kx::solver::ProgressSink
{
public:
    int32_t send(uint32_t msg, int32_t, int32_t) override
    {
        namespace P = kx::solver::protocol;
        if (msg == P::WM_SOLV_GETRSTVER)
            return 1;
        if (msg == P::WM_SOLV_GETFILEVER)
            return 7;
        if (msg == P::WM_SOLV_GETEXTPMODEL)
            return 1;
        return ++m_messages > 20000 ? 1 : 0;
    }

private:
    long m_messages = 0;
};

const fs::path &workFolder()
{
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("kx-solver-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] { fs::remove_all(workFolder()); });
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    namespace F = kx::solver::fuzz;
    const fs::path &dir = workFolder();
    for (const auto &entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    if (!F::unpackSeed(data, size, dir))
        return 0;
    const std::string base = F::kBase;

    std::ostringstream out;
    kx::solver::Console console(out);
    BoundedSink sink;
    kx::solver::RunOptions options;
    options.sink = &sink;
    const auto outcome = kx::solver::MAIN(
        {"Solver", std::string(kx::solver::protocol::StartToken), base, "1", dir.string() + "/"},
        console, options);
    if (outcome != kx::solver::RunOutcome::Solved && outcome != kx::solver::RunOutcome::Error &&
        outcome != kx::solver::RunOutcome::EndedQuietly)
        __builtin_trap();
    for (const char *ext : {".001", ".002", ".003", ".004", ".005", ".006", ".STN", ".STR"})
        if (fs::exists(dir / (base + ext)))
            __builtin_trap(); // a private work file outlived the run
    return 0;
}
