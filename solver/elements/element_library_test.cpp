// Shape functions, integration rules and elasticity matrices reproduce the element conventions.

#include "solver/elements/continuum.h"
#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::solver {
namespace {

constexpr double kShapeTol = 1e-12;
constexpr double kMatrixTol = 1e-12;

// A distorted element of each shape code with straight or gently curved sides.
ElementCoords coordsOf(int code)
{
    // The midside nodes of the quadrilateral and the triangle are exact midpoints, for example
    // (1.05, 0.1) between (0, 0) and (2.1, 0.2). Codes other than 1 and 2 get the infinite
    // element.
    ElementCoords c;
    if (code == 1) {
        c.n = 8;
        const double xy[8][2] = {{0.0, 0.0},  {2.1, 0.2},  {2.3, 1.9},  {-0.1, 1.6},
                                 {1.05, 0.1}, {2.2, 1.05}, {1.1, 1.75}, {-0.05, 0.8}};
        for (int k = 0; k < 8; ++k) {
            c.x(k + 1) = xy[k][0];
            c.y(k + 1) = xy[k][1];
        }
    } else if (code == 2) {
        c.n = 6;
        const double xy[6][2] = {{0.0, 0.0},  {2.0, 0.3},  {0.4, 1.8},
                                 {1.0, 0.15}, {1.2, 1.05}, {0.2, 0.9}};
        for (int k = 0; k < 6; ++k) {
            c.x(k + 1) = xy[k][0];
            c.y(k + 1) = xy[k][1];
        }
    } else {
        c.n = 5;
        const double xy[5][2] = {{1.0, 0.0}, {1.0, 1.0}, {1.0, 2.0}, {2.0, 0.0}, {2.0, 2.0}};
        for (int k = 0; k < 5; ++k) {
            c.x(k + 1) = xy[k][0];
            c.y(k + 1) = xy[k][1];
        }
    }
    return c;
}

class ShapeCode : public ::testing::TestWithParam<int>
{
};

// Partition of unity, and global derivatives that see a linear field exactly.
TEST_P(ShapeCode, ReproducesConstantAndLinearFields)
{
    // Feeds the nodal values of a constant and a linear field through the table: the values must
    // sum to 1, the derivatives to 0, and the linear field must give back its own gradient at each
    // point.
    const int code = GetParam();
    const ElementCoords c = coordsOf(code);
    const double pts[4][2] = {{-0.3, 0.2}, {0.1, -0.7}, {0.25, 0.25}, {-0.8, 0.6}};
    for (const auto &p : pts) {
        double xi = p[0], eta = p[1];
        if (code == 2) { // area coordinates inside the triangle
            // Maps the square's points to xi < 0.6 and eta < 0.4, so xi + eta stays below 1. The
            // first point (-0.3, 0.2) becomes (0.21, 0.24).
            xi = 0.5 * (xi + 1.0) * 0.6;
            eta = 0.5 * (eta + 1.0) * 0.4;
        }
        ShapeTable s;
        double det = 0.0;
        SHAPEF(code, c.n, xi, eta, c, det, s);
        EXPECT_GT(det, 0.0);
        double sum = 0.0, dx = 0.0, dy = 0.0, fx = 0.0, fy = 0.0;
        for (int k = 1; k <= c.n; ++k) {
            sum += s(3, k);
            dx += s(1, k);
            dy += s(2, k);
            // The gradient of this field is (3, -2), the values expected of fx and fy; the
            // constant 1 drops out only if the derivatives sum to zero.
            const double f = 3.0 * c.x(k) - 2.0 * c.y(k) + 1.0;
            fx += s(1, k) * f;
            fy += s(2, k) * f;
        }
        EXPECT_NEAR(sum, 1.0, kShapeTol);
        EXPECT_NEAR(dx, 0.0, kShapeTol);
        EXPECT_NEAR(dy, 0.0, kShapeTol);
        EXPECT_NEAR(fx, 3.0, kShapeTol);
        EXPECT_NEAR(fy, -2.0, kShapeTol);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(AllCodes, ShapeCode, ::testing::Values(1, 2, 3),
                         kx::testing_support::CaseName{});

// The local square has side 2 and the element side 1, so each direction scales by 1/2 and det is
// 0.25 everywhere. With four unit weights the area comes to 1.
TEST(ElementLibrary, UnitSquareQuadHasQuarterDeterminant)
{
    ElementCoords c;
    c.n = 8;
    const double xy[8][2] = {{0, 0},   {1, 0},   {1, 1},   {0, 1},
                             {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    for (int k = 0; k < 8; ++k) {
        c.x(k + 1) = xy[k][0];
        c.y(k + 1) = xy[k][1];
    }
    GaussRule rule;
    GAUSPT(1, rule);
    ASSERT_EQ(rule.count, 4);
    for (int ip = 0; ip < 4; ++ip) {
        ShapeTable s;
        double det = 0.0;
        SHAPEF(1, 8, rule.xi[ip], rule.eta[ip], c, det, s);
        EXPECT_NEAR(det, 0.25, kShapeTol);
    }
}

TEST(ElementLibrary, RulesKeepTheirSinglePrecisionConstantsAndOrder)
{
    GaussRule tri;
    GAUSPT(2, tri);
    ASSERT_EQ(tri.count, 3);
    // Exact comparison on purpose: the weight is 1/6 rounded to 4 bytes and then widened, so a
    // double 1/6 would fail here.
    EXPECT_EQ(tri.weight[0] + tri.weight[1] + tri.weight[2], 3.0 * 0.1666666716337204);
    EXPECT_DOUBLE_EQ(tri.xi[1], 0.0);
    EXPECT_DOUBLE_EQ(tri.eta[2], 0.0);

    GaussRule quad;
    // The infinite element shares the 2 x 2 rule of the quadrilateral.
    GAUSPT(3, quad);
    ASSERT_EQ(quad.count, 4);
    EXPECT_EQ(quad.xi[0], -0.5773502588272095);
    EXPECT_EQ(quad.eta[1], 0.5773502588272095); // order (-g,-g), (-g,g), (g,-g), (g,g)
    EXPECT_EQ(quad.xi[2], 0.5773502588272095);

    GaussRule line;
    GAUSPT(4, line);
    EXPECT_EQ(line.count, 2);
    // Twice the 4-byte 3.141593, which differs from 2 pi in the seventh significant digit;
    // substituting the exact value would change the axisymmetric volume factors.
    EXPECT_EQ(kTwoPiF, 6.283185958862305);
}

TEST(ElementLibrary, ShapeCodeFourIsRefused)
{
    // The coordinates and the node count of 8 are valid, so only the shape code can trigger the
    // error.
    ElementCoords c = coordsOf(1);
    ShapeTable s;
    double det = 0.0;
    EXPECT_THROW(SHAPEF(4, 8, 0.0, 0.0, c, det, s), CheckError);
}

TEST(ElementLibrary, HoopRowOnlyInAxisymmetry)
{
    const ElementCoords c = coordsOf(1);
    ShapeTable s;
    double det = 0.0;
    SHAPEF(1, 8, 0.1, 0.2, c, det, s);
    BMatrix plane, axi;
    // The radius 7 must have no effect in plane strain, while radius 2 must halve the shape values
    // in the axisymmetric hoop row.
    GPCOOR(ntype::PlaneStrain, 8, plane, s, 7.0);
    GPCOOR(ntype::Axisymmetric, 8, axi, s, 2.0);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(plane(4, 2 * k - 1), 0.0);
        EXPECT_NEAR(axi(4, 2 * k - 1), s(3, k) / 2.0, kShapeTol);
        EXPECT_EQ(axi(4, 2 * k), 0.0);
        EXPECT_EQ(plane(3, 2 * k - 1), s(2, k));
        EXPECT_EQ(plane(3, 2 * k), s(1, k));
    }
}

// Expected entries of D; d11 also stands for d22, and d12 for the coupling of yy with zz.
struct DCase
{
    int ntype;
    double d11, d12, d33, d44;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream &operator<<(std::ostream &os, const DCase &c)
{
    return os << "Ntype" << c.ntype;
}

class Elasticity : public ::testing::TestWithParam<DCase>
{
};

// With E = 1 and nu = 0.25, plane strain has the factor 1 / (1.25 x 0.5) = 1.6, giving d11 = 1.6 x
// 0.75 = 1.2 and d12 = 1.6 x 0.25 = 0.4. Plane stress divides by 1 - nu^2 = 0.9375. The shear term
// is 1 / 2.5 = 0.4 in each case.
TEST_P(Elasticity, MatchesClosedForm)
{
    const DCase c = GetParam();
    Matrix4 d;
    DMATEL(1.0, 0.25, d, c.ntype);
    EXPECT_NEAR(d(1, 1), c.d11, kMatrixTol);
    EXPECT_NEAR(d(2, 2), c.d11, kMatrixTol);
    EXPECT_NEAR(d(1, 2), c.d12, kMatrixTol);
    // The zz column is expected to be filled in the plane types too, although their stiffness sums
    // use three components.
    EXPECT_NEAR(d(2, 4), c.d12, kMatrixTol);
    EXPECT_NEAR(d(3, 3), c.d33, kMatrixTol);
    EXPECT_NEAR(d(4, 4), c.d44, kMatrixTol);
    EXPECT_EQ(d(1, 3), 0.0);
    EXPECT_EQ(d(3, 4), 0.0);
}

// E = 1, nu = 0.25.
INSTANTIATE_TEST_SUITE_P(Types, Elasticity,
                         ::testing::Values(DCase{ntype::PlaneStrain, 1.2, 0.4, 0.4, 1.2},
                                           DCase{ntype::PlaneStress, 1.0 / 0.9375, 0.25 / 0.9375,
                                                 0.4, 1.0 / 0.9375},
                                           DCase{ntype::Axisymmetric, 1.2, 0.4, 0.4, 1.2}),
                         kx::testing_support::CaseName{});

TEST(ModulusModels, FailedPointAndZeroStressCases)
{
    MaterialRecord m;
    m.v(1) = 100.0;
    m.v(2) = 0.3;
    m.v(5) = 1.0;
    m.v(6) = 30.0;
    m.v(11) = 10.0;
    m.v(12) = 0.45;
    double e = 0.0, nu = 0.0;
    // Option 2 beyond the strength: exactly the final values.
    EMODNL(2, m, 1.0 / std::tan(30.0 * 0.01745329424738884), 0.5, {5.0, -5.0, 0.0, 0.0}, e, nu);
    // The stress circle has radius 5 about a mean of 0, against a strength of 1.732 x 0.5 = 0.866,
    // so the point is far past failure and takes values 11 and 12 unchanged.
    EXPECT_EQ(e, 10.0);
    EXPECT_EQ(nu, 0.45);

    // Option 3 at zero stress: Et = K pa, shear modulus kept.
    MaterialRecord h;
    h.v(1) = 500.0; // unloading-reloading number
    h.v(2) = 0.3;
    h.v(5) = 10.0;
    h.v(6) = 30.0;
    h.v(11) = 0.9;
    h.v(12) = 300.0;
    h.v(13) = 0.5;
    h.v(14) = -100.0; // absolute value used
    Matrix4 d;
    double largest = 0.0;
    EMODN2(h, {0.0, 0.0, 0.0, 0.0}, d, largest, ntype::PlaneStrain);
    // A power law on zero confinement would give zero stiffness, so this case has its own value:
    // Et = 30000 and a shear modulus of 30000 / 2.6, about 11538.
    const double et = 300.0 * 100.0;
    EXPECT_NEAR(d(3, 3), et / (2.0 * 1.3), 1e-9 * et);

    // Unloading below the largest level recorded uses value 1.
    largest = 0.9;
    EMODN2(h, {-50.0, -100.0, 0.0, 0.0}, d, largest, ntype::PlaneStrain);
    // Tension is positive, so the confining stress is 50, the smaller compression. Et is 50000 x
    // 0.7071, about 35355, built on value 1 (500) instead of value 12 (300).
    const double etUnload = 500.0 * 100.0 * std::pow(50.0 / 100.0, 0.5);
    EXPECT_NEAR(d(3, 3), etUnload / (2.0 * 1.3), 1e-9 * etUnload);
    // The recorded level only ever grows, so unloading must leave it alone.
    EXPECT_EQ(largest, 0.9);

    // Tension beyond the strength counts as failed: no shear stiffness, nothing infinite.
    largest = 0.0;
    EMODN2(h, {200.0, 100.0, 0.0, 0.0}, d, largest, ntype::PlaneStrain);
    EXPECT_EQ(d(3, 3), 0.0);
    EXPECT_TRUE(std::isfinite(d(1, 1)));
    // The level recorded for a failed point is exactly 1, even when the stress lies well beyond
    // the strength.
    EXPECT_EQ(largest, 1.0);
}

} // namespace
} // namespace kx::solver
