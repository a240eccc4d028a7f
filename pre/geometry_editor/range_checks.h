#pragma once
// Checks on the drawing selection (the range) before it is moved, rotated or dragged.

#include "model/model_data.h"
#include "pre/core/editor_state.h"

namespace kx::pre::draw {

// False when a curved segment outside the range shares a key point with the range (an end of a
// selected segment or a selected free key point): moving the range would tear that arc. Reads
// the store only; no record is marked.
bool CanTransformRange(const model::ModelData &s, const Selection &sel);

// True when the range holds at least two segments and one of them is no longer than four pick
// tolerances (end to end): intersecting such a range automatically cannot keep its precision.
bool HasShortSelectedSegment(const model::ModelData &s, const Selection &sel, double tolerance);

} // namespace kx::pre::draw
