#pragma once
// Node renumbering by level structures over the element edges, so that the node numbers within
// each element lie close together and the solver's skyline profile stays small.

#include "model/model_data.h"

#include <cstdint>
#include <functional>

namespace kx::mesh {

// Nodes per element type 1 to 6 (0 for anything else).
int elementNodeCount(int type);

// Renumbers all nodes of the store's mesh at optimisation level 1 or 2 and applies the numbers to
// the coordinates, the elements, the node chains of region, wire, beam and contact segments and
// the key points. `gauge` (optional) receives the progress in per cent. A mesh that falls apart
// raises error 3505 and is left unchanged; kx::UserException (Cancel) also leaves it unchanged.
void RenumberNodes(model::ModelData &store, int level,
                   const std::function<void(int)> &gauge = nullptr);

// The profile of the node graph: the sum over all nodes of (node - lowest node sharing an element
// with it). The solver's skyline (two equations per node) grows with it.
long long skylineProfile(const model::ModelData &store);

} // namespace kx::mesh
