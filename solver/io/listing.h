#pragma once
// The step property listing: the strength properties at every stress point of a solved step.

#include "solver/model/solver_data.h"

#include <ostream>

namespace kx::solver::io {

// PRPOUT: writes the listing of the step to `out`. Error 159 for an element of an extended step
// without a table index (the listing stops there).
SolverStatus PRPOUT(std::ostream &out, const SolverModel &model, int step);

} // namespace kx::solver::io
