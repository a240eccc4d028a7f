#pragma once
// The stress state at the start of a later step (ELSTRS, STPRES) and the tables kept for the next
// step (SAVSTA). The stored stresses of the step's stress block are converted to the step's
// constants, written back, and the forces their change releases are added to the load vector.
// Every failure ends the run (RunEnd).

#include "solver/run/step_state.h"

namespace kx::solver::carry {

// ELSTRS: continuum points from the constants at their earlier to those at their current
// extended value.
void ELSTRS(StepState &s);

// STPRES: elements with a predecessor, from the saved material of the predecessor to the
// element's material of this step: continuum points converted or returned to the new surface,
// bolt stresses scaled, joints re-evaluated (a joint that opens or slips sets the re-form flag),
// beams releasing (K_old - K_new) u.
void STPRES(StepState &s);

// SAVSTA: the step's property tables and element material pairs kept for the next step.
void SAVSTA(StepState &s);

} // namespace kx::solver::carry
