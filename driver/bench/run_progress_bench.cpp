// The cost of following the progress: the same controller run on N x N blocks
//   - followed: every progress message counted, its percentage worked out and shown,
//   - ignored: the progress messages answered without being counted or shown,
//   - alone: the solver with no controller (window handle 0), so it sends nothing.
// The three are interleaved over many rounds so that a change of load on the machine hits all of
// them alike, and medians are compared. A controller run is timed to the moment the solver's
// results are ready. "handling" is followed against ignored: the cost of following the progress;
// "cpu" is the controller's added CPU time per ignored run, the same cost measured by the clock
// that a busy machine does not disturb; "messages" is ignored against alone: the cost of the
// protocol's messages themselves, also given per message ("per msg", in microseconds), and
// "ratio" is followed against alone: what a watched analysis costs over the solver alone. The
// load of the machine is printed before and after, as the figures depend on it.

#include "driver/run/solver_run.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"
#include "platform/process/process.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/solver_input_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace layout = kx::modelfile::layout;

kx::Bytes fileBytes(const fs::path &p)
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

// A model file holding the block's solver input, as a saved model would.
bool writeModel(const std::string &model, const fs::path &input)
{
    std::shared_ptr<kx::Storage> root;
    if (kx::Failed(kx::StgCreateDocfile(
            model, kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE | kx::STGM_CREATE, root)))
        return false;
    kx::modelfile::writeStreamCreate(*root, layout::kSolverData, fileBytes(input / "IN.DAT"),
                                     "dat");
    kx::modelfile::writeStreamCreate(*root, layout::kMesh, fileBytes(input / "IN.MSH"), "msh");
    kx::modelfile::writeStreamCreate(*root, layout::kFileVersion, {7, 0}, "ver");
    return !kx::Failed(root->Commit());
}

// CPU time of this process (the controller, not the solver child): what following the progress
// adds here the solver waits for, message by message, whatever the load of the machine.
double controllerCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The bare cost of a message: one thread sends to a window served by this process, as the
// solver does, waiting for each reply or (`ahead`) sending ahead as the solver sends progress.
double messageMicroseconds(int messages, kx::ipc::WindowConnection::Transport transport,
                           bool ahead = false)
{
    kx::ipc::MessageServer server([](uint32_t, int32_t w, int32_t) { return w; });
    if (!server.bind())
        return -1;
    kx::ipc::WindowConnection window(server.handle(), transport);
    const auto t0 = Clock::now();
    for (int i = 0; i < messages; ++i) {
        if (ahead)
            window.sendAhead(kx::solver::protocol::WM_SOLV_PROGRESS, 0, 0);
        else if (window.send(kx::solver::protocol::WM_SOLV_PROGRESS, i, 0) != i)
            return -1;
    }
    window.settleAhead();
    return 1e6 * std::chrono::duration<double>(Clock::now() - t0).count() / messages;
}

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
    const std::string solver = KX_BIN_DIR "/Solver";
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::printf("%d interleaved rounds, medians; load average %s (%u processors)\n", rounds,
                loadAverage().c_str(), std::thread::hardware_concurrency());
    using Transport = kx::ipc::WindowConnection::Transport;
    std::printf("a message between two threads of one process: round trip %.2f us through the "
                "socket, %.2f us through shared memory; sent ahead (the solver's progress) "
                "%.3f us\n",
                messageMicroseconds(20000, Transport::Socket),
                messageMicroseconds(200000, Transport::SharedMemory),
                messageMicroseconds(1000000, Transport::SharedMemory, true));
    std::printf("%4s %7s %8s %10s %11s %11s %11s %9s %9s %9s %8s %6s\n", "N", "NELEM", "msgs",
                "refreshes", "followed", "ignored", "alone", "handling", "cpu", "messages",
                "per msg", "ratio");
    int status = 0;
    for (int n : {10, 25, 50}) {
        kx::solver::testing::SolverInputBuilder b;
        b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
        const fs::path input = dir / ("input" + std::to_string(n));
        fs::create_directories(input);
        b.write((input / "IN.DAT").string(), (input / "IN.MSH").string());
        const std::string model = (dir / ("block" + std::to_string(n) + ".pmxl")).string();

        std::vector<double> followed, ignored, without, followedCpu, ignoredCpu;
        long refreshes = 0, messages = 0;
        for (int round = 0; round < rounds; ++round) {
            // The same controller run twice: following the progress, and answering the progress
            // messages without counting or showing them.
            for (bool follow : {true, false}) {
                if (!writeModel(model, input)) {
                    std::fprintf(stderr, "cannot write %s\n", model.c_str());
                    return 1;
                }
                kx::run::RunSettings s;
                s.modelPath = model;
                s.solverProgram = solver;
                s.workFolder = (dir / "work").string();
                s.ignoreProgress = !follow;
                CountingObserver seen;
                const double c0 = controllerCpuSeconds();
                const auto t0 = Clock::now();
                kx::run::SolverRun run(s, &seen);
                const kx::run::RunResult r = run.start() ? run.wait() : run.result();
                messages = run.messagesHandled();
                (follow ? followed : ignored)
                    .push_back(std::chrono::duration<double>(seen.ready - t0).count());
                (follow ? followedCpu : ignoredCpu).push_back(controllerCpuSeconds() - c0);
                if (follow)
                    refreshes = seen.refreshes;
                if (!r.succeeded()) {
                    std::fprintf(stderr,
                                 "N = %d: the run did not succeed (outcome %d, code %d) %s\n", n,
                                 int(r.outcome), r.errorCode, r.detail.c_str());
                    status = 1;
                }
            }

            // The solver alone over copies of its input, with nobody to send messages to.
            const fs::path work = dir / "plain";
            fs::remove_all(work);
            fs::create_directories(work);
            const auto t0 = Clock::now();
            fs::copy_file(input / "IN.DAT", work / "IN.DAT");
            fs::copy_file(input / "IN.MSH", work / "IN.MSH");
            kx::process::Process p;
            p.start(solver, {"Q2S", "IN", "0", work.string() + "/"}, (work / "log").string());
            p.wait();
            without.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        const double mf = median(followed), mi = median(ignored), mw = median(without);
        const double cf = median(followedCpu), ci = median(ignoredCpu);
        std::printf(
            "%4d %7d %8ld %10ld %10.3fs %10.3fs %10.3fs %8.1f%% %8.1f%% %8.1f%% %6.1fus %6.2f\n", n,
            n * n, messages, refreshes, mf, mi, mw, 100.0 * (mf - mi) / mi, 100.0 * (cf - ci) / mi,
            100.0 * (mi - mw) / mw, 1e6 * (mi - mw) / double(messages), mf / mw);
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    fs::remove_all(dir);
    return status;
}
