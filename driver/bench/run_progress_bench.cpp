// The cost of the progress messages: the same solver run on N x N blocks
//   - through the controller (every message answered, the percentage computed and shown),
//   - with the messages answered by a bare window that ignores progress (the round trips only),
//   - with no controller (window handle 0, so the solver sends nothing).
// The three are interleaved over many rounds so that a load change on the machine hits all of them
// alike; medians are compared. The controller's time runs to the moment the solver's results are
// ready (before the store into the model file), so it covers what the other two cover and nothing
// more but the copy-out of the input. "handling" is the controller against the bare window,
// "messages" the controller against no messages at all.

#include "driver/run/solver_run.h"
#include "platform/compound_file/compound_file.h"
#include "platform/ipc/message_server.h"
#include "solver/protocol/solver_protocol.h"
#include "platform/process/process.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/storage_access.h"
#include "solver/testing/solver_input_builder.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace layout = kx::modelfile::layout;

kx::modelfile::Bytes fileBytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CountingObserver : public kx::run::RunObserver
{
public:
    long refreshes = 0;
    int last = 0;
    Clock::time_point ready{};
    void progress(int percent) override
    {
        ++refreshes;
        last = percent;
    }
    void resultsReady(const kx::run::WorkSet &) override { ready = Clock::now(); }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

} // namespace

int main(int argc, char **argv)
{
    const fs::path dir =
        fs::temp_directory_path() / ("kx-run-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "work");
    const std::string solver = std::string(KX_BIN_DIR) + "/Solver";
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::printf("%d interleaved rounds, medians\n", rounds);
    std::printf("%4s %7s %10s %11s %11s %11s %9s %9s\n", "N", "NELEM", "refreshes", "controller",
                "bare", "none", "handling", "messages");
    int status = 0;
    for (int n : {10, 25, 50}) {
        kx::solver::testing::SolverInputBuilder b;
        b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
        const fs::path input = dir / ("input" + std::to_string(n));
        fs::create_directories(input);
        b.write((input / "IN.DAT").string(), (input / "IN.MSH").string());
        const std::string model = (dir / ("block" + std::to_string(n) + ".pmxl")).string();

        std::vector<double> withController, bare, without;
        long refreshes = 0;
        for (int round = 0; round < rounds; ++round) {
            {
                std::shared_ptr<kx::Storage> root;
                if (kx::Failed(kx::StgCreateDocfile(
                        model, kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE | kx::STGM_CREATE,
                        root))) {
                    std::fprintf(stderr, "cannot create %s\n", model.c_str());
                    return 1;
                }
                kx::modelfile::writeStreamCreate(*root, layout::kSolverData,
                                                 fileBytes(input / "IN.DAT"), "dat");
                kx::modelfile::writeStreamCreate(*root, layout::kMesh,
                                                 fileBytes(input / "IN.MSH"), "msh");
                kx::modelfile::writeStreamCreate(*root, layout::kFileVersion, {7, 0}, "ver");
                if (kx::Failed(root->Commit())) {
                    std::fprintf(stderr, "cannot write %s\n", model.c_str());
                    return 1;
                }
            }
            kx::run::RunSettings s;
            s.modelPath = model;
            s.solverProgram = solver;
            s.workFolder = (dir / "work").string();
            CountingObserver seen;
            auto t0 = Clock::now();
            const kx::run::RunResult r = kx::run::RunSolver(s, &seen);
            withController.push_back(std::chrono::duration<double>(seen.ready - t0).count());
            refreshes = seen.refreshes;
            if (!r.succeeded()) {
                std::fprintf(stderr, "N = %d: the run did not succeed (code %d)\n", n, r.errorCode);
                status = 1;
            }

            // The solver alone over copies of its input, answered by a bare window or by nobody.
            for (bool answered : {true, false}) {
                namespace P = kx::solver::protocol;
                kx::ipc::MessageServer window([](uint32_t msg, int32_t, int32_t) {
                    return msg == P::WM_SOLV_GETRSTVER ? 1 : msg == P::WM_SOLV_GETFILEVER ? 7 : 0;
                });
                if (answered)
                    window.bind(0);
                const fs::path work = dir / "plain";
                fs::remove_all(work);
                fs::create_directories(work);
                t0 = Clock::now();
                fs::copy_file(input / "IN.DAT", work / "IN.DAT");
                fs::copy_file(input / "IN.MSH", work / "IN.MSH");
                kx::process::Process p;
                p.start(solver,
                        {"Q2S", "IN", std::to_string(answered ? window.handle() : 0),
                         work.string() + "/"},
                        (work / "log").string());
                p.wait();
                (answered ? bare : without)
                    .push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        }
        const double mc = median(withController), mb = median(bare), mw = median(without);
        std::printf("%4d %7d %10ld %10.3fs %10.3fs %10.3fs %8.1f%% %8.1f%%\n", n, n * n, refreshes,
                    mc, mb, mw, 100.0 * (mc - mb) / mb, 100.0 * (mc - mw) / mw);
    }
    fs::remove_all(dir);
    return status;
}
