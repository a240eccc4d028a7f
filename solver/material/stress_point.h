#pragma once
// State update of one continuum stress point in an equilibrium iteration: the elastic trial
// stress, the yield decision, the sub-incremented plastic correction back to the surface and the
// Mohr-Coulomb tension cut-off. Also the elastic conversion of a stored stress to new constants
// and the return of a stored stress that lies outside a new surface at the start of a step.

#include "solver/material/yield_criteria.h"
#include "solver/model/solver_data.h"

namespace kx::solver {

// Point states of the result file.
namespace pstate {
constexpr int Elastic = 0;
constexpr int Yielding = 1;
constexpr int Unloaded = 2;
constexpr int CutOne = -1;
constexpr int CutBoth = -2;
} // namespace pstate

namespace err {
constexpr int NotConverged = 137; // overstress too large for the corrector, or no convergence
} // namespace err

// Strength and constants of one point, as the material record and the point's state give them.
struct PointMaterial
{
    int criterion = criterion::None;
    int ntype = ntype::PlaneStrain;
    double e = 0.0;
    double nu = 0.0;
    double h = 0.0;       // hardening modulus (value 10)
    double k = 0.0;       // strength of the point: peak when the state is 0, residual otherwise
    double angle = 0.0;   // friction angle of the point (degrees)
    double tensile = 0.0; // tensile strength (value 9, not below 0)
};

// Constants of a point from its material record and its stored state. Mohr-Coulomb: a negative
// residual cohesion (value 7) becomes value 5 and a non-positive residual angle (value 8) value 6,
// both written back into the record.
PointMaterial pointMaterial(MaterialRecord &mat, int criterion, int ntype, int state);

struct PointUpdate
{
    int nsub = 0;          // sub-increments of the correction (0 when elastic)
    double fraction = 0.0; // plastic fraction R of the change
};

// Updates (state, kappa, stress) of `point` by the elastic stress change `change`; `correction`
// gets the corrected minus the trial stress. `finalPass`: the trial is taken as it stands (only
// the Mohr-Coulomb cut-off applies). An overstress that needs more than `maxSub` sub-increments
// gives error 137 when `failAbove` is set, else the count is limited to `maxSub`.
SolverStatus updatePoint(const PointMaterial &m, PointState &point, const Stress4 &change,
                         bool finalPass, Stress4 &correction, PointUpdate *info = nullptr,
                         int maxSub = 10000, bool failAbove = true);

// Number of sub-increments for an overstress f of a trial with effective stress fTrial. The
// reference strength adds the friction part at the larger compression of the old and the trial
// mean stress, so that a cohesionless or nearly cohesionless material gets a finite, meaningful
// count. Returns a double so that the caller can test it against its limit before converting.
double subIncrementCount(const PointMaterial &m, double f, double fTrial, double pOld,
                         double pTrial);

// Elastic conversion of a stored stress from the constants (eOld, nuOld) to (eNew, nuNew):
// returns the change d = s - s' (zz: plane strain s_zz - nu' (s'xx + s'yy), plane stress 0).
void DMATX(int nstre, int ntype, Stress4 &d, const Stress4 &s, double eOld, double eNew,
           double nuOld, double nuNew);

// Step-start re-evaluation of a stored stress against a new strength: a point outside the
// surface is returned to it from its mean part (at most 500 sub-increments, no error).
SolverStatus returnStoredStress(const PointMaterial &m, PointState &point);

} // namespace kx::solver
