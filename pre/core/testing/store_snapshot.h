#pragma once
// Test helpers: a copy of everything a model store holds, to show that a refused operation left
// the store untouched, and small builders for geometry.

#include <iosfwd>

#include "model/geometry/testing/geometry_builders.h"
#include "model/model_data.h"
#include "pre/core/editor_state.h"

namespace kx::pre::testing {

// The model content by value with the limits and the selection: compared by the defaulted == of
// the content, so a member or record field added to the model is compared without naming it here.
struct StoreSnapshot
{
    model::StoreLimits limits;
    model::ModelScalars scalars;
    model::ModelTables tables;
    std::vector<int16_t> selectedSegments;
    std::vector<int16_t> selectedKeyPoints;
    bool operator==(const StoreSnapshot &) const = default;
};

StoreSnapshot Snapshot(const model::ModelData &s, const Selection &selection = {});
// What a failed comparison prints: the counts, not the tables.
void PrintTo(const StoreSnapshot &snapshot, std::ostream *os);

// Appends a key point and returns its 0-based index.
int point(model::ModelData &s, float x, float y);
// Appends a straight segment between two key-point indices and returns its 0-based index.
int Line(model::ModelData &s, int a, int b);
// A region (index returned) with one loop of signed 1-based segment numbers.
using model::testing::Region;

} // namespace kx::pre::testing
