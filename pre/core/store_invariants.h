#pragma once
// Consistency checks over the whole model store: every number within its range, curve records and
// their segments pointing at each other, region loops, conditions, loads and the drawing selection
// naming live objects, counts within capacities, unused slots cleared.

#include <string>
#include <vector>

#include "model/model_data.h"
#include "pre/core/editor_state.h"

namespace kx::pre {

struct StoreCheck
{
    std::vector<std::string> faults;
    bool ok() const { return faults.empty(); }
    // All faults, one a line.
    std::string text() const;
};

StoreCheck checkStore(const model::ModelData &store, const Selection &selection = {});

} // namespace kx::pre
