#pragma once
// Layout of a later step's stress block in the result file before its first iteration: one
// record per stress point of every element, in element order, so that the stress update of
// the step reads defined records (and a run restarted at this step reads the same ones).

#include "solver/io/record_file.h"
#include "solver/model/solver_data.h"

#include <cstdint>

namespace kx::solver {

// Writes zero records for the stress points of every element after the step's end of node map
// (word 2 of its directory entry) and sets the entry's end of stresses and end of displacements
// to the last of them. Returns false when the entry or a record cannot be read or written.
bool layOutStressBlock(io::RecordFile &rst, int32_t step, const SolverModel &model);

} // namespace kx::solver
