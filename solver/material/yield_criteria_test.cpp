// The effective stress of each criterion and its flow vector agree with each other and with
// closed-form values; the corrector terms and the tension cut-off keep their invariants.

#include "solver/material/yield_criteria.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::solver {
namespace {

constexpr double kInvariantTol = 1e-12; // closed-form invariants, relative
constexpr double kGradientTol = 1e-6;   // flow vector against central differences, absolute
constexpr double kFdStep = 1e-6;
// At the corners (theta = +-30 degrees) the 4-byte root of 3 shifts sin 3 theta off 1 by ~1e-7,
// which moves theta by a few thousandths of a degree.
constexpr double kCornerTol = 1e-4;

double effective(const Stress4 &s, int crit, double angle)
{
    StressInvariants inv;
    STRINV(s, crit, angle, inv);
    return inv.f;
}

TEST(YieldCriteria, PureShearAndHydrostaticStatesHaveClosedFormInvariants)
{
    const double t = 3.0;
    StressInvariants inv;
    STRINV({0.0, 0.0, t, 0.0}, criterion::Tresca, 0.0, inv);
    EXPECT_NEAR(inv.j2, t * t, kInvariantTol);
    EXPECT_NEAR(inv.theta, 0.0, kInvariantTol);
    EXPECT_NEAR(inv.f, 2.0 * t, kInvariantTol);
    STRINV({0.0, 0.0, t, 0.0}, criterion::VonMises, 0.0, inv);
    EXPECT_NEAR(inv.f, kSqrt3F * t, kInvariantTol);

    const double p = -5.0;
    STRINV({p, p, 0.0, p}, criterion::MohrCoulomb, 30.0, inv);
    EXPECT_EQ(inv.root, 0.0);
    EXPECT_NEAR(inv.f, p * std::sin(30.0 * kDegInvariant), kInvariantTol);
    STRINV({p, p, 0.0, p}, criterion::VonMises, 30.0, inv);
    EXPECT_EQ(inv.f, 0.0);

    // Uniaxial tension: von Mises gives the stress itself, Tresca too (theta = 30 degrees).
    STRINV({7.0, 0.0, 0.0, 0.0}, criterion::VonMises, 0.0, inv);
    EXPECT_NEAR(inv.f, 7.0, 7.0 * kCornerTol);
    STRINV({7.0, 0.0, 0.0, 0.0}, criterion::Tresca, 0.0, inv);
    EXPECT_NEAR(inv.f, 7.0, 7.0 * kCornerTol);
}

// Mohr-Coulomb in terms of principal stresses: (s1 - s3)/2 = c cos phi - (s1 + s3)/2 sin phi.
TEST(YieldCriteria, MohrCoulombMatchesThePrincipalStressForm)
{
    const double phi = 30.0;
    const double sphi = std::sin(phi * kDegInvariant);
    const Stress4 cases[] = {
        {-10.0, -30.0, 4.0, -20.0}, {-1.0, -50.0, 0.0, -5.0}, {2.0, -3.0, 1.0, -1.0}};
    for (const Stress4 &s : cases) {
        const double c = (s[0] + s[1]) / 2.0, h = (s[0] - s[1]) / 2.0;
        const double r = std::sqrt(h * h + s[2] * s[2]);
        const double s1 = std::max(c + r, s[3]);
        const double s3 = std::min(c - r, s[3]);
        const double expected = (s1 - s3) / 2.0 + (s1 + s3) / 2.0 * sphi;
        EXPECT_NEAR(effective(s, criterion::MohrCoulomb, phi), expected, 1e-6 * std::fabs(s3));
    }
}

struct GradientCase
{
    const char *name;
    int crit;
    double angle;
    Stress4 s;
};

class FlowVector : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(FlowVector, IsTheGradientOfTheEffectiveStress)
{
    const GradientCase &g = GetParam();
    StressInvariants inv;
    STRINV(g.s, g.crit, g.angle, inv);
    Stress4 a{};
    YLDGRD(a, inv, g.crit, g.angle);
    for (std::size_t i = 0; i < 4; ++i) {
        Stress4 up = g.s, down = g.s;
        up[i] += kFdStep;
        down[i] -= kFdStep;
        const double fd =
            (effective(up, g.crit, g.angle) - effective(down, g.crit, g.angle)) / (2 * kFdStep);
        EXPECT_NEAR(a[i], fd, kGradientTol) << "component " << i;
    }
}

// Stresses away from the corners (|theta| well below 29 degrees).
using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    AllCriteria, FlowVector,
    ::testing::Values(
        GradientCase{"TrescaCompression", criterion::Tresca, 0.0, {-3.0, -8.0, 1.5, -5.0}},
        GradientCase{"TrescaMixedSigns", criterion::Tresca, 0.0, {2.0, -1.0, 0.7, 0.3}},
        GradientCase{"VonMisesCompression", criterion::VonMises, 0.0, {-3.0, -8.0, 1.5, -4.0}},
        GradientCase{"VonMisesTension", criterion::VonMises, 0.0, {5.0, 1.0, -2.0, 0.0}},
        GradientCase{
            "MohrCoulombThirtyDegrees", criterion::MohrCoulomb, 30.0, {-3.0, -8.0, 1.5, -5.0}},
        GradientCase{
            "MohrCoulombTwentyDegrees", criterion::MohrCoulomb, 20.0, {-10.0, -4.0, -2.0, -6.5}},
        GradientCase{
            "DruckerPragerThirtyDegrees", criterion::DruckerPrager, 30.0, {-3.0, -8.0, 1.5, -4.0}},
        GradientCase{"DruckerPragerTenDegreesMixedSigns",
                     criterion::DruckerPrager,
                     10.0,
                     {1.0, -2.0, 0.5, 3.0}}),
    kx::testing_support::CaseName{});

TEST(YieldCriteria, MohrCoulombUsesTheCornerFormulaFromTwentyNinePointNineDegrees)
{
    // zz as the intermediate stress set to reach theta = 30 degrees exactly: s = (-1, -1, 0, -4)
    // has two equal principal values.
    const double phi = 30.0;
    const double c1 = std::sin(phi * kDegGradient) / 3.0;
    StressInvariants inv;
    STRINV({-1.0, -1.0, 0.0, -4.0}, criterion::MohrCoulomb, phi, inv);
    ASSERT_NEAR(std::fabs(inv.theta) / kDegGradient, 30.0, 100 * kCornerTol);
    Stress4 a{};
    YLDGRD(a, inv, criterion::MohrCoulomb, phi);
    const double sg = inv.theta > 0.0 ? -1.0 : 1.0;
    const double c2 = (kSqrt3F + sg * c1 * kSqrt3F) / 2.0;
    for (std::size_t i : {0u, 1u, 3u})
        EXPECT_NEAR(a[i], c1 + c2 * inv.dev[i] / (2.0 * inv.root), 1e-12);
}

TEST(YieldCriteria, ApexHasTheMeanStressDirectionWhateverCameBefore)
{
    for (int crit : {criterion::MohrCoulomb, criterion::DruckerPrager}) {
        StressInvariants inv;
        STRINV({2.0, 2.0, 0.0, 2.0}, crit, 30.0, inv);
        Stress4 a = {9.0, -9.0, 9.0, 9.0}; // stale values of an earlier point
        YLDGRD(a, inv, crit, 30.0);
        EXPECT_GT(a[0], 0.0);
        EXPECT_EQ(a[0], a[1]);
        EXPECT_EQ(a[0], a[3]);
        EXPECT_EQ(a[2], 0.0);
    }
    StressInvariants inv;
    STRINV({2.0, 2.0, 0.0, 2.0}, criterion::VonMises, 0.0, inv);
    Stress4 a = {9.0, 9.0, 9.0, 9.0};
    YLDGRD(a, inv, criterion::VonMises, 0.0);
    EXPECT_EQ(a, (Stress4{0.0, 0.0, 0.0, 0.0}));
}

TEST(YieldCriteria, CorrectorTermsFollowElasticityAndKeepPlaneStressOutOfPlaneFree)
{
    const Stress4 a = {0.3, -0.2, 0.5, 0.1};
    const double e = 1000.0, nu = 0.3, h = 10.0;
    for (int type : {ntype::PlaneStrain, ntype::PlaneStress, ntype::Axisymmetric}) {
        double beta = 0.0;
        Stress4 da{};
        ASSERT_TRUE(PLSCOR(a, beta, da, type, e, nu, h).ok());
        double denom = h;
        for (std::size_t i = 0; i < 4; ++i)
            denom += a[i] * da[i];
        EXPECT_NEAR(beta, 1.0 / denom, 1e-15);
        if (type == ntype::PlaneStress) {
            EXPECT_EQ(da[3], 0.0);
            EXPECT_NEAR(da[0], e / (1 - nu * nu) * (a[0] + nu * a[1]), 1e-9);
        } else {
            const double lam = e * nu / ((1 + nu) * (1 - 2 * nu));
            EXPECT_NEAR(da[3], lam * (a[0] + a[1] + a[3]) + e / (1 + nu) * a[3], 1e-9);
        }
    }
    double beta = 0.0;
    Stress4 da{};
    EXPECT_EQ(PLSCOR(a, beta, da, ntype::PlaneStrain, 0.0, nu, h).code, err::Unexpected);
    EXPECT_EQ(PLSCOR({0.0, 0.0, 0.0, 0.0}, beta, da, ntype::PlaneStrain, e, nu, 0.0).code,
              err::Unexpected);
}

struct CutCase
{
    Stress4 in;
    double t;
    Stress4 out;
    int state;
};

TEST(YieldCriteria, TensionCutOffLimitsThePrincipalStresses)
{
    const CutCase cases[] = {
        {{1.0, 1.0, 0.0, 7.0}, 0.0, {0.0, 0.0, 0.0, 7.0}, -2},
        // Only the major stress above T: the minor one (-3) is kept.
        {{1.0, -3.0, 0.0, 0.5}, 0.0, {0.0, -3.0, 0.0, 0.5}, -1},
        {{-1.0, -3.0, 0.5, 0.0}, 0.0, {-1.0, -3.0, 0.5, 0.0}, 5},
    };
    for (const CutCase &c : cases) {
        Stress4 s = c.in;
        int state = 5;
        TCUTOF(s, state, c.t);
        EXPECT_EQ(state, c.state);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(s[i], c.out[i], 1e-12);
    }
    // A sheared circle keeps its minor principal stress and takes T as the major.
    Stress4 s = {2.0, -2.0, 2.0, 0.0};
    int state = 0;
    TCUTOF(s, state, 0.5);
    const double c = (s[0] + s[1]) / 2, h = (s[0] - s[1]) / 2;
    const double r = std::sqrt(h * h + s[2] * s[2]);
    EXPECT_EQ(state, -1);
    EXPECT_NEAR(c + r, 0.5, 1e-12);
    EXPECT_NEAR(c - r, -std::sqrt(8.0), 1e-12);
}

} // namespace
} // namespace kx::solver
