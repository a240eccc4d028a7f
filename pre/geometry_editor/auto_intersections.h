#pragma once
// Automatic intersections of the range (command 4111): wherever two range segments cross, touch
// or end on one another, both are cut at one key point there. Of two segments left joining the
// same two key points, a second line goes, a line beside an arc keeps both (the arc cut at its
// middle), and of two arcs the first is cut at its middle.

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/resources/pre_string_ids.h"

#include <optional>

namespace kx::pre::draw {

struct IntersectionResult
{
    Outcome outcome;               // stopped by prestr::SegmentLocked or prestr::CapacityExceeded
    std::vector<int> newKeyPoints; // 0-based, made at crossings
    std::vector<int> figure;       // crossWithRange: the new segments and their pieces, 0-based
};

// Runs over the range `sel` (its pieces join it) with the world tolerance `tolerance`. What was
// made before a refusal stays; the tables stay consistent.
IntersectionResult generateIntersections(model::ModelData &s, Selection &sel, double tolerance);

// A new figure (`newSegments`, 0-based) crossing the range: the new segments and the range's
// are cut wherever one meets the other, but range segments are not cut where they meet each
// other. Of two segments left joining the same key points a second line or a second copy of an
// arc goes; a lens (an arc and its chord, or two different arcs) keeps both, its arc cut at its
// middle. The new segments and all pieces join `sel`.
IntersectionResult crossWithRange(model::ModelData &s, Selection &sel,
                                  const std::vector<int> &newSegments, double tolerance);

// The command's checks before it runs: IntersectionsInRegion when a range segment bounds a region
// or is a member, ZoomForPrecision when a range segment is too short to cut reliably at this
// tolerance; none otherwise.
std::optional<prestr::Id> autoIntersectionsRefusal(const model::ModelData &s, const Selection &sel,
                                                   double tolerance);

} // namespace kx::pre::draw
