// Invariant: the range commands never break a region boundary or a member: what they refuse is
// left byte for byte as it was; a mirror or rotation keeps every arc on its mirrored or rotated
// circle running the right way round, and turns each key point once.

#include "pre/geometry_editor/range_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addLine;
using testing::internal::addLineBetween;
using testing::internal::addPoint;
using testing::internal::addSquareRegion;

// A unit square region 0..10 (segments 0-3) and a free line (10, 20)-(20, 20) (segment 4).
model::ModelData squareRegionAndLine()
{
    model::ModelData s;
    addSquareRegion(s);
    // The line takes key points 4 and 5, after the corners 0 to 3, and shares none with the
    // square. Deleting it must therefore leave four segments and four key points.
    addLine(s, {10, 20}, {20, 20});
    return s;
}

TEST(RangeDelete, RegionAndMemberSegmentsRefuseTheWholeDelete)
{
    struct
    {
        const char *name;
        Selection sel;
        uint16_t flags; // given to the free line
        Refusal message;
    } rows[] = {
        {"a side of the region", {{0, 4}, {}}, 0, prestr::RegionSegmentUndeletable},
        {"a wire", {{4}, {}}, model::segflag::Wire, prestr::RegionSegmentUndeletable},
        {"a beam", {{4}, {}}, model::segflag::Beam, prestr::RegionSegmentUndeletable},
        {"the free line", {{4}, {}}, 0, kNoRefusal},
        {"the free line named twice", {{4, 4}, {}}, 0, kNoRefusal},
    };
    for (const auto &row : rows) {
        model::ModelData s = squareRegionAndLine();
        s.SegmentTable[4].flags = row.flags;
        Selection sel = row.sel;
        // Taken after the row's flag is set, so the comparison shows only what deleteRange itself
        // changed, in the model or in the selection.
        const auto before = pre::testing::Snapshot(s, sel);
        EXPECT_EQ(deleteRange(s, sel).refusal, row.message) << row.name;
        if (row.message != kNoRefusal) {
            EXPECT_EQ(pre::testing::Snapshot(s, sel), before) << row.name;
        } else {
            // Five segments less one, and six key points less the line's two ends, which no other
            // segment uses. For the line named twice, a second removal would take a side of the
            // square as well and leave three.
            EXPECT_EQ(s.segmentCount, 4) << row.name;
            EXPECT_EQ(s.keyPointCount, 4) << row.name;
        }
        EXPECT_TRUE(checkStore(s, sel).ok()) << row.name << checkStore(s, sel).text();
    }
}

TEST(RangeCut, OneRegionSegmentStaysAndIsOnTheClipboardTwoRegionsRefuse)
{
    model::ModelData s = squareRegionAndLine();
    Selection sel{{0, 4}, {}};
    ClipGeometry clip;
    bool kept = false;
    ASSERT_TRUE(cutRange(s, sel, clip, kept).ok());
    EXPECT_TRUE(kept);
    // Both selected segments are on the clipboard although only the line is deleted: the copy
    // covers the whole selection, whatever stays behind.
    EXPECT_EQ(clip.segments.size(), 2u);
    EXPECT_EQ(s.segmentCount, 4) << "the side stays";
    EXPECT_TRUE(checkStore(s, sel).ok()) << checkStore(s, sel).text();

    model::ModelData t = squareRegionAndLine();
    // Region loops hold segment numbers from 1, so this second region runs over the same four
    // sides, and side 0 passes from the case that is kept to the case that is refused.
    pre::testing::Region(t, {1, 2, 3, 4}); // segment 0 now bounds two regions
    Selection sel2{{0, 4}, {}};
    ClipGeometry untouched;
    // A marker: a clip that was cleared before the refusal would still be empty, but it would have
    // lost this width.
    untouched.width = 5;
    const auto before = pre::testing::Snapshot(t, sel2);
    EXPECT_EQ(cutRange(t, sel2, untouched, kept).refusal, prestr::RegionSegmentUndeletable);
    EXPECT_EQ(untouched.width, 5.0f);
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(pre::testing::Snapshot(t, sel2), before);
}

// The line spans x 0 to 10 and y 0 to 5. An axis exactly on an edge counts as outside, so x = 10
// answers 1 and y = 0 answers 2, while x = 5 and y = 2 cut the range and answer 0.
TEST(RangeMirror, AxisMustLieOutsideTheRange)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 5});
    const Selection sel{{0}, {}};
    struct
    {
        const char *name;
        bool vertical;
        float c;
        int answer;
    } rows[] = {
        {"vertical through the middle", true, 5, 0},
        {"vertical at the right edge", true, 10, 1},
        {"vertical beyond the left edge", true, -3, 2},
        {"horizontal at the bottom edge", false, 0, 2},
        {"horizontal through the middle", false, 2, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(canMirrorAbout(s, sel, row.vertical, row.c), row.answer) << row.name;
    // With nothing selected there is no range to lie beyond, so even a far axis answers 0.
    EXPECT_EQ(canMirrorAbout(s, Selection{}, true, 100), 0);
}

TEST(RangeMirror, LineAndArcAreMirroredTheRightWayRound)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 0});
    // A quarter arc about (10, 0) from (20, 0) counter-clockwise to (10, 10).
    const int a = addPoint(s, 20, 0), b = addPoint(s, 10, 10);
    ASSERT_TRUE(AddArcSegment(s, 10, 0, a, b).ok());
    const Selection sel{{0, 1}, {}};
    // The middle is compared rather than the ends, because the ends are the same for the arc and
    // for the rest of its circle. Here it is about (17.07, 7.07).
    const model::FPoint midBefore = model::SegmentGeom(s, 1).PointAt(0.5);
    // The axis lies beyond the range's high side, x = 20. Mirroring maps x to 60 - x, so the arc's
    // centre (10, 0) goes to (50, 0) and its middle to about (42.93, 7.07).
    ASSERT_TRUE(mirrorCopy(s, sel, true, 30.0f, DrawEnv{testing::fineView()}).ok());
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
    ASSERT_EQ(s.segmentCount, 4);
    // The mirrored arc's middle is the mirror of the source arc's middle: it bulges the same way.
    const model::FPoint midAfter = model::SegmentGeom(s, 3).PointAt(0.5);
    EXPECT_NEAR(midAfter.x, 60.0f - midBefore.x, 1e-3);
    EXPECT_NEAR(midAfter.y, midBefore.y, 1e-3);
    const model::CCirEll c(s, s.SegmentTable[3].curve);
    EXPECT_EQ(c.centre(), (model::FPoint{50, 0}));

    // Mirrored again onto itself about the same axis: nothing new.
    const auto before = pre::testing::Snapshot(s);
    // The images of segments 2 and 3 fall on the key points of segments 0 and 1. Those points are
    // reused, and as each pair is already joined no segment is added.
    ASSERT_TRUE(
        mirrorCopy(s, Selection{{2, 3}, {}}, true, 30.0f, DrawEnv{testing::fineView()}).ok());
    s.takePendingChanges();
    EXPECT_EQ(pre::testing::Snapshot(s), before);
}

TEST(RangeGather, RangeWithNothingOutsideIsDeletedWithoutANewPoint)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 0});
    addLine(s, {50, 50}, {60, 50});
    Selection sel{{0}, {}};
    ASSERT_TRUE(gatherRange(s, sel, 5, 0).ok());
    // The line goes with both its ends, four key points less two. A gathered point at (5, 0) would
    // make the count three.
    EXPECT_EQ(s.segmentCount, 1);
    EXPECT_EQ(s.keyPointCount, 2);

    struct
    {
        const char *name;
        Selection sel;
    } refused[] = {
        {"a side of the region", {{1}, {}}},
        // The free line ends at the region's corner (10, 10): two sides would be re-attached.
        {"a line ending on the region's corner", {{5}, {}}},
    };
    for (const auto &row : refused) {
        model::ModelData r = squareRegionAndLine();
        // This becomes segment 5. Gathering it would move the corner at key point 2, and with it
        // two region sides that are not selected themselves.
        draw::testing::internal::addLineBetween(r, 2, 4); // (10, 10) to (10, 20)
        Selection sel = row.sel;
        const auto before = pre::testing::Snapshot(r, sel);
        EXPECT_EQ(gatherRange(r, sel, 5, 5).refusal, prestr::GatherInRegion) << row.name;
        EXPECT_EQ(pre::testing::Snapshot(r, sel), before) << row.name;
    }
}

TEST(RangeGather, SegmentWithBothEndsOnTheRangeGoesWithIt)
{
    // Two lines from (0, 0) to (10, 0): one straight on, one over (5, 5); the first selected.
    model::ModelData s;
    const int a = addPoint(s, 0, 0), b = addPoint(s, 10, 0), c = addPoint(s, 5, 5);
    addLineBetween(s, a, b);
    addLineBetween(s, a, c);
    addLineBetween(s, c, b);
    addLineBetween(s, b, addPoint(s, 20, 0)); // outside, re-attached
    // Together the two selected segments cover a, b and c, so segment 2 from c to b has both ends
    // on the range and disappears unselected. Segment 3 touches it only at b and survives.
    Selection sel{{0, 1}, {}};
    ASSERT_TRUE(gatherRange(s, sel, 5, 0).ok());
    EXPECT_TRUE(checkStore(s, sel).ok()) << checkStore(s, sel).text();
    ASSERT_EQ(s.segmentCount, 1);
    const model::segment &g = s.SegmentTable[0];
    // Segments store key point numbers from 1, hence the subtraction. The start was b at (10, 0)
    // and now sits at the gathering point.
    EXPECT_EQ(s.KeyPointTable[g.startKeyPoint - 1].point(), (model::FPoint{5, 0}));
}

TEST(RangeRotate, SharedKeyPointTurnsOnceAndArcsKeepTheirCircle)
{
    model::ModelData s;
    const int a = addPoint(s, 10, 0), b = addPoint(s, 20, 0), c = addPoint(s, 20, 10);
    addLineBetween(s, a, b);
    addLineBetween(s, b, c);
    ASSERT_TRUE(rotateSelection(s, Selection{{0, 1}, {}}, 0, 0, float(std::numbers::pi / 2)).ok());
    // A quarter turn maps (x, y) to (-y, x), so b goes from (20, 0) to (0, 20). Turning it once
    // for each of its two segments would put it at (-20, 0).
    EXPECT_NEAR(s.KeyPointTable[b].x, 0.0f, 1e-4);
    EXPECT_NEAR(s.KeyPointTable[b].y, 20.0f, 1e-4);
    EXPECT_NEAR(s.KeyPointTable[c].x, -10.0f, 1e-4);
    EXPECT_NEAR(s.KeyPointTable[c].y, 20.0f, 1e-4);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

TEST(RangeRotate, CircleArcFlagFollowsTheOrderOfItsEndAngles)
{
    struct
    {
        const char *name;
        float angle;
        bool toggled;
    } rows[] = {
        // A quarter arc from 0 to 90 degrees about the origin.
        {"quarter turn keeps the order", float(std::numbers::pi / 2), false},
        {"turn past angle 0 swaps it", float(-std::numbers::pi / 4), true},
    };
    // Turned by 90 degrees the arc runs from 90 to 180 and its end angles keep their order. Turned
    // by -45 it runs from 315 through 0 to 45, so the start angle is now the larger and the flag
    // must change.
    for (const auto &row : rows) {
        model::ModelData s;
        const int a = addPoint(s, 10, 0), b = addPoint(s, 0, 10);
        ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
        const int16_t flag = s.CircleTable[0].wrap;
        const model::FPoint mid = model::SegmentGeom(s, 0).PointAt(0.5);
        ASSERT_TRUE(rotateSelection(s, Selection{{0}, {}}, 0, 0, row.angle).ok());
        EXPECT_EQ(s.CircleTable[0].wrap != flag, row.toggled) << row.name;
        // The rotated arc's middle is the rotated middle.
        const float cs = std::cos(row.angle), sn = std::sin(row.angle);
        // Shows that the flag suits the new angles: for the -45 degree turn the middle belongs at
        // (10, 0), while the rest of the circle has its middle at (-10, 0).
        const model::FPoint m = model::SegmentGeom(s, 0).PointAt(0.5);
        EXPECT_NEAR(m.x, mid.x * cs - mid.y * sn, 1e-3) << row.name;
        EXPECT_NEAR(m.y, mid.x * sn + mid.y * cs, 1e-3) << row.name;
        EXPECT_TRUE(checkStore(s).ok()) << row.name << checkStore(s).text();
    }
}

} // namespace
} // namespace kx::pre::draw
