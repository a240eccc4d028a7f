// The program's run path meets closed forms where the stress update depends on the step's
// options: every modulus option keeps a confined column in equilibrium with its load, a thermal
// strain in a block held on all sides gives the restrained thermal stress in every component,
// the ground placed in the first step weighs once, and the run flushes denormals.

#include "solver/io/byte_order.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>
#include "platform/testing/case_names.h"

namespace kx::solver {
namespace {

using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;

// The stored stresses (xx, yy, xy, zz) of every continuum point of step `step`, in record order.
std::vector<std::array<double, 4>> storedStresses(const TempDir &dir, int step, int points)
{
    io::RecordFile rst;
    std::vector<std::array<double, 4>> out;
    if (!rst.open(dir.file(testing::workFile(".RST")), 44, false))
        return out;
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, step, entry))
        return out;
    std::vector<std::byte> rec(44);
    for (int32_t r = entry[2] + 1; r <= entry[2] + points; ++r) {
        if (!rst.read(r, rec))
            return {};
        std::array<double, 4> s{};
        for (std::size_t i = 0; i < 4; ++i)
            s[i] = io::readR4(rec, 8 + 4 * i);
        out.push_back(s);
    }
    return out;
}

// Writes the one-step input of `s` and runs the program on it.
testing::ProgramRun runStep(const TempDir &dir, const BuilderStep &s, FakeController &controller)
{
    SolverInputBuilder b;
    b.steps.push_back(s);
    if (!b.write(dir.file(testing::workFile(".DAT")), dir.file(testing::workFile(".MSH"))))
        return {RunOutcome::Error, "input not written"};
    return testing::runProgram(dir, controller);
}

// A one-element column on a fixed base between rollers, with a uniform pressure q on its top
// edge (the consistent nodal loads of an 8-node edge).
BuilderStep oedometer(float q)
{
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.pointLoads.clear();
    s.pointLoads.push_back({6, 0.0f, -q / 6.0f});
    s.pointLoads.push_back({7, 0.0f, -2.0f * q / 3.0f});
    s.pointLoads.push_back({8, 0.0f, -q / 6.0f});
    return s;
}

struct ModulusCase
{
    const char *name;
    int16_t option;
};

class ModulusOptionRun : public ::testing::TestWithParam<ModulusCase>
{};

TEST_P(ModulusOptionRun, ConfinedColumnCarriesItsLoad)
{
    BuilderStep s = oedometer(50.0f);
    s.modulusOption = GetParam().option;
    auto &m = s.materials[0];
    m[0] = 2000.0f; // E (option 3 takes the modulus number instead)
    m[1] = 0.3f;
    m[4] = 10.0f;  // cohesion
    m[5] = 30.0f;  // friction angle
    m[10] = 0.9f;  // failure ratio / softened E
    m[11] = 0.25f; // modulus number / softened nu
    m[12] = 0.5f;  // exponent
    m[13] = 10.0f; // atmospheric pressure
    if (s.modulusOption != 3) {
        m[10] = 500.0f;
        m[11] = 0.35f;
    }
    TempDir dir;
    FakeController controller;
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    const auto stresses = storedStresses(dir, 1, 4);
    ASSERT_EQ(stresses.size(), 4u);
    for (const auto &p : stresses) {
        EXPECT_NEAR(p[1], -50.0, 50.0 * 1e-4);
        EXPECT_NEAR(p[2], 0.0, 1e-3);
        EXPECT_LT(p[0], 0.0);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Options, ModulusOptionRun,
    ::testing::Values(ModulusCase{"PowerLaw", 1}, ModulusCase{"MobilisedStrength", 2},
                      ModulusCase{"Hyperbolic", 3}),
    [](const ::testing::TestParamInfo<ModulusCase> &info) { return info.param.name; });

struct ThermalCase
{
    const char *name;
    int16_t ntype;
    bool held;
    double inPlane; // closed forms of the stored xx and yy stress
    double zz;      // and of the zz stress
};

class ThermalBlockRun : public ::testing::TestWithParam<ThermalCase>
{};

constexpr double kE = 500.0, kNu = 0.2, kAt = 3e-4;

// A block whose edges are held in their normal direction cannot strain: its stress is minus the
// restrained thermal stress, E aT / (1 - 2 nu) in plane strain (zz included), E aT / (1 - nu) in
// plane stress. A block free to expand keeps no in-plane stress; in plane strain zz is -E aT.
TEST_P(ThermalBlockRun, StoredStressIsTheRestrainedThermalStress)
{
    const ThermalCase &c = GetParam();
    BuilderStep s = SolverInputBuilder::block(2, 2);
    s.ntype = c.ntype;
    s.pointLoads.clear();
    const int top = static_cast<int>(s.nodes.size());
    if (c.held) {
        for (int n = top - 4; n <= top; ++n)
            s.restraints.push_back({int16_t(n), 2, 0.0f, 0.0f});
    } else {
        s.restraints.clear();
        s.restraints.push_back({1, 3, 0.0f, 0.0f});
        for (int16_t n = 2; n <= 5; ++n)
            s.restraints.push_back({n, 2, 0.0f, 0.0f});
    }
    s.materials[0] = SolverInputBuilder::material(float(kE), float(kNu));
    s.materials[0][14] = 1.0f;        // thermal coefficient
    s.materials[0][15] = float(kAt); // temperature change
    TempDir dir;
    FakeController controller;
    // The model enables the thermal pair.
    controller.script = [](const testing::RecordedMessage &m, int32_t &reply) {
        if (m.msg != protocol::WM_SOLV_GETEXTPMODEL)
            return false;
        reply = m.wParam == 1 ? 1 : 0;
        return true;
    };
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    const auto stresses = storedStresses(dir, 1, 16);
    ASSERT_EQ(stresses.size(), 16u);
    for (const auto &p : stresses) {
        EXPECT_NEAR(p[0], c.inPlane, 1e-5);
        EXPECT_NEAR(p[1], c.inPlane, 1e-5);
        EXPECT_NEAR(p[2], 0.0, 1e-5);
        EXPECT_NEAR(p[3], c.zz, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ThermalBlockRun,
    ::testing::Values(
        ThermalCase{"HeldPlaneStrain", 1, true, -kE * kAt / (1 - 2 * kNu), -kE * kAt / (1 - 2 * kNu)},
        ThermalCase{"HeldPlaneStress", 2, true, -kE * kAt / (1 - kNu), 0.0},
        ThermalCase{"FreePlaneStrain", 1, false, 0.0, -kE * kAt},
        ThermalCase{"FreePlaneStress", 2, false, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<ThermalCase> &info) { return info.param.name; });

struct PlacedCase
{
    const char *name;
    int16_t releaseFlag;
};

class PlacedGroundRun : public ::testing::TestWithParam<PlacedCase>
{};

// A confined column of two elements of unit weight 10, height 1, the upper one placed in the
// first step: the vertical stress is the weight of the column above the point, whether the
// placed element's weight comes from the release loads (flag set) or from the self weight.
TEST_P(PlacedGroundRun, FirstStepWeighsPlacedGroundOnce)
{
    const double gamma = 10.0;
    BuilderStep s = SolverInputBuilder::block(1, 2);
    s.pointLoads.clear();
    s.materials[0][3] = float(gamma);
    s.releaseFlag = GetParam().releaseFlag;
    s.elements[1][0] = int16_t(-s.elements[1][0]);
    TempDir dir;
    FakeController controller;
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    EXPECT_EQ(r.console.find("Enter INLOD") != std::string::npos, s.releaseFlag > 0);
    const auto stresses = storedStresses(dir, 1, 8);
    ASSERT_EQ(stresses.size(), 8u);
    // The points of an element lie symmetric about its centre: their mean is the centre's value.
    const double centre[2] = {0.25, 0.75};
    for (int e = 0; e < 2; ++e) {
        double mean = 0.0;
        for (int ip = 0; ip < 4; ++ip)
            mean += stresses[static_cast<std::size_t>(4 * e + ip)][1] / 4.0;
        EXPECT_NEAR(mean, -gamma * (1.0 - centre[e]), 1e-4) << "element " << e + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReleaseFlag, PlacedGroundRun,
    ::testing::Values(PlacedCase{"ReleaseLoadsCarryIt", 1}, PlacedCase{"SelfWeightCarriesIt", 0}),
    [](const ::testing::TestParamInfo<PlacedCase> &info) { return info.param.name; });

TEST(RunFloatMode, DenormalsAreFlushedDuringTheRunOnly)
{
    TempDir dir;
    FakeController controller;
    bool flushedInRun = false;
    controller.script = [&](const testing::RecordedMessage &, int32_t &) {
        volatile double tiny = 1e-310;
        flushedInRun = tiny * 0.5 == 0.0;
        return false;
    };
    const testing::ProgramRun r = runStep(dir, SolverInputBuilder::block(1, 1), controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    EXPECT_TRUE(flushedInRun);
    volatile double tiny = 1e-310;
    EXPECT_NE(tiny * 0.5, 0.0);
}

} // namespace
} // namespace kx::solver
