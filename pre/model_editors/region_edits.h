#pragma once
// The region window's edits of the store: deleting regions, giving regions a material, and
// designating segments as wires or beams or releasing them. Each notes what it changed, so the
// command's edit scope sends one notice and takes one undo snapshot.

#include "model/model_data.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::pre {

// Deletes the regions (0-based indices, any order, duplicates ignored). Segments no region uses
// any more lose their end-bound conditions and division settings; contact designations on the
// deleted boundaries end. Notes Regions.
void deleteRegions(model::ModelData &store, std::vector<int> regions);

// Gives the regions material m (1-based, 1..materialCount). With a generated mesh, the region's
// elements take it too when their range lies within the mesh. Notes Materials only when a region
// changed. False (nothing changed) when m is out of range.
bool assignMaterial(model::ModelData &store, const std::vector<int> &regions, int m);

// The member-set number typed for a wire or beam: a whole number 1..20 after rounding; nullopt
// for anything else (non-finite, out of range).
std::optional<int> memberSetNumber(double typed);

// Makes the segments (0-based) wires (segflag::Wire) or beams (segflag::Beam) of set n (1..20).
// Notes Regions; false when kind or n is invalid.
bool assignMember(model::ModelData &store, const std::vector<int> &segments, uint16_t kind, int n);

// Releases the segments' member designations. Notes Regions when one had any.
void cancelMembers(model::ModelData &store, const std::vector<int> &segments);

// The set counts from the highest set number of each member kind.
void recountMemberSets(model::ModelData &store);

} // namespace kx::pre
