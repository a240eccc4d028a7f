// Beam and bolt stiffnesses match their closed forms in any orientation.

#include "solver/elements/beam.h"
#include "solver/elements/bolt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::solver {
namespace {

constexpr double kStiffnessTol = 1e-10; // relative

// The values go in as E, inertia, area, Poisson's ratio, shear area. Inertia comes before area,
// and since both are plain doubles a swapped call still compiles.
BeamRecord beamOf(double e, double i, double a, double nu, double as)
{
    BeamRecord b;
    b.values = {e, i, a, nu, as};
    return b;
}

ElementCoords line(double x1, double y1, double x2, double y2)
{
    ElementCoords c;
    c.n = 2;
    c.x(1) = x1;
    c.y(1) = y1;
    c.x(2) = x2;
    c.y(2) = y2;
    return c;
}

TEST(Beam, HorizontalTermsAndReducedInertia)
{
    // With Poisson's ratio 0.25 the shear modulus is 2.0e8 / 2.5 = 8.0e7.
    const double e = 2.0e8, i = 1.0e-4, a = 0.01, nu = 0.25, as = 0.008, l = 3.0;
    const BeamRecord beam = beamOf(e, i, a, nu, as);
    const struct
    {
        bool reduced;
        // The factor is the float 0.001f widened to double, about 4.7e-8 (relative) above 0.001.
        // The 1e-10 tolerance tells the two apart, so the expected value has to be built from the
        // float.
        double inertia;
    } cases[] = {{false, i}, {true, i * static_cast<double>(0.001f)}};
    for (const auto &c : cases) {
        ElementMatrix k;
        ELEBM(c.reduced, k, line(0.0, 0.0, l, 0.0), beam);
        const double g = e / (2.0 * (1.0 + nu));
        // The shear parameter follows the inertia, so it is worked out per case: 2.4e5 / 5.76e6 =
        // 0.0417 for the full inertia, and about a thousandth of that for the reduced one.
        const double phi = 12.0 * e * c.inertia / (g * as * l * l);
        EXPECT_NEAR(k(1, 1), e * a / l, kStiffnessTol * e * a / l);
        EXPECT_NEAR(k(1, 4), -e * a / l, kStiffnessTol * e * a / l);
        const double k22 = 12.0 * e * c.inertia / (l * l * l * (1.0 + phi));
        EXPECT_NEAR(k(2, 2), k22, kStiffnessTol * k22);
        const double k33 = (4.0 + phi) * e * c.inertia / (l * (1.0 + phi));
        EXPECT_NEAR(k(3, 3), k33, kStiffnessTol * k33);
        const double k36 = (2.0 - phi) * e * c.inertia / (l * (1.0 + phi));
        // The tolerance is scaled by k33 because k36 holds the factor 2 - phi, which vanishes at
        // phi = 2 and would then leave no tolerance at all.
        EXPECT_NEAR(k(3, 6), k36, kStiffnessTol * k33);
        EXPECT_EQ(k(1, 2), 0.0);
        // Exact equality asks for mirrored terms that agree to the last bit, not just within
        // rounding.
        for (int r = 1; r <= 6; ++r)
            for (int s = 1; s <= 6; ++s)
                EXPECT_EQ(k(r, s), k(s, r));
    }
}

TEST(Beam, HugeShearAreaGivesBendingOnlyMatrix)
{
    const double e = 1.0, i = 2.0, l = 2.0;
    ElementMatrix k;
    // A shear area of 1e15 brings phi down to about 1.6e-14, far below the 1e-9 tolerance, so the
    // plain bending terms 3, 4 and 2 are expected.
    ELEBM(false, k, line(0.0, 0.0, l, 0.0), beamOf(e, i, 1.0, 0.3, 1e15));
    EXPECT_NEAR(k(2, 2), 12.0 * e * i / (l * l * l), 1e-9);
    EXPECT_NEAR(k(3, 3), 4.0 * e * i / l, 1e-9);
    EXPECT_NEAR(k(3, 6), 2.0 * e * i / l, 1e-9);
}

TEST(Beam, RotatedBeamGivesTheSameLocalForces)
{
    const BeamRecord beam = beamOf(3.0e7, 2.0e-3, 0.05, 0.2, 0.04);
    const double l = 2.5, ang = 30.0 * 3.14159265358979323846 / 180.0;
    const double c = std::cos(ang), s = std::sin(ang);
    // Local end displacements (axial, transverse, rotation) of both ends.
    const std::array<double, 6> local = {1e-4, -2e-4, 3e-4, 4e-4, 5e-4, -1e-4};
    std::array<double, 6> flat{}, rotated{};
    BMFORCE(false, local, flat, line(0.0, 0.0, l, 0.0), beam);
    std::array<double, 6> global{};
    // Turns each end's axial and transverse displacement into global x and y. The rotation is the
    // same in both frames and is copied.
    for (int n = 0; n < 2; ++n) {
        global[3 * n] = c * local[3 * n] - s * local[3 * n + 1];
        global[3 * n + 1] = s * local[3 * n] + c * local[3 * n + 1];
        global[3 * n + 2] = local[3 * n + 2];
    }
    // The start point moves to (1, 2) as well, so the result may depend only on coordinate
    // differences, not on the position.
    BMFORCE(false, global, rotated, line(1.0, 2.0, 1.0 + l * c, 2.0 + l * s), beam);
    for (int n = 0; n < 2; ++n) {
        // Turns the global forces back with the inverse rotation, so they can be compared with
        // those of the horizontal beam.
        const double axial = c * rotated[3 * n] + s * rotated[3 * n + 1];
        const double trans = -s * rotated[3 * n] + c * rotated[3 * n + 1];
        // The scale adds up the force terms of the first end, so a component close to zero still
        // gets a usable tolerance.
        const double scale = std::fabs(flat[0]) + std::fabs(flat[1]) + std::fabs(flat[2]);
        EXPECT_NEAR(axial, flat[3 * n], kStiffnessTol * scale);
        EXPECT_NEAR(trans, flat[3 * n + 1], kStiffnessTol * scale);
        EXPECT_NEAR(rotated[3 * n + 2], flat[3 * n + 2], kStiffnessTol * scale);
    }
}

TEST(Beam, UnchangedMaterialReleasesNothing)
{
    const BeamRecord beam = beamOf(3.0e7, 2.0e-3, 0.05, 0.2, 0.04);
    std::array<double, 6> f{};
    // The same record is passed as old and new material while the displacements are not zero, so
    // the zeros must come from the unchanged stiffness.
    BMFORC2(true, {1e-3, 2e-3, 1e-4, 0.0, 0.0, 0.0}, f, line(0, 0, 1, 1), beam, beam);
    for (double v : f)
        EXPECT_EQ(v, 0.0);
}

TEST(Beam, ForcesFromTheEndDisplacements)
{
    const BeamRecord beam{{200.0, 2.0, 3.0, 0.3, 3.0}};
    // Axial stretch of a horizontal beam: N = E A d / L, no shear or moment.
    BeamForces f = BMSTFL(false, {0, 0, 0, 0.02, 0, 0}, 0, 0, 2, 0, beam);
    // The expected force is 200 * 3 * 0.02 / 2 = 6.
    EXPECT_NEAR(f.axial, 200.0 * 3.0 * 0.02 / 2.0, 1e-9);
    EXPECT_NEAR(f.shear, 0.0, 1e-9);
    EXPECT_NEAR(f.moment, 0.0, 1e-9);
    // The same stretch along a vertical beam.
    f = BMSTFL(false, {0, 0, 0, 0, 0.02, 0}, 0, 0, 0, 2, beam);
    EXPECT_NEAR(f.axial, 200.0 * 3.0 * 0.02 / 2.0, 1e-9);
    // A pinned beam carries 0.001 of the bending of a plain one for a transverse end offset.
    const std::array<double, 6> bend = {0, 0, 0, 0, 0.01, 0};
    const BeamForces plain = BMSTFL(false, bend, 0, 0, 2, 0, beam);
    const BeamForces pinned = BMSTFL(true, bend, 0, 0, 2, 0, beam);
    ASSERT_NE(plain.shear, 0.0);
    // The limit is 0.01, not 0.001, because the shear term softens the plain beam more. By the
    // closed form of the first test phi is 5.2 for the plain beam and 0.0052 for the pinned one,
    // so the shear ratio is about 0.001 * 6.2 / 1.005 = 0.0062.
    EXPECT_LT(std::abs(pinned.shear), std::abs(plain.shear) * 0.01);
}

TEST(Bolt, StraightBoltMatchesAThreeNodeBar)
{
    BoltRecord bolt;
    bolt.values = {2.0e8, 0.0125};
    const double l = 4.0;
    ElementCoords c;
    c.n = 3;
    // The nodes lie at x = 1, 3 and 5, with the middle node at the exact centre, which the
    // reference matrix below assumes.
    for (int k = 1; k <= 3; ++k) {
        c.x(k) = 1.0 + 0.5 * l * (k - 1);
        c.y(k) = -2.0;
    }
    ElementMatrix k;
    ELEBT(k, c, bolt);
    const double ea = bolt.modulus() * kPiF * 0.0125 * 0.0125;
    // The 2-point rule integrates the quadratic bar exactly: EA/(3L) [7 -8 1; -8 16 -8; 1 -8 7].
    const double ref[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // Odd rows and columns are x freedoms and even ones y. A bolt along x has stiffness in
            // the odd ones only.
            EXPECT_NEAR(k(2 * a + 1, 2 * b + 1), ea / (3.0 * l) * ref[a][b], 1e-6 * ea / l);
            EXPECT_NEAR(k(2 * a + 2, 2 * b + 2), 0.0, 1e-12 * ea / l);
        }
}

TEST(Bolt, DoubledModulusDoublesStressAndReleasesTheIncrease)
{
    BoltRecord before, after;
    before.values = {1.0e8, 0.02};
    after.values = {2.0e8, 0.02};
    ElementCoords c;
    c.n = 3;
    for (int k = 1; k <= 3; ++k) {
        c.x(k) = 1.5 * (k - 1);
        c.y(k) = 0.0;
    }
    std::array<double, 2> stress = {300.0, 300.0};
    std::array<double, 6> forces{};
    boltMaterialChange(c, before, after, stress, forces);
    // The stress grows by the modulus ratio 2.0e8 / 1.0e8 = 2, which is exact in binary, so exact
    // equality holds.
    EXPECT_EQ(stress[0], 600.0);
    EXPECT_EQ(stress[1], 600.0);
    // (s - s') A times the integral of dN/dx along the bar: -1, 0, +1 at the three nodes.
    const double released = (300.0 - 600.0) * boltArea(after);
    EXPECT_NEAR(forces[0], -released, 1e-9 * std::fabs(released));
    EXPECT_NEAR(forces[2], 0.0, 1e-9 * std::fabs(released));
    EXPECT_NEAR(forces[4], released, 1e-9 * std::fabs(released));
    EXPECT_EQ(forces[1], 0.0);
}

} // namespace
} // namespace kx::solver
