// A stress point driven past yield ends on the yield surface of its criterion with a finite,
// bounded number of sub-increments; unloading, plane stress, step-start conversions and the
// overstress limit behave as the run loop relies on.

#include "solver/material/stress_point.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::solver {
namespace {

constexpr double kSurfaceTol = 1e-9; // |F - k| relative to k after a return
constexpr double kConvertTol = 1e-9;

// Sets the peak strength only. The -1 makes pointMaterial copy c into the residual cohesion.
// Entries 8, 9 and 10 keep the record's defaults, so a test that needs other values must set them
// before it calls pointMaterial.
MaterialRecord material(double e, double nu, double c, double phi)
{
    MaterialRecord m;
    m.v(1) = e;
    m.v(2) = nu;
    m.v(5) = c;
    m.v(6) = phi;
    m.v(7) = -1.0; // residual cohesion: the peak value
    return m;
}

// Uses the criterion and angle of m, so the result can be compared with m.k directly. It goes
// through the same STRINV as the update, so these tests check the return and not the formula of F.
double effective(const PointMaterial &m, const Stress4 &s)
{
    StressInvariants inv;
    STRINV(s, m.criterion, m.angle, inv);
    return inv.f;
}

// A path from start to start + change. The start has to lie strictly inside the surface and the
// end outside it, since the test asserts the first and expects the point to yield.
struct ReturnCase
{
    const char *name;
    int crit;
    int ntype;
    double c;
    double phi;
    Stress4 start;
    Stress4 change;
};

class ReturnToSurface : public ::testing::TestWithParam<ReturnCase>
{
};

TEST_P(ReturnToSurface, EndsOnTheSurfaceAndReportsTheCorrection)
{
    const ReturnCase &rc = GetParam();
    MaterialRecord mat = material(1.0e4, 0.3, rc.c, rc.phi);
    mat.v(9) = 1e6; // no tension cut-off in the way
    const PointMaterial m = pointMaterial(mat, rc.crit, rc.ntype, pstate::Elastic);
    PointState p;
    p.stress = rc.start;
    // Without cohesion m.k is 0 and only the pressure puts the start inside: at 30 degrees F = 0.5
    // * -10 = -5.
    ASSERT_LT(effective(m, p.stress), m.k);
    Stress4 corr{};
    PointUpdate info;
    ASSERT_TRUE(updatePoint(m, p, rc.change, false, corr, &info).ok());
    EXPECT_EQ(p.state, pstate::Yielding);
    EXPECT_GT(info.nsub, 0);
    EXPECT_LE(info.nsub, 10000);
    // Relative to k, but with k taken as at least 1, because the cohesionless cases have k = 0 and
    // would otherwise get no tolerance.
    EXPECT_NEAR(effective(m, p.stress), m.k, kSurfaceTol * std::max(m.k, 1.0));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(corr[i], p.stress[i] - (rc.start[i] + rc.change[i]), 1e-9);
    if (rc.ntype == ntype::PlaneStress) {
        // Exact comparison works because the corrector assigns 0 to zz instead of computing it.
        EXPECT_EQ(p.stress[3], 0.0);
    }
}

using kx::testing_support::operator<<;
// Frictionless cases start from zero stress. Frictional ones start at a uniform pressure of 10,
// because without cohesion zero stress is the apex, where F = k and the start check fails. In
// VonMisesPlaneStrain the zz change is 0.3 * (12 + 0) = 3.6, the elastic plane-strain value for nu
// = 0.3. VonMisesPlaneStress reaches a trial F of sqrt(225 + 4 - 30 + 3) = 14.2 against k = 10.
INSTANTIATE_TEST_SUITE_P(AllCriteria, ReturnToSurface,
                         ::testing::Values(ReturnCase{"TrescaPlaneStrain",
                                                      criterion::Tresca,
                                                      ntype::PlaneStrain,
                                                      10.0,
                                                      0.0,
                                                      {},
                                                      {3.0, -9.0, 4.0, -1.0}},
                                           ReturnCase{"VonMisesPlaneStrain",
                                                      criterion::VonMises,
                                                      ntype::PlaneStrain,
                                                      10.0,
                                                      0.0,
                                                      {},
                                                      {12.0, 0.0, 3.0, 3.6}},
                                           ReturnCase{"VonMisesPlaneStress",
                                                      criterion::VonMises,
                                                      ntype::PlaneStress,
                                                      10.0,
                                                      0.0,
                                                      {},
                                                      {15.0, 2.0, 1.0, 0.0}},
                                           ReturnCase{"MohrCoulomb",
                                                      criterion::MohrCoulomb,
                                                      ntype::PlaneStrain,
                                                      5.0,
                                                      30.0,
                                                      {-10.0, -10.0, 0.0, -10.0},
                                                      {4.0, -40.0, 3.0, -10.8}},
                                           ReturnCase{"MohrCoulombWithoutCohesion",
                                                      criterion::MohrCoulomb,
                                                      ntype::PlaneStrain,
                                                      0.0,
                                                      30.0,
                                                      {-10.0, -10.0, 0.0, -10.0},
                                                      {1.0, -40.0, 0.0, -11.7}},
                                           ReturnCase{"MohrCoulombAlmostWithoutCohesion",
                                                      criterion::MohrCoulomb,
                                                      ntype::PlaneStrain,
                                                      0.001,
                                                      35.0,
                                                      {-10.0, -10.0, 0.0, -10.0},
                                                      {0.0, -60.0, 5.0, -18.0}},
                                           ReturnCase{"DruckerPragerPlaneStrain",
                                                      criterion::DruckerPrager,
                                                      ntype::PlaneStrain,
                                                      5.0,
                                                      20.0,
                                                      {-10.0, -10.0, 0.0, -10.0},
                                                      {4.0, -30.0, 2.0, -7.8}},
                                           ReturnCase{"DruckerPragerAxisymmetricWithoutCohesion",
                                                      criterion::DruckerPrager,
                                                      ntype::Axisymmetric,
                                                      0.0,
                                                      25.0,
                                                      {-10.0, -10.0, 0.0, -10.0},
                                                      {0.0, -25.0, 0.0, 5.0}}),
                         kx::testing_support::CaseName{});

// The plastic fraction starts the correction where the path meets the surface.
TEST(StressPoint, FractionIsThePartOfTheChangeBeyondTheSurface)
{
    MaterialRecord mat = material(1.0e4, 0.3, 10.0, 0.0);
    const PointMaterial m = pointMaterial(mat, criterion::VonMises, ntype::PlaneStrain, 0);
    // The point must not be Yielding here, or the whole change would count as plastic and the
    // fraction would be 1.
    PointState p;
    Stress4 corr{};
    PointUpdate info;
    // Pure shear t: F = sqrt3 t; a change of t = 2 x 10/sqrt3 crosses the surface half way.
    ASSERT_TRUE(updatePoint(m, p, {0.0, 0.0, 20.0 / kSqrt3F, 0.0}, false, corr, &info).ok());
    // Trial F = 20 against k = 10 is an overstress of 10, and the old one is -10: 10 / (10 + 10) =
    // 0.5.
    EXPECT_NEAR(info.fraction, 0.5, 1e-12);
}

TEST(StressPoint, YieldingPointThatUnloadsBecomesStateTwoAndStaysElastic)
{
    MaterialRecord mat = material(1.0e4, 0.3, 10.0, 0.0);
    const PointMaterial m = pointMaterial(mat, criterion::VonMises, ntype::PlaneStrain, 1);
    PointState p;
    p.state = pstate::Yielding;
    // Starts on the surface at F = 10; the change of -1 lowers F by sqrt(3) to about 8.27, which
    // is inside.
    p.stress = {0.0, 0.0, 10.0 / kSqrt3F, 0.0};
    Stress4 corr{};
    ASSERT_TRUE(updatePoint(m, p, {0.0, 0.0, -1.0, 0.0}, false, corr).ok());
    EXPECT_EQ(p.state, pstate::Unloaded);
    // Exact equality holds because an elastic result is a copy of the trial.
    EXPECT_EQ(corr, (Stress4{}));
    EXPECT_NEAR(p.stress[2], 10.0 / kSqrt3F - 1.0, 1e-12);
}

// The overstress limit: a trial 1000 times the strength above the surface needs 10001
// sub-increments and ends the run with 137; 999.8 times needs 9999 and is corrected.
TEST(StressPoint, OverstressBeyondTenThousandSubIncrementsIsNotConverged)
{
    MaterialRecord mat = material(1.0e4, 0.3, 1.0, 0.0);
    const PointMaterial m = pointMaterial(mat, criterion::VonMises, ntype::PlaneStrain, 0);
    const auto shear = [](double f) { return Stress4{0.0, 0.0, f / kSqrt3F, 0.0}; };
    PointState p;
    p.state = pstate::Yielding;
    // Starting at F = k = 1 makes the overstress equal to the F of the added shear.
    p.stress = shear(1.0);
    Stress4 corr{};
    // Trial F = 1001 gives 10 * 1000 / 1 + 1 = 10001, above the default maxSub of 10000, and
    // failAbove is set by default.
    EXPECT_EQ(updatePoint(m, p, shear(1000.0), false, corr).code, err::NotConverged);

    PointState q;
    q.state = pstate::Yielding;
    q.stress = shear(1.0);
    PointUpdate info;
    ASSERT_TRUE(updatePoint(m, q, shear(999.8), false, corr, &info).ok());
    // Trial F = 1000.8 gives 10 * 999.8 / 1 + 1 = 9999, just within the limit.
    EXPECT_EQ(info.nsub, 9999);
    EXPECT_NEAR(effective(m, q.stress), 1.0, kSurfaceTol);
}

// No cohesion, or the tiny cohesion that the material check recommends, still gives a finite
// count that follows the friction strength at the point's pressure.
TEST(StressPoint, CohesionlessMaterialGetsAFiniteMeaningfulCount)
{
    for (double c : {0.0, 0.001}) {
        MaterialRecord mat = material(1.0e4, 0.3, c, 30.0);
        const PointMaterial m = pointMaterial(mat, criterion::MohrCoulomb, ntype::PlaneStrain, 0);
        // The larger compression, 100, at slope 0.5 gives a reference of about 50, so the count is
        // about 10 * 5 / 50 + 1 = 2 before rounding down. Measured against the cohesion alone it
        // would be far larger.
        const double n = subIncrementCount(m, 5.0, 10.0, -100.0, -90.0);
        EXPECT_TRUE(std::isfinite(n));
        EXPECT_GE(n, 1.0);
        EXPECT_LE(n, 10.0);
        // A point with no pressure at all still gets a bounded count.
        const double apex = subIncrementCount(m, 5.0, 5.0, 0.0, 0.0);
        // Without pressure the reference is the floor of 1 percent of the trial, 0.05, so the
        // count is about 10 * 5 / 0.05 + 1 = 1001.
        EXPECT_TRUE(std::isfinite(apex));
        EXPECT_LE(apex, 1001.0);
    }
}

// The editor's defaults for a new Mohr-Coulomb material (residual cohesion 0, residual angle
// 0.12 degrees): a yielded point has a zero residual strength and must still be corrected.
TEST(StressPoint, EditorDefaultMohrCoulombMaterialIsCorrected)
{
    MaterialRecord mat = material(2000.0, 0.3, 5.0, 40.0);
    // pointMaterial has to keep this 0 as a real value; only a negative entry would bring back the
    // peak cohesion of 5.
    mat.v(7) = 0.0;
    mat.v(8) = 0.12;
    const PointMaterial m = pointMaterial(mat, criterion::MohrCoulomb, ntype::PlaneStrain, 1);
    EXPECT_EQ(m.k, 0.0);
    PointState p;
    p.state = pstate::Yielding;
    p.stress = {-10.0, -10.0, 0.0, -10.0};
    Stress4 corr{};
    ASSERT_TRUE(updatePoint(m, p, {0.0, -20.0, 2.0, -6.0}, false, corr).ok());
    // With k = 0 only friction carries a deviator: the trial mean of -18.7 times sin(0.12 degrees)
    // allows about 0.04. The check is one-sided because a negative F lies inside the surface.
    EXPECT_LE(effective(m, p.stress), 1e-9);
    EXPECT_LT(p.stress[0] + p.stress[1], 0.0); // the pressure is kept, not collapsed to zero
}

TEST(StressPoint, FinalPassKeepsTheTrialExceptForTheTensionCutOff)
{
    MaterialRecord mat = material(1.0e4, 0.3, 1.0, 30.0);
    const PointMaterial m = pointMaterial(mat, criterion::MohrCoulomb, ntype::PlaneStrain, 0);
    PointState p;
    Stress4 corr{};
    // This trial lies outside the surface and would be corrected on a normal pass. It has no
    // tension, so the cut-off leaves it alone too.
    ASSERT_TRUE(updatePoint(m, p, {-1.0, -50.0, 0.0, -15.0}, true, corr).ok());
    EXPECT_EQ(p.stress, (Stress4{-1.0, -50.0, 0.0, -15.0}));
    PointState q;
    // Without shear, xx = 3 and yy = 2 are the in-plane principal stresses; both are tensile,
    // hence CutBoth.
    ASSERT_TRUE(updatePoint(m, q, {3.0, 2.0, 0.0, 1.0}, true, corr).ok());
    EXPECT_EQ(q.state, pstate::CutBoth);
    EXPECT_EQ(q.stress[0], 0.0);
    // The correction includes the cut-off, 0 - 3 = -3, although the yield return was skipped.
    EXPECT_EQ(corr[0], -3.0);
}

TEST(StressPoint, ElasticConversionToNewConstants)
{
    const Stress4 s = {-4.0, -10.0, 2.0, -4.2};
    Stress4 d{};
    // With unchanged constants the old compliance and the new stiffness are inverses, so the
    // stress comes back and d is zero.
    DMATX(3, ntype::PlaneStrain, d, s, 100.0, 100.0, 0.3, 0.3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], 0.0, kConvertTol);
    // At equal nu the stress scales with E: s' = 2s, so d = s - 2s = -s.
    DMATX(3, ntype::PlaneStrain, d, s, 100.0, 200.0, 0.3, 0.3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], -s[i], kConvertTol);
    // zz of the converted stress is nu' (s'xx + s'yy).
    DMATX(3, ntype::PlaneStrain, d, s, 100.0, 150.0, 0.3, 0.2);
    const double sxx = s[0] - d[0], syy = s[1] - d[1];
    EXPECT_NEAR(s[3] - d[3], 0.2 * (sxx + syy), kConvertTol);
    // The axisymmetric case converts all four components; three times E gives s' = 3s and d = -2s,
    // zz included.
    DMATX(4, ntype::Axisymmetric, d, s, 100.0, 300.0, 0.25, 0.25);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(d[i], -2.0 * s[i], kConvertTol);
}

TEST(StressPoint, StoredStressFarOutsideANewSurfaceReturnsWithoutError)
{
    MaterialRecord mat = material(1.0e4, 0.3, 1.0, 0.0);
    const PointMaterial m = pointMaterial(mat, criterion::VonMises, ntype::PlaneStrain, 0);
    PointState p;
    p.stress = {-10.0, -10.0, 60.0 / kSqrt3F, -10.0}; // 59 times the strength beyond it
    // F = 60 and k = 1 give an overstress of 59 and a count of about 591, which is cut to 500
    // instead of raising an error.
    ASSERT_TRUE(returnStoredStress(m, p).ok());
    EXPECT_EQ(p.state, pstate::Yielding);
    EXPECT_NEAR(effective(m, p.stress), 1.0, 1e-9);
    // Von Mises has no friction slope, so the return shrinks only the deviator and the mean of -10
    // survives.
    EXPECT_NEAR((p.stress[0] + p.stress[1] + p.stress[3]) / 3.0, -10.0, 1e-9);
    PointState q;
    q.state = pstate::Yielding;
    // F = 0.1 * sqrt(3) = 0.17 is inside the surface. The Yielding state set above matters, since
    // an elastic point inside would keep its state.
    q.stress = {0.0, 0.0, 0.1, 0.0};
    ASSERT_TRUE(returnStoredStress(m, q).ok());
    EXPECT_EQ(q.state, pstate::Unloaded);
}

} // namespace
} // namespace kx::solver
