// The solver program over arbitrary input files: whatever the mesh file, the data file and the
// extended-mode lists hold, a run ends with an outcome (an error code for damaged input) and
// leaves none of its private work files behind.
//
// Input layout: three little-endian 16-bit lengths (mesh file, ".EXT", ".EMA"), then those files'
// bytes, then the data file (the rest). A length of 0xFFFF leaves that file out.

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

void put(const fs::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 6)
        return 0;
    const fs::path &dir = workFolder();
    for (const auto &entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    const std::string base = "~FUZ0001";
    std::size_t at = 6;
    const char *const extensions[] = {".MSH", ".EXT", ".EMA"};
    for (int i = 0; i < 3; ++i) {
        const std::size_t len = std::size_t(data[2 * i]) | std::size_t(data[2 * i + 1]) << 8;
        if (len == 0xFFFF)
            continue;
        const std::size_t n = std::min(len, size - at);
        put(dir / (base + extensions[i]), data + at, n);
        at += n;
    }
    put(dir / (base + ".DAT"), data + at, size - at);

    std::ostringstream out;
    kx::solver::Console console(out);
    BoundedSink sink;
    kx::solver::RunOptions options;
    options.sink = &sink;
    const auto outcome =
        kx::solver::MAIN({"Solver", std::string(kx::solver::protocol::StartToken), base, "1",
                          dir.string() + "/"},
                         console, options);
    if (outcome != kx::solver::RunOutcome::Solved && outcome != kx::solver::RunOutcome::Error &&
        outcome != kx::solver::RunOutcome::EndedQuietly)
        __builtin_trap();
    for (const char *ext : {".001", ".002", ".003", ".004", ".005", ".006", ".STN", ".STR"})
        if (fs::exists(dir / (base + ext)))
            __builtin_trap(); // a private work file outlived the run
    return 0;
}
