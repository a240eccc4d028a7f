#pragma once
// Length and direction of a segment as the load writer needs them: straight segments, circular
// and elliptic arcs (angles counter-clockwise; an arc's sense follows its wrap flag).

#include "model/model_data.h"

namespace kx::model::loads {

// Length of segment `index` (0-based) in model units.
double segmentLength(const model::ModelData &store, int index);
// Direction angle (radians, world y upwards) of the segment at parameter 0 (start) or 1 (end).
double segmentDirection(const model::ModelData &store, int index, double param);

} // namespace kx::model::loads
