#pragma once
// The chains of signed loop entries that region recognition and the corner moves share.

#include "model/model_data.h"
#include "pre/model_editors/region_recognition.h"

#include <vector>

namespace kx::pre {

// The key point (0-based) a signed loop entry leaves.
int leavingKeyPoint(const model::ModelData &s, int entry);

// The region record of a chain whose sides start at the marked vertices (the vertex each entry
// leaves), its turning flag that of a counter-clockwise chain; false with the reason when four
// sides cannot be made.
bool buildRegionRecord(const std::vector<int> &entries, const std::vector<bool> &corner,
                       model::fukur &out, SkippedArea &why);

// Turns straight segment `seg` (0-based) around: its ends exchange and every value bound to an
// end goes with it (surface restraint and segment load values, arbitrary-load points, the node
// chain), so nothing moves on the ground.
void reverseSegment(model::ModelData &s, int seg);

} // namespace kx::pre
