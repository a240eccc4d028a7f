#pragma once
// Test helpers: a byte image of everything a model store holds, to show that a refused operation
// left the store untouched, and small builders for geometry.

#include <cstdint>
#include <vector>

#include "model/geometry/testing/geometry_builders.h"
#include "model/model_data.h"
#include "pre/core/editor_state.h"

namespace kx::pre::testing {

std::vector<uint8_t> Snapshot(const model::ModelData &s, const Selection &selection = {});

// Appends a key point and returns its 0-based index.
int point(model::ModelData &s, float x, float y);
// Appends a straight segment between two key-point indices and returns its 0-based index.
int Line(model::ModelData &s, int a, int b);
// A region (index returned) with one loop of signed 1-based segment numbers.
using model::testing::Region;

} // namespace kx::pre::testing
