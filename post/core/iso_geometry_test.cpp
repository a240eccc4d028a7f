// Iso-lines and colour bands: on random triangles and elements (fixed seeds) the bands tile
// every triangle without gap or overlap, each band polygon's values stay inside its band, and
// every iso-line piece runs across its triangle at its own level.

#include "post/core/iso_geometry.h"

#include "platform/testing/case_names.h"
#include "post/core/nodal_values.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kx::post {
namespace {

using testing_support::operator<<;

// Signed area, positive for counter-clockwise corners; written apart from the code under test so
// that an error there cannot hide itself here.
double area(const std::vector<IsoPoint> &p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return s / 2;
}

// Value of the linear interpolant of `t` at (x, y).
double valueAt(const IsoTriangle &t, double x, double y)
{
    // d is twice the signed area, and l0 and l1 are the barycentric weights of the first two
    // corners. The winding cancels out, but d must not be 0, so the random test skips thin
    // triangles before it gets here.
    const double d = (t[1].y - t[2].y) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].y - t[2].y);
    const double l0 = ((t[1].y - t[2].y) * (x - t[2].x) + (t[2].x - t[1].x) * (y - t[2].y)) / d;
    const double l1 = ((t[2].y - t[0].y) * (x - t[2].x) + (t[0].x - t[2].x) * (y - t[2].y)) / d;
    return l0 * t[0].value + l1 * t[1].value + (1 - l0 - l1) * t[2].value;
}

bool onEdge(const IsoTriangle &t, const IsoPoint &p)
{
    for (int i = 0; i < 3; ++i) {
        const IsoPoint &a = t[std::size_t(i)], &b = t[std::size_t((i + 1) % 3)];
        // cross divided by len is the distance from the edge's line, so the test below allows 1e-9
        // in length units; along is a fraction of the edge, 0 at a and 1 at b.
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (len * len);
        if (std::fabs(cross) <= 1e-9 * len && along >= -1e-9 && along <= 1 + 1e-9)
            return true;
    }
    return false;
}

// Checks one triangle against one level set. The ASSERT macros leave only this function, so a
// caller that loops has to ask for a fatal failure itself.
void checkTriangle(const IsoTriangle &t, const Levels &l)
{
    std::vector<BandPolygon> bands;
    triangleBands(t, l, bands);
    // The random corners may run clockwise while band polygons do not, hence the absolute value.
    const double whole = std::fabs(area({t[0], t[1], t[2]}));
    double sum = 0;
    // Starts below band 0, so that the first polygon passes the strictly rising check whatever its
    // band.
    int previous = -1;
    for (const BandPolygon &b : bands) {
        ASSERT_GT(b.band, previous) << "one polygon per band, in band order";
        previous = b.band;
        ASSERT_GE(b.points.size(), 3u);
        ASSERT_LE(b.points.size(), 5u);
        const double a = area(b.points);
        ASSERT_GT(a, 0) << "counter-clockwise, no folded polygon";
        sum += a;
        // The outer bands are open: band 0 has no lower bound and the last band no upper one, as
        // in triangleBands.
        const double lo = b.band == 0 ? -INFINITY : l.a + b.band * l.c;
        const double hi = b.band == l.n - 1 ? INFINITY : l.a + (b.band + 1) * l.c;
        for (const IsoPoint &p : b.points) {
            // The value is worked out again from the position. p.value would prove little, since
            // clip writes the level into each cut corner. The slack of 1e-7 leaves room for the
            // 1e-8 snapping of edgePoint.
            const double v = valueAt(t, p.x, p.y);
            ASSERT_GE(v, lo - 1e-7) << "band " << b.band;
            ASSERT_LE(v, hi + 1e-7) << "band " << b.band;
        }
    }
    // Pieces that lie inside the triangle and sum to its area tile it.
    EXPECT_NEAR(sum, whole, 1e-9 * std::max(1.0, whole));

    std::vector<IsoSegment> lines;
    triangleIsoLines(t, l, lines);
    for (const IsoSegment &s : lines) {
        const double level = l.a + s.level * l.c;
        ASSERT_GE(level, l.a);
        ASSERT_LE(s.level, l.n - 1);
        for (const IsoPoint &p : {s.from, s.to}) {
            // A segment must join two points of the triangle's border; an end inside the triangle
            // would mean a broken line.
            ASSERT_TRUE(onEdge(t, p));
            ASSERT_NEAR(valueAt(t, p.x, p.y), level, 1e-7 * std::max(1.0, std::fabs(level)));
        }
    }
}

class RandomTriangles : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(RandomTriangles, BandsTileAndLinesFollowTheirLevels)
{
    std::mt19937 rng(GetParam());
    std::uniform_real_distribution<double> coord(-10, 10), value(-5, 5);
    // At least 2 levels keep a and b apart, and at most 15 satisfy the line limit as well as the
    // larger band limit; otherwise one of the two results would be empty.
    std::uniform_int_distribution<int> count(2, kMaxIsoLines), snap(0, 3);
    for (int i = 0; i < 2000; ++i) {
        Levels l;
        l.a = value(rng);
        l.n = count(rng);
        // The added 0.01 keeps the interval above zero even when the random value is close to 0.
        l.c = std::fabs(value(rng)) / l.n + 0.01;
        l.b = l.a + (l.n - 1) * l.c;
        IsoTriangle t;
        for (IsoPoint &p : t) {
            p = {coord(rng), coord(rng), value(rng)};
            // Values on a level and equal values are the cases that break naive code.
            if (snap(rng) == 0)
                p.value = l.a + std::floor(value(rng) + 5) * l.c;
        }
        // Makes an edge of constant value, which a level may then follow along its whole length.
        if (snap(rng) == 0)
            t[1].value = t[0].value;
        if (std::fabs(area({t[0], t[1], t[2]})) < 1e-6)
            continue;
        checkTriangle(t, l);
        // Stops at the first broken triangle instead of repeating the failure for the remaining
        // ones.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTriangles, ::testing::Values(11u, 12u, 13u),
                         kx::testing_support::CaseName{});

TEST(ColourBands, TileEveryElementOfRandomMeshes)
{
    for (auto shape :
         {testing::MeshShape::Quads, testing::MeshShape::Triangles, testing::MeshShape::Mixed})
        for (unsigned seed : {5u, 6u}) {
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> v(-3, 3);
            const double a = v(rng), b = v(rng), c = v(rng), d = v(rng);
            // The field is curved in x and mixed in x and y, so the values differ from element to
            // element and the cuts fall at many angles.
            PostModel m = testing::gridModel(5, 4, shape, 0.3, seed, [&](double x, double y) {
                return std::array<double, 4>{a + b * x * x + c * y, d * x * y, 0, 0};
            });
            // The node values must exist before their ranges can be taken, and the levels below
            // are built from those ranges.
            SmoothNodalValues(m);
            UpdateNodeRanges(m);
            // Eight intervals and nine levels: level 0 falls on the smallest node value and level
            // 8 on the largest.
            const Levels l{m.range.min[2], m.range.max[2], (m.range.max[2] - m.range.min[2]) / 8,
                           9};
            const auto bands = colourBands(m, 2, l);
            double sum = 0;
            // The areas are signed, so a polygon turned the wrong way would lower the sum, as a
            // gap would, while an overlap would raise it.
            for (const BandPolygon &p : bands)
                sum += area(p.points);
            EXPECT_NEAR(sum, 5.0 * 4.0, 1e-9) << "seed " << seed;
        }
}

// A triangle whose three values are equal is one band and draws no line. A value on an inner
// band edge belongs to the band below that edge; below the first edge it is band 0, from the
// last edge plus one interval on the last band.
struct FlatCase
{
    const char *name;
    double value;
    int band;
};

class FlatTriangle : public ::testing::TestWithParam<FlatCase>
{
};

TEST_P(FlatTriangle, IsOneBandAndDrawsNoLine)
{
    const FlatCase &c = GetParam();
    // Band edges lie at 1, 2, ..., 10, and b + c = 11 is the value from which flatBand goes
    // straight to the last band, 10.
    const Levels l{0, 10, 1, 11};
    const IsoTriangle t = {IsoPoint{0, 0, c.value}, IsoPoint{1, 0, c.value},
                           IsoPoint{0, 1, c.value}};
    std::vector<BandPolygon> bands;
    triangleBands(t, l, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].band, c.band);
    EXPECT_EQ(bands[0].points.size(), 3u);
    std::vector<IsoSegment> lines;
    triangleIsoLines(t, l, lines);
    EXPECT_TRUE(lines.empty());
}

// Value 1 is not below a + c = 1 and so gets band 1, not 0. From edge two on the lower band wins:
// 3 fits the interval from 2 to 3 first and gives band 2. The value 10.5 is found by the loop, 11
// and 50 by the test before it.
INSTANTIATE_TEST_SUITE_P(
    Bands, FlatTriangle,
    ::testing::Values(FlatCase{"BelowTheFirstEdge", 0.5, 0}, FlatCase{"OnTheFirstEdge", 1, 1},
                      FlatCase{"OnEdgeTwo", 2, 1}, FlatCase{"OnEdgeThree", 3, 2},
                      FlatCase{"OnEdgeFour", 4, 3}, FlatCase{"InsideABand", 4.5, 4},
                      FlatCase{"OnTheLastInnerEdge", 10, 9}, FlatCase{"AboveTheLastEdge", 10.5, 10},
                      FlatCase{"AtTheTopPlusOneInterval", 11, 10}, FlatCase{"FarAbove", 50, 10}),
    testing_support::CaseName{});

TEST(TriangleBands, ValuesBeyondTheLevelsFallIntoTheOuterBands)
{
    const Levels l{0, 4, 1, 5};
    std::vector<BandPolygon> below, above;
    // The highest value 0.5 is below the first edge 1, so the triangle goes into band 0 uncut.
    triangleBands({IsoPoint{0, 0, -9}, IsoPoint{1, 0, -8}, IsoPoint{0, 1, 0.5}}, l, below);
    // Bands 0 to 3 end at 4 or lower and are skipped because the lowest value is 5; band 4 has no
    // upper end and takes the whole triangle.
    triangleBands({IsoPoint{0, 0, 9}, IsoPoint{1, 0, 80}, IsoPoint{0, 1, 5}}, l, above);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].band, 0);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above[0].band, 4);
}

TEST(TriangleIsoLines, LevelAtTheMiddleValuePassesThroughTheMiddleVertex)
{
    const Levels l{0, 4, 1, 5};
    std::vector<IsoSegment> lines;
    // Level 2 cuts the long edge halfway, at (0, 1), and its other end is the middle corner (2, 0)
    // itself.
    triangleIsoLines({IsoPoint{0, 0, 0.5}, IsoPoint{2, 0, 2}, IsoPoint{0, 2, 3.5}}, l, lines);
    bool found = false;
    for (const IsoSegment &s : lines)
        if (s.level == 2)
            found = s.to.x == 2 && s.to.y == 0;
    EXPECT_TRUE(found);
}

TEST(ContourLines, ElementWithoutFlagIsLeftOut)
{
    PostModel m = testing::gridModel(2, 1, testing::MeshShape::Quads, 0, 1, [](double x, double) {
        return std::array<double, 4>{x, 0, 0, 0};
    });
    SmoothNodalValues(m);
    const Levels l{0, 2, 0.25, 9};
    const auto all = contourLines(m, 2, l);
    // Two cells lie side by side in x; the flags keep the first and leave out the second.
    const auto first = contourLines(m, 2, l, {1, 0});
    EXPECT_GT(all.size(), first.size());
    // The excluded cell begins at x = 1, so no segment may start beyond it.
    for (const IsoSegment &s : first)
        EXPECT_LE(s.from.x, 1.0 + 1e-12);
}

struct SnapCase
{
    const char *name;
    WorldPoint p, a, b;
    double tolerance;
    std::optional<WorldPoint> expected;
};

class SnapToSegment : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(SnapToSegment, FootWithinTheWidenedSegment)
{
    const SnapCase &c = GetParam();
    const auto got = SnapPointToSegment(c.p, c.a, c.b, c.tolerance);
    // Has to be fatal: the lines below read c.expected, which is empty when no snap is expected.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_NEAR(got->x, c.expected->x, 1e-12);
        EXPECT_NEAR(got->y, c.expected->y, 1e-12);
    }
}

// In Slanted the point is about 1.41 from the line and its foot lies halfway, giving (1, 1). The
// cases past either end return the end point and not the foot on the lengthened line.
INSTANTIATE_TEST_SUITE_P(
    Tags, SnapToSegment,
    ::testing::Values(
        SnapCase{"AcrossWithin", {1, 0.3}, {0, 0}, {2, 0}, 0.5, WorldPoint{1, 0}},
        SnapCase{"AcrossBeyond", {1, 0.6}, {0, 0}, {2, 0}, 0.5, std::nullopt},
        SnapCase{"PastTheEndWithin", {2.4, 0.1}, {0, 0}, {2, 0}, 0.5, WorldPoint{2, 0}},
        SnapCase{"PastTheEndBeyond", {2.6, 0}, {0, 0}, {2, 0}, 0.5, std::nullopt},
        SnapCase{"BeforeTheStartWithin", {-0.4, -0.2}, {0, 0}, {2, 0}, 0.5, WorldPoint{0, 0}},
        SnapCase{"Slanted", {0, 2}, {0, 0}, {2, 2}, 1.5, WorldPoint{1, 1}},
        SnapCase{"PointSegmentNear", {0.1, 0.1}, {0, 0}, {0, 0}, 0.5, WorldPoint{0, 0}},
        SnapCase{"PointSegmentFar", {1, 1}, {0, 0}, {0, 0}, 0.5, std::nullopt}),
    testing_support::CaseName{});

struct TagCase
{
    const char *name;
    testing::MeshShape shape;
    bool flat;
    WorldPoint click;
    double tolerance;
    std::optional<ContourTag> expected;
};

class ContourTagPick : public ::testing::TestWithParam<TagCase>
{
};

// Field x over two unit cells: the lines of levels 0, 0.1, ..., 2 are the verticals x = level.
TEST_P(ContourTagPick, OnTheLineNearTheClick)
{
    const TagCase &c = GetParam();
    PostModel m = testing::gridModel(2, 1, c.shape, 0, 1, [&](double x, double) {
        // The flat variant sets every node to 1, which is also one of the levels, so a missing tag
        // shows that constant triangles draw no line.
        return std::array<double, 4>{c.flat ? 1.0 : x, 0, 0, 0};
    });
    SmoothNodalValues(m);
    // Fifteen levels from 0 by 0.1 reach 1.4 only, although b is 2; more would exceed the line
    // limit and draw nothing.
    const Levels l{0, 2, 0.1, 15};
    const auto tag = pickContourTag(m, 2, l, c.click, c.tolerance);
    ASSERT_EQ(tag.has_value(), c.expected.has_value());
    if (tag) {
        // (Node values are single precision.)
        EXPECT_NEAR(tag->x, c.expected->x, 1e-6);
        EXPECT_NEAR(tag->y, c.expected->y, 1e-6);
        // Much tighter than the position, since the value is computed from the level set and not
        // from node values.
        EXPECT_NEAR(tag->value, c.expected->value, 1e-12);
    }
}

// BetweenTwoLines is 0.05 away from both 0.7 and 0.8 with a tolerance of 0.03. OutsideTheMesh lies
// just past the edge at x = 2: the tolerance widens lines, not element outlines.
INSTANTIATE_TEST_SUITE_P(
    Tags, ContourTagPick,
    ::testing::Values(
        TagCase{"QuadNearALine",
                testing::MeshShape::Quads,
                false,
                {0.72, 0.6},
                0.03,
                ContourTag{0.7, 0.6, 0.7}},
        TagCase{"TriangleNearALine",
                testing::MeshShape::Triangles,
                false,
                {1.38, 0.3},
                0.03,
                ContourTag{1.4, 0.3, 1.4}},
        TagCase{
            "BetweenTwoLines", testing::MeshShape::Quads, false, {0.75, 0.6}, 0.03, std::nullopt},
        // Within reach of 0.3 and 0.4 in the element's first sub-triangle: the lower level.
        TagCase{"TwoLinesInReach",
                testing::MeshShape::Quads,
                false,
                {0.35, 0.1},
                0.06,
                ContourTag{0.3, 0.1, 0.3}},
        TagCase{"FlatElement", testing::MeshShape::Quads, true, {0.7, 0.6}, 0.5, std::nullopt},
        TagCase{
            "OutsideTheMesh", testing::MeshShape::Quads, false, {2.02, 0.5}, 0.5, std::nullopt}),
    testing_support::CaseName{});

// The click is inside an element in both checks, so the missing tag is due to the levels and not
// to the position.
TEST(ContourTagPick, LevelsOutsideTheElementsValuesGiveNone)
{
    PostModel m = testing::gridModel(2, 1, testing::MeshShape::Quads, 0, 1, [](double x, double) {
        return std::array<double, 4>{x, 0, 0, 0};
    });
    SmoothNodalValues(m);
    // Levels from 5 up: no line crosses the mesh.
    EXPECT_FALSE(pickContourTag(m, 2, Levels{5, 6, 0.1, 11}, {0.5, 0.5}, 0.5));
    // An unusable level set (one level, no step) draws no line and places no tag.
    EXPECT_FALSE(pickContourTag(m, 2, Levels{0.5, 0.5, 0, 1}, {0.5, 0.5}, 0.5));
}

} // namespace
} // namespace kx::post
