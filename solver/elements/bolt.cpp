/*
 * Integrates the stiffness, stresses and nodal forces of a curved or straight 3-node bolt along
 * its line. Each element routine goes through forEachPoint, which evaluates shape values, strain
 * vector and weighted volume at the stress points and hands them to a callback. Because they share
 * that loop, entry `ip` of a stress array means the same point in all of them. The stiffness and
 * force routines add to what the caller passes in, while boltStresses overwrites its points.
 */
#include "solver/elements/bolt.h"

#include <cmath>

namespace kx::solver {

namespace {

// Shape values, axial strain vector and integration volume at one stress point; the volume already
// holds the cross-section, so callers must not multiply by the area again.
struct LinePoint
{
    std::array<double, 3> n{};
    std::array<double, 12> b{};
    double dl = 0.0; // weight x A x J
};

void linePoint(const ElementCoords &coords, double area, double xi, double weight, LinePoint &p)
{
    std::array<double, 3> dn{};
    SHAP1D(xi, p.n, dn);
    double dx = 0.0, dy = 0.0;
    for (int k = 0; k < 3; ++k) {
        dx += dn[static_cast<std::size_t>(k)] * coords.x(k + 1);
        dy += dn[static_cast<std::size_t>(k)] * coords.y(k + 1);
    }
    // Length of bolt per unit of xi. It must be above zero, since the strain vector divides by its
    // square.
    const double j = std::sqrt(dx * dx + dy * dy);
    BTBVEC(dx, dy, j, dn, p.b);
    p.dl = weight * area * j;
}

// Calls `visit(ip, point)` for the two stress points of a bolt of cross-section `area`.
template <typename Visit> void forEachPoint(const ElementCoords &coords, double area, Visit visit)
{
    GaussRule rule;
    GAUSPT(etype::Bolt, rule);
    for (int ip = 0; ip < rule.count; ++ip) {
        LinePoint p;
        linePoint(coords, area, rule.xi[ip], rule.weight[ip], p);
        visit(static_cast<std::size_t>(ip), p);
    }
}

} // namespace

// One division by j turns d/dxi into a derivative along the bolt, the other makes (dxdxi, dydxi) a
// unit tangent. For a bolt along x with j = 1, the u terms are just dN_k and the v terms are zero.
void BTBVEC(double dxdxi, double dydxi, double j, const std::array<double, 3> &dn,
            std::array<double, 12> &b)
{
    const double j2 = j * j;
    for (std::size_t k = 0; k < 3; ++k) {
        b[2 * k] = dn[k] * dxdxi / j2;
        b[2 * k + 1] = dn[k] * dydxi / j2;
    }
    for (std::size_t i = 6; i < 12; ++i)
        b[i] = 0.0;
}

double boltArea(const BoltRecord &bolt)
{
    return kPiF * bolt.radius() * bolt.radius();
}

void ELEBT(ElementMatrix &ek, const ElementCoords &coords, const BoltRecord &bolt)
{
    forEachPoint(coords, boltArea(bolt), [&](std::size_t, const LinePoint &p) {
        const double f = bolt.modulus() * p.dl;
        for (int j = 1; j <= 6; ++j)
            for (int i = 1; i <= j; ++i)
                ek(i, j) +=
                    f * p.b[static_cast<std::size_t>(i - 1)] * p.b[static_cast<std::size_t>(j - 1)];
    });
    ek.mirrorUpper(6);
}

// `u` must be measured from the state in which the `initial` stresses act, because E times its
// strain is added to them.
void boltStresses(const ElementCoords &coords, const BoltRecord &bolt,
                  const std::array<double, 6> &u, const std::array<double, 2> &initial,
                  std::array<BoltPoint, 2> &points)
{
    const double area = boltArea(bolt);
    forEachPoint(coords, area, [&](std::size_t ip, const LinePoint &p) {
        double de = 0.0;
        for (std::size_t i = 0; i < 6; ++i)
            de += p.b[i] * u[i];
        BoltPoint &out = points[ip];
        out.stress = initial[ip] + bolt.modulus() * de;
        out.force = area * out.stress;
        out.x = out.y = 0.0;
        for (int k = 0; k < 3; ++k) {
            out.x += p.n[static_cast<std::size_t>(k)] * coords.x(k + 1);
            out.y += p.n[static_cast<std::size_t>(k)] * coords.y(k + 1);
        }
    });
}

void boltMaterialChange(const ElementCoords &coords, const BoltRecord &oldBolt,
                        const BoltRecord &newBolt, std::array<double, 2> &stress,
                        std::array<double, 6> &forces)
{
    // The old modulus is a divisor below.
    KX_SOLVER_CHECK(oldBolt.modulus() != 0.0, "bolt property set with zero modulus");
    forEachPoint(coords, boltArea(newBolt), [&](std::size_t ip, const LinePoint &p) {
        double &s = stress[ip];
        // Keeps the elastic strain s / E_old. With moduli 200 and 100, a stress of 50 becomes 25
        // and the other 25 goes to the nodal forces.
        const double changed = newBolt.modulus() * s / oldBolt.modulus();
        for (std::size_t i = 0; i < 6; ++i)
            forces[i] += (s - changed) * p.dl * p.b[i];
        // Stored last, as the force terms need the old stress. The update is in place, so a second
        // call for the same change would scale the stress again.
        s = changed;
    });
}

void boltStressForces(const ElementCoords &coords, const BoltRecord &bolt,
                      const std::array<double, 2> &stress, std::array<double, 6> &forces)
{
    forEachPoint(coords, boltArea(bolt), [&](std::size_t ip, const LinePoint &p) {
        for (std::size_t i = 0; i < 6; ++i)
            forces[i] += stress[ip] * p.dl * p.b[i];
    });
}

} // namespace kx::solver
