#pragma once
// Test helpers: small builders that record geometry in a model store directly, as the editor's
// commands leave it, for tests of the model's geometry that need no editor. Each throws when the
// store has no room or the ends are not key points of the store.

#include <cstdint>
#include <vector>

#include "model/model_data.h"

namespace kx::model::testing {

// Appends a key point and returns its 0-based index.
int point(ModelData &s, float x, float y);
// Appends a straight segment between two key-point indices and returns its 0-based index.
int Line(ModelData &s, int a, int b);
// Appends an arc of the circle about (cx, cy) from key point a to key point b (0-based indices);
// wrap 0 takes the arc counter-clockwise from a, 1 the other one. Returns the segment's index.
int circleArc(ModelData &s, float cx, float cy, int a, int b, int16_t wrap);
// Appends an arc of the ellipse `record` from key point a to key point b, wrap as for circles.
int ellipticArc(ModelData &s, const CEllipse &record, int a, int b, int16_t wrap);
// A region (index returned) with one loop of signed 1-based segment numbers.
int Region(ModelData &s, std::vector<int16_t> loop);

} // namespace kx::model::testing
