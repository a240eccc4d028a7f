#pragma once
// Turning sense of a region's boundary and the "reversed in its region" flag of its segments.

#include "model/model_data.h"

namespace kx::model {

// Region n (1-based): +1 when the boundary turns counter-clockwise, else -1; every segment the
// loops name gets flag 0x40 = (sense is +1) XOR (entry is negative). The caller stores the sense.
int OrientRegionSegments(ModelData &store, int n);

} // namespace kx::model
