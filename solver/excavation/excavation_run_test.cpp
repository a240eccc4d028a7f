// A program run of construction steps releases the stress that excavated ground carried at the
// excavation boundary, adds the weight of placed ground and carries its state from step to step.

#include "platform/formats/little_endian.h"
#include "solver/io/result_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <type_traits>

namespace kx::solver {
namespace {

namespace R = io::result_layout;
using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;

constexpr int kRecl = 44; // FakeController answers result version 1

constexpr double kPi = 3.14159265358979323846;
constexpr double kWallTol = 0.01;   // hole against the closed forms: displacement, stress / p0
constexpr double kStagesTol = 1e-5; // staged against single release, relative to the largest
constexpr double kColumnTol = 1e-4; // column settlements against the 1-D solution, relative
constexpr double kSameTol = 1e-6;   // two inputs that must give the same step, relative

using testing::kPrivateExtensions;
using testing::readFileBytes;
using testing::workFile;

struct Outcome
{
    RunOutcome outcome = RunOutcome::Error;
    std::vector<int16_t> errors;
    bool lastIsError = false;
    std::string console;
};

Outcome runSolver(const TempDir &dir)
{
    FakeController controller;
    const testing::ProgramRun run = testing::runProgram(dir, controller);
    Outcome o;
    o.outcome = run.outcome;
    o.errors = controller.errors();
    const auto messages = controller.messages();
    o.lastIsError = !messages.empty() && messages.back().msg == protocol::WM_SOLV_ERROR;
    o.console = run.console;
    return o;
}

bool writeInput(const TempDir &dir, const std::vector<BuilderStep> &steps)
{
    SolverInputBuilder b;
    b.steps = steps;
    return b.write(dir.file(workFile(".DAT")), dir.file(workFile(".MSH")));
}

// Result file of a run that must succeed.
std::vector<char> solve(const std::vector<BuilderStep> &steps)
{
    TempDir dir;
    EXPECT_TRUE(writeInput(dir, steps));
    const Outcome o = runSolver(dir);
    EXPECT_EQ(o.outcome, RunOutcome::Solved) << o.console;
    EXPECT_TRUE(o.errors.empty()) << o.console;
    return readFileBytes(dir.file(workFile(".RST")));
}

// A word of a result-file record (from 1); a file cut short fails the test and reads as 0.
template <typename T> T resultWord(const std::vector<char> &rst, int32_t record, std::size_t offset)
{
    const std::size_t at = (static_cast<std::size_t>(record > 0 ? record : 1) - 1) * kRecl + offset;
    if (record < 1 || at + 4 > rst.size()) {
        ADD_FAILURE() << "result file has no record " << record;
        return T{};
    }
    const auto span = std::as_bytes(std::span(rst.data(), rst.size()));
    if constexpr (std::is_same_v<T, float>)
        return readLeFloat(span, at);
    else
        return readLeInt32(span, at);
}

int32_t directoryWord(const std::vector<char> &rst, int step, int word)
{
    return resultWord<int32_t>(rst, R::directoryRecord(step), 4 * static_cast<std::size_t>(word));
}

// Total displacements of a step's nodes (x, y of node 1, then node 2, ...) from its block.
std::vector<double> displacements(const std::vector<char> &rst, int step, int npoin)
{
    const int32_t endStresses = directoryWord(rst, step, R::DirEndStresses);
    std::vector<double> u;
    for (int k = 0; k < 2 * npoin; ++k)
        u.push_back(resultWord<float>(rst, endStresses + 1 + k / R::DisplacementsPerRecord,
                                      4 * static_cast<std::size_t>(k % R::DisplacementsPerRecord)));
    return u;
}

double largest(const std::vector<double> &v)
{
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

void expectScaled(const std::vector<double> &actual, const std::vector<double> &expected,
                  double factor, double tol, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    const double scale = largest(expected) * std::fabs(factor);
    ASSERT_GT(scale, 0.0) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], factor * expected[i], tol * scale)
            << what << ": node " << i / 2 + 1 << (i % 2 ? " y" : " x");
}

// Quarter of a thick ring a..b in plane strain on rollers at both straight edges. Step 1
// pre-stresses it to a hydrostatic -p0; a release step opens the hole: its wall nodes (radius a)
// form the boundary list and the elements touching the wall carry a negative material.
struct Hole
{
    static constexpr double a = 1.0, b = 20.0, p0 = 10.0, e = 1.0e4, nu = 0.25;
    testing::GridMesh g;
    std::vector<int16_t> wall;

    // `columns` element columns, spaced geometrically from the wall outwards, in `rows` rows.
    explicit Hole(int columns = 16, int rows = 6)
    {
        g = testing::buildGrid(
            columns, rows,
            [](double s, double t) {
                const double r = a * std::pow(b / a, s), th = 0.5 * kPi * t;
                return std::make_pair(r * std::cos(th), r * std::sin(th));
            },
            testing::Cells::Quads, false, 0.0, ntype::PlaneStrain, e, nu);
        for (const auto &[ij, n] : g.nodeAt)
            if (ij.first == 0)
                wall.push_back(int16_t(n));
    }
    int npoin() const { return g.model.npoin; }

    BuilderStep mesh() const
    {
        BuilderStep s;
        const SolverModel &m = g.model;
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
        s.materials.push_back(SolverInputBuilder::material(float(e), float(nu)));
        s.groups.push_back({1.0f, 1.0f, float(m.nelem), 1.0f});
        return s;
    }
    BuilderStep prestress() const
    {
        BuilderStep s = mesh();
        s.initialStress = {float(-p0), float(-p0), 0.0f, float(-p0)};
        return s;
    }
    // A step continuing step 1's ground that releases `ratio` per cent of its stresses.
    BuilderStep release(float ratio) const
    {
        BuilderStep s = mesh();
        s.releaseFlag = 1;
        s.referenceStep = 1.0f;
        s.releaseRatio = ratio;
        s.boundaryNodes = wall;
        const std::set<int> onWall(wall.begin(), wall.end());
        for (auto &el : s.elements)
            for (int k = 0; k < 8; ++k)
                if (onWall.count(el[static_cast<std::size_t>(k)])) {
                    el[8] = int16_t(-el[8]);
                    break;
                }
        return s;
    }
    // The ground from element column `from` outward (columns below it excavated), its nodes
    // numbered in the grid's order or in reverse; number[grid node] is the step's node (0 when
    // absent). Elements of the innermost column come first: group 1 in the whole ring.
    BuilderStep part(int from, bool reversed, std::vector<int> &number) const
    {
        const SolverModel &m = g.model;
        const auto column = [&](int el) { return (el - 1) % g.nx; };
        std::vector<int> elements;
        std::vector<char> used(static_cast<std::size_t>(m.npoin) + 1, 0);
        for (int el = 1; el <= m.nelem; ++el)
            if (column(el) >= from) {
                elements.push_back(el);
                for (int k = 1; k <= 8; ++k)
                    used[static_cast<std::size_t>(m.elements(el).node(k))] = 1;
            }
        std::stable_partition(elements.begin(), elements.end(),
                              [&](int el) { return column(el) == 0; });
        std::vector<int> kept;
        for (int n = 1; n <= m.npoin; ++n)
            if (used[static_cast<std::size_t>(n)])
                kept.push_back(n);
        if (reversed)
            std::reverse(kept.begin(), kept.end());
        number.assign(static_cast<std::size_t>(m.npoin) + 1, 0);
        BuilderStep s;
        for (int n : kept) {
            number[static_cast<std::size_t>(n)] = int(s.nodes.size()) + 1;
            s.nodes.push_back({float(m.coord(1, n)), float(m.coord(2, n))});
        }
        for (int el : elements) {
            std::array<int16_t, 10> w = m.elements(el).words;
            for (std::size_t k = 0; k < 8; ++k)
                w[k] = int16_t(number[static_cast<std::size_t>(w[k])]);
            s.elements.push_back(w);
        }
        for (const auto &[ij, n] : g.nodeAt) {
            const auto node = int16_t(number[static_cast<std::size_t>(n)]);
            if (node != 0 && ij.second == 0)
                s.restraints.push_back({node, 2, 0.0f, 0.0f});
            if (node != 0 && ij.second == 2 * g.ny)
                s.restraints.push_back({node, 1, 0.0f, 0.0f});
        }
        s.materials.push_back(SolverInputBuilder::material(float(e), float(nu)));
        const float inner = from == 0 ? float(g.ny) : 0.0f;
        if (from == 0)
            s.groups.push_back({1.0f, 1.0f, inner, 1.0f});
        s.groups.push_back(
            {float(s.groups.size() + 1), inner + 1.0f, float(s.elements.size()), 1.0f});
        return s;
    }
    // Step 1 holds the whole pre-stressed ring; steps 2 and 3 hold the ground outside the
    // innermost element column, their nodes numbered in reverse and in grid order (n2, n3), and
    // release 40 % and 60 % of step 1's stresses at the new wall.
    std::vector<BuilderStep> renumberedStages(std::vector<int> &n2, std::vector<int> &n3) const
    {
        std::vector<int> n1;
        BuilderStep whole = part(0, false, n1);
        whole.initialStress = {float(-p0), float(-p0), 0.0f, float(-p0)};
        const auto stage = [&](bool reversed, float ratio, float previous,
                               std::vector<int> &number) {
            BuilderStep s = part(1, reversed, number);
            s.groups.front().previous = previous;
            s.releaseFlag = 1;
            s.referenceStep = 1.0f;
            s.releaseRatio = ratio;
            for (int n : circle(1))
                s.boundaryNodes.push_back(int16_t(number[static_cast<std::size_t>(n)]));
            for (auto &el : s.elements)
                for (std::size_t k = 0; k < 8; ++k)
                    if (std::find(s.boundaryNodes.begin(), s.boundaryNodes.end(), el[k]) !=
                        s.boundaryNodes.end()) {
                        el[8] = int16_t(-el[8]);
                        break;
                    }
            return s;
        };
        return {whole, stage(true, 40.0f, 2.0f, n2), stage(false, 60.0f, 1.0f, n3)};
    }
    // Grid nodes on the circle of element column `from`'s inner side.
    std::vector<int> circle(int from) const
    {
        std::vector<int> out;
        for (const auto &[ij, n] : g.nodeAt)
            if (ij.first == 2 * from)
                out.push_back(n);
        return out;
    }
    // Closed form: a ring r..b with its outer traction held, inner pressure p removed.
    static double wallDisplacement(double p, double r = a)
    {
        return (1.0 + nu) * p * r * r / (e * (b * b - r * r)) * ((1.0 - 2.0 * nu) * r + b * b / r);
    }
    double radial(const std::vector<double> &u, int n) const
    {
        const double x = g.model.coord(1, n), y = g.model.coord(2, n);
        const auto i = 2 * static_cast<std::size_t>(n - 1);
        return (u[i] * x + u[i + 1] * y) / std::hypot(x, y);
    }
};

// Stress, x and y of every continuum point of a step, in stress-block order.
struct PointStress
{
    std::array<double, 4> stress{};
    double x = 0.0, y = 0.0;
};

std::vector<PointStress> pointStresses(const std::vector<char> &rst, int step, int points)
{
    const int32_t endMap = directoryWord(rst, step, R::DirEndNodeMap);
    std::vector<PointStress> out;
    for (int p = 1; p <= points; ++p) {
        PointStress ps;
        for (std::size_t i = 0; i < 4; ++i)
            ps.stress[i] = resultWord<float>(rst, endMap + p, R::ContStress + 4 * i);
        ps.x = resultWord<float>(rst, endMap + p, R::ContX);
        ps.y = resultWord<float>(rst, endMap + p, R::ContY);
        out.push_back(ps);
    }
    return out;
}

TEST(ExcavationRun, CircularHoleWallMovesByTheClosedFormDisplacement)
{
    const Hole h;
    const std::vector<char> rst = solve({h.prestress(), h.release(100.0f)});
    // The pre-stress alone moves nothing.
    for (double v : displacements(rst, 1, h.npoin()))
        ASSERT_EQ(v, 0.0);
    const std::vector<double> u = displacements(rst, 2, h.npoin());
    // Inward by about p0 a (1 + nu) / E, as in an unbounded medium.
    const double expected = -Hole::wallDisplacement(Hole::p0);
    EXPECT_NEAR(expected, -Hole::p0 * Hole::a * (1 + Hole::nu) / Hole::e,
                kWallTol * std::fabs(expected));
    for (int n : h.wall)
        EXPECT_NEAR(h.radial(u, n), expected, kWallTol * std::fabs(expected)) << "node " << n;

    // The step's stresses are the pre-stress plus the change of removing the inner pressure
    // (Lame): radial 0 and hoop about -2 p0 at the wall, zz from plane strain.
    const double k = Hole::p0 * Hole::a * Hole::a / (Hole::b * Hole::b - Hole::a * Hole::a);
    const std::vector<PointStress> points = pointStresses(rst, 2, 4 * h.g.model.nelem);
    ASSERT_EQ(points.size(), 4 * static_cast<std::size_t>(h.g.model.nelem));
    for (const PointStress &p : points) {
        const double r = std::hypot(p.x, p.y), c = p.x / r, sn = p.y / r, q = Hole::b / r;
        const auto &t = p.stress;
        const double radial = t[0] * c * c + t[1] * sn * sn + 2.0 * t[2] * c * sn;
        const double hoop = t[0] * sn * sn + t[1] * c * c - 2.0 * t[2] * c * sn;
        const double tol = kWallTol * Hole::p0;
        EXPECT_NEAR(radial, -Hole::p0 - k * (1.0 - q * q), tol) << "r " << r;
        EXPECT_NEAR(hoop, -Hole::p0 - k * (1.0 + q * q), tol) << "r " << r;
        EXPECT_NEAR(t[3], -Hole::p0 - 2.0 * Hole::nu * k, tol) << "r " << r;
    }
}

// The same hole in Mohr-Coulomb ground, opened in ten increments: the plastic zone ends at
// a [(p_r + s_c / (Kp - 1)) / (s_c / (Kp - 1))]^(1 / (Kp - 1)), with Kp = (1 + sin phi) /
// (1 - sin phi), s_c = 2 c cos phi / (1 - sin phi) and p_r = (2 p0 - s_c) / (Kp + 1).
TEST(ExcavationRun, PlasticRadiusAroundTheHoleMatchesTheClosedForm)
{
    constexpr double c = 1.0, phi = 30.0;
    const Hole h(32, 2);
    std::vector<BuilderStep> steps = {h.prestress(), h.release(100.0f)};
    for (BuilderStep &s : steps) {
        s.yieldCriterion = 3;
        auto &m = s.materials[0];
        m[4] = float(c);
        m[5] = float(phi);
        m[6] = -1.0f;  // residual strength = peak
        m[8] = 1.0e3f; // no tension cut-off near the wall
    }
    steps[1].mincs = 10;
    steps[1].factors.assign(10, 0.1f);
    steps[1].iterationLimit = 50;
    steps[1].tolerance = 5;
    const std::vector<char> rst = solve(steps);

    const double sphi = std::sin(phi * kPi / 180.0);
    const double kp = (1.0 + sphi) / (1.0 - sphi);
    const double sc = 2.0 * c * std::cos(phi * kPi / 180.0) / (1.0 - sphi);
    const double pr = (2.0 * Hole::p0 - sc) / (kp + 1.0);
    const double rp =
        Hole::a * std::pow((pr + sc / (kp - 1.0)) / (sc / (kp - 1.0)), 1.0 / (kp - 1.0));
    // The zone ends between the outermost yielding and the innermost elastic point of the
    // ground that stays (the excavated column is left out).
    const int32_t endMap = directoryWord(rst, 2, R::DirEndNodeMap);
    double outerYielded = 0.0, innerElastic = Hole::b;
    for (int el = 1; el <= h.g.model.nelem; ++el) {
        if (steps[1].elements[static_cast<std::size_t>(el - 1)][8] < 0)
            continue;
        for (int ip = 1; ip <= 4; ++ip) {
            const int32_t rec = endMap + 4 * (el - 1) + ip;
            const double r = std::hypot(resultWord<float>(rst, rec, R::ContX),
                                        resultWord<float>(rst, rec, R::ContY));
            if (resultWord<int32_t>(rst, rec, R::ContState) == 1)
                outerYielded = std::max(outerYielded, r);
            else
                innerElastic = std::min(innerElastic, r);
        }
    }
    ASSERT_GT(outerYielded, 0.0);
    EXPECT_NEAR(0.5 * (outerYielded + innerElastic), rp, 0.05 * rp)
        << "yielded to " << outerYielded << ", elastic from " << innerElastic;
}

TEST(ExcavationRun, ReleaseInTwoStagesEqualsOneFullRelease)
{
    const Hole h;
    const std::vector<char> once = solve({h.prestress(), h.release(100.0f)});
    const std::vector<char> twice = solve({h.prestress(), h.release(40.0f), h.release(60.0f)});
    const std::vector<double> full = displacements(once, 2, h.npoin());
    // Step 3 starts where step 2 stopped and releases the rest of step 1's stresses.
    expectScaled(displacements(twice, 3, h.npoin()), full, 1.0, kStagesTol, "40 % + 60 %");
    expectScaled(displacements(twice, 2, h.npoin()), full, 0.4, kStagesTol, "40 %");
}

TEST(ExcavationRun, LaterStageFindsTheStressesOfItsOwnElements)
{
    // The second stage's mesh puts new elements ahead of the ground: a bolt and a block, both
    // off to the side on fixed nodes. The ground must still release its own step-1 stresses.
    const Hole h;
    BuilderStep last = h.release(60.0f);
    const auto base = int16_t(last.nodes.size());
    for (const auto &xy : std::vector<std::array<float, 2>>{
             {30, 0}, {31, 0}, {31, 1}, {30, 1}, {30.5f, 0}, {31, 0.5f}, {30.5f, 1}, {30, 0.5f}}) {
        last.nodes.push_back(xy);
        last.restraints.push_back({int16_t(last.nodes.size()), 3, 0.0f, 0.0f});
    }
    const auto node = [&](int k) { return int16_t(base + k); };
    last.elements.insert(last.elements.begin(), {{node(1), node(5), node(2), 0, 0, 0, 0, 0, 1, 4},
                                                 {node(1), node(2), node(3), node(4), node(5),
                                                  node(6), node(7), node(8), 1, 1}});
    last.bolts.push_back({2.0e5f, 0.05f});
    const float ground = float(last.elements.size() - 2);
    last.groups = {
        {0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 2.0f, 2.0f, 1.0f}, {1.0f, 3.0f, ground + 2.0f, 1.0f}};

    const std::vector<char> once = solve({h.prestress(), h.release(100.0f)});
    const std::vector<char> twice = solve({h.prestress(), h.release(40.0f), last});
    std::vector<double> u3 = displacements(twice, 3, int(last.nodes.size()));
    for (double v : std::vector<double>(u3.begin() + 2 * h.npoin(), u3.end()))
        EXPECT_EQ(v, 0.0);
    u3.resize(2 * static_cast<std::size_t>(h.npoin()));
    expectScaled(u3, displacements(once, 2, h.npoin()), 1.0, kStagesTol, "40 % + 60 %");
}

TEST(ExcavationRun, ZeroRatioReleasesNothingBesideTheStepsOwnLoad)
{
    const Hole h;
    const auto pushed = [&](int16_t flag) {
        BuilderStep s = h.release(0.0f);
        s.releaseFlag = flag;
        // Inward at the wall node on the diagonal.
        s.pointLoads.push_back({h.wall[h.wall.size() / 2], -1.0f, -1.0f});
        return s;
    };
    const std::vector<char> released = solve({h.prestress(), pushed(1)});
    const std::vector<char> plain = solve({h.prestress(), pushed(0)});
    expectScaled(displacements(released, 2, h.npoin()), displacements(plain, 2, h.npoin()), 1.0,
                 kSameTol, "ratio 0");
}

TEST(ExcavationRun, ExcavatedColumnInRenumberedMeshesReleasesInTwoStages)
{
    // The ground outside the innermost element column, numbered differently in steps 2 and 3,
    // releases 40 % and then 60 % of the whole ring's step-1 stresses at its new wall.
    const Hole h;
    std::vector<int> n2, n3;
    const std::vector<BuilderStep> steps = h.renumberedStages(n2, n3);
    const BuilderStep &second = steps[1], &third = steps[2];
    const std::vector<int> wall = h.circle(1);
    const std::vector<char> rst = solve(steps);
    const std::vector<double> u2 = displacements(rst, 2, int(second.nodes.size()));
    const std::vector<double> u3 = displacements(rst, 3, int(third.nodes.size()));

    const double r1 =
        std::hypot(h.g.model.coord(1, wall.front()), h.g.model.coord(2, wall.front()));
    const double expected = -Hole::wallDisplacement(Hole::p0, r1);
    const auto radial = [&](const std::vector<double> &u, const std::vector<int> &number, int n) {
        const auto i = 2 * static_cast<std::size_t>(number[static_cast<std::size_t>(n)] - 1);
        const double x = h.g.model.coord(1, n), y = h.g.model.coord(2, n);
        return (u[i] * x + u[i + 1] * y) / std::hypot(x, y);
    };
    for (int n : wall)
        EXPECT_NEAR(radial(u3, n3, n), expected, kWallTol * std::fabs(expected)) << "node " << n;
    // Node by node through both numberings, the first stage moved the ground 0.4 of the way.
    std::vector<double> first, last;
    for (int n = 1; n <= h.npoin(); ++n) {
        const int a = n2[static_cast<std::size_t>(n)], c = n3[static_cast<std::size_t>(n)];
        ASSERT_EQ(a == 0, c == 0) << n;
        if (a == 0)
            continue;
        for (std::size_t f = 0; f < 2; ++f) {
            first.push_back(u2[2 * static_cast<std::size_t>(a - 1) + f]);
            last.push_back(u3[2 * static_cast<std::size_t>(c - 1) + f]);
        }
    }
    expectScaled(first, last, 0.4, kStagesTol, "first stage");
}

// A 1 x 1 block on a fixed base with members along its top edge (nodes 6, 7, 8; node 8 on a
// roller in y), pulled sideways at node 8 in step 1: a bolt, or two beams. Step 2 starts again,
// pushes node 7 down and releases the members of a flagged group at the listed nodes; it must
// move the block as the same push with the released forces put as point loads does.
struct AnchoredBlock
{
    static constexpr float memberE = 2.0e5f, boltRadius = 0.05f, beamArea = 0.01f, pull = 10.0f;
    static constexpr int16_t left = 6, middle = 7, right = 8; // along the top edge
    static constexpr int npoin = 8;

    static BuilderStep step(int n, bool beams)
    {
        BuilderStep s = SolverInputBuilder::block(1, 1);
        s.materials = {SolverInputBuilder::material(1000.0f, 0.3f)};
        s.restraints.clear();
        for (int16_t node : {1, 2, 3})
            s.restraints.push_back({node, 3, 0.0f, 0.0f});
        s.restraints.push_back({right, 2, 0.0f, 0.0f});
        s.pointLoads.clear();
        if (beams) {
            s.elements.push_back({left, middle, 0, 0, 0, 0, 0, 0, 1, 6});
            s.elements.push_back({middle, right, 0, 0, 0, 0, 0, 0, 1, 6});
            s.beams.push_back({memberE, 1.0e-4f, beamArea, 0.3f, beamArea});
        } else {
            s.elements.push_back({left, middle, right, 0, 0, 0, 0, 0, 1, 4});
            s.bolts.push_back({memberE, boltRadius});
        }
        s.groups = {{1.0f, 1.0f, float(s.elements.size()), 1.0f}};
        if (n == 1) {
            s.pointLoads.push_back({right, pull, 0.0f});
        } else {
            s.releaseFlag = 1;
            s.referenceStep = 1.0f;
            s.pointLoads.push_back({middle, 0.0f, -1.0f});
        }
        return s;
    }
    // The member group, marked for release.
    static BuilderStep::Segment flagged(bool beams)
    {
        BuilderStep::Segment g;
        g.condition = 5;
        g.memberKind = beams ? 8 : 6;
        g.memberNumber = 1;
        g.divisions = 1;
        return g;
    }
    // Value `offset` of the member's stress-point record `p` (from 0, after the Q8's four) at
    // the end of step 1.
    static double stored(const std::vector<char> &rst, int p, std::size_t offset)
    {
        return resultWord<float>(rst, directoryWord(rst, 1, R::DirEndNodeMap) + 5 + p, offset);
    }
    // Bolt: -s dL b along x at its node k (1..3), -A sum s dN_k/dxi over the two points (unit
    // weights) of the straight bolt.
    static double boltForce(const std::vector<char> &rst, int k)
    {
        const double s[2] = {stored(rst, 0, R::BoltStress), stored(rst, 1, R::BoltStress)};
        const double g = 0.57735026, area = 3.141593 * double(boltRadius) * double(boltRadius);
        const auto dn = [&](double xi) {
            return k == 1 ? xi - 0.5 : k == 2 ? -2.0 * xi : xi + 0.5;
        };
        return -area * (s[0] * dn(-g) + s[1] * dn(g));
    }
    // Beams: -K u along x at node 8, the far end of the second (horizontal) beam: the axial
    // row only; node 8's y and rotation are held.
    static double beamForce(const std::vector<char> &rst)
    {
        const double u1 = stored(rst, 1, R::BeamEndDisplacements);
        const double u2 = stored(rst, 1, R::BeamEndDisplacements + 12);
        return -double(memberE) * double(beamArea) / 0.5 * (u2 - u1);
    }
};

struct MemberReleaseCase
{
    const char *what;
    bool beams;
    bool flagged;
    std::vector<int16_t> boundary;
    float ratio;
};

class MemberRelease : public ::testing::TestWithParam<MemberReleaseCase>
{
};

TEST_P(MemberRelease, ActsAtTheListedNodesOnly)
{
    const MemberReleaseCase &c = GetParam();
    BuilderStep released = AnchoredBlock::step(2, c.beams);
    released.boundaryNodes = c.boundary;
    released.releaseRatio = c.ratio;
    if (c.flagged)
        released.segments.push_back(AnchoredBlock::flagged(c.beams));
    const std::vector<char> rst = solve({AnchoredBlock::step(1, c.beams), released});

    BuilderStep loaded = AnchoredBlock::step(2, c.beams);
    double largestForce = 0.0;
    for (int16_t node : c.boundary) {
        // Listed nodes off the members (the fixed base) take nothing.
        if (!c.flagged || node < AnchoredBlock::left || node > AnchoredBlock::right)
            continue;
        const double f = c.beams ? AnchoredBlock::beamForce(rst)
                                 : AnchoredBlock::boltForce(rst, node - AnchoredBlock::left + 1);
        largestForce = std::max(largestForce, std::fabs(f));
        loaded.pointLoads.push_back({node, float(0.01 * c.ratio * f), 0.0f});
    }
    // A flagged member must have carried a force for the comparison to mean anything.
    ASSERT_TRUE(!c.flagged || largestForce > 0.0) << c.what;
    const std::vector<char> expected = solve({AnchoredBlock::step(1, c.beams), loaded});
    expectScaled(displacements(rst, 2, AnchoredBlock::npoin),
                 displacements(expected, 2, AnchoredBlock::npoin), 1.0, kSameTol, c.what);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Lists, MemberRelease,
    ::testing::Values(
        MemberReleaseCase{"bolt, far end", false, true, {AnchoredBlock::right}, 100.0f},
        MemberReleaseCase{
            "bolt, both ends", false, true, {AnchoredBlock::left, AnchoredBlock::right}, 60.0f},
        MemberReleaseCase{
            "bolt, middle and the base", false, true, {AnchoredBlock::middle, 2}, 100.0f},
        MemberReleaseCase{
            "bolt of a group not flagged", false, false, {AnchoredBlock::right}, 100.0f},
        MemberReleaseCase{"beams, far end", true, true, {AnchoredBlock::right}, 50.0f}),
    kx::testing_support::CaseName{});

// Each case breaks the release step of the hole so that the run sends its code and ends.
struct ReleaseErrorCase
{
    int16_t code;
    const char *what;
    void (*damage)(const Hole &h, BuilderStep &s);
};

const ReleaseErrorCase kReleaseErrors[] = {
    {122, "boundary node beyond the step's nodes",
     [](const Hole &h, BuilderStep &s) { s.boundaryNodes.push_back(int16_t(h.npoin() + 1)); }},
    {122, "boundary list longer than the mesh file",
     [](const Hole &, BuilderStep &s) { s.nopen = int16_t(s.boundaryNodes.size() + 20); }},
    {134, "nothing released and nothing loaded",
     [](const Hole &, BuilderStep &s) { s.releaseRatio = 0.0f; }},
    {123, "reference step that is not an earlier step",
     [](const Hole &, BuilderStep &s) { s.referenceStep = 2.0f; }},
    {159, "negative release ratio", [](const Hole &, BuilderStep &s) { s.releaseRatio = -1.0f; }},
};

class ExcavationRunErrors : public ::testing::TestWithParam<ReleaseErrorCase>
{
};

TEST_P(ExcavationRunErrors, SendItsCodeOnceAndDeleteTheWorkFiles)
{
    const ReleaseErrorCase &c = GetParam();
    const Hole h;
    BuilderStep step2 = h.release(100.0f);
    c.damage(h, step2);
    TempDir dir;
    ASSERT_TRUE(writeInput(dir, {h.prestress(), step2}));
    const Outcome o = runSolver(dir);
    EXPECT_EQ(o.outcome, RunOutcome::Error) << c.what << "\n" << o.console;
    EXPECT_EQ(o.errors, std::vector<int16_t>{c.code}) << c.what;
    EXPECT_TRUE(o.lastIsError) << c.what;
    for (const char *ext : kPrivateExtensions)
        EXPECT_FALSE(dir.exists(workFile(ext))) << c.what << " " << ext;
}

INSTANTIATE_TEST_SUITE_P(Codes, ExcavationRunErrors, ::testing::ValuesIn(kReleaseErrors),
                         kx::testing_support::CaseName{});

// A confined column of width 1 on a fixed base with rollers at its sides, two Q8 across: two
// rows of ground (material 1) and one further row of fill (material 2) per later step, each row
// 1 high. Row r >= 2 is element group r; the top row of a later step is placed in that step.
struct Column
{
    static constexpr double e = 1000.0, nu = 0.3, soil = 18.0, fill = 20.0, ground = 2.0;
    static constexpr double modulus = e * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));

    static BuilderStep step(int rows, float ratio)
    {
        BuilderStep s = SolverInputBuilder::block(2, rows, 1.0f, float(rows));
        s.pointLoads.clear();
        s.materials.clear();
        for (double gamma : {soil, fill}) {
            auto m = SolverInputBuilder::material(float(e), float(nu));
            m[3] = float(gamma);
            s.materials.push_back(m);
        }
        s.groups = {{1.0f, 1.0f, 4.0f, 1.0f}};
        for (int row = 2; row < rows; ++row) {
            const bool placed = row == rows - 1;
            for (int k = 2 * row; k < 2 * row + 2; ++k) {
                auto &el = s.elements[static_cast<std::size_t>(k)];
                el[8] = 2;
                if (placed)
                    el[0] = int16_t(-el[0]);
            }
            s.groups.push_back(
                {placed ? 0.0f : float(row), float(2 * row + 1), float(2 * row + 2), 1.0f});
        }
        if (rows > 2) {
            s.releaseFlag = 1;
            s.referenceStep = float(rows - 2);
            s.releaseRatio = ratio;
        }
        return s;
    }
    static int npoin(int rows) { return 5 * (2 * rows + 1) - 2 * rows; }

    // Settlement at height y when a layer [top, top + 1] of fill is placed.
    static double placed(double y, double top)
    {
        const double h = 1.0;
        if (y <= top)
            return -fill * h * y / modulus;
        const double z = y - top;
        return -(fill * h * top + fill * (h * z - 0.5 * z * z)) / modulus;
    }
    // Total vertical displacement at height y after step n: the ground's own weight in step 1;
    // step 2 starts again from zero; from then on each step places one layer.
    static double settlement(double y, int n)
    {
        if (n == 1)
            return -soil * (ground * y - 0.5 * y * y) / modulus;
        double u = 0.0;
        for (int k = 2; k <= n; ++k)
            if (y <= double(k) + 1.0)
                u += placed(y, double(k));
        return u;
    }
};

class PlacedLayers : public ::testing::TestWithParam<float>
{
};

TEST_P(PlacedLayers, SettleAsTheConfinedColumn)
{
    const float ratio = GetParam();
    const std::vector<BuilderStep> steps = {Column::step(2, 100.0f), Column::step(3, ratio),
                                            Column::step(4, 100.0f)};
    const std::vector<char> rst = solve(steps);
    for (int n = 1; n <= 3; ++n) {
        const BuilderStep &s = steps[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(int(s.nodes.size()), Column::npoin(n == 1 ? 2 : n + 1));
        std::vector<double> expected;
        for (const auto &xy : s.nodes) {
            expected.push_back(0.0);
            expected.push_back(Column::settlement(xy[1], n));
        }
        const std::string what = "step " + std::to_string(n) + ", ratio " + std::to_string(ratio);
        expectScaled(displacements(rst, n, int(s.nodes.size())), expected, 1.0, kColumnTol,
                     what.c_str());
    }
}

// A first step with the release flag and a boundary list (its reference step written as 1) has
// no earlier step to release: it solves as without the list, its placed row still weighing.
TEST(ExcavationRun, FirstStepWithABoundaryListReleasesNothing)
{
    const BuilderStep plain = Column::step(3, 100.0f);
    ASSERT_EQ(plain.releaseFlag, 1);
    ASSERT_EQ(plain.referenceStep, 1.0f);
    BuilderStep listed = plain;
    listed.boundaryNodes = {1, 2, 3, 4, 5};
    TempDir dir;
    ASSERT_TRUE(writeInput(dir, {listed}));
    const Outcome o = runSolver(dir);
    ASSERT_EQ(o.outcome, RunOutcome::Solved) << o.console;
    EXPECT_TRUE(o.errors.empty()) << o.console;
    const int npoin = Column::npoin(3);
    expectScaled(displacements(readFileBytes(dir.file(workFile(".RST"))), 1, npoin),
                 displacements(solve({plain}), 1, npoin), 1.0, kSameTol, "first step");
}

TEST(ExcavationRun, RunRestartedAfterAStageWritesTheSameResultFile)
{
    const Hole h;
    std::vector<int> n2, n3;
    const std::pair<const char *, std::vector<BuilderStep>> runs[] = {
        {"same mesh", {h.prestress(), h.release(40.0f), h.release(60.0f)}},
        {"renumbered", h.renumberedStages(n2, n3)},
        {"placed layers",
         {Column::step(2, 100.0f), Column::step(3, 100.0f), Column::step(4, 100.0f)}},
    };
    for (const auto &[name, steps] : runs) {
        TempDir dir;
        ASSERT_TRUE(writeInput(dir, steps));
        ASSERT_EQ(runSolver(dir).outcome, RunOutcome::Solved) << name;
        const std::vector<char> uninterrupted = readFileBytes(dir.file(workFile(".RST")));
        const std::vector<char> mesh = readFileBytes(dir.file(workFile(".MSH")));
        // Restarted at step 3 the run takes the released stresses and the carried state from
        // the result file; at step 2 it solves both later steps again.
        for (int from : {3, 2}) {
            testing::markUnanalysed(dir.file(workFile(".MSH")), from, 3);
            const Outcome o = runSolver(dir);
            ASSERT_EQ(o.outcome, RunOutcome::Solved) << name << " from " << from << "\n"
                                                     << o.console;
            EXPECT_TRUE(readFileBytes(dir.file(workFile(".RST"))) == uninterrupted)
                << name << " from " << from;
            EXPECT_TRUE(readFileBytes(dir.file(workFile(".MSH"))) == mesh)
                << name << " from " << from;
        }
    }
}

// The placed weight does not depend on the release ratio.
INSTANTIATE_TEST_SUITE_P(Ratios, PlacedLayers, ::testing::Values(100.0f, 40.0f, 0.0f),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
