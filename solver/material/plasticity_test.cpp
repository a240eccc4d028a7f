// Elasto-plastic boundary-value problems reach their classical limit states through the
// program: the Mohr-Coulomb biaxial peak and the limit pressure of a thick cylinder. The bearing
// capacity of a strip footing and the plastic zone around a tunnel are the program-level tests
// of the footing and of the excavated hole.

#include "solver/material/stress_point.h"
#include "solver/material/yield_criteria.h"
#include "solver/testing/staged_run.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <algorithm>
#include <cmath>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;
using testing::Stage;
using testing::StagedRun;

constexpr double kPi = 3.14159265358979323846;
// Biaxial peak stress, relative: the input's smallest convergence tolerance (1 %) ends the
// iterations with the stored peak about 1 % high.
constexpr double kPeakTol = 0.015;
constexpr double kCylinderTol = 0.03; // limit pressure bracket

void setStrength(MaterialRecord &m, double c, double phi)
{
    m.v(5) = c;
    m.v(6) = phi;
    m.v(7) = -1.0; // residual strength = peak
    m.v(8) = 0.0;
}

std::vector<double> evenFactors(int n)
{
    return std::vector<double>(std::size_t(n), 1.0 / n);
}

// ---------------------------------------------------------------------------------------------
// Plane-strain biaxial compression of one 8-node element: confining stress s3 held, the top
// shortened until the sample fails at N_phi s3 + 2 c sqrt(N_phi).

struct BiaxialCase
{
    double c;
    double phi;
};

std::ostream &operator<<(std::ostream &os, const BiaxialCase &c)
{
    return os << "C" << c.c << "_Phi" << c.phi;
}

class Biaxial : public ::testing::TestWithParam<BiaxialCase>
{
};

TEST_P(Biaxial, PeakMatchesTheMohrCoulombStrength)
{
    const BiaxialCase bc = GetParam();
    const double s3 = 10.0, e = 1.0e4, nu = 0.3;
    GridMesh g = buildGrid(
        1, 1, [](double s, double t) { return std::make_pair(s, t); }, Cells::Quads, true, 0.0,
        ntype::PlaneStrain, e, nu);
    SolverModel &m = g.model;
    m.yieldCriterion = criterion::MohrCoulomb;
    setStrength(m.materials(1), bc.c, bc.phi);
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            restrain(m, n, 2, 0.0);
        if (ij.first == 0)
            restrain(m, n, 1, 0.0);
        if (ij.second == 2)
            restrain(m, n, 2, -0.006);
    }
    StagedRun run(m);
    Stage c;
    c.initialStress = {-s3, -s3, 0.0, -s3};
    c.factors = evenFactors(20);
    c.tolerance = 1; // the smallest the input holds
    c.iterationLimit = 20;
    run.add(c);
    ASSERT_EQ(run.run(), RunOutcome::Solved) << run.console();
    const double sphi = std::sin(bc.phi * kPi / 180.0);
    const double nphi = (1.0 + sphi) / (1.0 - sphi);
    const double peak = nphi * s3 + 2.0 * bc.c * std::sqrt(nphi);
    EXPECT_EQ(run.yieldedPoints(1), 4);
    ASSERT_EQ(run.points(1, 1).size(), 4u);
    for (const PointState &p : run.points(1, 1)) {
        EXPECT_NEAR(-p.stress[1], peak, kPeakTol * peak);
        EXPECT_NEAR(-p.stress[0], s3, kPeakTol * peak);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Cohesion, Biaxial,
                         ::testing::Values(BiaxialCase{1.0, 30.0}, BiaxialCase{0.0, 30.0},
                                           BiaxialCase{0.001, 30.0}, BiaxialCase{2.0, 20.0}),
                         kx::testing_support::CaseName{});

// A new material with the editor's defaults (residual cohesion 0, residual angle 0.12 degrees)
// solves: yielded points fall to their residual strength instead of stopping the run.
TEST(Plasticity, EditorDefaultMohrCoulombMaterialSolves)
{
    GridMesh g = buildGrid(
        1, 1, [](double s, double t) { return std::make_pair(s, t); }, Cells::Quads, true, 0.0,
        ntype::PlaneStrain, 2000.0, 0.3);
    SolverModel &m = g.model;
    m.yieldCriterion = criterion::MohrCoulomb;
    m.materials(1).v(5) = 5.0;
    m.materials(1).v(6) = 40.0;
    m.materials(1).v(7) = 0.0;
    m.materials(1).v(8) = 0.12;
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            restrain(m, n, 2, 0.0);
        if (ij.first == 0)
            restrain(m, n, 1, 0.0);
        if (ij.second == 2)
            restrain(m, n, 2, -0.05);
    }
    StagedRun run(m);
    Stage c;
    c.initialStress = {-10.0, -10.0, 0.0, -10.0};
    c.factors = evenFactors(10);
    run.add(c);
    ASSERT_EQ(run.run(), RunOutcome::Solved) << run.console();
    EXPECT_GT(run.yieldedPoints(1), 0);
}

// ---------------------------------------------------------------------------------------------
// Thick cylinder b = 2a of von Mises material in plane strain under internal pressure: limit
// pressure (2 / sqrt3) sY ln(b/a).

struct Cylinder
{
    static constexpr double a = 1.0, b = 2.0, sy = 10.0;
    GridMesh g;
    Cylinder()
    {
        g = buildGrid(
            8, 3,
            [](double s, double t) {
                const double r = a + (b - a) * s, th = 0.5 * kPi * t;
                return std::make_pair(r * std::cos(th), r * std::sin(th));
            },
            Cells::Quads, false, 0.0, ntype::PlaneStrain, 1.0e4, 0.3);
        g.model.yieldCriterion = criterion::VonMises;
        setStrength(g.model.materials(1), sy, 0.0);
        for (const auto &[ij, n] : g.nodeAt) {
            if (ij.second == 0)
                restrain(g.model, n, 2, 0.0);
            if (ij.second == 2 * g.ny)
                restrain(g.model, n, 1, 0.0);
        }
    }
    // The error codes of the run under internal pressure p (none when it solved).
    std::vector<int16_t> run(double p) const
    {
        Stage c;
        for (int j = 0; j < g.ny; ++j) {
            EdgeLoadItem edge;
            edge.nodes = {g.node(0, 2 * j + 2), g.node(0, 2 * j + 1), g.node(0, 2 * j)};
            edge.normal = {p, p, p};
            c.loads.edges.push_back(edge);
        }
        // Elastic up to about 70 % of the limit, then small steps.
        c.factors = {0.6, 0.1, 0.05, 0.05, 0.05, 0.05, 0.025, 0.025, 0.025, 0.025};
        c.tolerance = 1;
        c.iterationLimit = 25;
        StagedRun staged(g.model);
        staged.add(c);
        const RunOutcome outcome = staged.run();
        EXPECT_EQ(outcome == RunOutcome::Solved, staged.errors().empty()) << staged.console();
        return staged.errors();
    }
    static double limit() { return 2.0 / std::sqrt(3.0) * sy * std::log(b / a); }
};

TEST(Plasticity, ThickCylinderCarriesItsLimitPressureAndNotMore)
{
    const Cylinder cyl;
    EXPECT_EQ(cyl.run((1.0 - kCylinderTol) * Cylinder::limit()), std::vector<int16_t>{});
    EXPECT_EQ(cyl.run((1.0 + kCylinderTol) * Cylinder::limit()),
              std::vector<int16_t>{err::NotConverged});
}

} // namespace
} // namespace kx::solver
