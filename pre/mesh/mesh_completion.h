#pragma once
// Completion of a generated mesh: mid-side nodes, mid-side nodes of curved region sides, and the
// nodes and line elements of free wire and beam segments.

#include "model/model_data.h"

#include <cstdint>

namespace kx::mesh {

// Places the mid-side nodes of every quadrilateral and triangle at the midpoints of its corners.
void PlaceMidsideNodes(model::ModelData &store);

// Pulls the mid-side nodes of curved segments that bound a region onto their curves.
void FitMidsideNodesToCurves(model::ModelData &store);

// Adds the nodes and elements of every segment with `mask` (segflag::Wire or segflag::Beam)
// that bounds no region. False, with nothing added for the segment that does not fit, when
// the node limit or the element table would be exceeded.
bool AddMemberElements(model::ModelData &store, uint16_t mask);

// Region-use count of every segment, from the region loops.
std::vector<int> regionUseCounts(const model::ModelData &store);

} // namespace kx::mesh
