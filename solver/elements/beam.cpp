/*
 * Builds the stiffness of a straight beam with shear deformation and turns end displacements into
 * forces. ELEBM forms the matrix in the beam's own axes and rotates it to global axes; BMFORCE and
 * BMFORC2 call it for nodal forces, so they follow the assembled stiffness. BMSTFL repeats the
 * same formulas directly in local axes to get the member forces. The routines keep no state, and
 * the reduced-inertia flag must match between them for forces and stiffness to agree.
 */
#include "solver/elements/beam.h"

#include <cmath>

namespace kx::solver {

// Adds to `ek` rather than overwriting it, so the caller supplies a zeroed matrix.
void ELEBM(bool reducedInertia, ElementMatrix &ek, const ElementCoords &coords,
           const BeamRecord &beam)
{
    const double dx = coords.x(2) - coords.x(1);
    const double dy = coords.y(2) - coords.y(1);
    const double l = std::sqrt(dx * dx + dy * dy);
    KX_SOLVER_CHECK(l > 0.0, "beam of zero length");
    const double c = dx / l;
    const double s = dy / l;
    const double e = beam.modulus();
    const double inertia = beam.inertia() * (reducedInertia ? kReducedInertiaFactor : 1.0);
    const double g = e / (2.0 * (1.0 + beam.poisson()));
    // Ratio of bending to shear stiffness. As the shear area grows phi tends to 0 and the terms
    // below become the classic 12, 6l, 4l^2 and 2l^2 of a beam without shear deformation.
    const double phi = 12.0 * e * inertia / (g * beam.shearArea() * l * l);
    const double ea = e * beam.area() / l;
    const double f = e * inertia / (l * l * l * (1.0 + phi));

    // Local matrix, freedoms (axial, transverse, rotation) x 2.
    double k[6][6] = {};
    k[0][0] = k[3][3] = ea;
    k[0][3] = k[3][0] = -ea;
    // Places of the transverse and rotation freedoms of both nodes in the local matrix; 0 and 3
    // are the axial ones, which stay uncoupled from bending.
    const int bi[4] = {1, 2, 4, 5};
    const double bend[4][4] = {
        {12.0, 6.0 * l, -12.0, 6.0 * l},
        {6.0 * l, (4.0 + phi) * l * l, -6.0 * l, (2.0 - phi) * l * l},
        {-12.0, -6.0 * l, 12.0, -6.0 * l},
        {6.0 * l, (2.0 - phi) * l * l, -6.0 * l, (4.0 + phi) * l * l},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            k[bi[i]][bi[j]] = f * bend[i][j];

    // T: local = T global, per node axial = c u + s v, transverse = -s u + c v.
    double t[6][6] = {};
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        t[o][o] = c;
        t[o][o + 1] = s;
        t[o + 1][o] = -s;
        t[o + 1][o + 1] = c;
        t[o + 2][o + 2] = 1.0;
    }
    // Forms T^T k T for the upper triangle only; the mirroring at the end supplies the rest.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i <= j; ++i) {
            double sum = 0.0;
            for (int a = 0; a < 6; ++a) {
                // A column of T has at most two non-zero terms, so this skips most of the inner
                // loops.
                if (t[a][i] == 0.0)
                    continue;
                for (int b = 0; b < 6; ++b)
                    sum += t[a][i] * k[a][b] * t[b][j];
            }
            ek(i + 1, j + 1) += sum;
        }
    ek.mirrorUpper(6);
}

// Overwrites `forces`, whereas BMFORC2 adds to them.
void BMFORCE(bool reducedInertia, const std::array<double, 6> &u, std::array<double, 6> &forces,
             const ElementCoords &coords, const BeamRecord &beam)
{
    ElementMatrix k;
    ELEBM(reducedInertia, k, coords, beam);
    for (int i = 1; i <= 6; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= 6; ++j)
            sum += k(i, j) * u[static_cast<std::size_t>(j - 1)];
        forces[static_cast<std::size_t>(i - 1)] = -sum;
    }
}

// Both matrices use the same geometry and inertia flag, so equal property sets contribute nothing.
void BMFORC2(bool reducedInertia, const std::array<double, 6> &u, std::array<double, 6> &forces,
             const ElementCoords &coords, const BeamRecord &first, const BeamRecord &second)
{
    ElementMatrix k1, k2;
    ELEBM(reducedInertia, k1, coords, first);
    ELEBM(reducedInertia, k2, coords, second);
    for (int i = 1; i <= 6; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= 6; ++j)
            sum += (k1(i, j) - k2(i, j)) * u[static_cast<std::size_t>(j - 1)];
        forces[static_cast<std::size_t>(i - 1)] += sum;
    }
}

BeamForces BMSTFL(bool pinned, const std::array<double, 6> &u, double x1, double y1, double x2,
                  double y2, const BeamRecord &beam)
{
    BeamForces f;
    const double l2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    const double l = std::sqrt(l2);
    if (!(l > 0.0))
        return f; // a beam of no length carries nothing
    const double c = (x2 - x1) / l;
    const double s = (y2 - y1) / l;
    const double e = beam.modulus();
    const double inertia = beam.inertia() * (pinned ? kReducedInertiaFactor : 1.0);
    const double g = e / (2.0 * (1.0 + beam.poisson()));
    // Without a shear area the shear deformation is dropped instead of dividing by zero.
    const double phi =
        beam.shearArea() > 0.0 ? 12.0 * e * inertia / (g * beam.shearArea() * l2) : 0.0;
    f.axial = e * beam.area() / l * ((u[3] - u[0]) * c + (u[4] - u[1]) * s);
    const double w1 = u[1] * c - u[0] * s;
    const double w2 = u[4] * c - u[3] * s;
    const double k = e * inertia / (l2 * l * (1.0 + phi));
    const double d[4] = {w1, u[2], w2, u[5]};
    // Only the rows of node 1 are needed: equilibrium fixes the forces at node 2.
    const double m[2][4] = {{12.0, 6.0 * l, -12.0, 6.0 * l},
                            {6.0 * l, (4.0 + phi) * l2, -6.0 * l, (2.0 - phi) * l2}};
    double f1 = 0.0, f2 = 0.0;
    for (int j = 0; j < 4; ++j) {
        f1 += k * m[0][j] * d[j];
        f2 += k * m[1][j] * d[j];
    }
    f.shear = -f1;
    // Moves the end moment to mid-length with the end shear. For end rotations a and -a, f1 = 0
    // and f2 = 2EI a / l, so the moment is -2EI a / l along the whole beam; a pure sway gives zero
    // here.
    f.moment = 0.5 * l * f1 - f2;
    return f;
}

} // namespace kx::solver
