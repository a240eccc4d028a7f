// View geometry: line intersections by their true geometry (symmetric lines and parallels
// included), the smoothing B-spline is a partition of unity that runs from the first point to the
// last without gaps between its spans, point thinning survives closed runs, every material gets a
// brush, region polygons and extents follow arcs, and fitting survives a flat extent.

#include "post/core/view_geometry.h"

#include <gtest/gtest.h>

#include "library/view/polygon_contains.h"
#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::post {
namespace {

struct LinesCase
{
    const char *name;
    WorldPoint p0, p1, p2, p3;
    bool meets;
    WorldPoint at;
};

class IntersectLinesTest : public ::testing::TestWithParam<LinesCase>
{
};

TEST_P(IntersectLinesTest, FindsTheCrossingOrNone)
{
    const LinesCase &c = GetParam();
    const auto r = IntersectLines(c.p0, c.p1, c.p2, c.p3);
    ASSERT_EQ(r.has_value(), c.meets);
    if (c.meets) {
        EXPECT_NEAR(r->x, c.at.x, 1e-12);
        EXPECT_NEAR(r->y, c.at.y, 1e-12);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectLinesTest,
    ::testing::Values(
        LinesCase{"Oblique", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        // Lines symmetric about an axis: their coordinate sums are zero.
        LinesCase{"DiagonalThroughTheOrigin", {-1, -1}, {1, 1}, {-1, 1}, {1, -1}, true, {0, 0}},
        LinesCase{"SymmetricSlopeIsNotVertical", {-2, -1}, {2, 1}, {0, -5}, {0, 5}, true, {0, 0}},
        LinesCase{"VerticalAndHorizontal", {3, -1}, {3, 4}, {-2, 2}, {5, 2}, true, {3, 2}},
        LinesCase{"ParallelVerticals", {0, 0}, {0, 1}, {1, 0}, {1, 1}, false, {}},
        LinesCase{"ParallelOblique", {0, 0}, {1, 2}, {1, 0}, {2, 2}, false, {}},
        LinesCase{"PointInsteadOfLine", {1, 1}, {1, 1}, {0, 0}, {2, 0}, false, {}}),
    kx::testing_support::CaseName{});

TEST(RemoveCoincidentPoints, KeepsTheLastPointAndSurvivesAClosedRun)
{
    std::vector<double> x = {0, 1, 1, 2, 0}, y = {0, 0, 0, 1, 0}, c = {10, 11, 12, 13, 14};
    RemoveCoincidentPoints(x, y, c);
    EXPECT_EQ(x, (std::vector<double>{0, 1, 2, 0}));
    EXPECT_EQ(c, (std::vector<double>{10, 12, 13, 14}));
    std::vector<double> sx = {3, 1, 2}, sy = {30, 10, 20}, sc = {0.3, 0.1, 0.2};
    SortPointsByX(sx, sy, sc);
    EXPECT_EQ(sy, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(sc, (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST(MaterialBrushIndex, EveryDisplayOrderHasABrush)
{
    EXPECT_EQ(materialBrushIndex(0), 0);
    EXPECT_EQ(materialBrushIndex(69), 69);
    EXPECT_EQ(materialBrushIndex(70), 0);
    EXPECT_EQ(materialBrushIndex(119), 49);
    EXPECT_EQ(materialBrushIndex(-1), 69);
}

TEST(PolygonContains, VertexAtTheLowestYCountsByItsEdges)
{
    const std::vector<WorldPoint> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(view::polygonContains<WorldPoint>(diamond, {0, 0}));
    EXPECT_TRUE(view::polygonContains<WorldPoint>(diamond, {-0.5, -0.25}));
    EXPECT_FALSE(view::polygonContains<WorldPoint>(diamond, {0.9, 0.9}));
    // A ray through the lowest vertex touches it only: the point below stays outside.
    EXPECT_FALSE(view::polygonContains<WorldPoint>(diamond, {-3, -1}));
    // A ray through a side vertex passes it once.
    EXPECT_TRUE(view::polygonContains<WorldPoint>(diamond, {-0.5, 0}));
}

TEST(BSplineBasis, EverySpanTypeWeighsToOne)
{
    for (int type = 0; type <= 4; ++type)
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            float w[4] = {};
            BSplineBasis(type, t, w);
            EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << "type " << type << " t " << t;
        }
    float w[4] = {9, 9, 9, 9};
    BSplineBasis(5, 0.5f, w);
    EXPECT_EQ(w[0], 9.0f);
}

std::vector<WorldPoint> zigzag(int n)
{
    std::vector<WorldPoint> p;
    for (int i = 0; i < n; ++i)
        p.push_back({double(i), i % 2 ? 1.0 : -1.0});
    return p;
}

TEST(SmoothCurve, FewPointsStayAPolyline)
{
    const auto p = zigzag(5);
    const auto s = smoothCurvePoints(p);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[1].x, p[1].x);
    EXPECT_EQ(s[1].y, p[1].y);
    EXPECT_TRUE(smoothCurvePoints({}).empty());
}

class SmoothCurveSpans : public ::testing::TestWithParam<int>
{
};

TEST_P(SmoothCurveSpans, RunsFromFirstToLastPointWithTenPointsASpan)
{
    const int n = GetParam();
    const auto p = zigzag(n);
    const auto c = smoothCurvePoints(p);
    ASSERT_EQ(c.size(), std::size_t(10 * (n - 3) + 1));
    EXPECT_NEAR(c.front().x, p.front().x, 1e-6);
    EXPECT_NEAR(c.front().y, p.front().y, 1e-6);
    EXPECT_NEAR(c.back().x, p.back().x, 1e-6);
    EXPECT_NEAR(c.back().y, p.back().y, 1e-6);
    // Each span's end meets the next span's start (six points keep the kink of their middle
    // span, whose first-span rule wins over the last-span rule).
    for (int s = 0; s + 1 <= n - 4; ++s) {
        if (n == 6 && s == 1)
            continue;
        const int type = s == 0 ? 1 : s == 1 ? 2 : s == n - 5 ? 3 : 0;
        float w[4];
        BSplineBasis(type, 1.0f, w);
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k) {
            x += w[k] * p[std::size_t(s + k)].x;
            y += w[k] * p[std::size_t(s + k)].y;
        }
        const WorldPoint next = c[std::size_t(10 * (s + 1))];
        EXPECT_NEAR(next.x, x, 1e-5) << "span " << s;
        EXPECT_NEAR(next.y, y, 1e-5) << "span " << s;
    }
    // Points along a straight run stay on it.
    std::vector<WorldPoint> line;
    for (int i = 0; i < n; ++i)
        line.push_back({double(i), 2.0 * i});
    for (const WorldPoint &q : smoothCurvePoints(line))
        EXPECT_NEAR(q.y, 2 * q.x, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Points, SmoothCurveSpans, ::testing::Values(6, 7, 8, 12),
                         kx::testing_support::CaseName{});

PostModel circleModel()
{
    // One region bounded by two half circles of radius 2 about (1, 1).
    PostModel m;
    m.keyPoints = {{3, 1, 0, 0}, {-1, 1, 0, 0}};
    Segment upper, lower;
    upper.shape = lower.shape = 2;
    upper.startKeyPoint = 1, upper.endKeyPoint = 2;
    lower.startKeyPoint = 2, lower.endKeyPoint = 1;
    m.segments = {upper, lower};
    // The lower half crosses angle 0: its wrap flag is set.
    m.circles = {Circle{0, 0, 1, 1}, Circle{1, 1, 1, 1}};
    Region r;
    r.loops[0] = {1, 2};
    m.regions = {r};
    return m;
}

TEST(GetModelExtents, FollowsArcsNotOnlyKeyPoints)
{
    const auto e = GetModelExtents(circleModel());
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->yMax, 3.0, 1e-9);
    EXPECT_NEAR(e->yMin, -1.0, 1e-9);
    EXPECT_NEAR(e->xMin, -1.0, 1e-9);
    EXPECT_NEAR(e->xMax, 3.0, 1e-9);
}

TEST(GetModelExtents, SolverInputWithoutDrawingSpansItsNodes)
{
    // Solver input and results only: no key points, the mesh from (-5, 2) to (15, 12).
    PostModel m;
    m.nodeCount = 3;
    m.x = {-5, 15, 0};
    m.y = {2, 7, 12};
    const auto e = GetModelExtents(m);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->xMin, -5.0);
    EXPECT_EQ(e->xMax, 15.0);
    EXPECT_EQ(e->yMin, 2.0);
    EXPECT_EQ(e->yMax, 12.0);
    // Key points, when there are any, are the drawing's extent (nodes of a larger mesh
    // outside it are not).
    m.keyPoints = {{0, 2, 0, 0}, {10, 12, 0, 0}};
    EXPECT_EQ(GetModelExtents(m)->xMin, 0.0);
    EXPECT_FALSE(GetModelExtents(PostModel{}));
}

TEST(BuildRegionPolygon, ArcsAddTheirPointsAndContainTheCentre)
{
    const PostModel m = circleModel();
    const auto poly = BuildRegionPolygon(m, 0);
    EXPECT_GT(poly.size(), 60u);
    EXPECT_TRUE(view::polygonContains<WorldPoint>(poly, {1, 1}));
    EXPECT_TRUE(view::polygonContains<WorldPoint>(poly, {1, 2.9}));
    EXPECT_FALSE(view::polygonContains<WorldPoint>(poly, {2.9, 2.9}));
}

TEST(SegmentPoints, EllipseWithoutExtentIsItsChord)
{
    PostModel m;
    m.keyPoints = {{0, 0, 0, 0}, {4, 0, 0, 0}};
    Segment s;
    s.shape = 3;
    s.startKeyPoint = 1, s.endKeyPoint = 2;
    s.ellipse = 0;
    m.segments = {s};
    for (float ratio : {0.0f, -1.0f, NAN}) {
        m.ellipses = {Ellipse{0, 0, 2, 0, ratio, 4, 0}};
        const auto p = segmentPoints(m, 0);
        ASSERT_EQ(p.size(), 2u) << ratio;
        EXPECT_EQ(p[1].x, 4.0);
    }
    m.ellipses = {Ellipse{0, 0, 2, 0, 0.5f, 4, 0}};
    const auto e = GetModelExtents(m);
    ASSERT_TRUE(e);
    // Counter-clockwise from (0, 0) to (4, 0): below the chord.
    EXPECT_NEAR(e->yMin, -1.0, 0.01);
    EXPECT_EQ(e->yMax, 0.0);
}

TEST(FitExtentsToRect, FlatModelIsFittedByItsOtherDirection)
{
    ViewTransform v;
    v.height = 200;
    fitExtentsToRect({0, 5, 10, 5}, {0, 0, 100, 200}, v);
    EXPECT_FLOAT_EQ(v.scale, 10.0f);
    EXPECT_EQ(WorldToScreenX(0, v), 0);
    EXPECT_EQ(WorldToScreenX(10, v), 100);
    fitExtentsToRect({0, 0, 0, 0}, {0, 0, 100, 200}, v);
    EXPECT_FLOAT_EQ(v.scale, 0.0f);
}

} // namespace
} // namespace kx::post
