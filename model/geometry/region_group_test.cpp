// Guards: region outlines and orientation, the elliptic-arc calculator and chain building.
#include <gtest/gtest.h>

#include <limits>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"
#include "model/geometry/ell_arc.h"
#include "model/geometry/geometry_object.h"
#include "model/geometry/obj_group.h"
#include "model/geometry/region_orientation.h"
#include "model/geometry/testing/geometry_builders.h"

namespace kx::model {
namespace {
using kx::testing_support::operator<<;

using testing::ellipticArc;
using testing::Line;
using testing::point;
using testing::Region;

// Absolute tolerance for results that pass through float coordinates.
constexpr double kCoordTol = 1e-4;

// The square (0,0) (10,0) (10,10) (0,10) as segments 1-4 counter-clockwise, and segments 5-8
// along the same sides clockwise (5: (0,0)->(0,10), ...).
class Square : public ::testing::Test
{
protected:
    // The second loop runs backwards from the first corner: segment 5 is p0 to p3, 6 is p3 to p2,
    // 7 is p2 to p1 and 8 is p1 to p0. So 5 reverses 4, 6 reverses 3, 7 reverses 2 and 8 reverses
    // 1.
    void SetUp() override
    {
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            p.push_back(point(s, static_cast<float>(x), static_cast<float>(y)));
        for (int i = 0; i < 4; ++i)
            Line(s, p[i], p[(i + 1) % 4]);
        for (int i = 4; i > 0; --i)
            Line(s, p[i % 4], p[i - 1]);
    }
    std::vector<int> p;
    model::ModelData s;
};

// Four segments have eight ends in all, but each corner is shared by two of them and must appear
// once, in loop order.
TEST_F(Square, OutlineOfOneLoopLeavesSharedPointsOnce)
{
    const int r = Region(s, {1, 2, 3, 4});
    std::vector<model::FPoint> pts;
    model::regionPoints(s, r, pts);
    EXPECT_EQ(pts, (std::vector<model::FPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

// Entry -5 covers the same side in the same direction as segment 4, so the outline has to equal
// that of the plain loop 1, 2, 3, 4.
TEST_F(Square, NegativeEntryContributesReversedPoints)
{
    const int r = Region(s, {1, 2, 3, -5}); // segment 5 runs (0,0)->(0,10); used reversed
    std::vector<model::FPoint> pts;
    model::regionPoints(s, r, pts);
    EXPECT_EQ(pts, (std::vector<model::FPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST_F(Square, ZeroEntryEndsThePointsButNotTheExtent)
{
    const int r = Region(s, {1, 2});
    // The length is raised by hand past the two entries given to Region, which puts a zero entry
    // inside the loop. Loop 1 then holds a segment that the points must not reach.
    s.RegionTable[r].loopLength[0] = 3; // third entry is 0
    s.RegionTable[r].loopLength[1] = 1;
    s.RegionTable[r].loops[1][0] = 3;
    std::vector<model::FPoint> pts;
    model::regionPoints(s, r, pts);
    // One point for each of the two entries before the zero.
    EXPECT_EQ(pts.size(), 2u);
    model::FPoint tl, br;
    model::regionExtent(s, r, tl, br);
    EXPECT_EQ(tl, (model::FPoint{0, 10})); // segment 3 counted, the 0 entry took segment 1
    EXPECT_EQ(br, (model::FPoint{10, 0}));
}

// One loop and what orienting it must give. Entries are 1-based segment numbers, negative when the
// segment is used against its own direction, and sense is the expected return value.
struct OrientCase
{
    const char *name;
    std::vector<int16_t> loop;
    int sense;
    std::vector<int> flagged; // 1-based segments left with the reversed flag
};

class Orientation : public Square, public ::testing::WithParamInterface<OrientCase>
{
};

TEST_P(Orientation, SenseAndReversedFlags)
{
    const OrientCase &c = GetParam();
    const int r = Region(s, c.loop);
    // Region gives a 0-based index, while OrientRegionSegments takes a 1-based number.
    EXPECT_EQ(model::OrientRegionSegments(s, r + 1), c.sense);
    // Each segment of the loop is checked both ways, so a flag set where it should be clear fails
    // as well as a missing one.
    for (int16_t e : c.loop) {
        const int k = std::abs(e);
        const bool expected = std::find(c.flagged.begin(), c.flagged.end(), k) != c.flagged.end();
        EXPECT_EQ((s.SegmentTable[k - 1].flags & model::segflag::Reversed) != 0, expected) << k;
    }
}

// The two negative cases show the sign flipping the flag. In ccwNegative the sense +1 sets it and
// the entry -5 turns it off again, so 5 is not listed. In cwNegative the sense -1 leaves it clear
// and the entry -1 turns it on, so 1 is the one flagged segment.
INSTANTIATE_TEST_SUITE_P(Loops, Orientation,
                         ::testing::Values(OrientCase{"ccw", {1, 2, 3, 4}, 1, {1, 2, 3, 4}},
                                           OrientCase{"cw", {5, 6, 7, 8}, -1, {}},
                                           OrientCase{"ccwNegative", {1, 2, 3, -5}, 1, {1, 2, 3}},
                                           OrientCase{"cwNegative", {5, 6, 7, -1}, -1, {1}},
                                           OrientCase{"empty", {}, -1, {}}),
                         kx::testing_support::CaseName{});

TEST_F(Square, RepeatedPointsDoNotChangeTheSense)
{
    // The step from (10,10) to q is about 0.00001, below the 0.0001 limit under which an edge is
    // skipped. Segments 9 and 10 take the place of segment 3, so the shape is still the
    // counter-clockwise square.
    const int q = point(s, 10, 10.00001f);
    Line(s, p[2], q);
    Line(s, q, p[3]);
    const int r = Region(s, {1, 2, 9, 10, 4});
    EXPECT_EQ(model::OrientRegionSegments(s, r + 1), 1);
}

TEST_F(Square, NoPointsStillSetsFlagsBySign)
{
    const int r = Region(s, {});
    s.RegionTable[r].loopLength[1] = 2;
    s.RegionTable[r].loops[1][0] = 0; // the outline stops at once
    s.RegionTable[r].loops[1][1] = -6;
    // Cleared first, so that a set flag afterwards can only come from the call. With no points the
    // sense is -1, which clears the flag, and the negative entry then flips it on.
    s.SegmentTable[5].flags = 0;
    EXPECT_EQ(model::OrientRegionSegments(s, r + 1), -1);
    EXPECT_NE(s.SegmentTable[5].flags & model::segflag::Reversed, 0);
}

// Segment 2 appears as 2 in loop 0 and as -2 in loop 1. Each entry rewrites the flag from scratch,
// so the later one wins. The sense is taken from the call because the extra loop may add points to
// the outline.
TEST_F(Square, SegmentInTwoLoopsTakesTheLastLoop)
{
    const int r = Region(s, {1, 2, 3, 4});
    s.RegionTable[r].loopLength[1] = 1;
    s.RegionTable[r].loops[1][0] = -2;
    const int sense = model::OrientRegionSegments(s, r + 1);
    // The entry -2 of loop 1 decides: flagged exactly when the sense is not +1.
    EXPECT_EQ((s.SegmentTable[1].flags & model::segflag::Reversed) != 0, sense != 1);
}

class EllArcTest : public ::testing::Test
{
protected:
    // Arc of the ellipse a = 4, b = 2 about (1, 1) between two parametric angles (degrees).
    int Arc(double fromDeg, double toDeg, float ratio = 0.5f, bool turned = false)
    {
        // The turned form swaps the roles of the half-axes: a = 2 with ratio 2 gives b = 4, the
        // same ellipse described from its shorter axis.
        const double a = turned ? 2.0 : 4.0;
        const double b = a * ratio;
        auto at = [&](double deg) {
            const double t = deg * M_PI / 180.0;
            double u = a * std::cos(t), v = b * std::sin(t);
            // Maps (u, v) to (-v, u), a quarter turn counter-clockwise, so the same parametric
            // angle lands a quarter turn further on.
            if (turned) // axis along +y
                std::swap(u, v), u = -u;
            return point(s, static_cast<float>(1 + u), static_cast<float>(1 + v));
        };
        // Both key points are made before the arc, which refers to them by index.
        const int from = at(fromDeg);
        const int to = at(toDeg);
        model::CEllipse e{};
        e.cx = 1;
        e.cy = 1;
        // The axis point is the tip of the first half-axis: (5, 1) for the plain ellipse and (1,
        // 3) for the turned one.
        e.axisX = turned ? 1.0f : 1.0f + static_cast<float>(a);
        e.axisY = turned ? 1.0f + static_cast<float>(a) : 1.0f;
        e.ratio = ratio;
        EXPECT_NO_THROW(ellipticArc(s, e, from, to, 0));
        // 0-based index of the arc just appended, as CEllArc expects it.
        return s.segmentCount - 1;
    }
    model::ModelData s;
};

TEST_F(EllArcTest, PieceCounts)
{
    // The counts fit pieces of at most 10 degrees: 45 degrees take 5 pieces and so 6 points, 355
    // degrees take 36 pieces and 37 points. The last case passes through 0, so its sweep is 30
    // degrees and not -330.
    struct Case
    {
        double from, to;
        std::size_t points;
    } cases[] = {{0, 45, 6}, {10, 35, 4}, {0, 355, 37}, {350, 20, 5}};
    for (const Case &c : cases) {
        const auto pts = model::CEllArc(s, Arc(c.from, c.to)).EllipticArcPoints();
        EXPECT_EQ(pts.size(), c.points) << c.from << ".." << c.to;
    }
}

// A damaged file may give a key point or an ellipse of NaN or infinity: the polyline is short
// (its two ends), never a conversion of NaN to a count (the sanitizer build traps it).
TEST_F(EllArcTest, NonFiniteKeyPointsGiveTheTwoEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        const int seg = Arc(20, 160);
        // The key point is spoiled after the arc is built, so the builder still works on finite
        // values. Each pass makes a new arc with its own key points, which keeps the three bad
        // values apart.
        s.KeyPointTable[s.SegmentTable[seg].startKeyPoint - 1].x = bad;
        const auto pts = model::CEllArc(s, seg).EllipticArcPoints();
        EXPECT_GE(pts.size(), 2u) << bad;
        // 37 is the count PieceCounts expects for a sweep of 355 degrees, so a bad value may not
        // yield more points than a nearly full ellipse.
        EXPECT_LE(pts.size(), 37u) << bad;
    }
}

TEST_F(EllArcTest, PolylineRunsFromStartToEndOnTheEllipse)
{
    const int seg = Arc(20, 160);
    const auto pts = model::CEllArc(s, seg).EllipticArcPoints();
    // The ends must equal the key points exactly, so that the polyline joins its neighbours
    // without a gap; the points are held to the ellipse equation within a tolerance.
    EXPECT_EQ(pts.front(), s.KeyPointTable[s.SegmentTable[seg].startKeyPoint - 1].point());
    EXPECT_EQ(pts.back(), s.KeyPointTable[s.SegmentTable[seg].endKeyPoint - 1].point());
    for (const model::FPoint &q : pts) {
        const double u = (q.x - 1) / 4.0, v = (q.y - 1) / 2.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-4);
    }
}

TEST_F(EllArcTest, VerticalLineCrossings)
{
    // PointTests counts the crossings above the given point. The line x = 1 meets this arc at (1,
    // 3), which is above y = 0 but below y = 3.5. The arc spans x from -3 to 5, so 9 misses it.
    const model::CEllArc upper(s, Arc(0, 180)); // the upper half
    EXPECT_EQ(upper.PointTests(1.0f, 0.0f), 1); // crosses the upper half above
    EXPECT_EQ(upper.PointTests(1.0f, 3.5f), 0); // above the arc
    EXPECT_EQ(upper.PointTests(9.0f, 0.0f), 0); // outside the x range: no roots at all
    // Nearly the full ellipse: from y = -5 the line x = 1 meets both the bottom at (1, -1) and the
    // top at (1, 3).
    const model::CEllArc whole(s, Arc(1, 359));
    EXPECT_EQ(whole.PointTests(1.0f, -5.0f), 2);
    // A line exactly through an end key point is moved 0.0001 to the right: counted once.
    const model::FPoint end = s.KeyPointTable[s.SegmentTable[0].endKeyPoint - 1].point();
    EXPECT_EQ(upper.PointTests(end.x, end.y - 1.0f), 1);
}

// Both descriptions have half-axes 4 and 2, so a ratio above one must come out with the longer one
// as A, just like the plain form.
TEST_F(EllArcTest, RatioAboveOneEqualsTheTurnedEllipse)
{
    const model::CEllArc wide(s, Arc(30, 120));
    const model::CEllArc turned(s, Arc(30, 120, 2.0f, true)); // a = 2 along y, b = 4
    EXPECT_NEAR(turned.A(), wide.A(), kCoordTol);
    EXPECT_NEAR(turned.B(), wide.B(), kCoordTol);
    // Turned by pi/2 onto the x axis (pi and 0 give the same ellipse).
    EXPECT_NEAR(std::cos(2.0 * turned.phi()), 1.0, kCoordTol);
}

TEST_F(EllArcTest, EndDirectionsAtTheAxes)
{
    const model::CEllArc arc(s, Arc(0, 90));
    EXPECT_NEAR(arc.startDirection(), M_PI / 2, kCoordTol); // leaves (a, 0) upwards
    EXPECT_NEAR(arc.endDirection(), 0.0, kCoordTol);        // back from (0, b) towards +x
}

// Chains: segments 1-2-3-4 (A-B, B-C, C-D, D-E) on a line, a triangle 5-6-7 and a T of 8-9-10.
class Chains : public ::testing::Test
{
protected:
    // In the table the line is segments 0 to 3, the triangle 4 to 6 and the T 7 to 9. The tests
    // use these 0-based indices, and k holds the 0-based key points along the line.
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i)
            k.push_back(point(s, static_cast<float>(i), 0));
        for (int i = 0; i < 4; ++i)
            Line(s, k[i], k[i + 1]);
        const int t0 = point(s, 0, 5), t1 = point(s, 2, 5), t2 = point(s, 1, 7);
        Line(s, t0, t1);
        Line(s, t1, t2);
        Line(s, t2, t0);
        const int c = point(s, 5, 5), a = point(s, 4, 5), b = point(s, 6, 5), d = point(s, 5, 6);
        Line(s, c, a);
        Line(s, c, b);
        Line(s, c, d);
    }
    std::vector<int> k;
    model::ModelData s;
};

TEST_F(Chains, OpenChainInAnyOrderIsOneOrderedList)
{
    // The order 2, 0, 1 passes through a state with two separate segments, which the last one has
    // to join into a chain.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const auto &order : orders) {
        model::C2DQLoad g;
        for (int i : order) {
            const model::ObjRef seg{model::kObjSegment, i};
            ASSERT_TRUE(model::lineGroupAdd(s, g, &seg));
        }
        EXPECT_EQ(g.heldKind, model::kHeldOneChain);
        ASSERT_EQ(g.objects.size(), 3u);
        EXPECT_EQ(g.objects[1].index, 1);
        // The direction of the chain is left open, so the two ends are compared as a pair; their
        // indices grow along the line.
        EXPECT_EQ(std::min(g.firstKeyPoint, g.lastKeyPoint), k[0]);
        EXPECT_EQ(std::max(g.firstKeyPoint, g.lastKeyPoint), k[3]);
    }
}

// The first two segments of either shape still form an open chain with known ends. The third
// closes the triangle, leaving no end segment, or makes a junction where each segment has two
// neighbours at one end. The ends found earlier must then go back to -1.
TEST_F(Chains, ClosedLoopsAndJunctionsAreLeftOvers)
{
    for (int first : {4, 7}) {
        model::C2DQLoad g;
        for (int i = first; i < first + 3; ++i) {
            const model::ObjRef seg{model::kObjSegment, i};
            model::lineGroupAdd(s, g, &seg);
        }
        EXPECT_EQ(g.heldKind, model::kHeldSegments) << first;
        EXPECT_EQ(g.objects.size(), 3u);
        EXPECT_EQ(g.firstKeyPoint, -1);
    }
}

TEST_F(Chains, MaskRefusals)
{
    model::C2DQLoad g;
    // Both kinds are allowed on their own, so the refusal of the segment below can come only from
    // the missing mixed bit.
    g.kindMask = model::kMaskKeyPoints | model::kMaskSegments; // without the mixed bit
    const model::ObjRef point{model::kObjKeyPoint, 0}, seg{model::kObjSegment, 0},
        region{model::kObjRegion, 0};
    ASSERT_TRUE(model::lineGroupAdd(s, g, &point));
    EXPECT_EQ(g.heldKind, model::kHeldKeyPoints);
    EXPECT_FALSE(model::lineGroupAdd(s, g, &seg)); // another kind without the mixed bit

    model::C2DQLoad line;
    EXPECT_FALSE(model::lineGroupAdd(s, line, &region)); // even when empty
}

// The first add takes the short path for an empty group and reports one chain. The second rebuilds
// the list: the duplicate merges into one end segment that finds no partner, which counts as a
// plain set of segments without chain ends.
TEST_F(Chains, ReAddingTheOnlySegmentLeavesItAlone)
{
    model::C2DQLoad g;
    const model::ObjRef seg{model::kObjSegment, 0};
    model::lineGroupAdd(s, g, &seg);
    EXPECT_EQ(g.heldKind, model::kHeldOneChain);
    model::lineGroupAdd(s, g, &seg);
    EXPECT_EQ(g.heldKind, model::kHeldSegments);
    EXPECT_EQ(g.objects.size(), 1u);
    EXPECT_EQ(g.firstKeyPoint, -1);
}

TEST_F(Chains, LineGroupRecordRoundTripAndDamage)
{
    model::C2DQLoad line;
    for (int i : {2, 0, 1, 3}) {
        const model::ObjRef seg{model::kObjSegment, i};
        model::lineGroupAdd(s, line, &seg);
    }
    line.reserved2 = 77;
    EXPECT_EQ(line.heldKind, model::kHeldOneChain);
    // Four segments of length 1 each.
    EXPECT_NEAR(model::lineGroupLength(s, line), 4.0, kCoordTol);
    std::vector<uint8_t> bytes;
    model::writeLineGroupRecord(line, bytes);
    ASSERT_EQ(bytes.size(), 40u + 8 * 4);

    // A longer record: the extra bytes are skipped.
    std::vector<uint8_t> longer = bytes;
    longer.insert(longer.end(), {1, 2, 3, 4});
    // The length is little-endian and 76 fits in one byte, so changing the lowest byte is enough.
    longer[0] = static_cast<uint8_t>(longer.size());
    model::C2DQLoad back;
    std::size_t used = 0;
    ASSERT_TRUE(model::readLineGroupRecord(s, longer.data(), longer.size(), back, used));
    EXPECT_EQ(used, longer.size());
    // The reader adds the objects one by one to an empty group and still gets the same order,
    // because the chain is built from table indices and not from the order of adding.
    EXPECT_EQ(back.objects, line.objects);
    EXPECT_EQ(back.reserved2, 77);
    EXPECT_EQ(back.kindMask, line.kindMask);
    EXPECT_EQ(back.firstKeyPoint, line.firstKeyPoint);

    // Each case changes one byte of the valid 72-byte record. The length starts at 0, the first
    // chain end at 16, the count at 36 with its sign in byte 39, the first object's kind at 40 and
    // its index at 44.
    struct Damage
    {
        const char *what;
        std::size_t at;
        uint8_t value;
    } damages[] = {{"length below the fields", 0, 8}, {"length past the bytes", 0, 200},
                   {"count past the length", 36, 9},  {"negative count", 39, 0x80},
                   {"segment not live", 44, 99},      {"unknown kind", 40, 5},
                   {"chain end not live", 16, 99}};
    for (const Damage &d : damages) {
        std::vector<uint8_t> bad = bytes;
        bad[d.at] = d.value;
        model::C2DQLoad into;
        // A mark set beforehand that shows whether a refused record has written to the group.
        into.reserved1 = 5;
        EXPECT_FALSE(model::readLineGroupRecord(s, bad.data(), bad.size(), into, used)) << d.what;
        EXPECT_EQ(into.reserved1, 5) << d.what; // untouched
    }
}

} // namespace
} // namespace kx::model
