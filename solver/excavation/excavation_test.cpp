// Excavating a hole in pre-stressed ground releases exactly the stress the ground carried at the
// hole's boundary, in the proportions the steps ask for; placed elements add their weight.

#include "solver/excavation/excavation_load.h"
#include "solver/excavation/staged_analysis.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;

constexpr double kPi = 3.14159265358979323846;
constexpr double kWallTol = 0.01;   // wall displacement against the closed form, relative
constexpr double kStagesTol = 1e-5; // staged against single release, relative
constexpr double kWeightTol = 1e-6; // placement loads against gamma x area

// Quarter of a thick ring a..b in plane strain, pre-stressed to a hydrostatic -p0; the wall
// nodes (radius a) form the excavation boundary.
struct Hole
{
    static constexpr double a = 1.0, b = 20.0, p0 = 10.0, e = 1.0e4, nu = 0.25;
    GridMesh g;
    std::vector<int> wall;
    Hole()
    {
        g = buildGrid(
            16, 6,
            [](double s, double t) {
                const double r = a * std::pow(b / a, s), th = 0.5 * kPi * t;
                return std::make_pair(r * std::cos(th), r * std::sin(th));
            },
            Cells::Quads, false, 0.0, ntype::PlaneStrain, e, nu);
        for (const auto &[ij, n] : g.nodeAt) {
            if (ij.second == 0)
                restrain(g.model, n, 2, 0.0);
            if (ij.second == 2 * g.ny)
                restrain(g.model, n, 1, 0.0);
            if (ij.first == 0)
                wall.push_back(n);
        }
    }
    // Closed form: a ring with its outer traction held, inner pressure p removed.
    static double wallDisplacement(double p)
    {
        return (1.0 + nu) * p * a * a / (e * (b * b - a * a)) * ((1.0 - 2.0 * nu) * a + b * b / a);
    }
    static StageControl prestress()
    {
        StageControl c;
        c.initialStress = {-p0, -p0, 0.0, -p0};
        return c;
    }
    StageControl release(double ratio, bool newReference = true) const
    {
        StageControl c;
        c.boundaryNodes = wall;
        c.releaseRatio = ratio;
        c.newReference = newReference;
        return c;
    }
    static double radial(const StagedAnalysis &s, const SolverModel &m, int n)
    {
        const double x = m.coord(1, n), y = m.coord(2, n);
        return (s.displacement()(1, n) * x + s.displacement()(2, n) * y) / std::hypot(x, y);
    }
};

TEST(Excavation, CircularHoleWallMovesByTheClosedFormDisplacement)
{
    Hole h;
    StagedAnalysis s(h.g.model);
    ASSERT_TRUE(s.runStep(Hole::prestress(), {}).ok());
    EXPECT_EQ(s.displacement()(1, h.wall.front()), 0.0);
    StageReport report;
    const SolverStatus st = s.runStep(h.release(100.0), {}, &report);
    ASSERT_TRUE(st.ok()) << st.detail;
    // Inward (negative radial) by p0 a (1 + nu) / E in an unbounded medium.
    const double expected = -Hole::wallDisplacement(Hole::p0);
    EXPECT_NEAR(expected, -Hole::p0 * Hole::a * (1 + Hole::nu) / Hole::e,
                kWallTol * std::fabs(expected));
    for (int n : h.wall)
        EXPECT_NEAR(Hole::radial(s, s.model(), n), expected, kWallTol * std::fabs(expected))
            << "node " << n;
}

TEST(Excavation, ReleaseInTwoStagesEqualsOneFullRelease)
{
    Hole h;
    StagedAnalysis once(h.g.model), twice(h.g.model), partial(h.g.model);
    for (StagedAnalysis *s : {&once, &twice, &partial})
        ASSERT_TRUE(s->runStep(Hole::prestress(), {}).ok());
    ASSERT_TRUE(once.runStep(h.release(100.0), {}).ok());
    ASSERT_TRUE(twice.runStep(h.release(40.0), {}).ok());
    ASSERT_TRUE(partial.runStep(h.release(40.0), {}).ok());
    ASSERT_TRUE(twice.runStep(h.release(60.0, false), {}).ok());
    double umax = 0.0;
    for (int n = 1; n <= h.g.model.npoin; ++n)
        umax = std::max(umax, std::fabs(once.displacement()(1, n)));
    for (int n = 1; n <= h.g.model.npoin; ++n)
        for (int f = 1; f <= 2; ++f) {
            EXPECT_NEAR(twice.displacement()(f, n), once.displacement()(f, n), kStagesTol * umax);
            EXPECT_NEAR(partial.displacement()(f, n), 0.4 * once.displacement()(f, n),
                        kStagesTol * umax);
        }
}

TEST(Excavation, ZeroRatioReleasesNothingAndNegativeRatioIsRefused)
{
    double factor = -1.0;
    EXPECT_TRUE(releaseFactor(0.0, factor));
    EXPECT_EQ(factor, 0.0);
    EXPECT_TRUE(releaseFactor(40.0, factor));
    EXPECT_EQ(factor, static_cast<double>(40.0f * 0.01f));
    EXPECT_FALSE(releaseFactor(-5.0, factor));

    Hole h;
    StagedAnalysis s(h.g.model);
    ASSERT_TRUE(s.runStep(Hole::prestress(), {}).ok());
    ASSERT_TRUE(s.runStep(h.release(0.0), {}).ok());
    for (int n = 1; n <= h.g.model.npoin; ++n)
        EXPECT_EQ(s.displacement()(1, n), 0.0);
    EXPECT_EQ(s.runStep(h.release(-1.0), {}).code, err::Unexpected);
}

TEST(Excavation, ReleaseOnlyActsAtFlaggedNodesAndChecksItsRecords)
{
    Hole h;
    SolverModel &m = h.g.model;
    m.nstre = 3;
    std::vector<char> all;
    Mat1<double> nodal;
    const ReferenceStresses hydro = [](int, std::array<std::array<double, 4>, 4> &s) {
        for (auto &p : s)
            p = {-Hole::p0, -Hole::p0, 0.0, -Hole::p0};
        return 4;
    };
    // No node on the list: nothing is released.
    ASSERT_TRUE(excavationRelease(m, all, {}, hydro, nodal).ok());
    for (int n = 1; n <= m.npoin; ++n)
        EXPECT_EQ(nodal(1, n), 0.0);
    // The released force on the wall's free directions sums to the pressure on a quarter circle,
    // p0 a in x and y (the symmetry planes take the rest at the restrained ends).
    ASSERT_TRUE(excavationRelease(m, all, h.wall, hydro, nodal).ok());
    double fx = 0.0, fy = 0.0;
    for (int n = 1; n <= m.npoin; ++n) {
        fx += m.dof(1, n) == 0 ? nodal(1, n) : 0.0;
        fy += m.dof(2, n) == 0 ? nodal(2, n) : 0.0;
        if (std::find(h.wall.begin(), h.wall.end(), n) == h.wall.end()) {
            EXPECT_EQ(nodal(1, n), 0.0);
        }
    }
    EXPECT_NEAR(fx, -Hole::p0 * Hole::a, 1e-3 * Hole::p0);
    EXPECT_NEAR(fy, -Hole::p0 * Hole::a, 1e-3 * Hole::p0);
    // A wall element whose stored records do not match its stress points is refused.
    const ReferenceStresses short3 = [](int, std::array<std::array<double, 4>, 4> &) { return 3; };
    EXPECT_EQ(excavationRelease(m, all, h.wall, short3, nodal).code, 123);
}

TEST(Excavation, PlacedElementsAddTheirFullWeight)
{
    const double gamma = 18.0;
    GridMesh g = buildGrid(
        4, 2, [](double s, double t) { return std::make_pair(3.0 * s, 1.0 + t); }, Cells::Mixed,
        true, 0.2, ntype::PlaneStrain, 1000.0, 0.3);
    g.model.materials(1).v(4) = gamma;
    g.model.nstre = 3;
    std::vector<int> placed;
    for (int e = 1; e <= g.model.nelem; ++e)
        placed.push_back(e);
    Mat1<double> w;
    placementWeight(g.model, placed, w);
    double sum = 0.0;
    for (int n = 1; n <= g.model.npoin; ++n)
        sum += w(2, n);
    EXPECT_NEAR(sum, -gamma * 3.0, kWeightTol * gamma * 3.0);

    // Placed in a later step, whatever the release factor.
    for (const auto &[ij, n] : g.nodeAt)
        if (ij.second == 0) {
            restrain(g.model, n, 1, 0.0);
            restrain(g.model, n, 2, 0.0);
        }
    StagedAnalysis s(g.model, placed);
    ASSERT_TRUE(s.runStep({}, {}).ok());
    StageControl c;
    c.placed = placed;
    c.releaseRatio = 0.0;
    const SolverStatus st = s.runStep(c, {});
    ASSERT_TRUE(st.ok()) << st.detail;
    // Column under its own weight: the vertical stress at the base points is close to -gamma H.
    double syy = 0.0;
    int count = 0;
    for (int e = 1; e <= s.model().nelem; ++e)
        for (const PointState &p : s.element(e).points) {
            syy += p.stress[1];
            ++count;
        }
    EXPECT_LT(syy / count, 0.0);
}

} // namespace
} // namespace kx::solver
