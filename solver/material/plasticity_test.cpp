// Elasto-plastic boundary-value problems reach their classical limit states: the Mohr-Coulomb
// biaxial peak, the limit pressure of a thick cylinder, the bearing capacity of a strip footing
// and the plastic zone around a tunnel.

#include "solver/excavation/staged_analysis.h"
#include "solver/material/stress_point.h"
#include "solver/material/yield_criteria.h"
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

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeakTol = 1e-3;     // biaxial peak stress, relative
constexpr double kCylinderTol = 0.03; // limit pressure bracket
constexpr double kFootingTol = 0.10;  // bearing capacity bracket
constexpr double kRadiusTol = 0.05;   // plastic radius, relative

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
    StagedAnalysis s(m);
    StageControl c;
    c.initialStress = {-s3, -s3, 0.0, -s3};
    c.factors = evenFactors(20);
    c.tolerance = 0.01;
    c.iterationLimit = 20;
    StageReport report;
    const SolverStatus st = s.runStep(c, {}, &report);
    ASSERT_TRUE(st.ok()) << st.detail;
    const double sphi = std::sin(bc.phi * kPi / 180.0);
    const double nphi = (1.0 + sphi) / (1.0 - sphi);
    const double peak = nphi * s3 + 2.0 * bc.c * std::sqrt(nphi);
    EXPECT_EQ(report.yieldedPoints, 4);
    for (const PointState &p : s.element(1).points) {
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
    StagedAnalysis s(m);
    StageControl c;
    c.initialStress = {-10.0, -10.0, 0.0, -10.0};
    c.factors = evenFactors(10);
    StageReport report;
    const SolverStatus st = s.runStep(c, {}, &report);
    ASSERT_TRUE(st.ok()) << st.detail;
    EXPECT_GT(report.yieldedPoints, 0);
}

// ---------------------------------------------------------------------------------------------
// Thick cylinder b = 2a of von Mises material in plane strain under internal pressure: limit
// pressure (2 / sqrt3) sY ln(b/a).

struct Cylinder
{
    static constexpr double a = 1.0, b = 2.0, sy = 10.0;
    GridMesh g;
    StepLoads loads;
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
    SolverStatus run(double p)
    {
        StepLoads l;
        for (int j = 0; j < g.ny; ++j) {
            EdgeLoadItem edge;
            edge.nodes = {g.node(0, 2 * j + 2), g.node(0, 2 * j + 1), g.node(0, 2 * j)};
            edge.normal = {p, p, p};
            l.edges.push_back(edge);
        }
        StagedAnalysis s(g.model);
        StageControl c;
        // Elastic up to about 70 % of the limit, then small steps.
        c.factors = {0.6, 0.1, 0.05, 0.05, 0.05, 0.05, 0.025, 0.025, 0.025, 0.025};
        c.tolerance = 1.0;
        c.iterationLimit = 25;
        return s.runStep(c, l);
    }
    static double limit() { return 2.0 / std::sqrt(3.0) * sy * std::log(b / a); }
};

TEST(Plasticity, ThickCylinderCarriesItsLimitPressureAndNotMore)
{
    Cylinder cyl;
    const SolverStatus below = cyl.run((1.0 - kCylinderTol) * Cylinder::limit());
    EXPECT_TRUE(below.ok()) << below.detail;
    const SolverStatus above = cyl.run((1.0 + kCylinderTol) * Cylinder::limit());
    EXPECT_EQ(above.code, err::NotConverged) << above.detail;
}

// ---------------------------------------------------------------------------------------------
// Flexible smooth strip footing (half-width 1) on weightless Tresca material: Prandtl's limit
// (2 + pi) s_u, where the undrained shear strength s_u is half of value 5 (Tresca's value 5 is the
// uniaxial strength).

SolverStatus footing(double q, double strength)
{
    const int nf = 6, nr = 8, ny = 8;
    const double width = 6.0, depth = 4.0;
    const double sf = static_cast<double>(nf) / (nf + nr);
    GridMesh g = buildGrid(
        nf + nr, ny,
        [&](double s, double t) {
            const double x =
                s <= sf ? s / sf : 1.0 + (width - 1.0) * std::pow((s - sf) / (1.0 - sf), 1.6);
            const double y = -depth * std::pow(1.0 - t, 1.6);
            return std::make_pair(x, y);
        },
        Cells::Quads, true, 0.0, ntype::PlaneStrain, 1.0e4, 0.49);
    SolverModel &m = g.model;
    m.yieldCriterion = criterion::Tresca;
    setStrength(m.materials(1), strength, 0.0);
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.first == 0 || ij.first == 2 * g.nx)
            restrain(m, n, 1, 0.0);
        if (ij.second == 0) {
            if (ij.first != 0 && ij.first != 2 * g.nx)
                restrain(m, n, 1, 0.0);
            restrain(m, n, 2, 0.0);
        }
    }
    StepLoads l;
    for (int i = 0; i < nf; ++i) {
        EdgeLoadItem edge; // walked right to left: the left-hand normal points down
        edge.nodes = {g.node(2 * i + 2, 2 * ny), g.node(2 * i + 1, 2 * ny), g.node(2 * i, 2 * ny)};
        edge.normal = {q, q, q};
        l.edges.push_back(edge);
    }
    StagedAnalysis s(m);
    StageControl c;
    c.factors = {0.5, 0.1, 0.1, 0.1, 0.05, 0.05, 0.05, 0.025, 0.025};
    c.tolerance = 1.0;
    c.iterationLimit = 25;
    return s.runStep(c, l);
}

TEST(Plasticity, StripFootingOnTrescaFailsNearPrandtlsLoad)
{
    const double value5 = 20.0;
    const double qlim = (2.0 + kPi) * value5 / 2.0;
    const SolverStatus below = footing((1.0 - kFootingTol) * qlim, value5);
    EXPECT_TRUE(below.ok()) << below.detail;
    const SolverStatus above = footing((1.0 + kFootingTol) * qlim, value5);
    EXPECT_EQ(above.code, err::NotConverged) << above.detail;
}

// ---------------------------------------------------------------------------------------------
// Unsupported circular tunnel of radius a in Mohr-Coulomb ground under a hydrostatic p0: the
// plastic radius a [(p_r + sc/(Kp - 1)) / (p_i + sc/(Kp - 1))]^(1/(Kp - 1)).

TEST(Plasticity, TunnelPlasticRadiusMatchesTheClosedForm)
{
    const double a = 1.0, b = 10.0, p0 = 6.0, c = 1.0, phi = 30.0, pi = 0.0;
    GridMesh g = buildGrid(
        28, 2,
        [&](double s, double t) {
            const double r = a * std::pow(b / a, s), th = 0.5 * kPi * t;
            return std::make_pair(r * std::cos(th), r * std::sin(th));
        },
        Cells::Quads, false, 0.0, ntype::PlaneStrain, 1.0e4, 0.3);
    SolverModel &m = g.model;
    m.yieldCriterion = criterion::MohrCoulomb;
    setStrength(m.materials(1), c, phi);
    m.materials(1).v(9) = 1.0e3; // no tension cut-off near the wall
    std::vector<int> wall;
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            restrain(m, n, 2, 0.0);
        if (ij.second == 2 * g.ny)
            restrain(m, n, 1, 0.0);
        if (ij.first == 0)
            wall.push_back(n);
    }
    StagedAnalysis s(m);
    StageControl first;
    first.initialStress = {-p0, -p0, 0.0, -p0};
    ASSERT_TRUE(s.runStep(first, {}).ok());
    StageControl dig;
    dig.boundaryNodes = wall;
    dig.factors = evenFactors(10);
    dig.tolerance = 1.0;
    dig.iterationLimit = 25;
    const SolverStatus st = s.runStep(dig, {});
    ASSERT_TRUE(st.ok()) << st.detail;

    const double sphi = std::sin(phi * kPi / 180.0);
    const double kp = (1.0 + sphi) / (1.0 - sphi);
    const double sc = 2.0 * c * std::cos(phi * kPi / 180.0) / (1.0 - sphi);
    const double pr = (2.0 * p0 - sc) / (kp + 1.0);
    const double rp =
        a * std::pow((pr + sc / (kp - 1.0)) / (pi + sc / (kp - 1.0)), 1.0 / (kp - 1.0));
    // The plastic zone ends between the outermost yielded and the innermost elastic point.
    double outerYielded = 0.0, innerElastic = b;
    for (int e = 1; e <= m.nelem; ++e) {
        const ElementRecord &rec = m.elements(e);
        // Radii of the stress points from the element's corner radii (radial spacing is
        // geometric, so the linear interpolation is close enough at this resolution).
        const double r1 = std::hypot(m.coord(1, rec.node(1)), m.coord(2, rec.node(1)));
        const double r2 = std::hypot(m.coord(1, rec.node(2)), m.coord(2, rec.node(2)));
        const double g1 = 0.5 * (1.0 - 0.5773502691896257), g2 = 1.0 - g1;
        const auto &pts = s.element(e).points;
        for (std::size_t ip = 0; ip < pts.size(); ++ip) {
            // Stress points 1 and 2 lie at xi = -g, points 3 and 4 at xi = +g.
            const double r = ip < 2 ? r1 + g1 * (r2 - r1) : r1 + g2 * (r2 - r1);
            if (pts[ip].state == pstate::Yielding)
                outerYielded = std::max(outerYielded, r);
            else
                innerElastic = std::min(innerElastic, r);
        }
    }
    const double estimate = 0.5 * (outerYielded + innerElastic);
    EXPECT_NEAR(estimate, rp, kRadiusTol * rp)
        << "yielded to " << outerYielded << ", elastic from " << innerElastic;
}

} // namespace
} // namespace kx::solver
