#pragma once
// The drawing tools' angle quadrant; the tools that include this also get the model's
// world-to-device mapping (model/view_transform.h) through it.

#include <cstdint>
#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"

namespace kx::pre::draw {

// Quadrant 1 to 4 of an angle with the single-precision quarter bounds; anything outside
// [0, 3 pi / 2), negative angles included, is quadrant 4.
int AngleQuadrant(float angle);

} // namespace kx::pre::draw
