// Guards: searches, pick tests, capacity checks and the drawing selection over the store.
#include "pre/core/geometry_ops/lookups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre {
namespace {

using testing::Line;
using testing::point;

// Maps world to device one to one with y turned over: world (100, 997) is device (100, 3). At
// scale 1 the tolerance pickSize / scale is the same number in world units as in pixels, so the
// distances below can be read straight from the coordinates.
model::ViewTransform unitView()
{
    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.height = 1000;
    v.scale = 1.0f;
    return v;
}

// Only the counts are set, since the checks compare count + n with the table size. 1998 + 2
// segments fill the table exactly and pass, one more is refused. The circle count of 799 does not
// use up room for ellipses, of which 800 still fit.
TEST(Capacity, PassesUpToTheTableSizeAndRefusesBeyond)
{
    model::ModelData s;
    s.segmentCount = 1998;
    s.keyPointCount = 1400;
    s.circleCount = 799;
    struct Case
    {
        Outcome (*check)(const model::ModelData &, int);
        int n;
        Refusal message;
    } cases[] = {{CheckSegmentCapacity, 2, kNoRefusal},
                 {CheckSegmentCapacity, 3, prestr::CapacityExceeded},
                 {CheckKeyPointCapacity, 0, kNoRefusal},
                 {CheckKeyPointCapacity, 1, prestr::CapacityExceeded},
                 {CheckCircleCapacity, 1, kNoRefusal},
                 {CheckCircleCapacity, 2, prestr::CapacityExceeded},
                 {checkEllipseCapacity, 800, kNoRefusal},
                 {checkEllipseCapacity, 801, prestr::CapacityExceeded}};
    for (const Case &c : cases)
        EXPECT_EQ(c.check(s, c.n).refusal, c.message) << c.n;
    // The key point table is full here, so the call must leave the count as it was.
    EXPECT_EQ(AddKeyPoint(s, {1, 1}), -1);
    EXPECT_EQ(s.keyPointCount, 1400);
}

TEST(Locks, LockedSegmentsAndSelectionsAreRefused)
{
    model::ModelData s;
    Selection sel;
    Line(s, point(s, 0, 0), point(s, 10, 0));
    Line(s, point(s, 0, 5), point(s, 10, 5));
    EXPECT_TRUE(IsSegmentUnlocked(s, 0).ok());
    s.SegmentTable[0].divisionLock = 1;
    EXPECT_EQ(IsSegmentUnlocked(s, 0).refusal, prestr::SegmentLocked);
    // Only segment 1 is selected, so the lock just put on segment 0 must not matter.
    sel.segments = {1};
    EXPECT_TRUE(SelectionUnlocked(s, sel).ok());
    s.SegmentTable[1].regionUse = 1;
    EXPECT_EQ(SelectionUnlocked(s, sel).refusal, prestr::SelectionLocked);
    s.SegmentTable[1].regionUse = 2; // an inner boundary between two regions may be selected
    EXPECT_TRUE(SelectionUnlocked(s, sel).ok());
    const model::ViewTransform v = unitView();
    // The refusal comes from the second point, which lies on locked segment 0. The first is 5
    // units from that segment, outside the tolerance of 3, and lies on segment 1, which does not
    // count as locked with a regionUse of 2.
    EXPECT_EQ(PointsAvoidLockedSegments(s, v, 3, {{5, 5}, {5, 0}}).refusal, prestr::SegmentLocked);
    EXPECT_TRUE(PointsAvoidLockedSegments(s, v, 3, {{5, 5}, {5, 20}}).ok());
}

TEST(Searches, SegmentsByEnds)
{
    model::ModelData s;
    for (int i = 0; i < 5; ++i)
        point(s, static_cast<float>(i), 0);
    Line(s, 0, 1);
    Line(s, 2, 4); // 3 -> 5 in 1-based numbers
    EXPECT_EQ(FindSegmentByEnds0(s, 2, 4), 1);
    // The offset of 2 keeps a reversed hit on segment 0 (-2) apart from -1; here index 1 gives -3.
    EXPECT_EQ(FindSegmentByEnds0(s, 4, 2), -(1 + 2));
    EXPECT_EQ(FindSegmentByEnds0(s, 0, 4), kNone);
    EXPECT_EQ(FindSegmentByEnds(s, 3, 5), 2);
    s.SegmentTable[1].startKeyPoint = -3; // magnitudes are compared
    // The 1-based variant offsets by 1 only, so the same segment found backwards is -(1 + 1).
    EXPECT_EQ(FindSegmentByEnds(s, 5, 3), -2);
    EXPECT_EQ(FindSegmentWithKeyPoint(s, 5), 2);
    EXPECT_EQ(FindSegmentWithKeyPoint(s, 4), 0);
}

// Segments meeting a key point, by their start or their end, in table order; those past the
// count are not looked at, and the filter passes over the ones it refuses.
TEST(Searches, SegmentsAtAKeyPoint)
{
    model::ModelData s;
    for (int i = 0; i < 4; ++i)
        point(s, static_cast<float>(i), 0);
    // In 1-based numbers the segments run 2 -> 1, 3 -> 4, 1 -> 3 and 1 -> 4, so key point 1 is met
    // once by an end and otherwise by starts.
    Line(s, 1, 0);
    Line(s, 2, 3);
    Line(s, 0, 2);
    Line(s, 0, 3);
    s.segmentCount = 3; // the fourth no more in use
    EXPECT_EQ(segmentsWithKeyPoint(s, 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(segmentsWithKeyPoint(s, 4), (std::vector<int>{1}));
    EXPECT_EQ(segmentsWithKeyPoint(s, 5), std::vector<int>{});
    EXPECT_EQ(FindSegmentWithKeyPoint(s, 1), 1);
    EXPECT_EQ(FindSegmentWithKeyPoint(s, 1, [](int j) { return j != 0; }), 3);
    // The filter accepts only the segment past the count, so it is never asked about it and the
    // search finds nothing.
    EXPECT_EQ(FindSegmentWithKeyPoint(s, 1, [](int j) { return j == 3; }), 0);
}

// A damaged file may leave a segment whose ends name no key point; such a segment is not used.
TEST(Searches, SegmentEndsMustNameKeyPointsInUse)
{
    model::ModelData s;
    for (int i = 0; i < 3; ++i)
        point(s, static_cast<float>(i), 0);
    Line(s, 0, 1);
    Line(s, 1, 2);
    Line(s, 2, 0);
    s.SegmentTable[1].endKeyPoint = 4; // past the three key points in use
    // Segment ends are 1-based, so 0 names no key point.
    s.SegmentTable[2].startKeyPoint = 0;
    struct Case
    {
        int segment;
        bool valid;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}, {3, false}};
    // Indices -1 and 3 lie just outside the three segments and must be answered with false, so
    // callers may pass a record's |number| - 1 unchecked.
    for (const Case &c : cases)
        EXPECT_EQ(segmentEndsValid(s, c.segment), c.valid) << "segment " << c.segment;
}

TEST(Searches, ShortArrays)
{
    std::vector<int16_t> a{4, 7};
    EXPECT_EQ(IndexInShorts(7, a), 1);
    EXPECT_EQ(IndexInShorts(9, a), kNone);
    EXPECT_EQ(ToggleInShortArray(4, a), 1);
    EXPECT_EQ(a, (std::vector<int16_t>{7}));
    // An absent value is appended at the back, not sorted in: 2 ends up after 7.
    EXPECT_EQ(ToggleInShortArray(2, a), 0);
    EXPECT_EQ(a, (std::vector<int16_t>{7, 2}));
}

TEST(Searches, MemberSetNumbers)
{
    model::ModelData s;
    for (int i = 0; i < 4; ++i)
        Line(s, point(s, 0, static_cast<float>(i)), point(s, 1, static_cast<float>(i)));
    s.SegmentTable[0].flags = model::segflag::Wire;
    s.SegmentTable[0].memberSet = 4;
    s.SegmentTable[0].divisionCount = 3;
    s.SegmentTable[1].flags = model::segflag::Beam;
    s.SegmentTable[1].memberSet = 9;
    s.SegmentTable[1].divisionCount = 3;
    s.SegmentTable[2].flags = model::segflag::Beam;
    s.SegmentTable[2].regionUse = 1; // inside a region: no free line elements
    EXPECT_EQ(MaxMemberSetNumber(s, model::segflag::Wire), 4);
    EXPECT_EQ(MaxMemberSetNumber(s, model::segflag::Beam | model::segflag::Wire), 9);
    EXPECT_EQ(MaxMemberSetNumber(s, model::segflag::Contact), 0);
}

constexpr int kPick = 3; // pixels

TEST(PickTests, StrictlyInsideTheTolerance)
{
    model::ModelData s;
    const model::ViewTransform v = unitView(); // tolerance 3 world units
    point(s, 100, 997);                        // device (100, 3)
    point(s, 100, 900);
    // This search answers 1-based numbers, so 0 means no hit and the 1 below is the first point.
    EXPECT_EQ(HitKeyPointInTable(s, 103, 3, v, kPick), 0); // exactly 3 away
    EXPECT_EQ(HitKeyPointInTable(s, 100, 5, v, kPick), 1); // 2 away
    // HitKeyPoint answers 0-based indices, so 1 is the second point, at device (100, 100).
    EXPECT_EQ(HitKeyPoint(s, 100, 100, v, kPick, 0), 1);
    EXPECT_EQ(HitKeyPoint(s, 100, 101, v, kPick, 1), kNone); // exact mode
    EXPECT_EQ(HitKeyPoint(s, 100, 100, v, kPick, 1), 1);
    EXPECT_TRUE(IsWithinPickTolerance({0, 0}, {2.97f, 0}, v, kPick));
    EXPECT_FALSE(IsWithinPickTolerance({0, 0}, {3, 0}, v, kPick));
}

TEST(PickTests, SegmentsInARange)
{
    model::ModelData s;
    const model::ViewTransform v = unitView();
    Line(s, point(s, 0, 0), point(s, 10, 0));
    Line(s, point(s, 0, 1), point(s, 10, 1));
    model::FPoint p{5, 2};
    EXPECT_EQ(HitSegmentInRange(s, 0, 0, p, v, kPick), 0); // empty range: no hit, point unchanged
    EXPECT_EQ(p, (model::FPoint{5, 2}));
    // Both segments are within 3 units of (5, 2), at distances 2 and 1. The first in the table
    // wins, not the nearest; the answer is its 1-based number, and the point is moved onto it.
    EXPECT_EQ(HitSegmentInRange(s, 0, 2, p, v, kPick), 1);
    EXPECT_EQ(p, (model::FPoint{5, 0}));
    // The hit above moved the point, so it is put back before the next search.
    p = {5, 2};
    EXPECT_EQ(HitSegment(s, 1, 2, p, v, kPick, 0), 1);
    EXPECT_EQ(HitSegment(s, 0, 2, p, v, kPick, 1), kNone);
}

TEST(Conditions, PointRecordsGoWithTheirKeyPoint)
{
    model::ModelData s;
    const int k = point(s, 0, 0);
    Line(s, k, point(s, 1, 0));
    Line(s, k, point(s, 0, 1));
    // A point load without its flag bit still takes the list load on the key point along.
    s.LoadList.loads.push_back(model::C2DQLoad{});
    s.LoadList.loads.back().objects = {{model::kObjKeyPoint, k}};
    // Records hold 1-based key point numbers, while k and the list load's object index are
    // 0-based: this record belongs to k = 0.
    s.PointRestraintTable[0] = {1, 1.0f, 2.0f};
    s.PointRestraintTable[1] = {2, 3.0f, 4.0f};
    s.pointRestraintCount = 2;
    s.KeyPointTable[k].flags = model::kpflag::Restraint;
    RemovePointLoadAt(s, k);
    EXPECT_TRUE(s.LoadList.loads.empty());
    RemovePointRestraintAt(s, k);
    EXPECT_EQ(s.pointRestraintCount, 1);
    // The record of key point 2 has moved down into the freed first slot.
    EXPECT_EQ(s.PointRestraintTable[0].keyPoint, 2);
    EXPECT_EQ(s.PointRestraintTable[1].keyPoint, 0); // freed slot cleared
    EXPECT_EQ(s.KeyPointTable[k].flags, 0);
}

class DrawingSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // C++ leaves the order in which the two point() arguments run open, so either end may
        // become key point 0. The tests rely only on 0 and 1 belonging to segment 0, and 3 and 4
        // to segment 1.
        Line(s, point(s, 10, 10), point(s, 20, 10));
        point(s, 30, 10); // free key point 2
        Line(s, point(s, 20, 20), point(s, 60, 20));
        v = unitView();
    }
    model::ModelData s;
    Selection sel;
    model::ViewTransform v;
};

// Segment 1 has its end (20, 20) on the border but (60, 20) outside, so it is not picked. That
// inner end is not added by itself either, because it belongs to a segment.
TEST_F(DrawingSelection, RubberBandPicksWholeSegmentsAndFreePoints)
{
    // Device y = 1000 - world y. Box [10, 30] x [10, 20]: border points are inside.
    EXPECT_EQ(SelectInRect(s, sel, 10, 990, 30, 980, v), 1);
    EXPECT_EQ(sel.segments, (std::vector<int16_t>{0}));
    EXPECT_EQ(sel.keyPoints, (std::vector<int16_t>{2}));
    // Key points 0 and 1 are not in the selection's own list; they count as selected through
    // segment 0.
    EXPECT_TRUE(IsKeyPointSelected(s, sel, 0));
    EXPECT_TRUE(IsKeyPointSelected(s, sel, 1));
    EXPECT_FALSE(IsKeyPointSelected(s, sel, 3));             // end of an unselected segment
    EXPECT_EQ(SelectInRect(s, sel, 10, 990, 30, 980, v), 0); // nothing new
    sel.clear();
    EXPECT_EQ(SelectInRect(s, sel, 0, 1000, 100, 996, v), 0); // 4 pixels high: nothing
    EXPECT_TRUE(sel.segments.empty());
}

// The x positions 10, 20 and 30 give a centroid of 20. Rectangle and centroid are in device
// pixels, where world y 10 is 990, while leftmostX and lowestY stay in world units.
TEST_F(DrawingSelection, ExtentCountsSharedPointsPerSegment)
{
    sel.segments = {0};
    sel.keyPoints = {2};
    const SelectionBox b = SelectionExtent(s, sel, v);
    EXPECT_EQ(b.rect, (model::DeviceRect{10, 990, 30, 990}));
    EXPECT_EQ(b.centroidX, 20);
    EXPECT_EQ(b.centroidY, 990);
    EXPECT_EQ(b.leftmostX, 10.0f);
    EXPECT_EQ(b.lowestY, 10.0f);
}

} // namespace
} // namespace kx::pre
