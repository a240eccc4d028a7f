#pragma once
// Creating segments and curved segments, and splitting a segment at a key point. Every operation
// checks the capacities it needs first and refuses (prestr::CapacityExceeded) without touching the
// store.

#include <cstdint>

#include "model/model_data.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre {

constexpr uint16_t kComputeWrap = 0xFFFF;

// Appends a straight segment between key-point indices a and b (0-based), reference point at 0.5.
// Kind-1 change notice.
Outcome addStraightSegment(model::ModelData &s, int a, int b);
// Appends a circular-arc segment from key point a to b (0-based) about (cx, cy). Kind-1 notice.
Outcome AddArcSegment(model::ModelData &s, float cx, float cy, int a, int b,
                      uint16_t wrap = kComputeWrap);
// Appends an elliptic-arc segment with a copy of `record`. No change notice (the caller sends it).
Outcome CreateEllipticArc(model::ModelData &s, const model::CEllipse &record, int a, int b,
                          uint16_t wrap = kComputeWrap);
// The angles of the four points a full circle or ellipse is cut at: 45, 135, 225 and 315 degrees.
inline constexpr float kQuarterPointAngles[4] = {0.78539824f, 2.3561947f, 3.9269912f, 5.4977875f};
// The point of the circle about (cx, cy) with radius r at angle a.
model::FPoint circlePointAt(float cx, float cy, float r, float a);
// A full circle as four quarter arcs and four key points. Kind-1 notice.
Outcome CreateCircleSegments(model::ModelData &s, float cx, float cy, float r);
// Centre and radius of the arc through p1 and p2 whose centre the guide point g chooses on the
// chord's bisector. False (outputs untouched) when g coincides with both end points.
bool CircleFromPoints(double x1, double y1, double x2, double y2, model::FPoint g, float &cx,
                      float &cy, float &r);
// Splits segment s (1-based) at key point k (1-based): s runs to k, a new last segment from k to
// the old end. Enters the new segment into the region loops that hold s. Refused when a table is
// full, when a loop holding s has no room (prestr::CapacityExceeded) or when s has zero length.
Outcome SplitSegmentAtKeyPoint(model::ModelData &s, int seg, int k);
// Enters n next to s in every region loop that holds s (first occurrence per region): before a
// negative entry, after a positive one. A full loop is left unchanged. 1 when a region changed.
int RegionsInsertSplitSegment(model::ModelData &s, int seg, int n);

} // namespace kx::pre
