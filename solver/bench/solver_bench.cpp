// Time and peak memory of the solver on N x N plane-strain blocks of 8-node quadrilaterals:
// assembly, factorisation and the whole run (in-process, without a controller).

#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/run/step_kernel.h"
#include "solver/testing/solver_input_builder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Times the assembly and the factorisation of the program's kernel.
class TimedKernel final : public kx::solver::StepKernel
{
public:
    double assembly = 0.0, factorisation = 0.0;
    long assemblyPeak = 0, factorisationPeak = 0;
    int neq = 0, nad = 0;

    void carryOver(kx::solver::StepState &s) override { m_inner->carryOver(s); }
    void formStepLoads(kx::solver::StepState &s, double f) override
    {
        m_inner->formStepLoads(s, f);
    }
    void profile(kx::solver::StepState &s) override
    {
        m_inner->profile(s);
        neq = s.neq;
        nad = s.nad;
    }
    void assemble(kx::solver::StepState &s, int readFlag) override
    {
        const auto t0 = Clock::now();
        m_inner->assemble(s, readFlag);
        assembly += std::chrono::duration<double>(Clock::now() - t0).count();
        assemblyPeak = peakKiB();
    }
    void factorise(kx::solver::StepState &s) override
    {
        const auto t0 = Clock::now();
        m_inner->factorise(s);
        factorisation += std::chrono::duration<double>(Clock::now() - t0).count();
        factorisationPeak = peakKiB();
    }
    void prescribedLoad(kx::solver::StepState &s, double f) override
    {
        m_inner->prescribedLoad(s, f);
    }
    void solve(kx::solver::StepState &s) override { m_inner->solve(s); }
    void updateDisplacements(kx::solver::StepState &s, int i, double f) override
    {
        m_inner->updateDisplacements(s, i, f);
    }
    void residual(kx::solver::StepState &s, int a, int b, bool p, double f) override
    {
        m_inner->residual(s, a, b, p, f);
    }
    int convergence(kx::solver::StepState &s, int i, double f, double &e) override
    {
        return m_inner->convergence(s, i, f, e);
    }
    void saveState(kx::solver::StepState &s) override { m_inner->saveState(s); }

private:
    std::unique_ptr<kx::solver::StepKernel> m_inner = kx::solver::makeLinearKernel();
};

} // namespace

int main()
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("kx-solver-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::printf("%4s %7s %7s %10s %10s %9s %10s %9s %10s %9s\n", "N", "NELEM", "NEQ", "NAD",
                "assembly", "peak KiB", "factor", "peak KiB", "run", "peak KiB");
    int status = 0;
    for (int n : {10, 25, 50}) {
        kx::solver::testing::SolverInputBuilder b;
        b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
        const std::string base = "~BENCH" + std::to_string(n);
        if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string())) {
            std::fprintf(stderr, "cannot write the input in %s\n", dir.c_str());
            return 1;
        }
        std::ostringstream sink;
        kx::solver::Console console(sink);
        TimedKernel kernel;
        kx::solver::RunOptions options;
        options.kernel = &kernel;
        const auto t0 = Clock::now();
        const auto outcome =
            kx::solver::MAIN({"Solver", std::string(kx::solver::protocol::StartToken), base, "0",
                              dir.string() + "/"},
                             console, options);
        const double run = std::chrono::duration<double>(Clock::now() - t0).count();
        if (outcome != kx::solver::RunOutcome::Solved) {
            std::fprintf(stderr, "N = %d did not solve:\n%s\n", n, sink.str().c_str());
            status = 1;
        }
        std::printf("%4d %7d %7d %10d %9.3fs %9ld %9.3fs %9ld %9.3fs %9ld\n", n, n * n, kernel.neq,
                    kernel.nad, kernel.assembly, kernel.assemblyPeak, kernel.factorisation,
                    kernel.factorisationPeak, run, peakKiB());
    }
    fs::remove_all(dir);
    return status;
}
