#pragma once
// Figures drawn across the range: their sides and the range's segments are cut where they meet.

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::draw {

// The crossing box (command 4008) with corners a and b (world): its corners reuse key points
// within `tolerance`, its sides are added where no segment joins their corners yet, and sides
// and range segments are cut where they meet, region sides following every cut. Refused (5) when
// the corners or sides would not fit; a refusal later on (a locked segment, 32) leaves what was
// made, so the caller takes the whole command back. The range is emptied afterwards.
Outcome crossingBox(ModelData &s, Selection &range, FPoint a, FPoint b, double tolerance);

} // namespace kx::pre::draw
