#pragma once
// The axis-line window's choices that need no window: which member kinds the shown model
// offers, the colour of a member's axis, and which points of a curve are labelled.

#include "post/core/post_model.h"
#include "post/views/axis_band.h"
#include "post/views/axis_lines.h"

#include <optional>
#include <utility>

namespace kx::post {

// What the availability of the member kinds depends on.
struct AxisLineFacts
{
    bool loaded = false;
    ResultMode mode = ResultMode::Stress;
    int wires = 0, beams = 0, contactElements = 0;
    bool contactChains = false; // the model readers prepared the contact surfaces' chains
};
AxisLineFacts axisLineFacts(const PostModel &m, bool loaded);

// Whether kind 6 (wires), 7 (contact surfaces), 8 (beams) or 9 (a band of solid elements) can be
// shown: only in stress mode, and only for members the model has; 0 and any other number never.
bool axisKindAvailable(int kind, const AxisLineFacts &f);

// The kind a kind command (WireMembers, BeamMembers, ContactMembers, BandMembers) chooses;
// 0 for another command.
int axisKindOfCommand(int id);

// The colour entry of a member's axis: by kind, a beam left out of the choice in its own.
int axisMemberEntry(int kind, bool chosen);

// The points of a curve whose values are labelled: the largest and the smallest (the first of
// equal ones) from its second point to the one before its last. Both the same index when
// all are equal; none (nullopt) for a curve of fewer than three points.
std::optional<std::pair<std::size_t, std::size_t>> extremeLabelPoints(const AxisCurve &c);

} // namespace kx::post
