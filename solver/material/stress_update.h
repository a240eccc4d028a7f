#pragma once
// Stress update of a continuum element in one equilibrium iteration (initial-stress method): each
// stress point receives the elastic stress change of the iteration's displacement corrections;
// where the trial stress violates the yield criterion it is returned to the surface, and the
// difference between the corrected and the trial stress, integrated with B, is the element's
// share of the out-of-balance forces.

#include "solver/elements/element_library.h"
#include "solver/material/stress_point.h"
#include "solver/model/solver_data.h"

#include <array>
#include <vector>

namespace kx::solver {

struct IterationContext
{
    bool firstStep = false; // the K0 override of material 1 (value 19) applies
    bool finalPass = false; // stresses are the trial stresses (only the tension cut-off acts)
    int iteration = 1;      // the thermal strain enters in the first iteration only
    double factor = 1.0;    // increment factor
};

using ElementForces = std::array<double, kMaxElementDofs>;

// Updates the stored points of continuum element `element` from the nodal displacement
// corrections (2 x NPOIN). `points` holds one state per stress point. `forces` (cleared here)
// gets the element's out-of-balance terms in element freedom order; `yieldFlag` is set to 1 when
// a point ends in a state other than 0. Errors: 137 (overstress), 159 (corrector).
SolverStatus updateContinuumElement(SolverModel &model, int element, const Mat1<double> &increment,
                                    std::vector<PointState> &points, const IterationContext &ctx,
                                    ElementForces &forces, int &yieldFlag);

// Step-start conversion of a continuum element whose material changed from `oldMat` to the
// element's current material: stored stresses are converted elastically (no criterion) or
// re-evaluated against the new strength; `forces` gets the released terms of (old - new).
SolverStatus convertContinuumElement(SolverModel &model, int element, const MaterialRecord &oldMat,
                                     std::vector<PointState> &points, ElementForces &forces);

// Step-start conversion of a continuum element of an extended step: each point's stored stress
// goes from the constants of its tables at its earlier value to those at its current value;
// `forces` gets the released terms of the change.
SolverStatus convertExtendedElement(SolverModel &model, int element,
                                    std::vector<PointState> &points, ElementForces &forces);

} // namespace kx::solver
