// A later step of a program run starts from the displacements and stresses the earlier steps
// left, and a run restarted at that step writes the same results as an uninterrupted one.

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/io/result_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kx::solver {
namespace {

namespace R = io::result_layout;
using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;

constexpr int kRecl = 44;              // FakeController answers result version 1
constexpr double kStoredTol = 1e-5;    // relative: results pass through R4 records
constexpr double kStoredFloor = 1e-12; // absolute floor for values that are zero

using testing::readFileBytes;
using testing::workFile;

// Runs the solver on the files already in dir. Each call has its own controller, so a second call
// on the same directory shares nothing with the first but the files.
RunOutcome runSolver(const TempDir &dir, std::string *console = nullptr)
{
    FakeController controller;
    const testing::ProgramRun run = testing::runProgram(dir, controller);
    if (console)
        *console = run.console;
    return run.outcome;
}

// Displacements and continuum stresses of one step, read from the result file.
struct StepResult
{
    std::vector<float> displacements; // x, y per node
    std::vector<float> stresses;      // xx, yy, xy, zz per stress point
    std::vector<float> strains;       // xx, yy, xy, zz per stress point
};

// Collects one step's values by following its directory record, which is record step + 1. The
// directory stores the last record of each block, so a block starts one record after the end of
// the block before it: stresses follow the node map, displacements follow the stresses, and
// strains follow the displacements. The caller must pass the step's true node and point counts, as
// they decide how far each loop reads.
StepResult readStep(const std::vector<char> &bytes, int step, int npoin, int points)
{
    const auto span = std::as_bytes(std::span(bytes.data(), bytes.size()));
    // Turns a 1-based record number and a byte offset within the record into a file offset: record
    // 3, offset 8 is 2 x 44 + 8 = 96.
    const auto word = [&](int32_t record, std::size_t at) {
        return (static_cast<std::size_t>(record) - 1) * kRecl + at;
    };
    const int32_t endNodeMap = readLeInt32(span, word(step + 1, 4 * R::DirEndNodeMap));
    const int32_t endStresses = readLeInt32(span, word(step + 1, 4 * R::DirEndStresses));
    const int32_t endDisplacements = readLeInt32(span, word(step + 1, 4 * R::DirEndDisplacements));
    StepResult r;
    for (int p = 0; p < points; ++p)
        for (std::size_t i = 0; i < 4; ++i)
            r.stresses.push_back(
                readLeFloat(span, word(endNodeMap + 1 + p, R::ContStress + 4 * i)));
    // Displacements are packed several to a record without regard to nodes, so the quotient picks
    // the record and the remainder the 4-byte slot. Value k = 2(n - 1) is x of node n, and k + 1
    // is its y.
    for (int k = 0; k < 2 * npoin; ++k)
        r.displacements.push_back(
            readLeFloat(span, word(endStresses + 1 + k / R::DisplacementsPerRecord,
                                   4 * static_cast<std::size_t>(k % R::DisplacementsPerRecord))));
    for (int p = 0; p < points; ++p)
        for (std::size_t i = 0; i < 4; ++i)
            r.strains.push_back(readLeFloat(span, word(endDisplacements + 1 + p, 4 * i)));
    return r;
}

// One tolerance serves the whole vector, scaled by the largest expected magnitude: if that is 2.0,
// every entry may differ by 2e-5. Entries that should be zero but carry rounding noise are thus
// not judged against their own size. The floor keeps the tolerance above zero when all expected
// values are zero.
void expectNear(const std::vector<float> &actual, const std::vector<double> &expected,
                const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    double scale = kStoredFloor;
    for (double v : expected)
        scale = std::max(scale, std::abs(v));
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kStoredTol * scale) << what << " " << i;
}

// A 2 x 2 block on rollers at its sides: step 1 presses the whole top, a later step pushes
// one top node down.
BuilderStep pushedStep(bool push)
{
    // The top row is the last five nodes. With 21 nodes, the press loads 17 to 21 with -1 each,
    // and the push puts -5 on node 19, the middle one. The total is the same but the distribution
    // differs, so the two load cases give distinguishable results.
    BuilderStep s = SolverInputBuilder::block(2, 2);
    s.pointLoads.clear();
    if (push)
        s.pointLoads.push_back({int16_t(s.nodes.size() - 2), 0.0f, -5.0f});
    else
        for (int16_t n = int16_t(s.nodes.size() - 4); n <= int16_t(s.nodes.size()); ++n)
            s.pointLoads.push_back({n, 0.0f, -1.0f});
    return s;
}

constexpr int kPoints = 4 * 4; // four Q8 elements of four points

struct Solved
{
    std::vector<char> rst;
    int npoin = 0;
};

// Every call works in its own temporary directory, so runs cannot pick up each other's results,
// and the result file is read into memory before that directory object is destroyed. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value. The node count is
// taken from the first step, so all steps passed in must share one mesh.
Solved solve(const std::vector<BuilderStep> &steps)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps = steps;
    EXPECT_TRUE(b.write(dir.file(workFile(".DAT")), dir.file(workFile(".MSH"))));
    std::string console;
    EXPECT_EQ(runSolver(dir, &console), RunOutcome::Solved) << console;
    return {readFileBytes(dir.file(workFile(".RST"))), int(steps.front().nodes.size())};
}

TEST(CarryOver, SecondStepAddsItsLoadToTheFirstStepsState)
{
    // Three separate runs: the two steps together, then each load alone as a first step. The
    // single runs provide the expected values, so no analytical solution is needed.
    const Solved both = solve({pushedStep(false), pushedStep(true)});
    const Solved first = solve({pushedStep(false)});
    const Solved second = solve({pushedStep(true)});
    const StepResult a1 = readStep(both.rst, 1, both.npoin, kPoints);
    const StepResult a2 = readStep(both.rst, 2, both.npoin, kPoints);
    const StepResult p1 = readStep(first.rst, 1, first.npoin, kPoints);
    const StepResult p2 = readStep(second.rst, 1, second.npoin, kPoints);

    // Step 1 of the two-step run is the first load alone.
    expectNear(a1.displacements, {p1.displacements.begin(), p1.displacements.end()}, "u1");
    // Linear elastic ground: step 2 holds the sum of both loads' displacements and stresses.
    std::vector<double> u, sig, eps;
    for (std::size_t i = 0; i < p1.displacements.size(); ++i)
        u.push_back(double(p1.displacements[i]) + double(p2.displacements[i]));
    for (std::size_t i = 0; i < p1.stresses.size(); ++i) {
        sig.push_back(double(p1.stresses[i]) + double(p2.stresses[i]));
        eps.push_back(double(p1.strains[i]) + double(p2.strains[i]));
    }
    expectNear(a2.displacements, u, "u2");
    expectNear(a2.stresses, sig, "stress2");
    expectNear(a2.strains, eps, "strain2");
}

// The second step's group refers to group 7, which step 1 does not have. The run must still
// succeed, write 0 over that reference in the mesh file and treat the group as new.
TEST(CarryOver, GroupNamingAMissingPreviousGroupBecomesNewInTheMeshFile)
{
    TempDir dir;
    SolverInputBuilder b;
    BuilderStep later = pushedStep(true);
    later.groups[0].previous = 7.0f; // step 1 has one group
    b.steps = {pushedStep(false), later};
    ASSERT_TRUE(b.write(dir.file(workFile(".DAT")), dir.file(workFile(".MSH"))));
    // Taken before the run, because the solver modifies this same file.
    const std::vector<char> before = readFileBytes(dir.file(workFile(".MSH")));
    ASSERT_EQ(runSolver(dir), RunOutcome::Solved);
    const std::vector<char> after = readFileBytes(dir.file(workFile(".MSH")));
    const auto span = [](const std::vector<char> &v) {
        return std::as_bytes(std::span(v.data(), v.size()));
    };
    const int32_t groupBase =
        readLeInt32(span(after), msh::wordByte(msh::directoryRecord(2), msh::kDirGroups));
    const std::size_t at = msh::recordByte(groupBase);
    // The first word of the group record is the reference to the previous group. The next three
    // words must keep their values, which shows that only the reference was rewritten.
    EXPECT_EQ(readLeFloat(span(after), at), 0.0f);
    for (std::size_t w = 1; w < 4; ++w)
        EXPECT_EQ(readLeFloat(span(after), at + 4 * w), readLeFloat(span(before), at + 4 * w));
    // And the step starts at rest, as a new group does.
    const Solved second = solve({pushedStep(true)});
    const StepResult a2 =
        readStep(readFileBytes(dir.file(workFile(".RST"))), 2, second.npoin, kPoints);
    const StepResult p2 = readStep(second.rst, 1, second.npoin, kPoints);
    expectNear(a2.stresses, {p2.stresses.begin(), p2.stresses.end()}, "stress2");
    expectNear(a2.displacements, {p2.displacements.begin(), p2.displacements.end()}, "u2");
}

TEST(CarryOver, GroupThatContinuesNoPreviousGroupStartsAtRest)
{
    BuilderStep fresh = pushedStep(true);
    // Zero means no predecessor, so although step 1 ran first, step 2 must match a run that has
    // the push alone.
    fresh.groups[0].previous = 0.0f;
    const Solved both = solve({pushedStep(false), fresh});
    const Solved second = solve({pushedStep(true)});
    const StepResult a2 = readStep(both.rst, 2, both.npoin, kPoints);
    const StepResult p2 = readStep(second.rst, 1, second.npoin, kPoints);
    expectNear(a2.displacements, {p2.displacements.begin(), p2.displacements.end()}, "u2");
}

TEST(CarryOver, NodeMapNamesThePreviousNodeOfEveryNode)
{
    const Solved both = solve({pushedStep(false), pushedStep(true)});
    const auto span = std::as_bytes(std::span(both.rst.data(), both.rst.size()));
    const auto at = [&](int32_t record, std::size_t offset) {
        return (static_cast<std::size_t>(record) - 1) * kRecl + offset;
    };
    // Record 3 is the directory of step 2, by the same step + 1 rule as in readStep.
    const int32_t endTypes = readLeInt32(span, at(3, 4 * R::DirEndTypes));
    const int32_t endMap = readLeInt32(span, at(3, 4 * R::DirEndNodeMap));
    // The map takes whole records, so the count is rounded up: 21 nodes at 10 to a record would
    // need (21 + 9) / 10 = 3.
    ASSERT_EQ(endMap - endTypes, (both.npoin + R::NodeMapPerRecord - 1) / R::NodeMapPerRecord);
    // Both steps use the same mesh, so each node's predecessor carries its own number and the
    // expected map is simply 1, 2, 3 and so on.
    for (int n = 1; n <= both.npoin; ++n) {
        const int k = n - 1;
        EXPECT_EQ(readLeInt16(span, at(endTypes + 1 + k / R::NodeMapPerRecord,
                                       2 * static_cast<std::size_t>(k % R::NodeMapPerRecord))),
                  n);
    }
}

// Compares files byte for byte, not within a tolerance: the restart has to rebuild its starting
// state from the stored results exactly as the continuous run does.
TEST(CarryOver, RunRestartedAtStepTwoWritesTheSameResultFile)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps = {pushedStep(false), pushedStep(true), pushedStep(true)};
    ASSERT_TRUE(b.write(dir.file(workFile(".DAT")), dir.file(workFile(".MSH"))));
    ASSERT_EQ(runSolver(dir), RunOutcome::Solved);
    const std::vector<char> uninterrupted = readFileBytes(dir.file(workFile(".RST")));
    const std::vector<char> mesh = readFileBytes(dir.file(workFile(".MSH")));

    // Steps 2 and 3 marked unsolved again, as after a run stopped at the end of step 1.
    testing::markUnanalysed(dir.file(workFile(".MSH")), 2, 3);
    // Runs in the same directory, so step 1's results are still in the result file for step 2 to
    // continue from.
    ASSERT_EQ(runSolver(dir), RunOutcome::Solved);
    // EXPECT_TRUE on the comparison keeps a failure from printing the contents of both files. The
    // mesh file must match as well, so the restarted run has to restore the marks cleared above.
    EXPECT_TRUE(readFileBytes(dir.file(workFile(".RST"))) == uninterrupted);
    EXPECT_TRUE(readFileBytes(dir.file(workFile(".MSH"))) == mesh);
    // Step 3 keeps accumulating: its push doubles step 2's share.
    const int npoin = int(b.steps[0].nodes.size());
    const StepResult s1 = readStep(uninterrupted, 1, npoin, kPoints);
    const StepResult s2 = readStep(uninterrupted, 2, npoin, kPoints);
    const StepResult s3 = readStep(uninterrupted, 3, npoin, kPoints);
    std::vector<double> u3;
    // With a the press and b the push, step 1 holds a, step 2 holds a + b and step 3 should hold a
    // + 2b, which equals 2(a + b) - a.
    for (std::size_t i = 0; i < s1.displacements.size(); ++i)
        u3.push_back(2.0 * double(s2.displacements[i]) - double(s1.displacements[i]));
    expectNear(s3.displacements, u3, "u3");
}

} // namespace
} // namespace kx::solver
