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
//
// run_progress_bench [ROUNDS] [quiet|busy|both]: "busy" measures the same with as many busy
// processes as the machine has processors spinning beside the runs (a user who starts an
// analysis while other programs compute); "both" (the default) gives both tables.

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

#include <csignal>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// As many processes as processors, each spinning until the machine is quiet again.
class BusyMachine
{
public:
    BusyMachine()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Never left spinning should the bench itself end early.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                m_children.push_back(pid);
        }
    }
    ~BusyMachine()
    {
        for (pid_t pid : m_children)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            ::waitpid(pid, nullptr, 0);
    }
    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;
    std::size_t size() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// One table: the three runs on N x N blocks for each N; the ratios of followed against alone go
// into `ratios`.
int measure(const fs::path &dir, int rounds, std::vector<std::pair<int, double>> &ratios)
{
    const std::string solver = KX_BIN_DIR "/Solver";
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
                if (r.succeeded()) {
                    messages = run.messagesHandled();
                    (follow ? followed : ignored)
                        .push_back(std::chrono::duration<double>(seen.ready - t0).count());
                    (follow ? followedCpu : ignoredCpu).push_back(controllerCpuSeconds() - c0);
                    if (follow)
                        refreshes = seen.refreshes;
                } else {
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
        ratios.emplace_back(n, mf / mw);
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const fs::path dir =
        fs::temp_directory_path() / ("kx-run-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "work");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::string mode = argc > 2 ? argv[2] : "both";
    if (mode != "quiet" && mode != "busy" && mode != "both") {
        std::fprintf(stderr, "usage: run_progress_bench [ROUNDS] [quiet|busy|both]\n");
        return 2;
    }
    std::printf("%d interleaved rounds, medians; load average %s (%u processors)\n", rounds,
                loadAverage().c_str(), std::thread::hardware_concurrency());
    using Transport = kx::ipc::WindowConnection::Transport;
    std::printf("a message between two threads of one process: round trip %.2f us through the "
                "socket, %.2f us through shared memory; sent ahead (the solver's progress) "
                "%.3f us\n",
                messageMicroseconds(20000, Transport::Socket),
                messageMicroseconds(20000, Transport::SharedMemory),
                messageMicroseconds(1000000, Transport::SharedMemory, true));
    int status = 0;
    std::vector<std::pair<std::string, std::vector<std::pair<int, double>>>> summary;
    for (const char *m : {"quiet", "busy"}) {
        if (mode != "both" && mode != m)
            continue;
        std::vector<std::pair<int, double>> ratios;
        if (std::strcmp(m, "busy") == 0) {
            const BusyMachine busy;
            std::printf("busy: %zu busy processes beside the runs\n", busy.size());
            status |= measure(dir, rounds, ratios);
        } else {
            std::printf("quiet: nothing of ours beside the runs\n");
            status |= measure(dir, rounds, ratios);
        }
        summary.emplace_back(m, ratios);
    }
    std::printf("watched/alone:");
    for (const auto &[m, ratios] : summary)
        for (const auto &[n, ratio] : ratios)
            std::printf(" %s N=%d %.2f;", m.c_str(), n, ratio);
    std::printf("\nload average after: %s\n", loadAverage().c_str());
    fs::remove_all(dir);
    return status;
}
