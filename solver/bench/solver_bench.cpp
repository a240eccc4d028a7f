// Time and memory of the solver program (in-process, without a controller):
//  - elastic N x N plane-strain blocks of 8-node quadrilaterals: the factorisation, its rate in
//    floating-point operations per second (counted from the skyline profile), the whole run and
//    its ratio to the factorisation, the peak memory of the run against the skyline storage;
//  - a strip footing of 160 elements loaded to collapse (9 increments, up to 1000 iterations in
//    the last): wall, user and system time;
//  - side by side with `ccx` on the same elastic block when that program is installed.
// Each block runs twice in this process and the second run is the one reported: the first also
// pays for the machine's first use of fresh memory (on a virtual machine the host backs each new
// page, tenfold the cost of the page clearing itself); its time is shown as "cold". The flops are
// counted after the run, so that counting them costs the run nothing.

#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/run/step_kernel.h"
#include "solver/testing/solver_input_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace ks = kx::solver;
using Clock = std::chrono::steady_clock;
using ks::testing::BuilderStep;
using ks::testing::SolverInputBuilder;

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Resident set of the process in KiB: the current value and the peak since the last reset.
long statusKiB(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return 0;
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuSeconds(bool system)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const timeval &t = system ? u.ru_stime : u.ru_utime;
    return double(t.tv_sec) + 1e-6 * double(t.tv_usec);
}

// Operations of the skyline factorisation: per column the dot products of its terms and the
// scaling of its terms into the diagonal.
double factorisationFlops(const ks::Vec1<int> &diag, int neq)
{
    const auto top = [&](int j) { return j - (diag(j) - (j > 1 ? diag(j - 1) : 0)) + 1; };
    double flops = 0.0;
    for (int j = 1; j <= neq; ++j) {
        const int tj = top(j);
        for (int i = tj + 1; i <= j - 1; ++i)
            flops += 2.0 * std::max(0, i - std::max(tj, top(i)));
        flops += 3.0 * (j - tj);
    }
    return flops;
}

// The program's kernel with its routines timed.
class TimedKernel final : public ks::StepKernel
{
public:
    double factorisation = 0.0, flops = 0.0, assembly = 0.0, solution = 0.0, stresses = 0.0,
           loads = 0.0;
    int neq = 0, nad = 0;

    void carryOver(ks::StepState &s) override { m_inner->carryOver(s); }
    void formStepLoads(ks::StepState &s) override
    {
        timed(loads, [&] { m_inner->formStepLoads(s); });
    }
    void stepStart(ks::StepState &s) override { m_inner->stepStart(s); }
    void profile(ks::StepState &s) override
    {
        m_inner->profile(s);
        neq = s.neq;
        nad = s.nad;
    }
    void assemble(ks::StepState &s, int readFlag) override
    {
        timed(assembly, [&] { m_inner->assemble(s, readFlag); });
    }
    void factorise(ks::StepState &s) override
    {
        timed(factorisation, [&] { m_inner->factorise(s); });
        factorised.push_back(s.sky.diag); // counted after the run
    }
    double countFlops() const
    {
        double sum = 0.0;
        for (const ks::Vec1<int> &diag : factorised)
            sum += factorisationFlops(diag, diag.size());
        return sum;
    }
    std::vector<ks::Vec1<int>> factorised;
    void prescribedLoad(ks::StepState &s, double f) override { m_inner->prescribedLoad(s, f); }
    void solve(ks::StepState &s) override
    {
        timed(solution, [&] { m_inner->solve(s); });
    }
    void updateDisplacements(ks::StepState &s, int i, double f) override
    {
        m_inner->updateDisplacements(s, i, f);
    }
    void residual(ks::StepState &s, int a, int b, bool p, double f) override
    {
        timed(stresses, [&] { m_inner->residual(s, a, b, p, f); });
    }
    int convergence(ks::StepState &s, int i, double f, double &e) override
    {
        return m_inner->convergence(s, i, f, e);
    }
    void saveState(ks::StepState &s) override { m_inner->saveState(s); }

private:
    template <typename F> static void timed(double &sum, F &&f)
    {
        const auto t0 = Clock::now();
        f();
        sum += seconds(t0);
    }
    std::unique_ptr<ks::StepKernel> m_inner = ks::makeLinearKernel();
};

struct Outcome
{
    ks::RunOutcome outcome = ks::RunOutcome::Error;
    std::string console;
    double wall = 0.0, user = 0.0, system = 0.0;
    long baseKiB = 0, peakKiB = 0;
};

Outcome runSolver(const std::filesystem::path &dir, const std::string &base, TimedKernel &kernel)
{
    std::ostringstream sink;
    ks::Console console(sink);
    ks::RunOptions options;
    options.kernel = &kernel;
    Outcome o;
    resetPeak();
    o.baseKiB = statusKiB("VmRSS");
    const double u0 = cpuSeconds(false), s0 = cpuSeconds(true);
    const auto t0 = Clock::now();
    o.outcome =
        ks::MAIN({"Solver", std::string(ks::protocol::StartToken), base, "0", dir.string() + "/"},
                 console, options);
    o.wall = seconds(t0);
    o.user = cpuSeconds(false) - u0;
    o.system = cpuSeconds(true) - s0;
    o.peakKiB = statusKiB("VmHWM");
    o.console = sink.str();
    return o;
}

// The same block as a plane-strain input of `ccx`; returns its wall time, or a negative value when
// the program is missing or fails.
double runCcx(const std::filesystem::path &dir, const BuilderStep &s)
{
    if (std::system("command -v ccx > /dev/null 2>&1") != 0)
        return -1.0;
    const std::filesystem::path inp = dir / "block.inp";
    {
        std::ofstream out(inp);
        out << "*NODE, NSET=NALL\n";
        for (std::size_t i = 0; i < s.nodes.size(); ++i)
            out << i + 1 << ", " << s.nodes[i][0] << ", " << s.nodes[i][1] << "\n";
        out << "*ELEMENT, TYPE=CPE8, ELSET=EALL\n";
        for (std::size_t e = 0; e < s.elements.size(); ++e) {
            out << e + 1;
            for (int k = 0; k < 8; ++k)
                out << ", " << s.elements[e][static_cast<std::size_t>(k)];
            out << "\n";
        }
        out << "*MATERIAL, NAME=M\n*ELASTIC\n"
            << s.materials[0][0] << ", " << s.materials[0][1]
            << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n1.\n*BOUNDARY\n";
        for (const auto &r : s.restraints) {
            if (r.kind & 1)
                out << r.node << ", 1, 1\n";
            if (r.kind & 2)
                out << r.node << ", 2, 2\n";
        }
        out << "*STEP\n*STATIC\n*CLOAD\n";
        for (const auto &p : s.pointLoads)
            out << p.node << ", 2, " << p.fy << "\n";
        out << "*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n";
    }
    const std::string cmd = "cd '" + dir.string() + "' && ccx -i block > ccx.log 2>&1";
    const auto t0 = Clock::now();
    const int rc = std::system(cmd.c_str());
    const double wall = seconds(t0);
    return rc == 0 ? wall : -1.0;
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("kx-solver-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    int status = 0;

    std::printf("Elastic blocks\n%4s %7s %9s %8s %8s %8s %8s %10s %10s %8s %8s\n", "N", "NEQ",
                "NAD", "factor", "GFLOP/s", "run", "run/fac", "peak KiB", "sky KiB", "mem/sky",
                "cold");
    BuilderStep largest;
    double largestRun = 0.0;
    for (int n : {10, 25, 50}) {
        SolverInputBuilder b;
        b.steps.push_back(SolverInputBuilder::block(n, n, 10.0f, 10.0f));
        const std::string base = "~BENCH" + std::to_string(n);
        if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string())) {
            std::fprintf(stderr, "cannot write the input in %s\n", dir.c_str());
            return 1;
        }
        TimedKernel coldKernel;
        const Outcome cold = runSolver(dir, base, coldKernel);
        // A run leaves its results beside the input; the second starts from a fresh input.
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string())) {
            std::fprintf(stderr, "cannot write the input in %s\n", dir.c_str());
            return 1;
        }
        TimedKernel kernel;
        const Outcome o = runSolver(dir, base, kernel);
        kernel.flops = kernel.countFlops();
        if (o.outcome != ks::RunOutcome::Solved) {
            std::fprintf(stderr, "N = %d did not solve:\n%s\n", n, o.console.c_str());
            status = 1;
        }
        const double skyKiB = 8.0 * kernel.nad / 1024.0;
        const double grown = double(o.peakKiB - o.baseKiB);
        std::printf("%4d %7d %9d %7.3fs %8.2f %7.3fs %8.2f %10ld %10.0f %8.2f %7.3fs\n", n,
                    kernel.neq, kernel.nad, kernel.factorisation,
                    kernel.flops / std::max(kernel.factorisation, 1e-9) * 1e-9, o.wall,
                    o.wall / std::max(kernel.factorisation, 1e-9), o.peakKiB, skyKiB,
                    grown / skyKiB, cold.wall);
        std::printf("     (loads %.3fs, assembly %.3fs, solution %.3fs, stress update %.3fs, "
                    "rest %.3fs)\n",
                    kernel.loads, kernel.assembly, kernel.solution, kernel.stresses,
                    o.wall - kernel.loads - kernel.assembly - kernel.factorisation -
                        kernel.solution - kernel.stresses);
        largest = b.steps[0];
        largestRun = o.wall;
    }
    std::printf("(peak KiB: the process's peak resident set during the run; mem/sky: its growth "
                "over the resident set before the run, per skyline KiB)\n");

    const double ccx = runCcx(dir, largest);
    if (ccx > 0.0)
        std::printf("\nSide by side on N = 50: solver %.3fs, ccx %.3fs, ratio %.2f\n", largestRun,
                    ccx, largestRun / ccx);
    else
        std::printf("\nccx not installed (or failed): no side-by-side figure\n");

    {
        SolverInputBuilder b;
        b.steps.push_back(SolverInputBuilder::stripFooting(1.1f * (2.0f + 3.14159265f) * 10.0f));
        const std::string base = "~BENCHF";
        if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string()))
            return 1;
        TimedKernel kernel;
        const Outcome o = runSolver(dir, base, kernel);
        std::printf("\nStrip footing to collapse (160 elements, 533 nodes): %s\n"
                    "wall %.2fs, user %.2fs, system %.2fs (%.1f %% of the run)\n",
                    o.outcome == ks::RunOutcome::Error ? "not converged, as loaded"
                                                       : "unexpected outcome",
                    o.wall, o.user, o.system, 100.0 * o.system / std::max(o.wall, 1e-9));
        if (o.outcome != ks::RunOutcome::Error)
            status = 1;
    }
    fs::remove_all(dir);
    return status;
}
