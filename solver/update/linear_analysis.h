#pragma once
// One linear step in memory, through the same routines as the run loop: number the equations,
// form the loads, assemble and factorise, add the prescribed-displacement load, solve, update the
// displacements and recover the stresses at the stress points. For tests and tools that have no
// files.

#include "solver/elements/bolt.h"
#include "solver/elements/continuum.h"
#include "solver/loads/step_load.h"
#include "solver/model/solver_data.h"

#include <iosfwd>

namespace kx::solver {

struct ElementResult
{
    int points = 0;                            // stress points of the element's type
    std::array<ContinuumPoint, 4> continuum{}; // types 1..3
    std::array<BoltPoint, 2> bolt{};           // type 4
    std::array<double, 6> beamEndForces{};     // type 6: K u, global axes (fx, fy, m per node)
};

struct LinearResult
{
    int neq = 0;
    int nad = 0;
    Mat1<double> displacement; // 3 x NPOIN: u, v, rotation
    Vec1<double> load;         // the step's load vector (point, edge and body loads)
    Vec1<ElementResult> elements;
};

// Solves the model's current step as a linear step with load factor 1. The model's restraint
// codes (0 free, positive fixed, negative prescribed) are numbered in place. Joint elements are
// not available here.
SolverStatus solveLinearStep(SolverModel &model, const StepLoads &loads, LinearResult &result,
                             IterationProgress *progress = nullptr,
                             std::ostream *console = nullptr);

} // namespace kx::solver
