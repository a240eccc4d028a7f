#pragma once
// Test helpers: a byte image of everything a model store holds, to show that a refused operation
// left the store untouched, and small builders for geometry.

#include <cstdint>
#include <vector>

#include "pre/core/model_store.h"

namespace kx::pre::testing {

std::vector<uint8_t> Snapshot(const ModelStore &s);

// Appends a key point and returns its 0-based index.
int Point(ModelStore &s, float x, float y);
// Appends a straight segment between two key-point indices and returns its 0-based index.
int Line(ModelStore &s, int a, int b);
// A region (index returned) with one loop of signed 1-based segment numbers.
int Region(ModelStore &s, std::vector<int16_t> loop);

} // namespace kx::pre::testing
