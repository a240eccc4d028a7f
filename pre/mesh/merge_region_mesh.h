#pragma once
// Merging one region's local mesh into the store's node and element tables. Shared nodes are
// found through topology only: the chains of segments meshed earlier in the run and the node
// numbers of key points.

#include "model/model_data.h"
#include "pre/mesh/region_mesher.h"

#include <vector>

namespace kx::mesh {

// Appends the mesh of region `region` (0-based). `meshed` holds one flag per segment. Returns
// 0, or 4 when the node table would overflow (nothing is written then).
int MergeRegionMesh(model::ModelData &store, int region, const RegionWork &w,
                    std::vector<char> &meshed);

// The chain end node of the first meshed segment (table order) that ends at key point kp
// (1-based), or 0.
int SharedChainEndNode(const model::ModelData &store, int kp, const std::vector<char> &meshed);

} // namespace kx::mesh
