// The program's run path meets closed forms: a thick cylinder under internal pressure meets
// Lame, every modulus option keeps a confined column in equilibrium with its load and settles it
// as the closed form of its modulus, a thermal strain in a block held on all sides gives the
// restrained thermal stress in every component, a biaxial Mohr-Coulomb test peaks at its closed
// form (extended strength tables included), a joint sheared under pressure sticks or slips by
// friction, the ground placed in the first step weighs once, and the run flushes denormals.

#include "platform/formats/little_endian.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/extended_input_writer.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/stored_results.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace kx::solver {
namespace {

using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;
namespace R = io::result_layout;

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
            s[i] = readLeFloat(rec, 8 + 4 * i);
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

// The constrained modulus of plane strain: the stiffness of a column held at its sides.
double constrainedModulus(double e, double nu)
{
    return e * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
}

// The hyperbolic tangent modulus at an in-plane stress (sxx, syy, no shear).
double hyperbolicModulus(const std::array<float, 20> &m, double sxx, double syy)
{
    const double pa = std::fabs(m[13]);
    const double s1 = std::max(sxx, syy), s3 = std::min(sxx, syy);
    if (s1 == 0.0 && s3 == 0.0)
        return m[11] * pa;
    const double phi = m[5] * 3.1415927410125732 / 180.0;
    const double level =
        (1.0 - std::sin(phi)) * (s1 - s3) / (2.0 * (m[4] * std::cos(phi) - s1 * std::sin(phi)));
    return m[11] * std::pow(1.0 - m[10] * level, 2.0) * pa * std::pow(std::fabs(s1 / pa), m[12]);
}

struct ModulusCase
{
    const char *name;
    int16_t option;
    // The settlement of the column's top under the load q, in closed form.
    double (*settlement)(const std::array<float, 20> &m, double q);
};

class ModulusOptionRun : public ::testing::TestWithParam<ModulusCase>
{
};

// The column stays uniform, so its settlement is the load over the constrained modulus of the
// stress the stiffness is formed at. Options 1 and 2 load in one increment at zero stress: the
// power law's strength ratio has a zero denominator there (no tensile strength), which gives the
// final modulus; nothing is mobilised yet for option 2, which gives the initial one. Option 3
// loads in five increments of a fifth, each on the tangent modulus of the stress it starts at
// (horizontal stress nu / (1 - nu) of the vertical one).
const ModulusCase ModulusCases[] = {
    {"PowerLaw", 1,
     [](const std::array<float, 20> &m, double q) { return q / constrainedModulus(m[10], m[11]); }},
    {"MobilisedStrength", 2,
     [](const std::array<float, 20> &m, double q) { return q / constrainedModulus(m[0], m[1]); }},
    {"Hyperbolic", 3,
     [](const std::array<float, 20> &m, double q) {
         const double nu = m[1], step = 0.2 * q;
         double syy = 0.0, settlement = 0.0;
         for (int k = 0; k < 5; ++k) {
             const double e = hyperbolicModulus(m, syy * nu / (1.0 - nu), syy);
             settlement += step / constrainedModulus(e, nu);
             syy -= step;
         }
         return settlement;
     }},
};

TEST_P(ModulusOptionRun, ConfinedColumnCarriesItsLoadAndSettlesAsTheClosedForm)
{
    constexpr float q = 50.0f;
    BuilderStep s = oedometer(q);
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
        EXPECT_NEAR(p[1], -q, q * 1e-4);
        EXPECT_NEAR(p[2], 0.0, 1e-3);
        EXPECT_LT(p[0], 0.0);
    }
    const double settlement = GetParam().settlement(m, q);
    for (const int top : {6, 7, 8}) {
        EXPECT_NEAR(testing::storedDisplacement(dir, 1, top, 1), -settlement, settlement * 1e-3)
            << "node " << top;
        EXPECT_NEAR(testing::storedDisplacement(dir, 1, top, 0), 0.0, settlement * 1e-5);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Options, ModulusOptionRun, ::testing::ValuesIn(ModulusCases),
                         kx::testing_support::CaseName{});

struct ThermalCase
{
    const char *name;
    int16_t ntype;
    bool held;
    double inPlane; // closed forms of the stored xx and yy stress
    double zz;      // and of the zz stress
};

class ThermalBlockRun : public ::testing::TestWithParam<ThermalCase>
{
};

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
    s.materials[0][14] = 1.0f;       // thermal coefficient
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
    ::testing::Values(ThermalCase{"HeldPlaneStrain", 1, true, -kE *kAt / (1 - 2 * kNu),
                                  -kE *kAt / (1 - 2 * kNu)},
                      ThermalCase{"HeldPlaneStress", 2, true, -kE *kAt / (1 - kNu), 0.0},
                      ThermalCase{"FreePlaneStrain", 1, false, 0.0, -kE *kAt},
                      ThermalCase{"FreePlaneStress", 2, false, 0.0, 0.0}),
    kx::testing_support::CaseName{});

struct PlacedCase
{
    const char *name;
    int16_t releaseFlag;
};

class PlacedGroundRun : public ::testing::TestWithParam<PlacedCase>
{
};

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

INSTANTIATE_TEST_SUITE_P(ReleaseFlag, PlacedGroundRun,
                         ::testing::Values(PlacedCase{"ReleaseLoadsCarryIt", 1},
                                           PlacedCase{"SelfWeightCarriesIt", 0}),
                         kx::testing_support::CaseName{});

// Thick-walled cylinder a = 1, b = 2 under an internal pressure p in plane strain, a quarter on
// its symmetry planes: the radial displacement and the stresses of Lame.
TEST(ThickCylinderRun, MatchesLame)
{
    constexpr double a = 1.0, b = 2.0, p = 1.0, e = 1000.0, nu = 0.3;
    constexpr double pi = 3.14159265358979323846;
    const testing::GridMesh g = testing::buildGrid(
        8, 8,
        [&](double s, double t) {
            const double r = a + (b - a) * s, th = 0.5 * pi * t;
            return std::make_pair(r * std::cos(th), r * std::sin(th));
        },
        testing::Cells::Quads, false, 0.0, ntype::PlaneStrain, e, nu);
    const SolverModel &m = g.model;
    BuilderStep s;
    for (int n = 1; n <= m.npoin; ++n)
        s.nodes.push_back({float(m.coord(1, n)), float(m.coord(2, n))});
    for (int el = 1; el <= m.nelem; ++el)
        s.elements.push_back(m.elements(el).words);
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            s.restraints.push_back({int16_t(n), 2, 0.0f, 0.0f});
        if (ij.second == 2 * g.ny)
            s.restraints.push_back({int16_t(n), 1, 0.0f, 0.0f});
    }
    // The inner face walked with the material on its left: a positive pressure pushes outwards.
    for (int j = 0; j < g.ny; ++j)
        s.edgeLoads.push_back({{int16_t(g.node(0, 2 * j + 2)), int16_t(g.node(0, 2 * j + 1)),
                                int16_t(g.node(0, 2 * j))},
                               {float(p), float(p), float(p)},
                               {}});
    s.materials.push_back(SolverInputBuilder::material(float(e), float(nu)));
    s.groups.push_back({1.0f, 1.0f, float(m.nelem), 1.0f});
    TempDir dir;
    FakeController controller;
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;

    io::RecordFile rst;
    io::ResultEntry entry{};
    ASSERT_TRUE(rst.open(dir.file(testing::workFile(".RST")), 44, false));
    ASSERT_TRUE(io::readResultEntry(rst, 1, entry));
    std::vector<std::byte> rec(44);
    const double k = p * a * a / (b * b - a * a);
    const auto ur = [&](double rr) {
        return (1.0 + nu) * p * a * a / (e * (b * b - a * a)) *
               ((1.0 - 2.0 * nu) * rr + b * b / rr);
    };
    for (int n = 1; n <= m.npoin; ++n) {
        ASSERT_TRUE(rst.read(entry[R::DirEndStresses] + 1 + (n - 1) / 5, rec));
        const std::size_t at = 8 * static_cast<std::size_t>((n - 1) % 5);
        const double x = m.coord(1, n), y = m.coord(2, n), rr = std::hypot(x, y);
        const double radial = (readLeFloat(rec, at) * x + readLeFloat(rec, at + 4) * y) / rr;
        EXPECT_NEAR(radial, ur(rr), 0.005 * ur(rr)) << "node " << n;
    }
    for (int32_t i = 1; i <= 4 * m.nelem; ++i) {
        ASSERT_TRUE(rst.read(entry[R::DirEndNodeMap] + i, rec));
        const double x = readLeFloat(rec, R::ContX), y = readLeFloat(rec, R::ContY);
        const double rr = std::hypot(x, y), cs = x / rr, sn = y / rr;
        std::array<double, 3> t{};
        for (std::size_t c = 0; c < 3; ++c)
            t[c] = readLeFloat(rec, R::ContStress + 4 * c);
        const double sr = t[0] * cs * cs + t[1] * sn * sn + 2.0 * t[2] * cs * sn;
        const double st = t[0] * sn * sn + t[1] * cs * cs - 2.0 * t[2] * cs * sn;
        const double stRef = k * (1.0 + b * b / (rr * rr));
        EXPECT_NEAR(sr, k * (1.0 - b * b / (rr * rr)), 0.02 * stRef) << "point " << i;
        EXPECT_NEAR(st, stRef, 0.02 * stRef) << "point " << i;
    }
}

struct BiaxialCase
{
    const char *name;
    bool extended; // c and phi from the step's property tables, the record holding others
};

class BiaxialMohrCoulombRun : public ::testing::TestWithParam<BiaxialCase>
{
};

// A plane-strain block under a lateral pressure p, compressed by a prescribed top displacement
// well past yield: with zz the intermediate stress its vertical stress ends at the Mohr-Coulomb
// peak p N + 2 c sqrt(N), N = (1 + sin phi) / (1 - sin phi). In an extended step the strength
// comes from the cohesion and friction tables, whatever the material record says.
TEST_P(BiaxialMohrCoulombRun, VerticalStressEndsAtThePeak)
{
    constexpr double c = 10.0, phi = 30.0, p = 20.0;
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.yieldCriterion = 3;
    s.iterationLimit = 50;
    s.mincs = 10;
    s.factors.assign(10, 0.1f);
    s.pointLoads.clear();
    s.restraints = {{1, 3, 0.0f, 0.0f},  {2, 2, 0.0f, 0.0f},   {3, 2, 0.0f, 0.0f},
                    {4, 1, 0.0f, 0.0f},  {6, 3, 0.0f, -0.05f}, {7, 2, 0.0f, -0.05f},
                    {8, 2, 0.0f, -0.05f}};
    // The right edge walked upwards: its left-hand normal points into the block.
    s.edgeLoads.push_back({{3, 5, 8}, {float(p), float(p), float(p)}, {}});
    auto &m = s.materials[0];
    m = SolverInputBuilder::material(1.0e4f, 0.3f);
    m[4] = float(c);
    m[5] = float(phi);
    m[6] = -1.0f; // residual strength = peak
    TempDir dir;
    if (GetParam().extended) {
        m[4] = float(c / 4);
        m[5] = float(phi / 2);
        std::ofstream(dir.file(testing::workFile(".EXT")), std::ios::binary)
            << "list\n" + testing::listLine(1, 1, "step1.txt");
        std::ofstream(dir.file("step1.txt"), std::ios::binary) << testing::extendedStepFile(
            {{{}, {}, {}, {}, {{0.0, c / 2}, {2.0, 3 * c / 2}}, {{0.0, phi}}, {}}}, 1, 8, 0.0, 1.0);
    }
    FakeController controller;
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    const double sinPhi = std::sin(phi * 3.14159265358979 / 180.0);
    const double n = (1 + sinPhi) / (1 - sinPhi);
    const double peak = p * n + 2 * c * std::sqrt(n);
    const auto stresses = storedStresses(dir, 1, 4);
    ASSERT_EQ(stresses.size(), 4u);
    for (const auto &pt : stresses) {
        EXPECT_NEAR(pt[0], -p, p * 1e-3);
        EXPECT_NEAR(pt[1], -peak, peak * 5e-3);
        EXPECT_LT(pt[3], pt[0]);
        EXPECT_GT(pt[3], pt[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Strengths, BiaxialMohrCoulombRun,
                         ::testing::Values(BiaxialCase{"MaterialRecord", false},
                                           BiaxialCase{"ExtendedTables", true}),
                         kx::testing_support::CaseName{});

struct JointShearCase
{
    const char *name;
    double slide;  // prescribed sideways displacement of the block's top
    double stress; // closed form of the joint's shear stress
    int state;     // and of its state
};

class JointShearRun : public ::testing::TestWithParam<JointShearCase>
{
};

constexpr double kJointP = 10.0, kJointT = 0.1, kJointE = 1000.0, kJointG = kJointE / 2.5;

// A unit block pushed down onto a cohesionless joint (friction 30, residual 20 degrees) whose
// lower face is fixed, by p t / E so that the joint's normal stress is -p, and slid sideways at
// its top: below the friction limit the joint shears elastically (the slide d splits into the
// joint's tau t / G and the block's tau / G), beyond it the joint slips and holds p tan(phi_r).
TEST_P(JointShearRun, ShearStressFollowsStickOrSlip)
{
    const JointShearCase &c = GetParam();
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.restraints.clear();
    const float down = float(-kJointP * kJointT / kJointE);
    for (int16_t n = 1; n <= 8; ++n)
        s.restraints.push_back({n, int16_t(n >= 6 ? 3 : 2), n >= 6 ? float(c.slide) : 0.0f, down});
    for (int16_t n = 9; n <= 11; ++n) {
        s.nodes.push_back({0.5f * float(n - 9), 0.0f});
        s.restraints.push_back({n, 3, 0.0f, 0.0f});
    }
    s.pointLoads.clear();
    s.materials = {SolverInputBuilder::material(float(kJointE), 0.25f)};
    s.elements.push_back({9, 10, 11, 1, 2, 3, 0, 1, 1, 5});
    s.groups = {{1.0f, 1.0f, 2.0f, 1.0f}};
    s.joints = {{0.0f, 30.0f, 20.0f, 10.0f, float(kJointT)}};
    s.njoin = 1;
    s.iterationLimit = 50;
    TempDir dir;
    FakeController controller;
    const testing::ProgramRun r = runStep(dir, s, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    io::RecordFile rst;
    io::ResultEntry entry{};
    ASSERT_TRUE(rst.open(dir.file(testing::workFile(".RST")), 44, false));
    ASSERT_TRUE(io::readResultEntry(rst, 1, entry));
    std::vector<std::byte> rec(44);
    for (int32_t i = 5; i <= 6; ++i) {
        ASSERT_TRUE(rst.read(entry[R::DirEndNodeMap] + i, rec));
        EXPECT_EQ(readLeInt32(rec, R::JointState), c.state) << "point " << i - 4;
        EXPECT_NEAR(readLeFloat(rec, 4), c.stress, std::fabs(c.stress) * 1e-3) << "point " << i - 4;
        EXPECT_NEAR(readLeFloat(rec, 8), -kJointP, kJointP * 1e-3) << "point " << i - 4;
    }
}

constexpr double kStickTau = 1e-3 / (kJointT / kJointG + 1.0 / kJointG);

INSTANTIATE_TEST_SUITE_P(Slides, JointShearRun,
                         ::testing::Values(JointShearCase{"Sticks", 1e-3, kStickTau, 1},
                                           JointShearCase{"Slips", 0.1,
                                                          kJointP * 0.36397023426620234, 2}),
                         kx::testing_support::CaseName{});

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
