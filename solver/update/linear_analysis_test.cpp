// A linear step solved in memory reproduces closed-form solutions: constant-stress patches,
// the thick cylinder, beam and bolt members, self weight and prescribed displacements.

#include "solver/update/linear_analysis.h"

#include "solver/elements/continuum.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;

constexpr double kPatchStressTol = 1e-5; // relative to the largest stress component
// Relative to the largest displacement; the 4-byte triangle weight scales triangles against
// quadrilaterals by about 3e-8.
constexpr double kPatchDispTol = 1e-7;
constexpr double kCylinderDispTol = 0.005; // 0.5 %
// Relative to the reference hoop stress for both components, because the radial stress falls to
// zero at the outer wall and could not scale its own error.
constexpr double kCylinderStressTol = 0.02;
constexpr double kMemberTol = 1e-6; // members: exact up to the single-precision constants
constexpr double kColumnStressTol = 1e-5;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Patch tests: every boundary node prescribed to a linear field; interior nodes must follow it
// and every stress point must carry D x (constant strain).

struct PatchCase
{
    const char *name;
    int ntype;
    Cells cells;
};

class Patch : public ::testing::TestWithParam<PatchCase>
{
};

TEST_P(Patch, ConstantStressIsExact)
{
    const PatchCase pc = GetParam();
    const double e = 2000.0, nu = 0.3;
    // The domain spans x from 1 to 3, which keeps the axisymmetric radius off zero. The jitter of
    // 0.3 shifts interior corners so that the elements are distorted, while straight sides keep
    // the mid-side nodes at midpoints, where a linear field is represented exactly.
    GridMesh g = buildGrid(
        3, 3, [](double s, double t) { return std::make_pair(1.0 + 2.0 * s, 0.5 + 1.5 * t); },
        pc.cells, true, 0.3, pc.ntype, e, nu);
    SolverModel &m = g.model;
    const bool axi = pc.ntype == ntype::Axisymmetric;
    // Axisymmetric constant-stress field: u = A r, v = B z (a shear C r is not in equilibrium).
    const double a = 0.001, b = 0.002, c = -0.0015, d = -0.0005, ee = 0.0007, f = -0.001;
    // In the axisymmetric case b and f serve as A and B; b is then both the radial strain du/dr
    // and the hoop strain u/r.
    auto field = [&](double x, double y) {
        if (axi)
            return std::make_pair(b * x, f * y);
        return std::make_pair(a + b * x + c * y, d + ee * x + f * y);
    };
    for (int n = 1; n <= m.npoin; ++n) {
        if (!g.onBoundary(n))
            continue;
        const auto u = field(m.coord(1, n), m.coord(2, n));
        restrain(m, n, 1, u.first);
        restrain(m, n, 2, u.second);
    }
    LinearResult r;
    const SolverStatus st = solveLinearStep(m, {}, r);
    ASSERT_TRUE(st.ok()) << st.detail;

    // One scale for the whole mesh, since a component can be close to zero at some node and a
    // tolerance relative to itself would then vanish.
    double umax = 0.0;
    for (int n = 1; n <= m.npoin; ++n) {
        const auto u = field(m.coord(1, n), m.coord(2, n));
        umax = std::max({umax, std::fabs(u.first), std::fabs(u.second)});
    }
    for (int n = 1; n <= m.npoin; ++n) {
        const auto u = field(m.coord(1, n), m.coord(2, n));
        EXPECT_NEAR(r.displacement(1, n), u.first, kPatchDispTol * umax) << pc.name << n;
        EXPECT_NEAR(r.displacement(2, n), u.second, kPatchDispTol * umax) << pc.name << n;
    }

    // Component order is xx, yy, shear, out-of-plane. The shear is the engineering strain du/dy +
    // dv/dx = -0.0015 + 0.0007 = -0.0008, and the axisymmetric fourth entry is the hoop strain.
    const std::array<double, 4> strain =
        axi ? std::array<double, 4>{b, f, 0.0, b} : std::array<double, 4>{b, f, c + ee, 0.0};
    Matrix4 dm;
    DMATEL(e, nu, dm, pc.ntype);
    std::array<double, 4> sigma{};
    for (int i = 1; i <= 4; ++i)
        for (int k = 1; k <= 4; ++k)
            sigma[static_cast<std::size_t>(i - 1)] +=
                dm(i, k) * strain[static_cast<std::size_t>(k - 1)];
    // Plane stress has no out-of-plane stress by definition, so the reference is zero whatever the
    // fourth row of dm gives.
    if (pc.ntype == ntype::PlaneStress)
        sigma[3] = 0.0;
    double smax = 0.0;
    for (double s : sigma)
        smax = std::max(smax, std::fabs(s));
    for (int el = 1; el <= m.nelem; ++el) {
        const ElementResult &er = r.elements(el);
        for (int ip = 0; ip < er.points; ++ip)
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(er.continuum[static_cast<std::size_t>(ip)].stress[k], sigma[k],
                            kPatchStressTol * smax)
                    << pc.name << " element " << el << " point " << ip + 1 << " component " << k;
    }
}

using kx::testing_support::operator<<;
// Mixed splits cells with odd i + j into two triangles, so the 3 by 3 grid holds 5 quadrilaterals
// and 8 triangles and checks the sides they share.
INSTANTIATE_TEST_SUITE_P(
    Elements, Patch,
    ::testing::Values(PatchCase{"q8 plane strain", ntype::PlaneStrain, Cells::Quads},
                      PatchCase{"q8 plane stress", ntype::PlaneStress, Cells::Quads},
                      PatchCase{"q8 axisymmetric", ntype::Axisymmetric, Cells::Quads},
                      PatchCase{"t6 plane strain", ntype::PlaneStrain, Cells::Triangles},
                      PatchCase{"t6 plane stress", ntype::PlaneStress, Cells::Triangles},
                      PatchCase{"t6 axisymmetric", ntype::Axisymmetric, Cells::Triangles},
                      PatchCase{"mixed plane strain", ntype::PlaneStrain, Cells::Mixed}),
    kx::testing_support::CaseName{});

// ---------------------------------------------------------------------------------------------
// Thick-walled cylinder a = 1, b = 2 under internal pressure p, plane strain (Lame).

struct CylinderCase
{
    const char *name;
    bool axisymmetric;
    Cells cells;
};

class Cylinder : public ::testing::TestWithParam<CylinderCase>
{
};

// Both geometries are compared with one plane-strain solution. The quarter ring needs its
// displacements and stresses turned into polar components, whereas in the axisymmetric slice x is
// already the radius.
TEST_P(Cylinder, MatchesLame)
{
    const CylinderCase cc = GetParam();
    const double a = 1.0, b = 2.0, p = 1.0, e = 1000.0, nu = 0.3;
    GridMesh g = cc.axisymmetric
                     ? buildGrid(
                           8, 2, [&](double s, double t) { return std::make_pair(a + s, 0.5 * t); },
                           cc.cells, false, 0.0, ntype::Axisymmetric, e, nu)
                     : buildGrid(
                           8, 8,
                           [&](double s, double t) {
                               // s runs through the wall and t sweeps 90 degrees. With cornersOnly
                               // false the mid-side nodes are mapped too and lie on the arcs, so
                               // element sides follow the curve.
                               const double r = a + (b - a) * s, th = 0.5 * kPi * t;
                               return std::make_pair(r * std::cos(th), r * std::sin(th));
                           },
                           cc.cells, false, 0.0, ntype::PlaneStrain, e, nu);
    SolverModel &m = g.model;
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            restrain(m, n, 2, 0.0); // symmetry plane y = 0 / bottom of the slice
        // At the far end the quarter ring has its other symmetry plane, x = 0, held in x. In the
        // slice this is the top face, held in y like the bottom, which gives the zero axial strain
        // that the plane-strain formulas assume.
        if (ij.second == 2 * g.ny)
            restrain(m, n, cc.axisymmetric ? 2 : 1, 0.0);
    }
    StepLoads loads;
    for (int j = 0; j < g.ny; ++j) {
        // Inner face walked with the material on its left, so positive traction pushes outwards.
        EdgeLoadItem edge;
        // Doubled grid rows put the mid-side node between two corners: for j = 0 the order is rows
        // 2, 1, 0.
        edge.nodes = {g.node(0, 2 * j + 2), g.node(0, 2 * j + 1), g.node(0, 2 * j)};
        edge.normal = {p, p, p};
        loads.edges.push_back(edge);
    }
    LinearResult r;
    const SolverStatus st = solveLinearStep(m, loads, r);
    ASSERT_TRUE(st.ok()) << st.detail;

    // k = 1 / (4 - 1) = 1/3. At r = 1 the reference stresses below are then -1 radially, which is
    // -p, and 5/3 in the hoop direction; at r = 2 they are 0 and 2/3.
    const double k = p * a * a / (b * b - a * a);
    auto ur = [&](double rr) {
        return (1.0 + nu) * p * a * a / (e * (b * b - a * a)) *
               ((1.0 - 2.0 * nu) * rr + b * b / rr);
    };
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.first != 0 && ij.first != 2 * g.nx)
            continue;
        const double x = m.coord(1, n), y = m.coord(2, n);
        const double rr = cc.axisymmetric ? x : std::hypot(x, y);
        const double u = r.displacement(1, n), v = r.displacement(2, n);
        const double radial = cc.axisymmetric ? u : (u * x + v * y) / rr;
        EXPECT_NEAR(radial, ur(rr), kCylinderDispTol * ur(rr)) << cc.name << " node " << n;
    }
    for (int el = 1; el <= m.nelem; ++el) {
        const ElementResult &er = r.elements(el);
        for (int ip = 0; ip < er.points; ++ip) {
            const ContinuumPoint &pt = er.continuum[static_cast<std::size_t>(ip)];
            double sr = 0.0, st2 = 0.0, rr = 0.0;
            if (cc.axisymmetric) {
                rr = pt.x;
                sr = pt.stress[0];
                st2 = pt.stress[3];
            } else {
                rr = std::hypot(pt.x, pt.y);
                const double cs = pt.x / rr, sn = pt.y / rr;
                // Rotates the in-plane tensor to polar axes. On the x axis cs = 1 and sn = 0, so
                // sr is stress[0] and st2 is stress[1]; the shear term changes sign between the
                // two.
                sr = pt.stress[0] * cs * cs + pt.stress[1] * sn * sn + 2.0 * pt.stress[2] * cs * sn;
                st2 =
                    pt.stress[0] * sn * sn + pt.stress[1] * cs * cs - 2.0 * pt.stress[2] * cs * sn;
            }
            const double srRef = k * (1.0 - b * b / (rr * rr));
            const double stRef = k * (1.0 + b * b / (rr * rr));
            EXPECT_NEAR(sr, srRef, kCylinderStressTol * stRef) << cc.name << " element " << el;
            EXPECT_NEAR(st2, stRef, kCylinderStressTol * stRef) << cc.name << " element " << el;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, Cylinder,
                         ::testing::Values(CylinderCase{"quarter_q8", false, Cells::Quads},
                                           CylinderCase{"quarter_t6", false, Cells::Triangles},
                                           CylinderCase{"axisymmetric_q8", true, Cells::Quads}),
                         kx::testing_support::CaseName{});

// ---------------------------------------------------------------------------------------------
// Cantilever of beam elements with a transverse tip load: exact Timoshenko answers at the nodes.

struct CantileverCase
{
    int elements;
    double angleDeg;
};

std::ostream &operator<<(std::ostream &os, const CantileverCase &c)
{
    return os << c.elements << "Elements_At" << c.angleDeg << "Degrees";
}

class Cantilever : public ::testing::TestWithParam<CantileverCase>
{
};

// The answers are formed in member axes, along (c, s) and across (-s, c), and the global results
// are projected on these, so one set of formulas serves the different angles.
TEST_P(Cantilever, TipDeflectionAndRotationAreExact)
{
    const CantileverCase cc = GetParam();
    const double l = 5.0, e = 2.1e8, inertia = 8.0e-5, area = 0.01, nu = 0.3, as = 0.008;
    const double p = -12.0;
    const double ang = cc.angleDeg * kPi / 180.0, c = std::cos(ang), s = std::sin(ang);
    SolverModel m;
    m.ntype = ntype::PlaneStrain;
    const int nn = cc.elements + 1;
    m.resizeNodes(nn);
    for (int n = 1; n <= nn; ++n) {
        const double x = l * (n - 1) / cc.elements;
        m.coord(1, n) = 3.0 + x * c;
        m.coord(2, n) = -1.0 + x * s;
        m.dof(3, n) = 0;
    }
    // Must follow the loop above, which writes 0 into the rotation code of node 1 as well.
    m.dof(1, 1) = m.dof(2, 1) = m.dof(3, 1) = 1;
    m.resizeElements(cc.elements);
    for (int el = 1; el <= cc.elements; ++el) {
        ElementRecord &rec = m.elements(el);
        rec.word(1) = static_cast<int16_t>(el);
        rec.word(2) = static_cast<int16_t>(el + 1);
        rec.word(8) = 2; // member flag
        rec.word(9) = 1;
        rec.word(10) = etype::Beam;
    }
    m.beams.assign(1);
    // The area has no influence on the expected values, since the load has no component along the
    // member; as is the shear area of the Timoshenko term.
    m.beams(1).values = {e, inertia, area, nu, as};
    StepLoads loads;
    // p acts along (-s, c): at 30 degrees p = -12 gives the components 6 and -10.39.
    loads.nodal.push_back({nn, -s * p, c * p}); // transverse to the member
    LinearResult r;
    const SolverStatus st = solveLinearStep(m, loads, r);
    ASSERT_TRUE(st.ok()) << st.detail;

    const double g = e / (2.0 * (1.0 + nu));
    // Bending gives -1500 / 50400 = -0.02976 and shear -60 / 646154 = -0.000093. The shear part is
    // about 0.3 % of the total, far above the tolerance of 1e-6, so leaving it out would fail.
    const double tip = p * l * l * l / (3.0 * e * inertia) + p * l / (g * as);
    for (int n = 1; n <= nn; ++n) {
        const double x = l * (n - 1) / cc.elements;
        const double w = p * x * x * (3.0 * l - x) / (6.0 * e * inertia) + p * x / (g * as);
        // Slope of the bending part only: in Timoshenko theory the section rotation does not
        // include the shear angle.
        const double th = p * (2.0 * l * x - x * x) / (2.0 * e * inertia);
        const double u = r.displacement(1, n), v = r.displacement(2, n);
        EXPECT_NEAR(c * u + s * v, 0.0, kMemberTol * std::fabs(tip)) << n;
        EXPECT_NEAR(-s * u + c * v, w, kMemberTol * std::fabs(tip)) << n;
        EXPECT_NEAR(r.displacement(3, n), th, kMemberTol * std::fabs(p * l * l / (e * inertia)))
            << n;
    }
    // The clamp carries the load and its moment.
    const std::array<double, 6> &f = r.elements(1).beamEndForces;
    // With end forces taken as K u, the clamped end shows the support reaction: +12 across the
    // member and a moment of 12 * 5 = 60.
    EXPECT_NEAR(-s * f[0] + c * f[1], -p, kMemberTol * std::fabs(p));
    EXPECT_NEAR(f[2], -p * l, kMemberTol * std::fabs(p * l));
}

INSTANTIATE_TEST_SUITE_P(Meshes, Cantilever,
                         ::testing::Values(CantileverCase{1, 0.0}, CantileverCase{8, 0.0},
                                           CantileverCase{8, 30.0}, CantileverCase{3, 90.0}),
                         kx::testing_support::CaseName{});

// ---------------------------------------------------------------------------------------------
// A bar of two bolt elements pulled at its end.

class BoltBar : public ::testing::TestWithParam<double>
{
};

// Two three-node elements share node 3: element 1 takes nodes 1, 2, 3 and element 2 takes 3, 4, 5.
TEST_P(BoltBar, ElongationAndForceAreExact)
{
    const double ang = GetParam() * kPi / 180.0, c = std::cos(ang), s = std::sin(ang);
    const double l = 4.0, e = 2.0e8, rb = 0.0125, p = 50.0;
    SolverModel m;
    m.ntype = ntype::PlaneStrain;
    m.resizeNodes(5);
    for (int n = 1; n <= 5; ++n) {
        m.coord(1, n) = 0.25 * l * (n - 1) * c;
        m.coord(2, n) = 0.25 * l * (n - 1) * s;
        // The bar only carries axial load: hold every node across it.
        m.dof(std::fabs(c) > 0.5 ? 2 : 1, n) = 1;
    }
    m.dof(1, 1) = m.dof(2, 1) = 1;
    m.resizeElements(2);
    for (int el = 1; el <= 2; ++el) {
        for (int k = 1; k <= 3; ++k)
            m.elements(el).word(k) = static_cast<int16_t>(2 * el - 2 + k);
        m.elements(el).word(8) = 2;
        m.elements(el).word(9) = 1;
        m.elements(el).word(10) = etype::Bolt;
    }
    m.bolts.assign(1);
    m.bolts(1).values = {e, rb};
    StepLoads loads;
    loads.nodal.push_back({5, p * c, p * s});
    LinearResult r;
    ASSERT_TRUE(solveLinearStep(m, loads, r).ok());
    // EA = 2e8 * pi * 0.0125 * 0.0125 = 98175, so the pulled end moves 50 * 4 / 98175 = 0.00204
    // and the other nodes follow in proportion to x.
    const double ea = e * kPiF * rb * rb;
    for (int n = 1; n <= 5; ++n) {
        const double x = 0.25 * l * (n - 1);
        const double along = c * r.displacement(1, n) + s * r.displacement(2, n);
        EXPECT_NEAR(along, p * x / ea, kMemberTol * p * l / ea) << n;
    }
    for (int el = 1; el <= 2; ++el)
        for (const BoltPoint &bp : r.elements(el).bolt) {
            EXPECT_NEAR(bp.force, p, kMemberTol * p);
            EXPECT_NEAR(bp.stress, p / (kPiF * rb * rb), kMemberTol * p / (kPiF * rb * rb));
        }
}

// Oblique angles would not fit the supports, which hold the nodes across the bar along global x or
// y.
INSTANTIATE_TEST_SUITE_P(Angles, BoltBar, ::testing::Values(0.0, 90.0),
                         kx::testing_support::CaseName{});

// ---------------------------------------------------------------------------------------------
// A soil column under its own weight between smooth walls on a fixed base (plane strain).

class Column : public ::testing::TestWithParam<Cells>
{
};

TEST_P(Column, GeostaticStress)
{
    const double h = 4.0, gamma = 20.0, nu = 0.3;
    GridMesh g = buildGrid(
        1, 4, [&](double s, double t) { return std::make_pair(s, h * t); }, GetParam(), true, 0.0,
        ntype::PlaneStrain, 1.0e4, nu);
    SolverModel &m = g.model;
    // The unit weight is the only load, as the step loads passed below are empty.
    m.materials(1).v(4) = gamma;
    for (const auto &[ij, n] : g.nodeAt) {
        // With one cell across, doubled index 2 is the right wall. Vertical movement stays free
        // there, hence the zero shear expected below.
        if (ij.first == 0 || ij.first == 2)
            restrain(m, n, 1, 0.0);
        if (ij.second == 0)
            restrain(m, n, 2, 0.0);
    }
    LinearResult r;
    ASSERT_TRUE(solveLinearStep(m, {}, r).ok());
    // Zero lateral strain gives 0.3 / 0.7 = 0.429 in both horizontal directions. At the base the
    // vertical stress is -20 * 4 = -80, compression being negative, and the horizontal ones are
    // -34.3.
    const double k0 = nu / (1.0 - nu);
    for (int el = 1; el <= m.nelem; ++el) {
        const ElementResult &er = r.elements(el);
        for (int ip = 0; ip < er.points; ++ip) {
            const ContinuumPoint &pt = er.continuum[static_cast<std::size_t>(ip)];
            const double syy = -gamma * (h - pt.y);
            EXPECT_NEAR(pt.stress[1], syy, kColumnStressTol * gamma * h);
            EXPECT_NEAR(pt.stress[0], k0 * syy, kColumnStressTol * gamma * h);
            EXPECT_NEAR(pt.stress[2], 0.0, kColumnStressTol * gamma * h);
            EXPECT_NEAR(pt.stress[3], k0 * syy, kColumnStressTol * gamma * h);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, Column, ::testing::Values(Cells::Quads, Cells::Triangles),
                         kx::testing_support::CaseName{});

// ---------------------------------------------------------------------------------------------
// A plane-stress block stretched by a prescribed end displacement (its end elements marked by
// their restrained nodes, as the solver input marks them).
TEST(Stretch, UniformStrainFromPrescribedDisplacement)
{
    const double l = 2.0, e = 100.0, nu = 0.25, delta = 0.01;
    GridMesh g = buildGrid(
        2, 1, [&](double s, double t) { return std::make_pair(l * s, t); }, Cells::Quads, true, 0.0,
        ntype::PlaneStress, e, nu);
    SolverModel &m = g.model;
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.first == 0)
            restrain(m, n, 1, 0.0);
        // Two cells across make index 4 the stretched end. Its three nodes get separate prescribed
        // entries, codes -1 to -3, with the same value delta.
        if (ij.first == 4)
            restrain(m, n, 1, delta);
    }
    // One node held in y is enough: the x supports already stop rotation, and more y supports
    // could hinder the lateral contraction and add stress.
    restrain(m, g.node(0, 0), 2, 0.0);
    LinearResult r;
    ASSERT_TRUE(solveLinearStep(m, {}, r).ok());
    for (int n = 1; n <= m.npoin; ++n) {
        EXPECT_NEAR(r.displacement(1, n), delta * m.coord(1, n) / l, 1e-9 * delta);
        // The strain is 0.01 / 2 = 0.005, so the contraction is 0.25 * 0.005 = 0.00125 per unit of
        // y and the axial stress 100 * 0.005 = 0.5.
        EXPECT_NEAR(r.displacement(2, n), -nu * delta / l * m.coord(2, n), 1e-9 * delta);
    }
    for (int el = 1; el <= m.nelem; ++el)
        for (int ip = 0; ip < 4; ++ip) {
            const auto &sgm = r.elements(el).continuum[static_cast<std::size_t>(ip)].stress;
            EXPECT_NEAR(sgm[0], e * delta / l, 1e-9 * e * delta / l);
            EXPECT_NEAR(sgm[1], 0.0, 1e-9 * e * delta / l);
            EXPECT_NEAR(sgm[2], 0.0, 1e-9 * e * delta / l);
        }
}

// Every freedom prescribed: nothing to solve, the prescribed field and its stresses still apply.
TEST(Stretch, NoFreeFreedomAtAll)
{
    const double e = 100.0, nu = 0.25, delta = 0.01;
    GridMesh g = buildGrid(
        1, 1, [](double s, double t) { return std::make_pair(s, t); }, Cells::Quads, true, 0.0,
        ntype::PlaneStress, e, nu);
    SolverModel &m = g.model;
    for (int n = 1; n <= m.npoin; ++n) {
        // Nodes at x = 0 get the value 0 and so a fixed code, the others a prescribed one; neither
        // kind forms an equation.
        restrain(m, n, 1, delta * m.coord(1, n));
        restrain(m, n, 2, 0.0);
    }
    LinearResult r;
    ASSERT_TRUE(solveLinearStep(m, {}, r).ok());
    EXPECT_EQ(r.neq, 0);
    EXPECT_EQ(r.nad, 0);
    const auto &sgm = r.elements(1).continuum[0].stress;
    // The lateral strain is held at zero, so the stress exceeds E * delta: 100 / 0.9375 * 0.01 =
    // 1.067 along x and a quarter of that, 0.267, along y.
    EXPECT_NEAR(sgm[0], e / (1.0 - nu * nu) * delta, 1e-9 * e * delta);
    EXPECT_NEAR(sgm[1], nu * e / (1.0 - nu * nu) * delta, 1e-9 * e * delta);
}

// ---------------------------------------------------------------------------------------------
// Thermal strain: a free block expands without stress; a fully held block in plane strain
// carries -E eT / (1 - 2 nu).

TEST(Thermal, FreeAndRestrainedBlocks)
{
    const double e = 500.0, nu = 0.2, alpha = 1e-5, dt = 30.0;
    for (bool held : {false, true}) {
        GridMesh g = buildGrid(
            2, 2, [](double s, double t) { return std::make_pair(s, t); }, Cells::Mixed, true, 0.2,
            ntype::PlaneStrain, e, nu);
        SolverModel &m = g.model;
        // Slots 15 and 16 take the expansion coefficient and the temperature rise, a free thermal
        // strain of 1e-5 * 30 = 3e-4.
        m.materials(1).v(15) = alpha;
        m.materials(1).v(16) = dt;
        for (const auto &[ij, n] : g.nodeAt) {
            // The held block is gripped on opposite sides. The free one has its bottom held in y
            // and one corner in x, just enough to stop rigid motion without resisting the
            // expansion.
            if (held ? (ij.first == 0 || ij.first == 4) : (ij.first == 0 && ij.second == 0))
                restrain(m, n, 1, 0.0);
            if (held ? (ij.second == 0 || ij.second == 4) : ij.second == 0)
                restrain(m, n, 2, 0.0);
        }
        LinearResult r;
        ASSERT_TRUE(solveLinearStep(m, {}, r).ok());
        // For the held block this is -500 * 3e-4 / 0.6 = -0.25.
        const double s0 = held ? -e * alpha * dt / (1.0 - 2.0 * nu) : 0.0;
        const double scale = e * alpha * dt;
        for (int el = 1; el <= m.nelem; ++el)
            for (int ip = 0; ip < r.elements(el).points; ++ip) {
                // Component 3 is left out because plane strain holds the out-of-plane direction
                // even when the block is free in its plane.
                const auto &sgm = r.elements(el).continuum[static_cast<std::size_t>(ip)].stress;
                EXPECT_NEAR(sgm[0], s0, kPatchStressTol * scale) << held;
                EXPECT_NEAR(sgm[1], s0, kPatchStressTol * scale) << held;
                EXPECT_NEAR(sgm[2], 0.0, kPatchStressTol * scale) << held;
            }
        if (!held) {
            // Free plane-strain expansion: (1 + nu) alpha dT in-plane.
            const int corner = g.node(4, 4);
            // The corner lies at x = 1, so its displacement equals the strain: 1.2 * 3e-4 =
            // 3.6e-4. The factor 1 + nu comes from the blocked out-of-plane expansion.
            EXPECT_NEAR(r.displacement(1, corner), (1.0 + nu) * alpha * dt, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Failures come back as results the run loop sends, not as numbers.

class CountingProgress : public IterationProgress
{
public:
    int ticks = 0;
    // Number of the call at which tick() answers false. The default does not match, because ticks
    // is already 1 at the first comparison.
    int stopAt = -1;
    bool tick() override { return ++ticks != stopAt; }
};

// The blocks build their own meshes, since solveLinearStep renumbers the restraint codes in place
// and a used model no longer holds its original ones.
TEST(LinearFailures, MechanismInvertedElementAndStop)
{
    auto square = [] {
        return buildGrid(
            1, 1, [](double s, double t) { return std::make_pair(s, t); }, Cells::Quads, true, 0.0,
            ntype::PlaneStrain, 100.0, 0.3);
    };
    {
        GridMesh g = square(); // no supports at all
        LinearResult r;
        const SolverStatus st = solveLinearStep(g.model, {}, r);
        EXPECT_EQ(st.code, err::NoSupport);
        // When factorisation fails, solveLinearStep appends the text of describeEquation, which is
        // expected to name the node.
        EXPECT_NE(st.detail.find("node"), std::string::npos) << st.detail;
    }
    {
        GridMesh g = square(); // held in x only: free to move in y
        for (int n = 1; n <= g.model.npoin; ++n)
            restrain(g.model, n, 1, 0.0);
        LinearResult r;
        EXPECT_EQ(solveLinearStep(g.model, {}, r).code, err::NoSupport);
    }
    {
        GridMesh g = square();
        std::swap(g.model.elements(1).word(2), g.model.elements(1).word(4)); // clockwise
        // Exchanging corners 2 and 4 reverses the walk round the element, so the mid-side nodes
        // must follow: the side from corner 1 to the new corner 2 now has the old word 8 at its
        // middle. Otherwise the element would be distorted as well as inverted.
        std::swap(g.model.elements(1).word(5), g.model.elements(1).word(8));
        std::swap(g.model.elements(1).word(6), g.model.elements(1).word(7));
        for (int n = 1; n <= g.model.npoin; ++n)
            restrain(g.model, n, 1, 0.0);
        LinearResult r;
        const SolverStatus st = solveLinearStep(g.model, {}, r);
        // The supports are the same as in the block above, so this code shows that the inverted
        // element is reported in place of the missing y support; where carries the element number.
        EXPECT_EQ(st.code, err::Unexpected);
        EXPECT_EQ(st.where, 1);
    }
    {
        GridMesh g = square();
        for (int n = 1; n <= g.model.npoin; ++n) {
            restrain(g.model, n, 1, 0.0);
            restrain(g.model, n, 2, 0.0);
        }
        // Releases y at the top mid-side node. With no equation at all, assembly and solution
        // would be skipped and progress would not be called.
        g.model.dof(2, g.node(1, 2)) = 0; // one free freedom
        CountingProgress progress;
        progress.stopAt = 1;
        LinearResult r;
        EXPECT_EQ(solveLinearStep(g.model, {}, r, &progress).code, err::StoppedByController);
    }
    {
        GridMesh g = square();
        g.model.elements(1).word(3) = 99; // node outside the table
        LinearResult r;
        // The square has only 8 nodes. Bad connectivity is caught by model.validate before
        // numbering and thrown as CheckError, unlike the failures above, which come back as a
        // status.
        EXPECT_THROW(solveLinearStep(g.model, {}, r), CheckError);
    }
}

} // namespace
} // namespace kx::solver
