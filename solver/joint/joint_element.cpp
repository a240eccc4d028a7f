/*
 * Computes the stiffness and stresses of a six-node joint with two integration points. Geometry
 * and elastic constants are worked out first into a JointPoints, which the stiffness matrix and
 * the stress update both read. Each point is sticking, slipping or open, and this state decides
 * which moduli act. The stress routines change the points in place, add correction forces to the
 * caller's vector without clearing it, and set the reform flag but never reset it. Tension is
 * positive throughout.
 */
#include "solver/joint/joint_element.h"

#include <cmath>

namespace kx::solver {

namespace {

// This is kPiJoint / 180. Both constants differ from the exact values from about the seventh
// digit, so replacing them with library constants would shift results slightly.
constexpr double kDeg = 0.017453294330173067;
constexpr double kPiJoint = 3.1415929794311523;

double dot12(const JointVector &a, const JointVector &b)
{
    double s = 0.0;
    for (std::size_t i = 0; i < 12; ++i)
        s += a[i] * b[i];
    return s;
}

} // namespace

// Fills a 2 x 2 diagonal matrix stored as four values, with shear in d[0] and normal in d[3]. An
// open point carries nothing, and a slipping one keeps its normal stiffness but loses shear.
void JNTDM(int state, std::array<double, 4> &d, double e, double nu)
{
    d = {};
    if (state == jstate::Open)
        return;
    d[3] = e; // D22
    if (state != jstate::Slipping)
        d[0] = e / (2.0 * (1.0 + nu)); // D11
}

// Builds the rows that turn the 12 displacements into shear and normal strain: the movement of
// nodes 4 to 6 relative to nodes 1 to 3, along and across the joint, divided by the thickness. For
// a horizontal joint with dxdxi = j and t = 0.01, raising the second side by 0.001 gives a normal
// strain of 0.1, so opening is positive. Both j and t must be non-zero.
void JNTBM(double dxdxi, double dydxi, double j, double t, const std::array<double, 3> &n,
           JointVector &shear, JointVector &normal)
{
    const double c = dxdxi / (j * t);
    const double s = dydxi / (j * t);
    for (std::size_t k = 0; k < 3; ++k) {
        shear[2 * k] = -n[k] * c;
        shear[2 * k + 1] = -n[k] * s;
        normal[2 * k] = n[k] * s;
        normal[2 * k + 1] = -n[k] * c;
        shear[2 * k + 6] = n[k] * c;
        shear[2 * k + 7] = n[k] * s;
        normal[2 * k + 6] = -n[k] * s;
        normal[2 * k + 7] = n[k] * c;
    }
}

void jointPoints(const ElementCoords &coords, const JointRecord &joint,
                 const MaterialRecord &adjacent, int ntype, JointPoints &out)
{
    const double g = kGaussG;
    const double xis[2] = {-g, g};
    double t = joint.values[jvalue::Thickness - 1];
    const double kn = joint.values[jvalue::NormalStiffness - 1];
    const double ks = joint.values[jvalue::ShearStiffness - 1];
    const double depth = adjacent.values[2] > 0.0 ? adjacent.values[2] : 1.0;
    for (std::size_t ip = 0; ip < 2; ++ip) {
        std::array<double, 3> n{}, dn{};
        SHAP1D(xis[ip], n, dn);
        double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
        // Only nodes 1 to 3 enter, so this side alone defines the position, direction and length
        // of the joint.
        for (int k = 1; k <= 3; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            x += n[i] * coords.x(k);
            y += n[i] * coords.y(k);
            dx += dn[i] * coords.x(k);
            dy += dn[i] * coords.y(k);
        }
        const double j = std::sqrt(dx * dx + dy * dy);
        // Thickness and constants are settled at the first point and shared by both. A thickness
        // that is not positive becomes about 1% of j; on a straight joint of length 2 with a
        // centred mid node j is 1, giving 0.01.
        if (ip == 0) {
            if (!(t > 0.0))
                t = static_cast<double>(0.01f) * j;
            out.t = t;
            if (kn > 0.0 && ks > 0.0) {
                out.e = kn * t;
                // Chosen so that e / (2 (1 + nu)) equals ks x t. With kn = 250, ks = 100 and t =
                // 0.01, e is 2.5, nu is 0.25 and the shear modulus is 1. The limits below take
                // effect when kn / ks is outside 2 to 3, and then the shear stiffness no longer
                // equals ks.
                out.nu = out.e / (2.0 * t * ks) - 1.0;
                if (out.nu >= 0.5)
                    out.nu = 0.499;
                else if (out.nu <= 0.0)
                    out.nu = 0.01;
            } else {
                out.e = adjacent.values[0];
                out.nu = adjacent.values[1];
            }
        }
        JNTBM(dx, dy, j, t, n, out.shear[ip], out.normal[ip]);
        out.x[ip] = x;
        out.y[ip] = y;
        // Both weights of the two-point Gauss rule are 1, so none appears. The axisymmetric case
        // takes the full circumference at radius x in place of the depth.
        out.dv[ip] = ntype == ntype::Axisymmetric ? j * t * 2.0 * kPiJoint * x : j * t * depth;
    }
}

void ELEJN(const JointPoints &g, const std::array<int, 2> &states, ElementMatrix &ek)
{
    ek.clear();
    for (std::size_t ip = 0; ip < 2; ++ip) {
        std::array<double, 4> d{};
        JNTDM(states[ip], d, g.e, g.nu);
        const JointVector &bs = g.shear[ip];
        const JointVector &bn = g.normal[ip];
        // Only the upper triangle is summed, then mirrored. Each point uses its own state, so one
        // end of the joint can slip while the other sticks.
        for (int j = 1; j <= 12; ++j)
            for (int i = 1; i <= j; ++i) {
                const std::size_t a = static_cast<std::size_t>(i - 1);
                const std::size_t b = static_cast<std::size_t>(j - 1);
                ek(i, j) += g.dv[ip] * (bs[a] * d[0] * bs[b] + bn[a] * d[3] * bn[b]);
            }
    }
    ek.mirrorUpper(12);
}

int REDJN(const JointPoints &g, const JointRecord &joint, const JointVector &du,
          std::array<JointPoint, 2> &points, JointVector &force, bool &reform)
{
    const auto &v = joint.values;
    int changed = 0;
    for (std::size_t ip = 0; ip < 2; ++ip) {
        JointPoint &p = points[ip];
        const double dgamma = dot12(g.shear[ip], du);
        const double deps = dot12(g.normal[ip], du);
        // These moduli follow the same state rules as JNTDM. They have to agree, because the
        // correction force is measured from the stress that the stiffness matrix predicts.
        double ksr = g.e / (2.0 * (1.0 + g.nu));
        double knr = g.e;
        if (p.state == jstate::Slipping)
            ksr = 0.0;
        else if (p.state == jstate::Open)
            ksr = knr = 0.0;
        const double tauT = p.tau + ksr * dgamma;
        const double snT = p.sn + knr * deps;
        double tau = tauT, sn = snT;
        if (p.state == jstate::Open) {
            tau = sn = 0.0;
            reform = true;
        } else {
            // A point that has already slipped has lost its cohesion and works with residual
            // friction. The comparison relies on the order of the state values; open points were
            // dealt with above.
            const bool slipped = p.state > jstate::Sticking;
            const double c = slipped ? 0.0 : v[jvalue::Cohesion - 1];
            const double phi =
                (slipped ? v[jvalue::ResidualFriction - 1] : v[jvalue::Friction - 1]) * kDeg;
            const double tanPhi = std::tan(phi);
            const double tanR = std::tan(v[jvalue::ResidualFriction - 1] * kDeg);
            // Past the tip of the friction line, c / tanPhi, the normal stress is left out and
            // cohesion alone resists. With c = 10 and tanPhi = 0.577 the tip is at 17.3.
            const double sc = snT <= c / tanPhi ? snT : 0.0;
            if (snT > v[jvalue::Tensile - 1]) {
                p.state = jstate::Open;
                tau = sn = 0.0;
                // Opening is tested before slip. With c = 10, tanPhi = 0.577 and a normal stress
                // of -100, slip starts at a shear of 67.7, which then drops to 100 x tanR with the
                // sign of the trial shear. A slipping point below its limit stays slipping, as
                // nothing here returns it to sticking.
                reform = true;
            } else if (std::fabs(tauT) - c + tanPhi * sc >= 0.0) {
                p.state = jstate::Slipping;
                sn = snT;
                tau = tauT >= 0.0 ? -sc * tanR : sc * tanR;
                reform = true;
            }
        }
        p.tau = tau;
        p.sn = sn;
        p.x = g.x[ip];
        p.y = g.y[ip];
        // Reports any point that is not sticking, even if its state was the same before the call.
        if (p.state != jstate::Sticking)
            changed = 1;
        for (std::size_t i = 0; i < 12; ++i)
            force[i] += g.dv[ip] * (g.shear[ip][i] * (tau - tauT) + g.normal[ip][i] * (sn - snT));
    }
    return changed;
}

void REDJNStepStart(const JointPoints &gOld, const JointPoints &gNew, const JointRecord &jointNew,
                    std::array<JointPoint, 2> &points, JointVector &force, bool &reform)
{
    const auto &v = jointNew.values;
    const double cNew = v[jvalue::Cohesion - 1];
    const double tanNew = std::tan(v[jvalue::Friction - 1] * kDeg);
    const double tanR = std::tan(v[jvalue::ResidualFriction - 1] * kDeg);
    const double tNew = v[jvalue::Tensile - 1];
    for (std::size_t ip = 0; ip < 2; ++ip) {
        JointPoint &p = points[ip];
        // A state outside the three known values is taken as a fresh point: sticking and free of
        // stress.
        if (p.state != jstate::Sticking && p.state != jstate::Slipping && p.state != jstate::Open) {
            p.state = jstate::Sticking;
            p.tau = p.sn = 0.0;
        }
        std::array<double, 4> dOld{}, dNew{};
        JNTDM(p.state, dOld, gOld.e, gOld.nu);
        JNTDM(p.state, dNew, gNew.e, gNew.nu);
        // Stresses are rescaled by the ratio of new to old modulus, so doubling the normal modulus
        // doubles the normal stress. A modulus that the state has switched off gives a ratio of 1
        // instead of a division by zero.
        const double ratioS = dOld[0] != 0.0 ? dNew[0] / dOld[0] : 1.0;
        const double ratioN = dOld[3] != 0.0 ? dNew[3] / dOld[3] : 1.0;
        double tau = p.tau, sn = p.sn;
        if (p.state == jstate::Sticking) {
            tau = p.tau * ratioS;
            sn = p.sn * ratioN;
            if (sn > tNew) {
                p.state = jstate::Open;
                tau = sn = 0.0;
                reform = true;
            } else if (std::fabs(tau) - cNew - tanNew * std::fabs(sn) >= 0.0) {
                p.state = jstate::Slipping;
                tau = std::copysign(std::fabs(sn) * tanR, tau);
                reform = true;
            }
        } else if (p.state == jstate::Slipping) {
            sn = p.sn * ratioN;
            // A slipping point opens at the first tension, without the tensile strength that a
            // sticking point has. Otherwise its shear is only ever cut to the residual limit: with
            // a limit of 36, a shear of 50 becomes 36 and one of 20 stays.
            if (sn > 0.0) {
                p.state = jstate::Open;
                tau = sn = 0.0;
                reform = true;
            } else {
                const double s = std::fabs(sn) * tanR;
                tau = std::fabs(p.tau) >= s ? std::copysign(s, p.tau) : p.tau;
            }
        } else {
            tau = sn = 0.0;
        }
        // Must come before the new stresses are stored, since it needs the old ones still held in
        // p.
        for (std::size_t i = 0; i < 12; ++i)
            force[i] += gNew.dv[ip] *
                        (gNew.shear[ip][i] * (p.tau - tau) + gNew.normal[ip][i] * (p.sn - sn));
        p.tau = tau;
        p.sn = sn;
    }
}

void jointConstantsChange(const ElementCoords &coords, const JointRecord &oldJoint,
                          const MaterialRecord &oldAdjacent, const JointRecord &newJoint,
                          const MaterialRecord &newAdjacent, int ntype,
                          std::array<JointPoint, 2> &points, JointVector &force, bool &reform)
{
    JointPoints gNew, gOld;
    jointPoints(coords, newJoint, newAdjacent, ntype, gNew);
    JointRecord old = oldJoint;
    // The old constants are evaluated with the new thickness, including a default one. When
    // stiffnesses are given, e is kn x t, so the ratio then reflects the change of kn and not a
    // change of thickness.
    old.values[jvalue::Thickness - 1] = gNew.t;
    jointPoints(coords, old, oldAdjacent, ntype, gOld);
    REDJNStepStart(gOld, gNew, newJoint, points, force, reform);
}

} // namespace kx::solver
