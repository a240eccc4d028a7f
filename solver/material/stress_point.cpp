/*
 * Carries a stress point through one elastic stress change and brings it back to its yield surface
 * when it ends outside. The caller first builds the constants for the point's current state, then
 * passes them with the point to the update or to the step-start return. Both find the part of the
 * path beyond the surface, derive a sub-increment count from the overstress, and share one
 * corrector that advances stress and kappa together. Stresses are ordered xx, yy, xy, zz, with
 * compression negative.
 */
#include "solver/material/stress_point.h"

#include "solver/elements/element_library.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kx::solver {

namespace {

double dot(const Stress4 &a, const Stress4 &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// Slope of the effective stress in the mean stress (0 for Tresca and von Mises).
double frictionSlope(int crit, double angle)
{
    // The angle is in degrees. scaleBack splits F into slope * p plus a part that scales with the
    // deviator, so this slope has to match the pressure term that STRINV puts into F.
    const double sphi = std::sin(angle * kDegInvariant);
    if (crit == criterion::MohrCoulomb)
        return sphi;
    if (crit == criterion::DruckerPrager)
        return 6.0 * sphi / ((3.0 - sphi) * kSqrt3F);
    return 0.0;
}

// Brings a stress that lies beyond the surface F = kcur back onto it. The deviatoric part is
// scaled and the mean stress kept, so that a surface through the origin (no cohesion) does not
// collapse the stress to zero; beyond the apex the stress goes to the apex. Plane stress scales
// the whole vector, which keeps zz at zero.
void scaleBack(const PointMaterial &m, Stress4 &s, double kcur)
{
    StressInvariants inv;
    STRINV(s, m.criterion, m.angle, inv);
    // The negated comparison also returns for a NaN, which is left unscaled.
    if (!(inv.f > kcur))
        return;
    if (m.ntype == ntype::PlaneStress) {
        // F grows in proportion to the stress, so F = 20 with kcur = 10 halves the whole vector.
        const double r = inv.f != 0.0 ? kcur / inv.f : 0.0;
        for (double &v : s)
            v *= r;
        s[3] = 0.0;
        return;
    }
    const double slope = frictionSlope(m.criterion, m.angle);
    const double frictionPart = inv.p * slope;
    const double devPart = inv.f - frictionPart;
    // Solves slope * p + lambda * devPart = kcur with p held. With slope 0.5, p = -10, F = 8 and
    // kcur = 5 the friction part is -5, devPart is 13 and lambda is 10 / 13, which gives F = -5 +
    // 10 = 5.
    double lambda = devPart > 0.0 ? (kcur - frictionPart) / devPart : 0.0;
    double p = inv.p;
    if (lambda < 0.0) {
        lambda = 0.0;
        if (slope > 0.0)
            p = kcur / slope;
    }
    s = {p + lambda * inv.dev[0], p + lambda * inv.dev[1], lambda * inv.dev[2],
         p + lambda * inv.dev[3]};
}

// Sub-incremented correction from `s` along `ds` (the plastic part of the change), NSUB steps.
SolverStatus correct(const PointMaterial &m, Stress4 &s, double &kappa, const Stress4 &dsTotal,
                     int nsub)
{
    Stress4 ds{};
    for (std::size_t i = 0; i < 4; ++i)
        ds[i] = dsTotal[i] / nsub;
    for (int n = 0; n < nsub; ++n) {
        StressInvariants inv;
        // The gradient is taken afresh for each sub-increment, from the stress that the previous
        // one left after rescaling.
        STRINV(s, m.criterion, m.angle, inv);
        Stress4 a{}, da{};
        YLDGRD(a, inv, m.criterion, m.angle);
        double beta = 0.0;
        SolverStatus st = PLSCOR(a, beta, da, m.ntype, m.e, m.nu, m.h);
        if (!st.ok())
            return st;
        // A change that points back inside the surface gives a negative product; the clamp then
        // makes the sub-increment purely elastic.
        const double dl = std::max(0.0, beta * dot(a, ds));
        // Taken before s changes, because it is divided below by the F of this same stress.
        const double w = dot(a, s);
        for (std::size_t i = 0; i < 4; ++i)
            s[i] += ds[i] - dl * da[i];
        if (m.ntype == ntype::PlaneStress)
            s[3] = 0.0;
        if (inv.f != 0.0)
            kappa += dl * w / inv.f;
        const double kcur = m.criterion == criterion::MohrCoulomb ? m.k : kappa * m.h + m.k;
        // The gradient step is first order and can drift outside the surface. Rescaling each time
        // stops the drift from building up, and it comes after the kappa update so that any
        // hardening in kcur is current.
        scaleBack(m, s, kcur);
    }
    return {};
}

SolverStatus notConverged(double count)
{
    SolverStatus st;
    st.code = err::NotConverged;
    st.detail = "overstress needs " + std::to_string(count) + " sub-increments";
    return st;
}

} // namespace

PointMaterial pointMaterial(MaterialRecord &mat, int crit, int ntype, int state)
{
    PointMaterial m;
    m.criterion = crit;
    m.ntype = ntype;
    m.e = mat.v(1);
    m.nu = mat.v(2);
    m.h = mat.v(10);
    m.tensile = std::max(mat.v(9), 0.0);
    if (crit == criterion::MohrCoulomb) {
        // Only a negative residual cohesion falls back to the peak; 0 is kept as a real strength.
        // For the angle 0 is replaced too.
        if (mat.v(7) < 0.0)
            mat.v(7) = mat.v(5);
        if (mat.v(8) <= 0.0)
            mat.v(8) = mat.v(6);
    }
    // Every state other than Elastic, including Unloaded and the cut-off states, takes the later
    // branches. The result is a snapshot: after a state change the strength follows only with a
    // new call.
    if (state == pstate::Elastic) {
        m.k = yieldStrength(crit, mat.v(5), mat.v(6));
        m.angle = mat.v(6);
    } else if (crit == criterion::MohrCoulomb) {
        m.k = yieldStrength(crit, mat.v(7), mat.v(8));
        m.angle = mat.v(8);
    } else {
        m.k = mat.v(5);
        m.angle = mat.v(6);
    }
    return m;
}

double subIncrementCount(const PointMaterial &m, double f, double fTrial, double pOld,
                         double pTrial)
{
    const double compression = std::max({0.0, -pOld, -pTrial});
    const double slope = frictionSlope(m.criterion, m.angle);
    double kref = m.k + slope * compression;
    // A frictional surface near its apex has almost no size: measure the overstress against the
    // trial itself there, which bounds the count at about 1000.
    if (slope > 0.0)
        kref = std::max(kref, 1e-2 * std::fabs(fTrial));
    // Without strength or friction the trial itself becomes the reference, which avoids a division
    // by zero; if the trial is zero too, one sub-increment is enough.
    if (!(kref > 1e-12 * std::fabs(fTrial)))
        kref = std::fabs(fTrial);
    if (!(kref > 0.0))
        return 1.0;
    // Keeps the overstress per sub-increment below a tenth of kref: f = 2.5 and kref = 10 give
    // floor(3.5) = 3 steps of 0.83.
    return std::floor(10.0 * f / kref + 1.0);
}

// Stress and correction are written only at the end, so an error return leaves both untouched. By
// then point.state may already be Yielding and kappa partly advanced.
SolverStatus updatePoint(const PointMaterial &m, PointState &point, const Stress4 &change,
                         bool finalPass, Stress4 &correction, PointUpdate *info, int maxSub,
                         bool failAbove)
{
    Stress4 trial{};
    for (std::size_t i = 0; i < 4; ++i)
        trial[i] = point.stress[i] + change[i];
    Stress4 s = trial;
    if (info)
        *info = {};
    if (m.criterion != criterion::None && !finalPass) {
        StressInvariants invOld, invTrial;
        STRINV(point.stress, m.criterion, m.angle, invOld);
        STRINV(trial, m.criterion, m.angle, invTrial);
        const double keff = point.kappa * m.h + m.k;
        const double f = invTrial.f - keff;
        // -1 marks an elastic change; 0 or more sends the point through the corrector.
        double fraction = -1.0;
        // A yielding point is taken to start on the surface, so its whole change is plastic unless
        // the trial falls back on or inside it.
        if (point.state == pstate::Yielding) {
            if (f > 0.0)
                fraction = 1.0;
            else
                point.state = pstate::Unloaded;
        } else if (f > 0.0) {
            // Interpolates F linearly along the path: an overstress going from -10 to +10 gives 10
            // / 20 = 0.5. The clamp covers an old stress that is already outside.
            fraction = std::clamp(f / (f - (invOld.f - keff)), 0.0, 1.0);
            point.state = pstate::Yielding;
        }
        if (fraction >= 0.0) {
            double count = subIncrementCount(m, f, invTrial.f, invOld.p, invTrial.p);
            if (count > maxSub) {
                if (failAbove)
                    return notConverged(count);
                count = maxSub;
            }
            const int nsub = static_cast<int>(count);
            for (std::size_t i = 0; i < 4; ++i)
                s[i] = point.stress[i] + (1.0 - fraction) * change[i];
            if (nsub > 0) {
                Stress4 ds{};
                for (std::size_t i = 0; i < 4; ++i)
                    ds[i] = fraction * change[i];
                SolverStatus st = correct(m, s, point.kappa, ds, nsub);
                if (!st.ok())
                    return st;
            }
            if (info)
                *info = {nsub, fraction};
        }
    }
    // Runs after the plastic return and also on the final pass, and may replace the state set
    // above. It comes before the difference below so that the correction includes the cut.
    if (m.criterion == criterion::MohrCoulomb) {
        int state = point.state;
        TCUTOF(s, state, m.tensile);
        point.state = state;
    }
    for (std::size_t i = 0; i < 4; ++i)
        correction[i] = s[i] - trial[i];
    point.stress = s;
    return {};
}

// Takes the strain of s under the old constants and multiplies it by the new stiffness. d must not
// be the same object as s, because d is cleared before s is read for the last time.
void DMATX(int nstre, int ntype, Stress4 &d, const Stress4 &s, double eOld, double eNew,
           double nuOld, double nuNew)
{
    double c[4][4] = {};
    if (ntype == ntype::Axisymmetric) {
        c[0][0] = c[1][1] = c[3][3] = 1.0 / eOld;
        c[0][1] = c[1][0] = c[0][3] = c[3][0] = c[1][3] = c[3][1] = -nuOld / eOld;
        c[2][2] = 2.0 * (1.0 + nuOld) / eOld;
    } else {
        // b selects the case in one formula: the diagonal becomes (1 - nu^2) / E for b = 2 and 1 /
        // E for b = 1.
        const double b = ntype == ntype::PlaneStrain ? 2.0 : 1.0;
        c[0][0] = c[1][1] = (1.0 + (1.0 - b) * nuOld * nuOld) / eOld;
        c[0][1] = c[1][0] = -nuOld * c[0][0] / ((1.0 - b) * nuOld + 1.0);
        c[2][2] = 2.0 * (1.0 + nuOld) / eOld;
    }
    Matrix4 dn;
    if (ntype == ntype::Axisymmetric) {
        const double a = eNew * (1.0 - nuNew) / ((1.0 + nuNew) * (1.0 - 2.0 * nuNew));
        const double off = a * nuNew / (1.0 - nuNew);
        dn(1, 1) = dn(2, 2) = dn(4, 4) = a;
        dn(1, 2) = dn(2, 1) = dn(1, 4) = dn(4, 1) = dn(2, 4) = dn(4, 2) = off;
        dn(3, 3) = a * (1.0 - 2.0 * nuNew) / (2.0 * (1.0 - nuNew));
    } else {
        const double b = ntype == ntype::PlaneStrain ? 2.0 : 1.0;
        const double ee = (1.0 - b) * nuNew + 1.0;
        // For E = 100 and nu = 0.25 in plane strain, ee = 0.75 and f = 75 / (0.5 * 1.25) = 120,
        // with 40 off the diagonal. nuNew = 0.5 would divide by zero there.
        const double f = eNew * ee / ((1.0 - b * nuNew) * (1.0 + nuNew));
        dn(1, 1) = dn(2, 2) = f;
        dn(1, 2) = dn(2, 1) = nuNew * f / ee;
        dn(3, 3) = eNew / (2.0 * (1.0 + nuNew));
    }
    Stress4 strain{};
    for (int i = 0; i < nstre; ++i)
        for (int j = 0; j < nstre; ++j)
            strain[static_cast<std::size_t>(i)] += c[i][j] * s[static_cast<std::size_t>(j)];
    Stress4 converted{};
    for (int i = 1; i <= nstre; ++i)
        for (int j = 1; j <= nstre; ++j)
            converted[static_cast<std::size_t>(i - 1)] +=
                dn(i, j) * strain[static_cast<std::size_t>(j - 1)];
    d = {};
    for (int i = 0; i < nstre; ++i)
        d[static_cast<std::size_t>(i)] =
            s[static_cast<std::size_t>(i)] - converted[static_cast<std::size_t>(i)];
    if (ntype == ntype::PlaneStrain)
        d[3] = s[3] - nuNew * (converted[0] + converted[1]);
    else if (ntype == ntype::PlaneStress)
        d[3] = 0.0;
}

SolverStatus returnStoredStress(const PointMaterial &m, PointState &point)
{
    if (m.criterion == criterion::None)
        return {};
    StressInvariants inv;
    STRINV(point.stress, m.criterion, m.angle, inv);
    const double keff = point.kappa * m.h + m.k;
    if (point.state == pstate::Yielding && inv.f <= keff) {
        point.state = pstate::Unloaded;
        return {};
    }
    if (!(inv.f > keff))
        return {};
    point.state = pstate::Yielding;
    // Split into the mean part and the rest; return the rest from the mean part.
    Stress4 mean = {inv.p, inv.p, 0.0, inv.p};
    if (m.ntype == ntype::PlaneStress)
        mean[3] = 0.0;
    Stress4 rest{};
    for (std::size_t i = 0; i < 4; ++i)
        rest[i] = point.stress[i] - mean[i];
    StressInvariants invMean;
    STRINV(mean, m.criterion, m.angle, invMean);
    const double f = inv.f - keff;
    double fraction = 1.0;
    if (invMean.f > keff) {
        // The mean part alone is outside, so it is scaled to the surface and the excess moves into
        // rest, keeping their sum equal to the stored stress. A mean F of 10 with keff = 5 halves
        // it; all of rest is then plastic.
        const double r = invMean.f != 0.0 ? keff / invMean.f : 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            const double scaled = mean[i] * r;
            rest[i] += mean[i] - scaled;
            mean[i] = scaled;
        }
    } else {
        fraction = std::clamp(f / (f - (invMean.f - keff)), 0.0, 1.0);
    }
    double count = subIncrementCount(m, f, inv.f, invMean.p, inv.p);
    // The cap makes each sub-increment larger instead of failing; the rescaling in correct still
    // holds the result to the surface.
    count = std::min(count, 500.0);
    const int nsub = static_cast<int>(count);
    Stress4 s{};
    Stress4 ds{};
    for (std::size_t i = 0; i < 4; ++i) {
        s[i] = mean[i] + (1.0 - fraction) * rest[i];
        ds[i] = fraction * rest[i];
    }
    if (nsub > 0) {
        SolverStatus st = correct(m, s, point.kappa, ds, nsub);
        if (!st.ok())
            return st;
    }
    point.stress = s;
    return {};
}

} // namespace kx::solver
