/*
 * Evaluates the yield criteria in stress invariants and supplies the terms for returning a stress
 * to the yield surface. STRINV must run first, because YLDGRD reads the deviators, J2 and Lode
 * angle it fills and needs the same criterion and angle; the flow vector is in turn the input of
 * PLSCOR. yieldStrength gives the limit in the measure of STRINV's effective stress. TCUTOF works
 * on the in-plane stresses directly, without invariants.
 */
#include "solver/material/yield_criteria.h"

#include <algorithm>
#include <cmath>

namespace kx::solver {

void STRINV(const Stress4 &s, int crit, double angle, StressInvariants &inv)
{
    inv.p = (s[0] + s[1] + s[3]) / 3.0;
    inv.dev = {s[0] - inv.p, s[1] - inv.p, s[2], s[3] - inv.p};
    const Stress4 &d = inv.dev;
    inv.j2 = (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) / 2.0 + d[2] * d[2];
    inv.root = std::sqrt(inv.j2);
    // The deviators sum to zero, so dz * dz - J2 equals dx * dy - dxy * dxy and this is the full
    // determinant. Uniaxial tension of 7 gives J3 of about 25.4 and theta = -30 degrees.
    const double j3 = d[3] * (d[3] * d[3] - inv.j2);
    double s3t = inv.root != 0.0 ? -kThreeSqrt3F * j3 / (2.0 * inv.j2 * inv.root) : 0.0;
    // Rounding can push the sine just past 1, where asin would return NaN.
    s3t = std::clamp(s3t, -1.0, 1.0);
    inv.theta = std::asin(s3t) / 3.0;
    const double phi = angle * kDegInvariant;
    switch (crit) {
    case criterion::VonMises:
        inv.f = kSqrt3F * inv.root;
        break;
    case criterion::MohrCoulomb:
        inv.f = inv.p * std::sin(phi) +
                inv.root * (std::cos(inv.theta) - std::sin(inv.theta) * std::sin(phi) / kSqrt3F);
        break;
    case criterion::DruckerPrager:
        inv.f = inv.root + 6.0 * inv.p * std::sin(phi) / ((3.0 - std::sin(phi)) * kSqrt3F);
        break;
    // Largest minus smallest principal stress: pure shear of 3 gives 6.
    default:
        inv.f = 2.0 * std::cos(inv.theta) * inv.root;
        break;
    }
}

double yieldStrength(int crit, double c, double angle)
{
    const double phi = angle * kDegGradient;
    switch (crit) {
    case criterion::MohrCoulomb:
        return c * std::cos(phi);
    case criterion::DruckerPrager:
        return 6.0 * c * std::cos(phi) / ((3.0 - std::sin(phi)) * kSqrt3F);
    default:
        return c;
    }
}

void YLDGRD(Stress4 &a, const StressInvariants &inv, int crit, double angle)
{
    const double phi = angle * kDegGradient;
    const Stress4 a1 = {1.0, 1.0, 0.0, 1.0};
    double c1 = 0.0;
    if (crit == criterion::MohrCoulomb)
        c1 = std::sin(phi) / 3.0;
    else if (crit == criterion::DruckerPrager)
        c1 = 2.0 * std::sin(phi) / ((3.0 - std::sin(phi)) * kSqrt3F);
    if (inv.root == 0.0) {
        // Apex (or a stress-free point): only the mean-stress term has a gradient.
        for (std::size_t i = 0; i < 4; ++i)
            a[i] = c1 * a1[i];
        return;
    }
    const Stress4 &d = inv.dev;
    const double r = inv.root;
    const double j2 = inv.j2;
    // The shear term lacks the 2 because J2 holds dxy squared undivided.
    const Stress4 a2 = {d[0] / (2.0 * r), d[1] / (2.0 * r), d[2] / r, d[3] / (2.0 * r)};
    const Stress4 a3 = {d[1] * d[3] + j2 / 3.0, d[0] * d[3] + j2 / 3.0, -2.0 * d[2] * d[3],
                        d[0] * d[1] - d[2] * d[2] + j2 / 3.0};
    double t = 3.0 * inv.theta;
    // Beyond about 85.5 degrees the angle is shrunk to keep tan and cos off their 90 degree limit:
    // theta = 29.5 gives 88.5, used as about 84.1.
    if (std::fabs(t) > 1.492256646504444)
        t *= static_cast<double>(0.95f);
    const double tan3 = std::tan(t);
    const double cos3 = std::cos(t);
    const double sth = std::sin(inv.theta);
    const double cth = std::cos(inv.theta);
    const double tth = std::tan(inv.theta);
    const double thetaDeg = inv.theta / kDegGradient;
    double c2 = 0.0, c3 = 0.0;
    switch (crit) {
    case criterion::VonMises:
        c2 = kSqrt3F;
        break;
    case criterion::MohrCoulomb:
        // At a corner cos3 tends to zero, so theta is held at 30 degrees and the J3 term dropped.
        // With phi = 30 degrees, c2 is about 0.72 for positive theta and 1.01 for negative.
        if (std::fabs(thetaDeg) >= static_cast<double>(29.9f)) {
            const double sg = inv.theta > 0.0 ? -1.0 : 1.0;
            c2 = (kSqrt3F + sg * c1 * kSqrt3F) / 2.0;
        } else {
            c2 = cth * (1.0 + tth * tan3 + (tan3 - tth) * kSqrt3F * c1);
            c3 = (kSqrt3F * sth + 3.0 * c1 * cth) / (2.0 * j2 * cos3);
        }
        break;
    case criterion::DruckerPrager:
        c2 = 1.0;
        break;
    default:
        if (std::fabs(thetaDeg) >= 29.0) {
            c2 = kSqrt3F;
        } else {
            c2 = 2.0 * (cth + sth * tan3);
            c3 = kSqrt3F * sth / (j2 * cos3);
        }
        break;
    }
    for (std::size_t i = 0; i < 4; ++i)
        a[i] = c1 * a1[i] + c2 * a2[i] + c3 * a3[i];
}

SolverStatus PLSCOR(const Stress4 &a, double &beta, Stress4 &da, int ntype, double e, double nu,
                    double h)
{
    if (e == 0.0) {
        SolverStatus st;
        st.code = err::Unexpected;
        st.detail = "plastic corrector with a zero modulus";
        return st;
    }
    const double g = e / (1.0 + nu);
    if (ntype == ntype::PlaneStress) {
        const double c = e * nu * (a[0] + a[1]) / (1.0 - nu * nu);
        da = {g * a[0] + c, g * a[1] + c, e * a[2] / (2.0 * (1.0 + nu)), 0.0};
    } else {
        // E = 1000 and nu = 0.25 with a = (1, 0, 0, 0) give Da = (1200, 400, 0, 400).
        const double c = e * nu * (a[0] + a[1] + a[3]) / ((1.0 - 2.0 * nu) * (1.0 + nu));
        da = {g * a[0] + c, g * a[1] + c, e * a[2] / (2.0 * (1.0 + nu)), g * a[3] + c};
    }
    double denom = h;
    for (std::size_t i = 0; i < 4; ++i)
        denom += a[i] * da[i];
    // Also catches nu = 0.5 outside plane stress, where the division above is by zero. `beta` is
    // then left unset.
    if (denom == 0.0 || !std::isfinite(denom)) {
        SolverStatus st;
        st.code = err::Unexpected;
        st.detail = "plastic corrector without a flow direction (H + a.Da = 0)";
        return st;
    }
    beta = 1.0 / denom;
    return {};
}

void TCUTOF(Stress4 &s, int &state, double tensile)
{
    const double c = (s[0] + s[1]) / 2.0;
    const double h = (s[0] - s[1]) / 2.0;
    const double r = std::sqrt(h * h + s[2] * s[2]);
    const double s3 = c - r;
    if (tensile < s3) {
        s[0] = s[1] = tensile;
        s[2] = 0.0;
        state = -2;
    } else if (tensile < c + r) {
        state = -1;
        // The circle is redrawn from the unchanged minor stress to the limit, and scaling h and
        // shear alike keeps the principal directions. Here r is above zero, since the limit lies
        // below c + r but not below c - r.
        const double r2 = (tensile - s3) / 2.0;
        const double c2 = (s3 + tensile) / 2.0;
        s[2] = s[2] * r2 / r;
        s[0] = c2 + h * r2 / r;
        s[1] = c2 - h * r2 / r;
    }
}

} // namespace kx::solver
