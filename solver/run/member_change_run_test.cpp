// A member whose constants change between steps keeps the state it carries in equilibrium with
// its load: the stored state is converted to the new constants at the start of the step and the
// forces the conversion releases bring the structure to the deflection of the new member. Run
// through the program on inputs written by the test-side writers.

#include "platform/formats/little_endian.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/extended_input_writer.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/stored_results.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kx::solver {
namespace {

namespace R = io::result_layout;
using testing::BuilderStep;
using testing::FakeController;
using testing::jointRows;
using testing::listLine;
using testing::SolverInputBuilder;
using testing::TempDir;

constexpr double kPi4 = 3.1415929794311523; // the bolt's pi, a 4-byte float

// Word at `offset` of record `index` (from 1) of the stress block of `step`; NaN when missing.
double stressWord(const TempDir &dir, int step, int index, int offset)
{
    io::RecordFile rst;
    io::ResultEntry entry{};
    std::vector<std::byte> rec(44);
    if (!rst.open(dir.file(testing::workFile(".RST")), 44, false) ||
        !io::readResultEntry(rst, step, entry) || !rst.read(entry[R::DirEndNodeMap] + index, rec))
        return std::nan("");
    return readLeFloat(rec, static_cast<std::size_t>(offset));
}

// Runs the two steps with the member-change flag set in step 2 (`change2` its file).
testing::ProgramRun runTwoSteps(const TempDir &dir, const BuilderStep &s1, const BuilderStep &s2,
                                const std::string &change2, FakeController &controller)
{
    SolverInputBuilder b;
    b.steps = {s1, s2};
    if (!b.write(dir.file(testing::workFile(".DAT")), dir.file(testing::workFile(".MSH"))))
        return {RunOutcome::Error, "input not written"};
    std::ofstream(dir.file(testing::workFile(".EMA")), std::ios::binary)
        << "list\n" + listLine(1, 0, "change1.txt") + listLine(2, 1, "change2.txt");
    std::ofstream(dir.file("change1.txt"), std::ios::binary) << "no member changes\n";
    std::ofstream(dir.file("change2.txt"), std::ios::binary) << change2;
    return testing::runProgram(dir, controller);
}

// A bare member model: three nodes along x, unit length, node 1 held.
BuilderStep memberStep()
{
    BuilderStep s;
    s.nodes = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    s.materials = {SolverInputBuilder::material(1000.0f, 0.25f)};
    s.restraints = {{1, 3, 0.0f, 0.0f}};
    s.groups = {{1.0f, 1.0f, 1.0f, 1.0f}};
    return s;
}

constexpr double kP = 10.0; // applied force
constexpr double kMemberE = 2.0e5;

struct MemberCase
{
    const char *name;
    std::function<void(BuilderStep &s1, BuilderStep &s2, std::string &change2)> build;
    int node; // node and direction whose deflection halves
    int axis;
    double deflection; // its closed form in step 1
    int record;        // stress-block record and word of the member's stored state
    int offset;
    double stored;     // its closed form in step 1
    bool storedHalves; // a displacement record halves; a stress keeps the load's value
};

class MemberChangeRun : public ::testing::TestWithParam<MemberCase>
{
};

// The stiffness doubles at the start of step 2 and nothing else loads it: the member ends with
// the stress of its load again and half of its deflection.
TEST_P(MemberChangeRun, DoubledStiffnessHalvesTheDeflectionAndKeepsTheStress)
{
    const MemberCase &c = GetParam();
    BuilderStep s1 = memberStep(), s2;
    std::string change2 = "member changes\n";
    c.build(s1, s2, change2);
    TempDir dir;
    FakeController controller;
    const testing::ProgramRun r = runTwoSteps(dir, s1, s2, change2, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    EXPECT_NE(r.console.find("Enter STPRES"), std::string::npos);
    const double tol = 1e-4;
    EXPECT_NEAR(testing::storedDisplacement(dir, 1, c.node, c.axis), c.deflection,
                std::fabs(c.deflection) * tol);
    EXPECT_NEAR(testing::storedDisplacement(dir, 2, c.node, c.axis), c.deflection / 2,
                std::fabs(c.deflection) * tol);
    EXPECT_NEAR(stressWord(dir, 1, c.record, c.offset), c.stored, std::fabs(c.stored) * tol);
    const double next = c.storedHalves ? c.stored / 2 : c.stored;
    EXPECT_NEAR(stressWord(dir, 2, c.record, c.offset), next, std::fabs(c.stored) * tol);
}

constexpr double kBoltArea = kPi4 * 0.05 * 0.05;
constexpr double kBeamTip = kP / (3 * kMemberE * 1.0e-4) + kP / (kMemberE / 2.5 * 0.01);
constexpr double kJointG = 1000.0 / (2 * 1.25); // of the adjacent material
constexpr double kJointT = 0.1;

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Members, MemberChangeRun,
    ::testing::Values(
        // A bolt bar pulled at its far end: stress P / A at both points.
        MemberCase{"BoltModulus",
                   [](BuilderStep &s1, BuilderStep &s2, std::string &) {
                       s1.elements = {{1, 2, 3, 0, 0, 0, 0, 0, 1, 4}};
                       s1.bolts = {{float(kMemberE), 0.05f}};
                       s1.nbolt = 1;
                       s1.restraints.push_back({2, 2, 0.0f, 0.0f});
                       s1.restraints.push_back({3, 2, 0.0f, 0.0f});
                       s1.pointLoads = {{3, float(kP), 0.0f}};
                       s2 = s1;
                       s2.pointLoads.clear();
                       s2.bolts[0][0] = float(2 * kMemberE);
                   },
                   3, 0, kP / (kMemberE * kBoltArea), 2, R::BoltStress, kP / kBoltArea, false},
        // A cantilever beam with a tip load: its record holds the end displacements, the
        // tip's v the bending and shear deflection.
        MemberCase{"BeamModulus",
                   [](BuilderStep &s1, BuilderStep &s2, std::string &) {
                       s1.nodes.pop_back();
                       s1.nodes[1] = {1.0f, 0.0f};
                       s1.elements = {{1, 2, 0, 0, 0, 0, 0, 0, 1, 6}};
                       s1.beams = {{float(kMemberE), 1.0e-4f, 0.01f, 0.25f, 0.01f}};
                       s1.nbeam = 1;
                       s1.pointLoads = {{2, 0.0f, float(-kP)}};
                       s2 = s1;
                       s2.pointLoads.clear();
                       s2.beams[0][0] = float(2 * kMemberE);
                   },
                   2, 1, -kBeamTip, 1, R::BeamEndDisplacements + 16, -kBeamTip, true},
        // A joint sheared through the block on it: the shear stress is the force over the
        // length, the slip tau t / G; the member-change file gives the joint its own kn and ks.
        MemberCase{"JointShearStiffness",
                   [](BuilderStep &s1, BuilderStep &s2, std::string &change2) {
                       // A unit block (y held everywhere) on the joint, its face 1 fixed below:
                       // a shear force on the block's top is uniform shear in both.
                       s1 = SolverInputBuilder::block(1, 1);
                       s1.restraints.clear();
                       for (int16_t n = 1; n <= 8; ++n)
                           s1.restraints.push_back({n, 2, 0.0f, 0.0f});
                       for (int16_t n = 9; n <= 11; ++n) {
                           s1.nodes.push_back({0.5f * float(n - 9), 0.0f});
                           s1.restraints.push_back({n, 3, 0.0f, 0.0f});
                       }
                       s1.materials = {SolverInputBuilder::material(1000.0f, 0.25f)};
                       s1.elements.push_back({9, 10, 11, 1, 2, 3, 0, 1, 1, 5});
                       s1.groups = {{1.0f, 1.0f, 2.0f, 1.0f}};
                       s1.joints = {{100.0f, 30.0f, 30.0f, 10.0f, float(kJointT)}};
                       s1.njoin = 1;
                       s1.pointLoads = {{6, float(kP / 6), 0.0f},
                                        {7, float(2 * kP / 3), 0.0f},
                                        {8, float(kP / 6), 0.0f}};
                       s2 = s1;
                       s2.pointLoads.clear();
                       // kn t = 2 E and ks t = 2 G: twice the stiffness (E and nu come from
                       // kn and ks now, nu = kn / (2 ks) - 1 the adjacent material's).
                       change2 = jointRows({{1,
                                             {100.0, 30.0, 30.0, 10.0, kJointT, 2000.0 / kJointT,
                                              2 * kJointG / kJointT}}});
                   },
                   2, 0, kP *kJointT / kJointG, 5, 4, kP, false}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
