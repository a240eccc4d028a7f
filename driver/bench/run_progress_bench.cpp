// The cost of following the progress: the same controller run on N x N blocks
//   - followed: every progress message counted, its percentage worked out and shown,
//   - ignored: the progress messages answered without being counted or shown,
//   - alone: the solver with no controller (window handle 0), so it sends nothing.
// A run of these blocks takes 0.05 to 0.3 s, and single runs scatter widely with the scheduler:
// a sample is therefore several runs of each kind (enough for the alone runs to last a second),
// taken one by one in turn (followed, ignored, alone) so that a change of load on the machine
// hits the three alike, and each sample gives its own ratios. Printed are the medians of those
// per-sample ratios over the rounds, and for the main one its interquartile range ("q1-q3"):
// how far the figure holds. A controller run is timed to the moment the solver's results are
// ready. "handling" is followed against ignored: the cost of following the progress; "cpu" is
// the controller's added CPU time per ignored run, the same cost measured by the clock that a
// busy machine does not disturb; "messages" is ignored against alone: the cost of the
// protocol's messages themselves, also given per message ("per msg", in microseconds, from the
// medians of single runs), and "ratio" is followed against alone: what a watched analysis costs
// over the solver alone. "runs" is the runs of each kind in a sample. The load of the machine
// is printed before and after, as the figures depend on it.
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
#include <cmath>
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
namespace layout = kx::model::file::layout;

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
    kx::model::file::writeStreamCreate(*root, layout::kSolverData, fileBytes(input / "IN.DAT"),
                                       "dat");
    kx::model::file::writeStreamCreate(*root, layout::kMesh, fileBytes(input / "IN.MSH"), "msh");
    kx::model::file::writeStreamCreate(*root, layout::kFileVersion, {7, 0}, "ver");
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

// The q-quantile of `v` (0.5 the median), between neighbouring values.
double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const std::size_t lo = std::size_t(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (at - double(lo)) * (v[hi] - v[lo]);
}

double median(const std::vector<double> &v)
{
    return quantile(v, 0.5);
}

// One N x N block: its solver input and the model file holding it.
struct Block
{
    int n = 0;
    fs::path input;
    std::string model;
};

Block makeBlock(const fs::path &dir, int n)
{
    kx::solver::testing::SolverInputBuilder b;
    b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
    Block k{n, dir / ("input" + std::to_string(n)),
            (dir / ("block" + std::to_string(n) + ".pmxl")).string()};
    fs::create_directories(k.input);
    b.write((k.input / "IN.DAT").string(), (k.input / "IN.MSH").string());
    return k;
}

// What one controller run gives: its time to the results, the controller's CPU time, the
// messages handled and the refreshes shown; seconds < 0 when the run failed.
struct ControllerRun
{
    double seconds = -1, cpu = 0;
    long messages = 0, refreshes = 0;
};

ControllerRun controllerRun(const Block &k, const fs::path &dir, bool follow)
{
    ControllerRun out;
    if (!writeModel(k.model, k.input)) {
        std::fprintf(stderr, "cannot write %s\n", k.model.c_str());
        return out;
    }
    kx::run::RunSettings s;
    s.modelPath = k.model;
    s.solverProgram = KX_BIN_DIR "/Solver";
    s.workFolder = (dir / "work").string();
    s.ignoreProgress = !follow;
    CountingObserver seen;
    const double c0 = controllerCpuSeconds();
    const auto t0 = Clock::now();
    kx::run::SolverRun run(s, &seen);
    const kx::run::RunResult r = run.start() ? run.wait() : run.result();
    if (!r.succeeded()) {
        std::fprintf(stderr, "N = %d: the run did not succeed (outcome %d, code %d) %s\n", k.n,
                     int(r.outcome), r.errorCode, r.detail.c_str());
        return out;
    }
    out.seconds = std::chrono::duration<double>(seen.ready - t0).count();
    out.cpu = controllerCpuSeconds() - c0;
    out.messages = run.messagesHandled();
    out.refreshes = seen.refreshes;
    return out;
}

// The solver alone over copies of its input, with nobody to send messages to.
double aloneRun(const Block &k, const fs::path &dir)
{
    const fs::path work = dir / "plain";
    fs::remove_all(work);
    fs::create_directories(work);
    const auto t0 = Clock::now();
    fs::copy_file(k.input / "IN.DAT", work / "IN.DAT");
    fs::copy_file(k.input / "IN.MSH", work / "IN.MSH");
    kx::process::Process p;
    p.start(KX_BIN_DIR "/Solver", {"Q2S", "IN", "0", work.string() + "/"}, (work / "log").string());
    p.wait();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A sample lasts at least this long: single runs of the small blocks (0.05 to 0.3 s) scatter
// with the scheduler's moods, the sum of several much less.
constexpr double kSampleSeconds = 1.0;
constexpr int kMaxRunsPerSample = 40;

// One sample: `runs` runs of each kind, interleaved one by one (followed, ignored, alone), so
// that a change of load hits the three alike; the sums of each kind.
struct Sample
{
    double followed = 0, ignored = 0, alone = 0, followedCpu = 0, ignoredCpu = 0;
    long messages = 0, refreshes = 0;
    bool ok = true;
};

Sample sample(const Block &k, const fs::path &dir, int runs)
{
    Sample s;
    for (int i = 0; i < runs && s.ok; ++i) {
        const ControllerRun f = controllerRun(k, dir, true);
        const ControllerRun g = controllerRun(k, dir, false);
        s.ok = f.seconds >= 0 && g.seconds >= 0;
        s.followed += f.seconds;
        s.followedCpu += f.cpu;
        s.ignored += g.seconds;
        s.ignoredCpu += g.cpu;
        s.messages = g.messages;
        s.refreshes = f.refreshes;
        s.alone += aloneRun(k, dir);
    }
    return s;
}

// One table: per N, `rounds` samples; each sample gives its own ratios (followed against alone,
// ignored against alone, followed against ignored), and the medians of those per-sample ratios
// are printed with their interquartile range, which says how far a figure holds. The ratios
// of followed against alone go into `ratios`.
int measure(const fs::path &dir, int rounds, std::vector<std::pair<int, double>> &ratios)
{
    std::printf("%4s %7s %6s %9s %5s %9s %9s %9s %9s %8s %9s %8s %6s %13s\n", "N", "NELEM", "msgs",
                "refreshes", "runs", "followed", "ignored", "alone", "handling", "cpu", "messages",
                "per msg", "ratio", "ratio q1-q3");
    int status = 0;
    for (int n : {10, 25, 50}) {
        const Block k = makeBlock(dir, n);
        // Warm-up, which also sizes the samples.
        const double once = aloneRun(k, dir);
        controllerRun(k, dir, true);
        const int runs =
            std::clamp(int(std::ceil(kSampleSeconds / std::max(once, 1e-3))), 1, kMaxRunsPerSample);
        std::vector<double> watched, messages, handling, cpu, perRun[3];
        long msgs = 0, refreshes = 0;
        for (int round = 0; round < rounds; ++round) {
            const Sample s = sample(k, dir, runs);
            if (!s.ok || s.alone <= 0 || s.ignored <= 0) {
                status = 1;
                continue;
            }
            watched.push_back(s.followed / s.alone);
            messages.push_back(s.ignored / s.alone);
            handling.push_back(s.followed / s.ignored);
            cpu.push_back((s.followedCpu - s.ignoredCpu) / s.ignored);
            perRun[0].push_back(s.followed / runs);
            perRun[1].push_back(s.ignored / runs);
            perRun[2].push_back(s.alone / runs);
            msgs = s.messages;
            refreshes = s.refreshes;
        }
        const double mi = median(perRun[1]), mw = median(perRun[2]);
        std::printf("%4d %7d %6ld %9ld %5d %8.3fs %8.3fs %8.3fs %8.1f%% %7.1f%% %8.1f%% %6.1fus "
                    "%6.2f %6.2f-%-6.2f\n",
                    n, n * n, msgs, refreshes, runs, median(perRun[0]), mi, mw,
                    100.0 * (median(handling) - 1), 100.0 * median(cpu),
                    100.0 * (median(messages) - 1), msgs > 0 ? 1e6 * (mi - mw) / double(msgs) : 0.0,
                    median(watched), quantile(watched, 0.25), quantile(watched, 0.75));
        ratios.emplace_back(n, median(watched));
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
    std::printf("%d rounds of interleaved samples, medians of per-sample ratios; load average %s "
                "(%u processors)\n",
                rounds, loadAverage().c_str(), std::thread::hardware_concurrency());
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
