#pragma once
// Small geometric routines the result windows share: world-to-device mapping and fitting, model
// extents and region polygons, point tests, line intersection, point thinning, and the model's load
// curve for the section and load drawings. None keeps state.

#include "library/view/view.h"
#include "model/loads/load_interpolation.h"
#include "post/core/post_model.h"
#include "post/core/yield_zone.h"

#include <optional>
#include <vector>

namespace kx::post {

// A result window's view: the shared view's fields (origin, client size, scale) and the model's
// extents, which bound the scale and give the scroll ranges.
struct ViewTransform : view::View
{
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Device coordinates in double precision, +0.5 and rounded down, saturated at the int range.
int WorldToScreenX(double x, const view::View &v);
int WorldToScreenY(double y, const view::View &v);

struct Extents
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// Over the key points and the points along every circular and elliptic arc; over the nodes
// when there are no key points (none without either).
std::optional<Extents> GetModelExtents(const PostModel &model);

using view::ScreenRect;
// Scale and origin that fit `e` centred into `r`; a zero extent in one direction leaves the
// other to decide, both zero give scale 0.
void fitExtentsToRect(const Extents &e, const ScreenRect &r, ViewTransform &v);
// Scale `s` and the origin that centres `e` in `r`.
void centreInRect(const Extents &e, const ScreenRect &r, double s, ViewTransform &v);

// The circle of an arc segment (0-based `s`): centre, radius of its start point, start angle
// and the signed angle swept to its end (negative when the circle's direction flag is set).
// None for a straight segment or an arc without its circle record.
struct SegmentArc
{
    double cx = 0, cy = 0, radius = 0, startAngle = 0, sweep = 0;
};
std::optional<SegmentArc> arcOfSegment(const PostModel &model, int s);
// Points along segment `s` (0-based) from its start key point to its end: the two ends of a
// straight segment, or points every few degrees along a circular or elliptic arc.
std::vector<WorldPoint> segmentPoints(const PostModel &model, int s);
// Outline of region `r`: its loops' segments in order, reversed where the number is negative.
std::vector<WorldPoint> BuildRegionPolygon(const PostModel &model, int r);

// Intersection of the line through p0, p1 with the line through p2, p3; none for parallel or
// degenerate lines.
std::optional<WorldPoint> IntersectLines(WorldPoint p0, WorldPoint p1, WorldPoint p2,
                                         WorldPoint p3);

// Material brush entry (0-69) of a material's display-order value: the table repeats.
inline constexpr int kMaterialBrushes = 70;
int materialBrushIndex(int displayOrder);

// Sorts the points by x, the companion values moving with them.
void SortPointsByX(std::vector<double> &x, std::vector<double> &y, std::vector<double> &companion);
// Drops point j when its distance to point j + 1 is at most 1e-7 of the first-to-last
// distance (of the whole extent when the first and last point coincide); the last point stays.
void RemoveCoincidentPoints(std::vector<double> &x, std::vector<double> &y,
                            std::vector<double> &companion);

// The load curve of the model (one routine for both programs): the section graph and the load
// drawing take their splines from it.
using model::loads::EvaluateSpline;
using model::loads::makeSpline;
using model::loads::SplineCoefficients;

// Weights of the four control points of one span of the cubic B-spline at t in [0, 1]. Span
// type 0 is the uniform span; 1 and 2 are the first two spans and 3 and 4 the last two, bent so
// that the curve starts at the first control point and ends at the last. Other types leave `w`.
void BSplineBasis(int spanType, float t, float (&w)[4]);

// A smooth curve through the points, in world coordinates: up to 5 points the points themselves,
// otherwise ten points per B-spline span and the last span's end.
std::vector<WorldPoint> smoothCurvePoints(const std::vector<WorldPoint> &points);
using view::ScreenPoint;

} // namespace kx::post
