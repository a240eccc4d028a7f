#pragma once
// Crossing lines: a straight line that becomes part of the geometry at once. Every segment it
// crosses (that bounds no region) is cut at a new key point, and the line is cut at the same key
// points, so line and segments meet in shared key points. The cutting steps are shared with the
// other crossing tools.

#include <vector>

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/point_taking.h"

namespace kx::pre::draw {

// Cuts every segment that the line from key point k1 to k2 (0-based) crosses at a new key point
// and lists those key points in `made`. With `range`, only the range's segments are crossed.
// Crossings on a key point make nothing. Refused (the message shown) at a locked segment or a
// full table; the caller puts the model back.
Outcome CrossLineWithSegments(model::ModelData &s, const DrawEnv &env, std::vector<int> &made,
                              int k1, int k2, const Selection *range);

// Cuts the straight segment `seg` (0-based) at the listed key points, and with `addOnLine` at
// every other key point that lies on it, nearest its start first: the leading pieces are new
// segments, `seg` keeps the last one. Refused with 5 before anything changes when the table has
// no room for all pieces.
Outcome SplitLineAtKeyPoints(model::ModelData &s, const DrawEnv &env, std::vector<int> &list,
                             int seg, bool addOnLine);

// The whole crossing line from key point k1 to k2: the crossed segments cut, the line appended
// and cut at the crossings. Nothing when the two are joined already.
Outcome CrossNewLine(model::ModelData &s, const DrawEnv &env, int k1, int k2,
                     const Selection *range);

} // namespace kx::pre::draw
