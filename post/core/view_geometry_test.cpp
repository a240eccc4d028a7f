// View geometry: line intersections by their true geometry (symmetric lines and parallels
// included), the spline reproduces cubics, point thinning survives closed runs, every material
// gets a brush, region polygons and extents follow arcs, and fitting survives a flat extent.

#include "post/core/view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include "platform/testing/case_names.h"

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
{};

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
    [](const auto &info) { return std::string(info.param.name); });

TEST(Spline, ReproducesACubicAndJoinsTwoPointsByALine)
{
    std::vector<float> x, y;
    auto f = [](float t) { return 0.5f * t * t * t - t * t + 2 * t - 1; };
    for (float t : {0.0f, 0.5f, 1.25f, 2.0f, 2.5f, 3.5f}) {
        x.push_back(t);
        y.push_back(f(t));
    }
    const SplineCoefficients s = MakeSpline(x, y);
    for (float t = 0; t <= 3.5f; t += 0.1f)
        EXPECT_NEAR(EvaluateSpline(s, t), f(t), 2e-4) << t;
    const SplineCoefficients line = MakeSpline({1, 3}, {2, 6});
    EXPECT_FLOAT_EQ(EvaluateSpline(line, 2), 4);
    EXPECT_FLOAT_EQ(line.c[0], 0);
}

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
    EXPECT_EQ(MaterialBrushIndex(0), 0);
    EXPECT_EQ(MaterialBrushIndex(69), 69);
    EXPECT_EQ(MaterialBrushIndex(70), 0);
    EXPECT_EQ(MaterialBrushIndex(119), 49);
    EXPECT_EQ(MaterialBrushIndex(-1), 69);
}

TEST(IsPointInPolygon, VertexAtTheLowestYCountsByItsEdges)
{
    const std::vector<WorldPoint> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(IsPointInPolygon({0, 0}, diamond));
    EXPECT_TRUE(IsPointInPolygon({-0.5, -0.25}, diamond));
    EXPECT_FALSE(IsPointInPolygon({0.9, 0.9}, diamond));
    // A ray through the lowest vertex touches it only: the point below stays outside.
    EXPECT_FALSE(IsPointInPolygon({-3, -1}, diamond));
    // A ray through a side vertex passes it once.
    EXPECT_TRUE(IsPointInPolygon({-0.5, 0}, diamond));
}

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
    m.circles = {Circle{1, 0, 1, 1}, Circle{2, 0, 1, 1}};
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

TEST(BuildRegionPolygon, ArcsAddTheirPointsAndContainTheCentre)
{
    const PostModel m = circleModel();
    const auto poly = BuildRegionPolygon(m, 0);
    EXPECT_GT(poly.size(), 60u);
    EXPECT_TRUE(IsPointInPolygon({1, 1}, poly));
    EXPECT_TRUE(IsPointInPolygon({1, 2.9}, poly));
    EXPECT_FALSE(IsPointInPolygon({2.9, 2.9}, poly));
}

TEST(FitExtentsToRect, FlatModelIsFittedByItsOtherDirection)
{
    ViewTransform v;
    v.height = 200;
    FitExtentsToRect({0, 5, 10, 5}, {0, 0, 100, 200}, v);
    EXPECT_FLOAT_EQ(v.scale, 10.0f);
    EXPECT_EQ(WorldToScreenX(0, v), 0);
    EXPECT_EQ(WorldToScreenX(10, v), 100);
    FitExtentsToRect({0, 0, 0, 0}, {0, 0, 100, 200}, v);
    EXPECT_FLOAT_EQ(v.scale, 0.0f);
}

} // namespace
} // namespace kx::post
