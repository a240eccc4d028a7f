#pragma once
// Figures drawn across the range: their sides and the range's segments are cut where they meet.

#include <array>
#include <optional>

#include "model/model_data.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/point_taking.h"

namespace kx::pre::draw {

// A point of a crossing figure, taken as SnapOrAddKeyPoint takes it but never moved to the grid:
// a key point within the pick tolerance (exactly there with `exact`), else a new one that cuts the
// segment it lies on. The piece a cut appends to a range segment joins the range. Refused as
// SnapOrAddKeyPoint refuses (shown there).
Take snapOrAddCrossingKeyPoint(model::ModelData &s, Selection &range, const DrawEnv &env,
                               TakenPoint &p, SnapRecord &rec, bool exact, bool moveCursor,
                               Refusal *refusal = nullptr);

// The corners of the crossing box (command 4008) with opposite corners a and b (world), in the
// order a, (b.x, a.y), b, (a.x, b.y): each takes a key point within the pick tolerance, or one
// made there; a corner on a segment cuts it, and a cut range segment's new piece joins the range.
// Refused with the message shown (prestr::CapacityExceeded without room for the box or at a full
// segment table, prestr::SegmentLocked at a locked segment): the corners made so far stay.
// `corners` receives the 0-based key points.
Outcome crossingBoxCorners(model::ModelData &s, Selection &range, const DrawEnv &env,
                           model::FPoint a, model::FPoint b, std::array<int, 4> &corners);

// The sides between the corners where no segment joins them yet, cut with the range's segments
// where they meet, region sides following every cut. A refusal (a locked segment,
// prestr::SegmentLocked; a full table, prestr::CapacityExceeded) leaves what was made, so the
// caller takes the whole command back. The range is emptied afterwards.
Outcome crossingBoxSides(model::ModelData &s, Selection &range, const std::array<int, 4> &corners,
                         double tolerance);

// The crossing circle (command 4010) about `centre` through the point `rim`: four arcs between its
// points at 45, 135, 225 and 315 degrees (key points within `tolerance` there are reused), crossed
// with the range as the box is, then made again as arcs between its crossing points, completed by
// the nearest quarter points where there are fewer than three; the quarter points it made that
// nothing uses then go. Refused (kRefusedDegenerate) for a radius below the tolerance,
// prestr::CapacityExceeded without room for four points, eight arcs and their records.
Outcome crossingCircle(model::ModelData &s, Selection &range, model::FPoint centre,
                       model::FPoint rim, double tolerance);

// The crossing arc (command 4009) over the chord from `a` to `b`: counter-clockwise from `a` to
// `b` about the centre that `guide` chooses on the chord's bisector, its ends taken and the arc
// crossed as crossingArcAbout does. Refused (kRefusedDegenerate) when the ends coincide within the
// tolerance or give no circle.
Outcome crossingArc(model::ModelData &s, Selection &range, const DrawEnv &env, model::FPoint a,
                    model::FPoint b, model::FPoint guide,
                    std::optional<model::DevicePoint> *cursorTo = nullptr);

// The crossing arc about `centre` between two ends taken in this order with
// snapOrAddCrossingKeyPoint, counter-clockwise from `first` to `second` (from `second` to `first`
// with `reversed`), then crossed with the range, which is emptied. Refused, with nothing made and
// nothing shown, with prestr::SegmentLocked when an end lies on a locked segment and
// prestr::CapacityExceeded without room; with kRefusedDegenerate when both ends land on one key
// point (nothing made) or a segment joins them already (the ends taken stay). `cursorTo`
// receives the second end's device point when it was snapped there.
Outcome crossingArcAbout(model::ModelData &s, Selection &range, const DrawEnv &env,
                         model::FPoint centre, model::FPoint first, model::FPoint second,
                         bool reversed = false,
                         std::optional<model::DevicePoint> *cursorTo = nullptr);

// The centre and radius crossingArc takes for the ends and the guide; false when there is none.
bool crossingArcCircle(model::FPoint a, model::FPoint b, model::FPoint guide, model::FPoint &centre,
                       float &radius);

} // namespace kx::pre::draw
