#pragma once
// Iso-lines and colour bands of one node component: every 8-node quadrilateral is split into
// 6 and every 6-node triangle into 4 triangles through its mid-side nodes, each linear in the
// node values. The result is geometry in world coordinates; the windows map and draw it.

#include "post/core/post_model.h"
#include "post/core/yield_zone.h" // WorldPoint

#include <array>
#include <optional>
#include <vector>

namespace kx::post {

struct IsoPoint
{
    double x = 0, y = 0, value = 0;
};
using IsoTriangle = std::array<IsoPoint, 3>;

// Levels: lowest a, highest b, interval c, count n. Iso-line k lies at a + k c (k < n); band 0
// holds everything below a + c, band k the interval [a + k c, a + (k + 1) c), band n - 1
// everything from a + (n - 1) c.
struct Levels
{
    double a = 0, b = 0, c = 0;
    int n = 0;
};
inline constexpr int kMaxIsoLines = 15;
inline constexpr int kMaxBands = 20;

struct IsoSegment
{
    int level = 0;
    IsoPoint from, to;
};

struct BandPolygon
{
    int band = 0;
    std::vector<IsoPoint> points; // 3 to 5 corners, counter-clockwise like the triangle
};

// The point on the edge i-j where the value equals t (a vertex within 1e-8 of t is taken as is).
IsoPoint edgePoint(const IsoPoint &i, const IsoPoint &j, double t);

void triangleIsoLines(const IsoTriangle &t, const Levels &levels, std::vector<IsoSegment> &out);
// The triangle cut into at most one polygon per band.
void triangleBands(const IsoTriangle &t, const Levels &levels, std::vector<BandPolygon> &out);

// Sub-triangles of element e with the values of record component `component` (2-8) of the
// node records; none for other types.
void elementSubTriangles(const PostModel &model, int e, int component,
                         std::vector<IsoTriangle> &out);

// The element walks of the contour and colour-map windows. An element is used when `flags` is
// empty or its flag is non-zero.
std::vector<IsoSegment> contourLines(const PostModel &model, int component, const Levels &levels,
                                     const std::vector<std::uint8_t> &flags = {});
std::vector<BandPolygon> colourBands(const PostModel &model, int component, const Levels &levels,
                                     const std::vector<std::uint8_t> &flags = {});

// A value label pinned on a contour line (world point and level value).
struct ContourTag
{
    double x = 0, y = 0, value = 0;
};

// The point of segment a-b nearest to `p` when `p` lies within `tolerance` of the segment's
// line and its foot within the segment lengthened by `tolerance` at both ends; none otherwise.
// The point returned lies on the segment.
std::optional<WorldPoint> SnapPointToSegment(WorldPoint p, WorldPoint a, WorldPoint b,
                                             double tolerance);

// The tag a click at `at` places: in the first continuum element (8-node quadrilateral or
// 6-node triangle) whose outline holds the point, the first iso-line segment, in the order of the
// element's sub-triangles and then of the levels, within `tolerance` (world units) of the
// point. The tag lies on that segment with its level's value. None when the click is in no
// element or near no line of its element.
std::optional<ContourTag> pickContourTag(const PostModel &model, int component,
                                         const Levels &levels, WorldPoint at, double tolerance);

} // namespace kx::post
