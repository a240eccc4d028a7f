#pragma once
// Line and curve intersection geometry: where a line crosses another line, a circular or elliptic
// arc or a circle, angle helpers, the key point under a world point and the measures of a segment
// for the value display. Free functions over world coordinates and the store's records; none of
// them changes the store. Tolerances are world distances (pick size / scale).

#include <array>

#include "model/model_data.h"

namespace kx::pre::draw {

// ---- angles and points ----

// The point at `distance` from (x0, y0) in direction `angle`; the quarter angles exactly keep the
// other coordinate bit for bit. Returns 1.
int PointAtDistanceAngle(float &x, float &y, float x0, float y0, float distance, double angle);
// (px, py) rotated counter-clockwise about (cx, cy) by `angle`, rounded to float per bracket.
model::FPoint RotatePointAbout(float px, float py, float cx, float cy, float angle);
// 0-based index of the first key point strictly closer than `tolerance`; 20000 when none.
int HitKeyPointWorld(const model::ModelData &s, double x, double y, double tolerance);

// ---- crossings ----

// Crossing of segment A = xs[0],ys[0] - xs[1],ys[1] with B = xs[2],ys[2] - xs[3],ys[3]. When one
// of them is vertical, end points count; otherwise the crossing must lie strictly inside both,
// so a crossing at an end of either is not found. Parallel and collinear segments give 0.
int IntersectSegments(const std::array<float, 4> &xs, const std::array<float, 4> &ys, float &x,
                      float &y);

// Crossings of the infinite line p1-p2 with the full ellipse of an ellipse record. `local`: the
// points are world points (converted in and out). 0 none, 1 tangent (both hold the point), 2.
int IntersectLineCurve(const model::ModelData &s, model::CurveRef ellipse, model::FPoint &p1,
                       model::FPoint &p2, int local);

// The line xs[0],ys[0] - xs[1],ys[1] against the circular arc of segment `seg`, whose start and
// end key points are xs[2],ys[2] and xs[3],ys[3]. Writes the roots into xo, yo and returns how
// many lie on the arc; sets flags[i] = 1 (never clears) for a root on the arc strictly inside
// the line's span.
int IntersectLineCircleArc(const model::ModelData &s, int seg, std::array<int, 2> &flags,
                           const std::array<float, 4> &xs, const std::array<float, 4> &ys,
                           std::array<float, 2> &xo, std::array<float, 2> &yo, double tolerance);
// The same for an elliptic arc; roots within the tolerance of an arc end become that end.
int IntersectLineEllipseArc(const model::ModelData &s, int seg, std::array<int, 2> &flags,
                            const std::array<float, 4> &xs, const std::array<float, 4> &ys,
                            std::array<float, 2> &xo, std::array<float, 2> &yo, double tolerance);
// Crossings of the full circle of the segment's circular arc with the circle (cx, cy, r): the
// count (0, 1 or 2) and the points. Returns 0 for concentric circles (nothing written), else 1.
int IntersectCircleArcs(const model::ModelData &s, int seg, float cx, float cy, float r, int &count,
                        std::array<float, 2> &xo, std::array<float, 2> &yo);

// ---- measures for the value display ----

// Radius, swept angle (wrap-aware: an arc through angle 0 gives its real sweep) and length of a
// curved segment. Returns 1.
int GetArcSegmentInfo(const model::ModelData &s, int seg, double &radius, double &span,
                      double &length);
// Straight segment: kind 1 vertical (constant x), 2 horizontal (constant y), 0 oblique (slope and
// y intercept); direction angle and length. Returns 1.
int GetLineSegmentInfo(const model::ModelData &s, int seg, int &kind, double &slope,
                       double &constant, double &angle, double &length);

} // namespace kx::pre::draw
