#pragma once
// The stored result records of the wire, contact and beam elements of the shown step, assigned to
// their segments. They are read once with the step; the windows that list and draw them take
// what was read.

#include "post/core/post_model.h"

#include <optional>
#include <vector>

namespace kx::post {

// The beam shear force is stored only in 44-byte result records.
bool beamShearStored(const PostModel &m);

// Every segment of the kind with its records: wires two per division (two Gauss points of one
// element), beams two per division (two elements a division), both in segment order; contact
// surfaces two per division (two Gauss points of one joint element) in the order of the contact
// chains the model was meshed with. None when the shown step has no results, the records are
// missing or one holds a value that is not a finite number, or the segments' divisions do not
// match the member elements of the mesh.
std::optional<std::vector<SegmentMembers>> readMemberResults(const PostModel &m, int kind);

// Reads the records of the three kinds from the model's result data into the model (the step
// just read).
void keepMemberResults(PostModel &m);

// The records of a kind as read with the step (none for another kind).
const std::optional<std::vector<SegmentMembers>> &memberResults(const PostModel &m, int kind);

} // namespace kx::post
