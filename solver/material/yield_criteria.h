#pragma once
// Yield criteria of the continuum materials written in stress invariants (mean stress, root of
// the second deviatoric invariant and Lode angle): the effective stress, its gradient (the flow
// vector of the associated flow rule), the plastic corrector terms and the tension cut-off.
// Stress vectors are xx, yy, xy, zz, tension positive; angles are in degrees.

#include "solver/model/solver_data.h"

#include <array>

namespace kx::solver {

using Stress4 = std::array<double, 4>;

namespace criterion {
constexpr int None = 0;
constexpr int Tresca = 1;
constexpr int VonMises = 2;
constexpr int MohrCoulomb = 3;
constexpr int DruckerPrager = 4;
} // namespace criterion

// Angle conversions as the stored results' arithmetic has them (4-byte pi / 180).
constexpr double kDegInvariant = 0.01745329424738884;
constexpr double kDegGradient = 0.017453294330173067;
constexpr double kSqrt3F = 1.7320507764816284;
constexpr double kThreeSqrt3F = 5.196152329444885;

struct StressInvariants
{
    Stress4 dev{};      // deviatoric stresses (xy unchanged)
    double p = 0.0;     // mean stress
    double root = 0.0;  // sqrt(J2)
    double theta = 0.0; // Lode angle (radians), -pi/6 .. pi/6
    double j2 = 0.0;
    double f = 0.0; // effective stress of the criterion
};

// Invariants and the effective stress of `criterion` (any code outside 2..4 is Tresca).
void STRINV(const Stress4 &stress, int criterion, double angle, StressInvariants &inv);

// Yield strength matched to the effective stress: c for Tresca and von Mises (c is the uniaxial
// strength there), c cos phi for Mohr-Coulomb, 6 c cos phi / (sqrt3 (3 - sin phi)) for
// Drucker-Prager.
double yieldStrength(int criterion, double c, double angle);

// Flow vector a = dF/dsigma (engineering shear in the xy term). At a point without deviatoric
// stress Tresca and von Mises have no direction (a = 0); Mohr-Coulomb and Drucker-Prager take the
// apex direction, the gradient of their mean-stress term, so that the result never depends on
// which point was processed before.
void YLDGRD(Stress4 &a, const StressInvariants &inv, int criterion, double angle);

// D a for isotropic elasticity and beta = 1 / (H + a . D a). Plane stress keeps (D a)zz = 0 so
// that a correction never creates an out-of-plane stress. E = 0 or a zero denominator cannot be
// corrected: error 159 naming the value.
SolverStatus PLSCOR(const Stress4 &a, double &beta, Stress4 &da, int ntype, double e, double nu,
                    double h);

// Mohr-circle tension cut-off in the plane (zz unchanged): state -2 when both principal stresses
// exceed T, -1 when only the major one does; otherwise nothing changes.
void TCUTOF(Stress4 &stress, int &state, double tensile);

} // namespace kx::solver
