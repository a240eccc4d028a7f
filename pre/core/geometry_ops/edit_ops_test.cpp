// Guards: constructions, splitting and editing keep every reference on the object it named, and
// refused operations leave the store exactly as it was.
#include "pre/core/geometry_ops/edit_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre {
namespace {

using testing::Line;
using testing::point;
using testing::Region;
using testing::Snapshot;

// Slack for coordinates that go through float trigonometry or square roots; values that float
// holds exactly are compared with EXPECT_EQ instead.
constexpr double kCoordTol = 1e-4;

// Adds a key point at `deg` degrees counterclockwise from the x axis, on the circle of radius `r`
// about the origin. The result is a zero-based table index, so calls that want a key point number
// pass it plus one. Arcs built on such points take (0, 0) as their centre.
int pointAtDegrees(model::ModelData &s, double deg, float r = 1.0f)
{
    const double a = deg * M_PI / 180.0;
    return point(s, static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
}

// The order of the two end points decides the arc. From 350 to 10 degrees it passes angle 0 and
// must carry wrap 1; the same points swapped give the long way round, from 10 up to 350, which
// never reaches angle 0 and keeps wrap 0.
TEST(Constructions, ArcWrapComputedFromTheEndAngles)
{
    model::ModelData s;
    const int a = pointAtDegrees(s, 350), b = pointAtDegrees(s, 10);
    ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
    EXPECT_EQ(s.CircleTable[0].wrap, 1);
    ASSERT_TRUE(AddArcSegment(s, 0, 0, b, a).ok());
    EXPECT_EQ(s.CircleTable[1].wrap, 0);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

TEST(Constructions, FullCircle)
{
    model::ModelData s;
    ASSERT_TRUE(CreateCircleSegments(s, 1, 1, 2).ok());
    const float d = static_cast<float>(std::sqrt(2.0));
    const model::FPoint expected[] = {
        {1 + d, 1 + d}, {1 - d, 1 + d}, {1 - d, 1 - d}, {1 + d, 1 - d}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.KeyPointTable[i].x, expected[i].x, kCoordTol);
        EXPECT_NEAR(s.KeyPointTable[i].y, expected[i].y, kCoordTol);
        // Just the last quarter, from 315 to 45 degrees, runs through angle 0.
        EXPECT_EQ(s.CircleTable[i].wrap, i == 3 ? 1 : 0);
        EXPECT_NEAR(model::SegmentGeom(s, i).Length(0), M_PI, 1e-3); // a quarter of 2 pi r
    }
    // The middle of the fourth quarter lies on the axis through the centre, at x = 1 + 2.
    EXPECT_EQ(s.SegmentTable[3].refX, 3.0f); // the fourth at angle 2 pi
    EXPECT_TRUE(s.takePendingChanges().contains(model::ChangeKind::Geometry));
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// The fifth argument steers where the centre goes on the perpendicular bisector of the chord. A
// centre always has to be equally far from both chord ends, so a steering point off the bisector
// is replaced by one on it.
TEST(Constructions, CircleFromPoints)
{
    float cx = 0, cy = 0, r = 0;
    ASSERT_TRUE(CircleFromPoints(0, 0, 2, 0, {1, 5}, cx, cy, r)); // horizontal chord
    EXPECT_EQ(cx, 1.0f);
    EXPECT_EQ(cy, 5.0f);
    // The steering point (-3, 9) is off the bisector y = 1: its x is kept and its y gives way to
    // the mid-height of the chord.
    ASSERT_TRUE(CircleFromPoints(0, 0, 0, 2, {-3, 9}, cx, cy, r)); // vertical chord
    EXPECT_EQ(cx, -3.0f);
    EXPECT_EQ(cy, 1.0f);
    // A slanted chord has neither coordinate fixed. The steering point already lies on the
    // bisector, so it becomes the centre itself, and its distance to (0, 0) is the radius 2.
    ASSERT_TRUE(CircleFromPoints(0, 0, 2, 2, {0, 2}, cx, cy, r)); // bisector y = -x + 2
    EXPECT_NEAR(cx, 0.0, kCoordTol);
    EXPECT_NEAR(cy, 2.0, kCoordTol);
    EXPECT_NEAR(r, 2.0, kCoordTol);
    // A marker value: when the chord ends coincide the call must fail without writing its outputs.
    cx = 7;
    EXPECT_FALSE(CircleFromPoints(1, 1, 1, 1, {1, 1}, cx, cy, r)); // no circle, no crash
    EXPECT_EQ(cx, 7.0f);
}

// Each part gets its share of the divisions by length, rounded half up on its own, so the sum may
// exceed the original. Ten divisions cut at 2.5 of 10 give 2.5 and 7.5, stored as 3 and 8. No part
// goes below 1: one division cut at 3 gives 0.3 and 0.7, stored as 1 and 1. A negative count is
// split by its magnitude: -4 cut at 1 gives 0.4 and 3.6, stored as 1 and 4.
TEST(Split, DivisionsRoundHalfUp)
{
    struct Case
    {
        int16_t divisions;
        float at;
        int16_t first, second;
    } cases[] = {
        {10, 2.5f, 3, 8}, {1, 3.0f, 1, 1}, {1, 9.0f, 1, 1}, {10, 5.0f, 5, 5}, {-4, 1.0f, 1, 4}};
    for (const Case &c : cases) {
        model::ModelData s;
        Line(s, point(s, 0, 0), point(s, 10, 0));
        s.SegmentTable[0].divisionCount = c.divisions;
        s.SegmentTable[0].flags = model::segflag::Restraint | model::segflag::Pin |
                                  model::segflag::Beam | model::segflag::Marked;
        const int k = point(s, c.at, 0);
        // Both arguments are 1-based numbers: segment 1 is table index 0, and k is an index that
        // needs the added one.
        ASSERT_TRUE(SplitSegmentAtKeyPoint(s, 1, k + 1).ok());
        EXPECT_EQ(s.SegmentTable[0].divisionCount, c.first) << c.at;
        EXPECT_EQ(s.SegmentTable[1].divisionCount, c.second) << c.at;
        // The original row keeps the first part and the new row takes the second, so the cut point
        // ends one and starts the other.
        EXPECT_EQ(s.SegmentTable[0].endKeyPoint, k + 1);
        EXPECT_EQ(s.SegmentTable[1].startKeyPoint, k + 1);
        // Restraint and Pin stay off the new segment, while Beam and Marked are carried over to
        // it.
        EXPECT_EQ(s.SegmentTable[1].flags, model::segflag::Beam | model::segflag::Marked);
        EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
    }
}

// The arc runs from 315 to 45 degrees through angle 0, so exactly one part may keep the flag. Cut
// at 350, the second part (350 to 45) crosses; cut at 10, the first part (315 to 10) does. A wrong
// flag would make a part measure the complementary arc, which the length check below catches.
TEST(Split, WrapFlagGoesWithThePartThatCrossesZero)
{
    struct Case
    {
        double at;
        int16_t first, second;
    } cases[] = {{350, 0, 1}, {10, 1, 0}};
    for (const Case &c : cases) {
        model::ModelData s;
        const int a = pointAtDegrees(s, 315), b = pointAtDegrees(s, 45);
        ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
        ASSERT_EQ(s.CircleTable[0].wrap, 1);
        const int k = pointAtDegrees(s, c.at);
        ASSERT_TRUE(SplitSegmentAtKeyPoint(s, 1, k + 1).ok());
        EXPECT_EQ(s.CircleTable[0].wrap, c.first) << c.at;
        EXPECT_EQ(s.CircleTable[1].wrap, c.second) << c.at;
        // Both parts together still cover the quarter through angle 0.
        EXPECT_NEAR(model::SegmentGeom(s, 0).Length(0) + model::SegmentGeom(s, 1).Length(0),
                    M_PI / 2, 1e-3);
        EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
    }
}

// Loop entries are 1-based segment numbers, negative when the loop runs against the segment's
// direction. With eight segments present, splitting number 7 creates number 9 as its second half.
// A loop walking backwards meets that half first, so -7 turns into -9, -7; walking forwards the
// new number follows the old one.
TEST(Split, NewSegmentEntersTheRegionLoops)
{
    model::ModelData s;
    for (int i = 0; i < 8; ++i)
        Line(s, point(s, static_cast<float>(i), 0), point(s, static_cast<float>(i), 1));
    const int r1 = Region(s, {3, -7, 5});
    const int r2 = Region(s, {-7, 2});
    // Halfway up segment number 7, which stands at x = 6. Neither loop is geometrically closed, as
    // the test is about the numbering alone.
    const int k = point(s, 6, 0.5f);
    ASSERT_TRUE(SplitSegmentAtKeyPoint(s, 7, k + 1).ok());
    EXPECT_EQ(s.RegionTable[r1].loopLength[0], 4);
    EXPECT_EQ(s.RegionTable[r1].loops[0][1], -9); // before the reversed entry
    EXPECT_EQ(s.RegionTable[r1].loops[0][2], -7);
    EXPECT_EQ(s.RegionTable[r2].loops[0][0], -9);
    // After a positive entry.
    model::ModelData t;
    Line(t, point(t, 0, 0), point(t, 2, 0));
    const int r = Region(t, {1});
    ASSERT_TRUE(SplitSegmentAtKeyPoint(t, 1, point(t, 1, 0) + 1).ok());
    EXPECT_EQ(t.RegionTable[r].loops[0][0], 1);
    EXPECT_EQ(t.RegionTable[r].loops[0][1], 2);
}

// Every refusal has to be decided before the first write, so each case compares a snapshot taken
// just before the call.
TEST(Split, RefusalsLeaveTheStoreUnchanged)
{
    // A full loop, a full table, a zero-length segment, an end key point.
    model::ModelData s;
    for (int i = 0; i < 21; ++i)
        Line(s, point(s, static_cast<float>(i), 0), point(s, static_cast<float>(i), 1));
    std::vector<int16_t> loop;
    for (int i = 1; i <= kLoopCapacity; ++i)
        loop.push_back(static_cast<int16_t>(i));
    Region(s, loop);
    // The middle of segment 1, which the full loop names, so the cut is valid as geometry and the
    // loop alone has no room for the extra entry.
    const int mid = point(s, 0, 0.5f);
    // Two separate key points at the same place, so the segment between them has length zero.
    const int p = point(s, 50, 50), q = point(s, 50, 50);
    Line(s, p, q);
    const int zeroLength = s.segmentCount;

    // Segment 2 is in the full loop as well, yet its case expects the degenerate refusal: a cut at
    // the segment's own end is rejected ahead of any question of room.
    struct Case
    {
        const char *what;
        int seg, key;
        Refusal message;
    } cases[] = {{"full loop", 1, mid + 1, prestr::CapacityExceeded},
                 {"zero length", zeroLength, mid + 1, kRefusedDegenerate},
                 {"own end", 2, s.SegmentTable[1].endKeyPoint, kRefusedDegenerate},
                 {"no such segment", 99, mid + 1, kRefusedDegenerate}};
    for (const Case &c : cases) {
        const auto before = Snapshot(s);
        EXPECT_EQ(SplitSegmentAtKeyPoint(s, c.seg, c.key).refusal, c.message) << c.what;
        EXPECT_EQ(Snapshot(s), before) << c.what;
    }
    // Raising the count alone is enough, since segment 21 still has a real row and a room check
    // reads only the count.
    s.segmentCount = kMaxSegments; // pretend full
    const auto before = Snapshot(s);
    EXPECT_EQ(SplitSegmentAtKeyPoint(s, 21, mid + 1).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(Snapshot(s), before);
}

// Fills one table at a time by overwriting its count, then tries five ways of adding geometry. An
// operation that doesn't need the full table may succeed, for instance a straight segment while
// the circles are full, so at least one refusal is required, not five.
TEST(Capacity, FullTablesRefuseEveryAddWithoutChange)
{
    model::ModelData s;
    Selection sel;
    const int a = point(s, 0, 0), b = point(s, 1, 0);
    Line(s, a, b);
    sel.segments = {0};
    struct Case
    {
        const char *what;
        int16_t model::ModelData::*count;
        int16_t full;
    } cases[] = {{"segments", &model::ModelData::segmentCount, kMaxSegments},
                 {"key points", &model::ModelData::keyPointCount, kMaxKeyPoints},
                 {"circles", &model::ModelData::circleCount, kMaxCircles},
                 {"ellipses", &model::ModelData::ellipseCount, kMaxEllipses}};
    for (const Case &c : cases) {
        // A fresh copy for each case keeps the false count and any successful additions out of the
        // next one.
        model::ModelData t = s;
        t.*c.count = c.full;
        const auto before = Snapshot(t, sel);
        model::CEllipse e{};
        e.axisX = 1;
        e.ratio = 0.5f;
        // The five calls run in this order on the same store, so one that succeeds leaves its
        // geometry there for the next.
        const Outcome results[] = {addStraightSegment(t, a, b), AddArcSegment(t, 0, 0, a, b),
                                   CreateEllipticArc(t, e, a, b), CreateCircleSegments(t, 0, 0, 1),
                                   MoveOrCopySelection(t, sel, kCopySelection, 5, 5)};
        int refused = 0;
        for (const Outcome &o : results)
            refused += o.refusal == prestr::CapacityExceeded;
        EXPECT_GE(refused, 1) << c.what;
        // Success and the capacity refusal are the two permitted answers; any other refusal would
        // mean that the sample geometry itself was rejected.
        for (const Outcome &o : results)
            EXPECT_TRUE(o.ok() || o.refusal == prestr::CapacityExceeded) << c.what;
        // The store can be compared as a whole only when nothing was added. That is so with a full
        // segment table, because each of the five calls adds a segment.
        if (refused == 5) {
            EXPECT_EQ(Snapshot(t, sel), before) << c.what;
        }
    }
    // Key points: every construction that needs one is refused (the gathering needs one for
    // the neighbour it re-attaches).
    model::ModelData t = s;
    Line(t, b, point(t, 2, 0));
    t.keyPointCount = kMaxKeyPoints;
    const auto before = Snapshot(t, sel);
    EXPECT_EQ(CreateCircleSegments(t, 0, 0, 1).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(MoveOrCopySelection(t, sel, kCopySelection, 1, 1).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(CollapseSelectionToPoint(t, sel, 3, 3).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(Snapshot(t, sel), before);
}

// Covers values that are bad on arrival (infinity, NaN) and finite ones whose result leaves float
// range, which ends near 3.4e38. A check on the arguments alone would let the second kind through.
TEST(BadValues, NonFiniteOrHugeNumbersAreRefused)
{
    model::ModelData s;
    Selection sel;
    // Close enough to the float limit that moving it by 1e38 would give 4e38, which is infinity in
    // float.
    const int a = point(s, 3e38f, 0), b = point(s, 1, 0);
    Line(s, a, b);
    sel.segments = {0};
    const auto before = Snapshot(s, sel);
    const float inf = INFINITY;
    EXPECT_EQ(MoveOrCopySelection(s, sel, kMoveSelection, inf, 0).refusal, kRefusedBadValue);
    EXPECT_EQ(MoveOrCopySelection(s, sel, kMoveSelection, 1e38f, 0).refusal, kRefusedBadValue);
    EXPECT_EQ(MoveOrCopySelection(s, sel, kCopySelection, NAN, 0).refusal, kRefusedBadValue);
    EXPECT_EQ(AddArcSegment(s, NAN, 0, a, b).refusal, kRefusedBadValue);
    EXPECT_EQ(CreateCircleSegments(s, 0, 0, inf).refusal, kRefusedBadValue);
    // Centre and radius are both finite here; it is the joint at centre plus radius times cos 45,
    // about 4.0e38, that does not fit.
    EXPECT_EQ(CreateCircleSegments(s, 3.3e38f, 0, 1e38f).refusal, kRefusedBadValue);
    EXPECT_EQ(CollapseSelectionToPoint(s, sel, NAN, 0).refusal, kRefusedBadValue);
    // One comparison covers all the calls above, since none of them may leave a trace.
    EXPECT_EQ(Snapshot(s, sel), before);
}

// Two selected segments that share a key point must share its copy too, or the copied chain would
// fall apart. The store starts with four key points and gains three for the chain and one for the
// free point, eight in all.
TEST(MoveCopy, CopySharesTheMiddlePointAndCopiesCurves)
{
    model::ModelData s;
    Selection sel;
    const int a = point(s, 0, 0), b = point(s, 1, 0), c = point(s, 2, 0);
    Line(s, a, b);
    // A half circle of radius 0.5 about (1.5, 0), which joins b to c.
    ASSERT_TRUE(AddArcSegment(s, 1.5f, 0, b, c).ok());
    const int free = point(s, 9, 9);
    sel.segments = {0, 1};
    sel.keyPoints = {static_cast<int16_t>(free)};
    ASSERT_TRUE(MoveOrCopySelection(s, sel, kCopySelection, 0, 5).ok());
    EXPECT_EQ(s.keyPointCount, 4 + 3 + 1);
    EXPECT_EQ(s.segmentCount, 4);
    EXPECT_EQ(s.SegmentTable[2].endKeyPoint, s.SegmentTable[3].startKeyPoint);
    EXPECT_EQ(s.circleCount, 2);
    // The copied arc gets a circle record of its own with the centre displaced by (0, 5); sharing
    // the original record would leave the centre behind.
    EXPECT_EQ(s.CircleTable[1].cy, 5.0f);
    // The copy of the free point comes last, after the copies of the chain's three points.
    EXPECT_EQ(s.KeyPointTable[7].point(), (model::FPoint{9, 14}));
    EXPECT_NEAR(model::SegmentGeom(s, 3).Length(0), model::SegmentGeom(s, 1).Length(0), kCoordTol);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// Point b ends both selected segments and must still move by 2, not by 4. Point c is shared with
// the unselected segment, so that one stretches from the moved c to the resting d.
TEST(MoveCopy, MoveShiftsSharedPointsOnceAndStretchesNeighbours)
{
    model::ModelData s;
    Selection sel;
    const int a = point(s, 0, 0), b = point(s, 1, 0), c = point(s, 2, 0), d = point(s, 3, 0);
    Line(s, a, b);
    Line(s, b, c);
    Line(s, c, d); // not selected
    sel.segments = {0, 1};
    ASSERT_TRUE(MoveOrCopySelection(s, sel, kMoveSelection, 0, 2).ok());
    EXPECT_EQ(s.KeyPointTable[b].point(), (model::FPoint{1, 2}));
    EXPECT_EQ(s.KeyPointTable[c].point(), (model::FPoint{2, 2}));
    EXPECT_EQ(s.KeyPointTable[d].point(), (model::FPoint{3, 0}));
    // The segment's stored reference point has to follow its ends.
    EXPECT_EQ(s.SegmentTable[0].refY, 2.0f);
    EXPECT_EQ(s.keyPointCount, 4);
}

// Ten segments side by side; conditions and loads on several of them.
class Deletion : public ::testing::Test
{
protected:
    // Segment index i owns key point indices 2i and 2i + 1, and no two segments share an end. C++
    // leaves open which argument is evaluated first, so tests that need a particular end read it
    // from the segment instead of assuming its number.
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            Line(s, point(s, static_cast<float>(i), 0), point(s, static_cast<float>(i), 1));
    }
    model::ModelData s;
    Selection sel;
};

// Deleting index 5 removes number 6. References with a larger magnitude drop by one and keep their
// sign (-8 becomes -7, 9 becomes 8), while 3, 1 and -3 stay as they are.
TEST_F(Deletion, NumbersAboveMoveDownAndBelowStay)
{
    Region(s, {-8, 3, 1});
    // Marks the segments behind the loop entries 8, 3 and 1, whose indices are one lower.
    s.SegmentTable[7].regionUse = s.SegmentTable[2].regionUse = s.SegmentTable[0].regionUse = 1;
    s.SurfaceRestraintTable[0].segment = 9;
    s.SurfaceRestraintTable[1].segment = -3;
    s.surfaceRestraintCount = 2;
    ASSERT_TRUE(DeleteSegment(s, sel, 5).ok());
    EXPECT_EQ(s.RegionTable[0].loops[0][0], -7);
    EXPECT_EQ(s.RegionTable[0].loops[0][1], 3);
    EXPECT_EQ(s.SurfaceRestraintTable[0].segment, 8);
    EXPECT_EQ(s.SurfaceRestraintTable[1].segment, -3);
    EXPECT_EQ(s.segmentCount, 9);
    EXPECT_EQ(s.keyPointCount, 18); // both free end points went with it
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// Each table gets one entry on the deleted objects and one elsewhere, so the test tells removal
// from renumbering. The sign of a record plays no part in the match: the load on -5 goes just as
// the restraint on 5 does.
TEST_F(Deletion, ConditionsAndLoadsOnTheDeletedObjectsGoWithThem)
{
    // Segment index 4 (number 5) and its key points 9 and 10 (1-based).
    s.SurfaceRestraintTable[0] = {5, 1, 1, 1, 1};
    s.SurfaceRestraintTable[1] = {-7, 2, 2, 2, 2};
    s.surfaceRestraintCount = 2;
    s.SegmentLoadTable[0] = {-5, 1, 1, 1, 1, 0, 0};
    s.SegmentLoadTable[1] = {6, 3, 3, 3, 3, 0, 0};
    s.segmentLoadCount = 2;
    s.ArbitraryLoadTable[0].segment = 5;
    s.arbitraryLoadCount = 1;
    s.PointRestraintTable[0] = {9, 0, 0};
    s.PointRestraintTable[1] = {12, 4, 4};
    s.pointRestraintCount = 2;
    s.PointLoadTable[0] = {10, 5, 5};
    s.PointLoadTable[1] = {3, 6, 6};
    s.pointLoadCount = 2;
    // List loads name objects by zero-based index, unlike the records above with their 1-based
    // numbers, so index 4 here is the same segment as number 5.
    model::C2DQLoad onSegment;
    onSegment.objects = {{model::kObjSegment, 4}};
    model::C2DQLoad chain;
    // A load spanning several segments survives the loss of one. Index 4 drops out and index 5
    // becomes 4, which leaves {3, 4}.
    chain.objects = {{model::kObjSegment, 3}, {model::kObjSegment, 4}, {model::kObjSegment, 5}};
    chain.values = {{0, 1, 2, 0}};
    model::C2DQLoad onPoint;
    onPoint.objects = {{model::kObjKeyPoint, 11}};
    s.LoadList.loads = {onSegment, chain, onPoint};

    ASSERT_TRUE(DeleteSegment(s, sel, 4).ok());

    ASSERT_EQ(s.surfaceRestraintCount, 1);
    EXPECT_EQ(s.SurfaceRestraintTable[0].segment, -6);
    EXPECT_EQ(s.SurfaceRestraintTable[0].v1Start, 2.0f);
    ASSERT_EQ(s.segmentLoadCount, 1);
    EXPECT_EQ(s.SegmentLoadTable[0].segment, 5);
    EXPECT_EQ(s.arbitraryLoadCount, 0);
    ASSERT_EQ(s.pointRestraintCount, 1);
    EXPECT_EQ(s.PointRestraintTable[0].keyPoint, 10); // 12 moved past the two removed points
    ASSERT_EQ(s.pointLoadCount, 1);
    EXPECT_EQ(s.PointLoadTable[0].keyPoint, 3);
    ASSERT_EQ(s.LoadList.loads.size(), 2u);
    EXPECT_EQ(s.LoadList.loads[0].objects,
              (std::vector<model::ObjRef>{{model::kObjSegment, 3}, {model::kObjSegment, 4}}));
    EXPECT_EQ(s.LoadList.loads[0].values.size(), 1u);
    // Key point indices 8 and 9 are gone, so 11 becomes 9.
    EXPECT_EQ(s.LoadList.loads[1].objects, (std::vector<model::ObjRef>{{model::kObjKeyPoint, 9}}));
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// Appends a line at index 10 and two arcs at 11 and 12, each arc with its own circle record. After
// segment 0 goes the arcs sit at 10 and 11, and after the first arc goes the second is at 10.
TEST_F(Deletion, SharedEndPointsStayAndCurvesAreRelinked)
{
    const int shared = s.SegmentTable[0].endKeyPoint - 1;
    Line(s, shared, point(s, 5, 5));
    ASSERT_TRUE(AddArcSegment(s, 0, 0, pointAtDegrees(s, 10, 50), pointAtDegrees(s, 80, 50)).ok());
    ASSERT_TRUE(
        AddArcSegment(s, 0, 0, pointAtDegrees(s, 100, 50), pointAtDegrees(s, 170, 50)).ok());
    const int before = s.keyPointCount;
    ASSERT_TRUE(DeleteSegment(s, sel, 0).ok());
    EXPECT_EQ(s.keyPointCount, before - 1);      // only the start point was free
    ASSERT_TRUE(DeleteSegment(s, sel, 10).ok()); // the first arc
    EXPECT_EQ(s.circleCount, 1);
    // Segment and circle refer to each other, so both directions must follow when the circle row
    // moves from 1 to 0.
    EXPECT_EQ(s.CircleTable[0].owner, 10);
    EXPECT_EQ(s.SegmentTable[10].curve, (model::CurveRef{model::CurveRef::Circle, 0}));
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// Loop entry 2 is a number, so the segment it protects is index 1.
TEST_F(Deletion, RegionSegmentIsRefused)
{
    Region(s, {2});
    const auto before = Snapshot(s, sel);
    EXPECT_EQ(DeleteSegment(s, sel, 1).refusal, prestr::RegionSegmentUndeletable);
    EXPECT_EQ(Snapshot(s, sel), before);
}

// Indices 1 and 6 are deleted and index 3 stays because region entry 4 names it. Only index 1 lay
// below it, so it ends at 2 and the loop entry becomes 3. Of 21 key points, four go with the
// segments and one as a free point.
TEST_F(Deletion, DeleteSelectionKeepsRegionSegmentsSelected)
{
    Region(s, {4});
    s.SegmentTable[3].regionUse = 1;
    const int free = point(s, 20, 20);
    sel.segments = {1, 3, 6};
    sel.keyPoints = {static_cast<int16_t>(free)};
    DeleteSelection(s, sel);
    EXPECT_EQ(s.segmentCount, 8);
    EXPECT_EQ(sel.segments, (std::vector<int16_t>{2})); // index 3 moved down once
    EXPECT_EQ(s.RegionTable[0].loops[0][0], 3);
    EXPECT_FALSE(sel.empty());
    EXPECT_EQ(s.keyPointCount, 16);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

TEST(DeleteAllFree, FreePointsAreRenumbered)
{
    model::ModelData s;
    Selection sel;
    for (int i = 0; i < 9; ++i)
        point(s, static_cast<float>(i), 0);
    // Segments use every key point but 3 and 7.
    Line(s, 0, 1);
    Line(s, 2, 4);
    Line(s, 5, 6);
    Line(s, 8, 0);
    // Marks the four segments as used by a region, which keeps them from being deleted as free
    // ones.
    for (int j = 0; j < 4; ++j)
        s.SegmentTable[j].regionUse = 1;
    s.PointRestraintTable[0] = {9, 0, 0}; // on key point index 8
    s.pointRestraintCount = 1;
    DeleteAllFreeData(s, sel);
    EXPECT_EQ(s.keyPointCount, 7);
    EXPECT_EQ(s.segmentCount, 4);
    EXPECT_EQ(s.SegmentTable[1].endKeyPoint, 4);   // 5 -> 4
    EXPECT_EQ(s.SegmentTable[3].startKeyPoint, 7); // 9 -> 7
    EXPECT_EQ(s.PointRestraintTable[0].keyPoint, 7);
    // The point that was index 8 has lost two predecessors, 3 and 7, and now sits at index 6 with
    // its coordinates intact.
    EXPECT_EQ(s.KeyPointTable[6].x, 8.0f);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

class Gathering : public ::testing::Test
{
protected:
    // Two parallel selected segments a-b and c-d; an unselected segment e-b... joins b and d.
    void SetUp() override
    {
        a = point(s, 0, 0);
        b = point(s, 1, 0);
        c = point(s, 0, 1);
        d = point(s, 1, 1);
        e = point(s, 5, 0);
        Line(s, a, b);
        Line(s, c, d);
        Line(s, b, e);
        Line(s, d, e);
        sel.segments = {0, 1};
    }
    int a, b, c, d, e;
    model::ModelData s;
    Selection sel;
};

// The four ends of the selected segments vanish into one new point P, and only e remains besides
// it.
TEST_F(Gathering, NeighboursJoinTheNewPointAndDuplicatesGo)
{
    // Starts at a value the call never reports, which proves that the 0 was written.
    int result = -1;
    ASSERT_TRUE(CollapseSelectionToPoint(s, sel, 0.5f, 0.5f, &result).ok());
    EXPECT_EQ(result, 0);
    // b-e and d-e both became P-e: one of them is deleted as a duplicate.
    EXPECT_EQ(s.segmentCount, 1);
    EXPECT_EQ(s.keyPointCount, 2);
    const model::SegmentGeom g(s, 0);
    EXPECT_EQ(g.A(), (model::FPoint{0.5f, 0.5f}));
    EXPECT_EQ(g.B(), (model::FPoint{5, 0}));
    EXPECT_TRUE(sel.segments.empty());
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// The arc hangs on point a, which the gathering would move to (0.5, 0.5). That is 1.5 from the
// arc's centre (0.5, -1) while the other end stays about 1.118 away, so no circle with this centre
// would fit both. The call itself counts as done, not refused, and only the result tells that
// nothing happened.
TEST_F(Gathering, AnUnselectedArcBlocksTheGathering)
{
    ASSERT_TRUE(AddArcSegment(s, 0.5f, -1, a, point(s, 1, -2)).ok());
    const auto before = Snapshot(s, sel);
    int result = -1;
    ASSERT_TRUE(CollapseSelectionToPoint(s, sel, 0.5f, 0.5f, &result).ok());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Snapshot(s, sel), before);
}

} // namespace
} // namespace kx::pre
