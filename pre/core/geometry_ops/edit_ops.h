#pragma once
// Moving, copying, gathering and deleting geometry, with the renumbering of everything that refers
// to segments and key points. Deleting an object also deletes the conditions and loads laid on it
// instead of letting their numbers slide onto a neighbour.

#include "model/model_data.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre {

constexpr int kMoveSelection = 0;
constexpr int kCopySelection = 1;

// Moves the drawing selection by (dx, dy) or appends a displaced copy of it. A copy that would
// pass a capacity is refused (prestr::CapacityExceeded); a displacement that leaves float range is
// refused.
Outcome MoveOrCopySelection(model::ModelData &s, const Selection &sel, int mode, float dx,
                            float dy);
// Whether a copy of the selection fits the tables (prestr::CapacityExceeded when not).
Outcome copyRoom(const model::ModelData &s, const Selection &sel);

// Removes segment index i and renumbers every reference (the selection too). Refused
// (prestr::RegionSegmentUndeletable) when a region loop names the segment. Conditions and loads on
// the segment go with it; end key points that no segment uses any more are removed with their point
// conditions.
Outcome DeleteSegment(model::ModelData &s, Selection &sel, int i);

// Removes key point index i (no segment may use it) with its point restraint, point load and the
// list loads laid on it; the numbers above it move down.
Outcome deleteFreeKeyPoint(model::ModelData &s, Selection &sel, int i);

// Gathers the selection into a new key point at (x, y). Result 1 (nothing changed) when a curved
// segment would have to be re-attached; refused (prestr::CapacityExceeded) when the key-point table
// is full.
Outcome CollapseSelectionToPoint(model::ModelData &s, Selection &sel, float x, float y,
                                 int *result = nullptr);

// Deletes the selected segments that belong to no region and the selected free key points.
void DeleteSelection(model::ModelData &s, Selection &sel);

// Deletes every segment that belongs to no region, then every key point no segment uses.
void DeleteAllFreeData(model::ModelData &s, Selection &sel);

} // namespace kx::pre
