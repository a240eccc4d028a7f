// Invariant: the crossing functions find exactly the crossings their rules give (end points count
// only against a vertical segment, parallel and collinear segments never cross, tangents give one
// root) and judge arcs by their real angle range, also for arcs that pass angle 0.

#include "pre/geometry_editor/intersections.h"

#include <cmath>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addPoint;

constexpr float kCoordTol = 1e-4f; // world units, after float rounding of the roots
constexpr double kAngleTol = 1e-6; // radians
const float kR = static_cast<float>(10.0 / std::sqrt(2.0)); // 45-degree point of radius 10

// Entries 0 and 1 of xs and ys are the ends of the first segment, 2 and 3 those of the second. The
// field at is compared only when found is 1.
struct SegmentCase
{
    const char *name;
    std::array<float, 4> xs;
    std::array<float, 4> ys;
    int found;
    model::FPoint at;
};

class IntersectSegmentsTable : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(IntersectSegmentsTable, FindsTheCrossingItsRulesGive)
{
    const SegmentCase &c = GetParam();
    // No case has a crossing at -99, so an unwanted write shows up.
    float x = -99.0f, y = -99.0f;
    // An assertion, because the branch below relies on the return value matching the row.
    ASSERT_EQ(IntersectSegments(c.xs, c.ys, x, y), c.found);
    if (c.found) {
        EXPECT_NEAR(x, c.at.x, kCoordTol);
        EXPECT_NEAR(y, c.at.y, kCoordTol);
    } else {
        EXPECT_EQ(x, -99.0f) << "nothing written without a crossing";
    }
}

using kx::testing_support::operator<<;
// Several touching cases come in pairs, oblique and vertical, because the end rule differs. On the
// oblique T junction the crossing (5, 5) is an end of the first segment, so its product is 0 and
// fails the strict test. On the vertical one the product is also 0, but there only a negative
// value rejects.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectSegmentsTable,
    ::testing::Values(
        SegmentCase{"ObliquesCross", {0, 10, 0, 10}, {0, 10, 10, 0}, 1, {5, 5}},
        SegmentCase{"VerticalCrossesOblique", {5, 5, 0, 10}, {0, 10, 0, 10}, 1, {5, 5}},
        SegmentCase{"ObliqueCrossesVertical", {0, 10, 5, 5}, {0, 10, 10, 0}, 1, {5, 5}},
        SegmentCase{"SharedEndBothObliqueNotFound", {0, 10, 10, 20}, {0, 10, 10, 0}, 0, {}},
        SegmentCase{"SharedEndWithVerticalFound", {10, 10, 10, 20}, {0, 10, 10, 0}, 1, {10, 10}},
        SegmentCase{"TJunctionOnObliqueNotFound", {5, 0, 0, 10}, {5, 10, 0, 10}, 0, {}},
        SegmentCase{"TJunctionOnVerticalFound", {0, 10, 10, 10}, {0, 10, 0, 20}, 1, {10, 10}},
        SegmentCase{"EndTouchingHorizontalNotFound", {5, 8, 0, 10}, {0, 6, 0, 0}, 0, {}},
        SegmentCase{"VerticalEndTouchingHorizontalFound", {5, 5, 0, 10}, {0, 6, 0, 0}, 1, {5, 0}},
        SegmentCase{"VerticalShortOfHorizontal", {5, 5, 0, 10}, {0, 4, 5, 5}, 0, {}},
        SegmentCase{"Parallel", {0, 10, 0, 10}, {0, 10, 1, 11}, 0, {}},
        SegmentCase{"CollinearOverlap", {0, 10, 5, 15}, {0, 10, 5, 15}, 0, {}},
        SegmentCase{"BothVerticalOverlap", {0, 0, 0, 0}, {0, 10, 5, 15}, 0, {}},
        SegmentCase{"LinesCrossBeyondAnEnd", {0, 1, 0, 10}, {0, 1, 10, 0}, 0, {}}),
    kx::testing_support::CaseName{});

// A circle of radius 10 about the origin with four key points at 0, 90, 180 and 270 degrees and
// two more at 315 and 45 degrees; arcs are made between them.
class Arcs : public ::testing::Test
{
protected:
    Arcs()
    {
        k0 = addPoint(s, 10, 0);
        k90 = addPoint(s, 0, 10);
        // kR is about 7.07 in x and y, which puts the point at distance 10 from the origin like
        // the others, so each pair of key points can carry an arc about that centre.
        k315 = addPoint(s, kR, -kR);
        k45 = addPoint(s, kR, kR);
        k270 = addPoint(s, 0, -10);
    }

    int arc(int a, int b)
    {
        // The arc runs counter-clockwise from a to b, so the order of the arguments decides which
        // part of the circle is taken. An ASSERT macro cannot be used here, because it returns
        // without a value and this method returns an int.
        EXPECT_TRUE(AddArcSegment(s, 0.0f, 0.0f, a, b).ok());
        // The new segment is the last in the table; this is the index the tests pass on.
        return s.segmentCount - 1;
    }

    model::ModelData s;
    // Indices into the key point table, not angles; the digits only tell where on the circle each
    // point lies.
    int k0, k90, k315, k45, k270;
};

TEST_F(Arcs, LineThroughQuarterArcCountsOnlyTheRootOnIt)
{
    const int seg = arc(k0, k90);
    std::array<int, 2> flags{};
    std::array<float, 2> xo{}, yo{};
    // A 45-degree line is steep: solved for y, so the root with the larger y comes first.
    EXPECT_EQ(IntersectLineCircleArc(s, seg, flags, {0, 20, 10, 0}, {0, 20, 0, 10}, xo, yo, 0.3),
              1);
    EXPECT_NEAR(xo[0], kR, kCoordTol);
    EXPECT_NEAR(yo[0], kR, kCoordTol);
    EXPECT_NEAR(yo[1], -kR, kCoordTol) << "the root off the arc is still written";
    // The first root, (7.07, 7.07), is on the quarter arc and between the line's ends (0, 0) and
    // (20, 20). The second is on the opposite side of the circle, so it gets neither count nor
    // flag.
    EXPECT_EQ(flags, (std::array<int, 2>{1, 0}));
}

TEST_F(Arcs, TangentLineGivesOneRoot)
{
    const int seg = arc(k0, k90);
    std::array<int, 2> flags{};
    std::array<float, 2> xo{}, yo{};
    EXPECT_EQ(IntersectLineCircleArc(s, seg, flags, {-20, 20, 10, 0}, {10, 10, 0, 10}, xo, yo, 0.3),
              1);
    // Exact comparison works because all values are small whole numbers, so the discriminant is
    // exactly 0. The touching point (0, 10) is also the arc's end, which still counts as on the
    // arc.
    EXPECT_EQ(xo[0], 0.0f);
    EXPECT_EQ(yo[0], 10.0f);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
}

TEST_F(Arcs, FlagsNeedTheRootInsideTheLinesSpanAndAreNeverCleared)
{
    const int seg = arc(k0, k90);
    // The second flag is set beforehand. Its root, (5, -8.66), is off the arc, so the function
    // must leave the 1 alone rather than write a 0.
    std::array<int, 2> flags{0, 1};
    std::array<float, 2> xo{}, yo{};
    // Vertical line x = 5 ending below the arc: the root lies beyond the line's end.
    EXPECT_EQ(IntersectLineCircleArc(s, seg, flags, {5, 5, 10, 0}, {0, 4, 0, 10}, xo, yo, 0.3), 1);
    EXPECT_EQ(xo[0], 5.0f);
    // 100 - 25 = 75 under the root puts the crossing at y = 8.66, past the line's end at y = 4. It
    // is therefore counted, yet flags[0] stays 0.
    EXPECT_NEAR(yo[0], std::sqrt(75.0), kCoordTol);
    EXPECT_EQ(flags, (std::array<int, 2>{0, 1}));
}

TEST_F(Arcs, ArcThroughAngleZeroIsJudgedByItsRealRange)
{
    const int seg = arc(k315, k45); // counter-clockwise from 315 to 45 degrees
    // Makes sure that the arc really carries the wrap flag; without it the test would not reach
    // the case it is meant for.
    ASSERT_NE(s.CircleTable[0].wrap, 0);
    // A horizontal line below the centre meets the circle at 210 and 330 degrees: only the
    // second lies on the arc.
    std::array<int, 2> flags{};
    std::array<float, 2> xo{}, yo{};
    EXPECT_EQ(
        IntersectLineCircleArc(s, seg, flags, {-20, 20, kR, kR}, {-5, -5, -kR, kR}, xo, yo, 0.3),
        1);
    // With y = -5 the roots are x = 8.66 and x = -8.66, the larger first, so the one at 330
    // degrees is at index 0.
    EXPECT_NEAR(xo[0], std::sqrt(75.0), kCoordTol);
    EXPECT_EQ(flags, (std::array<int, 2>{1, 0}));
}

TEST_F(Arcs, ArcInfoGivesTheSweepOfArcsThroughAngleZero)
{
    double radius = 0, span = 0, length = 0;
    const int wrapped = arc(k315, k45);
    GetArcSegmentInfo(s, wrapped, radius, span, length);
    EXPECT_NEAR(radius, 10.0, 1e-5);
    EXPECT_NEAR(span, model::kHalfPiF, kAngleTol)
        << "90 degrees, not the 270 of the raw end angles";
    EXPECT_NEAR(length, 10.0 * model::kHalfPiF, 1e-3);

    const int plain = arc(k0, k90);
    GetArcSegmentInfo(s, plain, radius, span, length);
    EXPECT_NEAR(span, model::kHalfPiF, kAngleTol);

    // This arc ends at angle 0 instead of passing it, so its end angle is numerically below its
    // start of 270 degrees. The sweep must still be 90.
    const int lastQuarter = arc(k270, k0);
    GetArcSegmentInfo(s, lastQuarter, radius, span, length);
    EXPECT_NEAR(span, model::kHalfPiF, kAngleTol);
}

TEST_F(Arcs, CircleCrossings)
{
    // Only a quarter of the circle is an arc, but the crossings are those of the full circle: the
    // first row expects two, although (5, -8.66) is off the arc.
    const int seg = arc(k0, k90);
    struct Row
    {
        const char *name;
        float cx, cy, r;
        // The result tells whether the circles have different centres, the count how often they
        // meet. Two circles apart from each other thus give result 1 with count 0.
        int result, count;
        model::FPoint first;
    } rows[] = {
        {"two crossings", 10, 0, 10, 1, 2, {5, float(std::sqrt(75.0))}},
        {"same x: roles exchanged", 0, 10, 10, 1, 2, {float(std::sqrt(75.0)), 5}},
        {"touching", 20, 0, 10, 1, 1, {10, 0}},
        {"apart", 30, 0, 10, 1, 0, {}},
        {"concentric", 0, 0, 5, 0, -1, {}},
    };
    for (const Row &row : rows) {
        // Starts at -1 so that the concentric row can show that the count is not written at all.
        int count = -1;
        std::array<float, 2> xo{}, yo{};
        EXPECT_EQ(IntersectCircleArcs(s, seg, row.cx, row.cy, row.r, count, xo, yo), row.result)
            << row.name;
        EXPECT_EQ(count, row.count) << row.name;
        // Without a crossing the output points hold nothing to compare.
        if (row.count > 0) {
            EXPECT_NEAR(xo[0], row.first.x, kCoordTol) << row.name;
            EXPECT_NEAR(yo[0], row.first.y, kCoordTol) << row.name;
        }
    }
}

TEST(EllipseArc, RootsNearAnEndTakeTheEndsCoordinates)
{
    model::ModelData s;
    const int a = addPoint(s, 20, 0);
    const int b = addPoint(s, 0, 10);
    model::CEllipse e;
    // The centre is left at its default, the origin, so this point gives a half axis of 20 along
    // x, and the ratio 0.5 gives 10 along y.
    e.axisX = 20; // half axes 20 and 10 about the origin
    e.ratio = 0.5f;
    ASSERT_TRUE(CreateEllipticArc(s, e, a, b).ok());
    const int seg = s.segmentCount - 1;

    std::array<int, 2> flags{};
    std::array<float, 2> xo{}, yo{};
    EXPECT_EQ(
        IntersectLineEllipseArc(s, seg, flags, {10, 10, 20, 0}, {-20, 20, 0, 10}, xo, yo, 0.3), 1);
    EXPECT_EQ(xo[0], 10.0f);
    // At x = 10 the ellipse has y = 10 * sqrt(1 - 0.25) = 8.66, above and below the axis; only the
    // upper root is on the quarter arc from (20, 0) to (0, 10).
    EXPECT_NEAR(yo[0], std::sqrt(75.0), kCoordTol);
    EXPECT_EQ(flags, (std::array<int, 2>{1, 0}));

    // Cleared by hand, since the function only ever sets flags.
    flags = {};
    // At x = 19.999 the roots are about 0.1 above and below the axis, both within 0.3 of the end
    // (20, 0). Both become that end, so even the lower one counts, and the result is 2 with two
    // equal points.
    EXPECT_EQ(IntersectLineEllipseArc(s, seg, flags, {19.999f, 19.999f, 20, 0}, {-20, 20, 0, 10},
                                      xo, yo, 0.3),
              2);
    EXPECT_EQ(xo[0], 20.0f);
    EXPECT_EQ(yo[0], 0.0f);

    model::FPoint p1{3, 3}, p2{3, 3};
    EXPECT_EQ(IntersectLineCurve(s, s.SegmentTable[seg].curve, p1, p2, 1), 0)
        << "a line needs two different points";
}

TEST(Angles, QuarterAnglesKeepTheOtherCoordinateExactly)
{
    float x = 0, y = 0;
    PointAtDistanceAngle(x, y, 0.1f, 0.2f, 3.0f, model::kHalfPiF);
    EXPECT_EQ(x, 0.1f);
    EXPECT_NEAR(y, 3.2f, kCoordTol);
    // The next double below the constant, so it misses the exact comparison and takes the general
    // formula, whose cosine is not 0.
    PointAtDistanceAngle(x, y, 0.1f, 0.2f, 3.0f, std::nextafter(model::kHalfPiF, 0.0));
    EXPECT_NE(x, 0.1f) << "a rounding error away from pi/2 is an ordinary angle";
    PointAtDistanceAngle(x, y, 0.1f, 0.2f, 3.0f, model::kPiF);
    EXPECT_EQ(y, 0.2f);
    EXPECT_NEAR(x, -2.9f, kCoordTol);

    // A full turn comes back as 0 and a negative angle is raised by one turn, so equal directions
    // get the same value.
    EXPECT_EQ(model::NormalizeAngle(model::kTwoPiF), 0.0);
    EXPECT_EQ(model::NormalizeAngle(-0.5), model::kTwoPiF - 0.5);

    const model::FPoint r = RotatePointAbout(11, 5, 10, 5, float(model::kHalfPiF));
    EXPECT_NEAR(r.x, 10.0f, kCoordTol);
    EXPECT_NEAR(r.y, 6.0f, kCoordTol);
}

TEST(KeyPointSearch, ExactlyAtTheToleranceIsNoHit)
{
    model::ModelData s;
    addPoint(s, 3, 0);
    addPoint(s, 0, 2.5f);
    // 2.5 is exact in float, so narrowing the tolerance does not change it and the second point is
    // at exactly that distance; the strict comparison leaves it out.
    EXPECT_EQ(HitKeyPointWorld(s, 0, 0, 2.5), 20000) << "both lie at or beyond 2.5";
    EXPECT_EQ(HitKeyPointWorld(s, 0, 0, 2.6), 1);
    // Both points are within reach now. The one at distance 3 is returned although the other is
    // nearer.
    EXPECT_EQ(HitKeyPointWorld(s, 0, 0, 3.1), 0) << "the first in table order wins";
}

TEST(LineInfo, KindsSlopesAndLengths)
{
    model::ModelData s;
    // Adds the segment and returns its index, so that each row below can create its own line as it
    // is initialised.
    const auto line = [&](model::FPoint a, model::FPoint b) {
        return testing::internal::addLine(s, a, b);
    };
    struct Row
    {
        int seg;
        int kind;
        double slope, constant, angle, length;
    } rows[] = {
        {line({2, 1}, {2, 5}), 1, 0, 2, model::kHalfPiF, 4},
        {line({1, 3}, {-4, 3}), 2, 0, 3, model::kPiF, 5},
        {line({0, 1}, {3, 7}), 0, 2, 1, std::atan(2.0), std::hypot(3.0, 6.0)},
    };
    for (const Row &row : rows) {
        // -1 is none of the three kinds, so a kind that was never written fails the comparison.
        int kind = -1;
        double slope = 0, constant = 0, angle = 0, length = 0;
        GetLineSegmentInfo(s, row.seg, kind, slope, constant, angle, length);
        EXPECT_EQ(kind, row.kind) << row.seg;
        EXPECT_DOUBLE_EQ(slope, row.slope) << row.seg;
        EXPECT_DOUBLE_EQ(constant, row.constant) << row.seg;
        // The direction follows the order of the ends: the second row runs from x = 1 to x = -4
        // and gives pi, not 0.
        EXPECT_NEAR(angle, row.angle, kAngleTol) << row.seg;
        EXPECT_DOUBLE_EQ(length, row.length) << row.seg;
    }
}

} // namespace
} // namespace kx::pre::draw
