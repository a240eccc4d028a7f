#pragma once
// Division counts of the whole model: the overall division level, counts from segment lengths
// and the matching of opposite free region sides. Counts always stay within 1 to 23.

#include "model/model_data.h"

#include <vector>

namespace kx::mesh {

// True for a segment that mesh generation divides: it bounds a region or is a wire, beam or
// contact segment.
bool isMeshSegment(const model::segment &g);

// Clamps a division count into 1..23.
int clampDivisions(int n);

// Applies an overall division level: with restrained segments the counts are recomputed from
// the segment lengths, balanced and matched across free sides; otherwise every count is shifted
// by the level.
void ApplyOverallLevel(model::ModelData &store, float level);

// Every mesh segment gets round(factor * length / mean length), within 1..23. `lengths` receives
// the length of every segment (0 for the others).
void DivisionsFromLengths(model::ModelData &store, double factor, std::vector<double> &lengths);

// Free sides take their division totals from the opposite side (by length, or by copying the
// counts in reverse order when both sides have the same number of segments).
void MatchOppositeSides(model::ModelData &store, const std::vector<double> &lengths);

} // namespace kx::mesh
