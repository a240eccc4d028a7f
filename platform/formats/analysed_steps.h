#pragma once
// The steps of the mesh data that the solver marked analysed: the status word of a step's
// directory record is -33 or 1 once its results are written.

#include "platform/formats/byte_cursor.h"

namespace kx::msh {

// The number of consecutive analysed steps from step 1, at most `stepCount` and the directory's
// capacity. FormatError when the directory is cut short.
int countAnalysedSteps(const Bytes &mesh, int stepCount);
// The same for the step count the mesh data states (its header record).
int countAnalysedSteps(const Bytes &mesh);

} // namespace kx::msh
