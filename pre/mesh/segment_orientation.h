#pragma once
// Segment orientation for mesh generation: every segment's first appearance in the region sides
// is made positive (reversing the segment), and the change can be undone afterwards.

#include "model/model_data.h"

#include <vector>

namespace kx::mesh {

// One reversed segment. Side entries are kept as (region, side, index) so that the record stays
// valid however the region table is stored.
struct CSegDirInf
{
    struct Entry
    {
        int region = -1;
        int side = 0;
        int index = 0;
        bool valid() const { return region >= 0; }
    };
    int segment = 0; // 0-based
    Entry positive;  // the entry made positive
    Entry negated;   // the other entry that was negated (invalid when none)
};

// Recounts the region uses, reverses segments whose first appearance is negative, and records
// every change in `changes` (emptied first). Both functions refresh every region's turning sense
// (OrientRegionSegments).
void NormalizeSegmentDirections(model::ModelData &store, std::vector<CSegDirInf> &changes);

// Undoes what `changes` records, reversing also the node chains of the reversed segments.
void RestoreSegmentDirections(model::ModelData &store, const std::vector<CSegDirInf> &changes);

} // namespace kx::mesh
