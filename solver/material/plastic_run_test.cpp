// A run of the program on elasto-plastic input updates the stress records of the result file
// through the plastic corrector, converges, and gives the same result file when it is restarted
// at a later step.

#include "platform/formats/little_endian.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/material/yield_criteria.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace kx::solver {
namespace {

using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;

const char *const kBase = "~TWF0002";
constexpr double kSurfaceTol = 0.02; // final pass is elastic: points may sit slightly outside

std::string stem(const char *ext)
{
    return testing::workFile(ext, kBase);
}

RunOutcome run(const TempDir &dir, std::string *consoleText = nullptr,
               std::vector<int16_t> *errors = nullptr)
{
    FakeController controller;
    const testing::ProgramRun r =
        testing::runProgram(dir, controller, std::string(protocol::StartToken), kBase);
    if (consoleText)
        *consoleText = r.console;
    if (errors)
        *errors = controller.errors();
    return r.outcome;
}

// Confined compression of a von Mises block: yields, and keeps carrying load hydrostatically.
BuilderStep plasticBlock()
{
    BuilderStep s = SolverInputBuilder::block(2, 2);
    s.yieldCriterion = criterion::VonMises;
    s.materials[0][4] = 2.5f; // uniaxial strength
    s.iterationLimit = 30;
    s.tolerance = 5;
    s.mincs = 4;
    s.factors = {0.25f, 0.25f, 0.25f, 0.25f};
    return s;
}

TEST(PlasticRun, StressRecordsEndOnTheYieldSurface)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(plasticBlock());
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    std::string console;
    ASSERT_EQ(run(dir, &console), RunOutcome::Solved) << console;

    io::RecordFile rst;
    ASSERT_TRUE(rst.open(dir.file(stem(".RST")), 44, false));
    io::ResultEntry entry{};
    ASSERT_TRUE(io::readResultEntry(rst, 1, entry));
    int yielded = 0;
    std::vector<std::byte> rec(44);
    for (int32_t r = entry[2] + 1; r <= entry[2] + 16; ++r) {
        ASSERT_TRUE(rst.read(r, rec));
        if (readLeInt32(rec, 0) != 1)
            continue;
        ++yielded;
        Stress4 s{};
        for (std::size_t i = 0; i < 4; ++i)
            s[i] = readLeFloat(rec, 8 + 4 * i);
        StressInvariants inv;
        STRINV(s, criterion::VonMises, 0.0, inv);
        EXPECT_NEAR(inv.f, 2.5, kSurfaceTol * 2.5) << "record " << r;
    }
    EXPECT_GT(yielded, 0);
    rst.close();
}

TEST(PlasticRun, RestartAtStepTwoGivesTheSameResultFile)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(plasticBlock());
    // The second step starts from the yielded state of the first and takes half the load off.
    BuilderStep unload = plasticBlock();
    for (auto &load : unload.pointLoads)
        load.fy = -0.5f * load.fy;
    b.steps.push_back(unload);
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    std::string console;
    ASSERT_EQ(run(dir, &console), RunOutcome::Solved) << console;
    const std::vector<char> full = testing::readFileBytes(dir.file(stem(".RST")));
    ASSERT_FALSE(full.empty());
    testing::markUnanalysed(dir.file(stem(".MSH")), 2, 2);
    ASSERT_EQ(run(dir, &console), RunOutcome::Solved) << console;
    EXPECT_TRUE(testing::readFileBytes(dir.file(stem(".RST"))) == full);
}

// A smooth strip footing on Tresca ground carries 0.9 times Prandtl's limit (2 + pi) s_u and
// fails to converge at 1.1 times it, through the program's increments and iterations.
struct FootingCase
{
    const char *name;
    float loadFactor;
    RunOutcome outcome;
    std::vector<int16_t> errors;
};

class StripFootingRun : public ::testing::TestWithParam<FootingCase>
{
};

TEST_P(StripFootingRun, BearingCapacityIsNearPrandtlsLimit)
{
    const float qlim = (2.0f + 3.14159265f) * 10.0f;
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::stripFooting(GetParam().loadFactor * qlim));
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    std::string console;
    std::vector<int16_t> errors;
    EXPECT_EQ(run(dir, &console, &errors), GetParam().outcome)
        << console.substr(console.size() > 2000 ? console.size() - 2000 : 0);
    EXPECT_EQ(errors, GetParam().errors);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Loads, StripFootingRun,
    ::testing::Values(FootingCase{"BelowTheLimit", 0.9f, RunOutcome::Solved, {}},
                      FootingCase{
                          "AboveTheLimit", 1.1f, RunOutcome::Error, {protocol::err::NotConverged}}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
