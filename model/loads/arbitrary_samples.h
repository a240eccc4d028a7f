#pragma once
// The sampling points of an arbitrary-load record as they lie on their segment now. The record
// keeps absolute coordinates, written when its first and last points were the segment's ends;
// each point keeps its share of the way between those two, so that a load follows its segment
// when the geometry moves instead of being extrapolated off it.

#include "model/model_data.h"

#include <vector>

namespace kx::model::loads {

struct ArbitrarySample
{
    double x = 0.0;
    double y = 0.0;
    double normal = 0.0; // σn
    double shear = 0.0;  // τs
};

// The record's points moved onto the segment it names (from its start key point to its end key
// point, or the reverse for a negative number). Empty for a record naming no segment.
std::vector<ArbitrarySample> arbitrarySamples(const model::ModelData &store,
                                              const model::ArbitraryLoadRecord &record);

// True when the load curve of the samples is taken over y (a steep segment), else over x.
bool arbitraryLoadOverY(double ax, double ay, double bx, double by);

} // namespace kx::model::loads
