// Point, edge and body loads reach the right equations with the right totals.

#include "solver/elements/element_library.h"
#include "solver/loads/body_force.h"
#include "solver/loads/step_load.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace kx::solver {
namespace {

constexpr double kLoadTol = 1e-6; // relative: Gauss constants are single precision

// Three nodes on a line from (x0, y0) to (x1, y1), all free.
SolverModel lineModel(double x0, double y0, double x1, double y1, int ntype = ntype::PlaneStrain)
{
    SolverModel m;
    m.ntype = ntype;
    m.resizeNodes(3);
    for (int k = 1; k <= 3; ++k) {
        const double s = 0.5 * (k - 1);
        m.coord(1, k) = x0 + s * (x1 - x0);
        m.coord(2, k) = y0 + s * (y1 - y0);
        m.dof(3, k) = 1;
    }
    int neq = 0;
    for (int k = 1; k <= 3; ++k) {
        m.dof(1, k) = ++neq;
        m.dof(2, k) = ++neq;
    }
    return m;
}

TEST(StepLoad, UniformNormalTractionSplitsOneSixthTwoThirds)
{
    const double p = 3.0, l = 5.0;
    SolverModel m = lineModel(0.0, 0.0, 3.0, 4.0); // length 5, direction (0.6, 0.8)
    StepLoads loads;
    EdgeLoadItem edge;
    edge.nodes = {1, 2, 3};
    edge.normal = {p, p, p};
    loads.edges.push_back(edge);
    Vec1<double> f(6);
    LOADIN(loads, f, m);
    const double share[3] = {p * l / 6.0, 2.0 * p * l / 3.0, p * l / 6.0};
    for (int k = 0; k < 3; ++k) {
        // Left-hand normal of n1 -> n3: (-0.8, 0.6).
        EXPECT_NEAR(f(2 * k + 1), -0.8 * share[k], kLoadTol * p * l);
        EXPECT_NEAR(f(2 * k + 2), 0.6 * share[k], kLoadTol * p * l);
    }
}

TEST(StepLoad, PressureOnACurvedEdgeGivesChordResultant)
{
    // Quadratic arc through (1, 0), (cos 45, sin 45), (0, 1) under uniform normal traction.
    SolverModel m = lineModel(1.0, 0.0, 0.0, 1.0);
    m.coord(1, 2) = std::sqrt(0.5);
    m.coord(2, 2) = std::sqrt(0.5);
    StepLoads loads;
    EdgeLoadItem edge;
    edge.nodes = {1, 2, 3};
    edge.normal = {2.0, 2.0, 2.0};
    loads.edges.push_back(edge);
    Vec1<double> f(6);
    LOADIN(loads, f, m);
    const double fx = f(1) + f(3) + f(5), fy = f(2) + f(4) + f(6);
    // The resultant of a uniform pressure is p times the chord, normal to the chord.
    EXPECT_NEAR(fx, -2.0, kLoadTol * 2.0);
    EXPECT_NEAR(fy, -2.0, kLoadTol * 2.0);
}

TEST(StepLoad, NodalItemsAddUpAndSkipRestrainedDirections)
{
    SolverModel m = lineModel(2.0, 0.0, 4.0, 0.0);
    m.dof(2, 1) = 0;  // fixed
    m.dof(1, 3) = -1; // prescribed
    StepLoads loads;
    loads.nodal = {{1, 1.0, 5.0}, {1, 2.0, 7.0}, {3, 9.0, 1.5}};
    Vec1<double> f(6);
    f(4) = 123.0; // cleared by LOADIN
    LOADIN(loads, f, m);
    EXPECT_EQ(f(1), 3.0);
    EXPECT_EQ(f(2), 0.0);
    EXPECT_EQ(f(4), 0.0);
    EXPECT_EQ(f(6), 1.5);

    SolverModel axi = lineModel(0.0, 0.0, 2.0, 0.0, ntype::Axisymmetric);
    loads.nodal = {{1, 1.0, 1.0}, {3, 1.0, 1.0}};
    Vec1<double> fa(6);
    LOADIN(loads, fa, axi);
    EXPECT_EQ(fa(1), 0.0); // on the axis
    EXPECT_EQ(fa(2), 0.0);
    EXPECT_NEAR(fa(6), kTwoPiLoad * 2.0, 1e-12);

    loads.nodal = {{4, 1.0, 1.0}};
    EXPECT_THROW(LOADIN(loads, f, m), CheckError);
}

void putI2(std::vector<std::uint8_t> &b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void putR4(std::vector<std::uint8_t> &b, float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

TEST(StepLoad, ReadsBothSectionsAndRefusesTruncatedBytes)
{
    std::vector<std::uint8_t> b(6, 0xEE); // bytes before the offset
    putI2(b, 2);
    putR4(b, 1.5f);
    putR4(b, -2.0f);
    putI2(b, 0);
    putR4(b, 0.0f);
    putR4(b, 0.0f);
    putI2(b, 1);
    putI2(b, 2);
    putI2(b, 3);
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f})
        putR4(b, v);
    putI2(b, 0);
    putI2(b, 0);
    putI2(b, 0);
    for (int i = 0; i < 6; ++i)
        putR4(b, 0.0f);
    StepLoads loads;
    std::size_t end = 0;
    ASSERT_TRUE(readStepLoads(b, 6, loads, &end));
    EXPECT_EQ(end, b.size());
    ASSERT_EQ(loads.nodal.size(), 1u);
    EXPECT_EQ(loads.nodal[0].node, 2);
    EXPECT_EQ(loads.nodal[0].fy, -2.0);
    ASSERT_EQ(loads.edges.size(), 1u);
    EXPECT_EQ(loads.edges[0].nodes[2], 3);
    EXPECT_EQ(loads.edges[0].normal[1], 2.0);
    EXPECT_EQ(loads.edges[0].tangential[2], 6.0);
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{30}, b.size() - 1}) {
        std::vector<std::uint8_t> part(b.begin(), b.begin() + static_cast<long>(cut));
        EXPECT_FALSE(readStepLoads(part, 6, loads)) << cut;
    }
    EXPECT_FALSE(readStepLoads(b, b.size() + 100, loads));
}

TEST(BodyForce, GravityTotalsAndFirstStepOnly)
{
    const double gamma = 18.0, a = 2.0;
    struct Case
    {
        int ntype;
        double thickness;
        double total;     // expected sum of the y loads
        double tolerance; // relative
    } cases[] = {
        {ntype::PlaneStrain, 0.0, -gamma * a * a, kLoadTol}, // thickness 0 counts as 1
        {ntype::PlaneStress, 0.5, -gamma * a * a * 0.5, kLoadTol},
        // Square from r = 1 to 3: volume 2 pi r_mean area; the weight takes pi in double
        // precision (the single-precision one is 1e-7 larger), and the rule is exact here.
        {ntype::Axisymmetric, 1.0, -gamma * 2.0 * std::numbers::pi * 2.0 * a * a, 1e-12},
    };
    for (const Case &c : cases) {
        auto g = testing::buildGrid(
            1, 1, [&](double s, double t) { return std::make_pair(1.0 + a * s, a * t); },
            testing::Cells::Quads, true, 0.0, c.ntype, 100.0, 0.3);
        SolverModel &m = g.model;
        m.materials(1).v(3) = c.thickness;
        m.materials(1).v(4) = gamma;
        m.dof.fill(0);
        int neq = 0;
        for (int n = 1; n <= m.npoin; ++n) {
            m.dof(1, n) = ++neq;
            m.dof(2, n) = ++neq;
        }
        Vec1<double> f(neq);
        ASSERT_TRUE(GEOSTR(1, f, m).ok());
        double fx = 0.0, fy = 0.0;
        for (int n = 1; n <= m.npoin; ++n) {
            fx += f(m.dof(1, n));
            fy += f(m.dof(2, n));
        }
        EXPECT_NEAR(fx, 0.0, 1e-12);
        EXPECT_NEAR(fy, c.total, c.tolerance * std::fabs(c.total)) << c.ntype;

        Vec1<double> later(neq);
        ASSERT_TRUE(GEOSTR(2, later, m).ok());
        for (int i = 1; i <= neq; ++i)
            EXPECT_EQ(later(i), 0.0);

        // The additional body force acts in every step, along its direction from +x.
        m.materials(1).v(17) = 5.0;
        m.materials(1).v(18) = 90.0;
        Vec1<double> extra(neq);
        ASSERT_TRUE(GEOSTR(2, extra, m).ok());
        double ey = 0.0;
        for (int n = 1; n <= m.npoin; ++n)
            ey += extra(m.dof(2, n));
        EXPECT_NEAR(ey, -5.0 / gamma * c.total, kLoadTol * std::fabs(c.total));
    }
}

} // namespace
} // namespace kx::solver
