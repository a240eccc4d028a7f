#pragma once
// Status words of the construction steps in the mesh file's step directory. A step's results
// depend on every earlier step, so solving a step again invalidates the steps after it.

#include "solver/io/record_file.h"

#include <cstdint>

namespace kx::solver {

// Sets the status of steps first + 1 .. mstep to 0 (not analysed), keeping the other words of
// their records. Returns false when a record cannot be read or written.
bool resetLaterSteps(io::RecordFile &mesh, int32_t first, int32_t mstep);

} // namespace kx::solver
