// Invariant: a clicked point lands where the snapping rules put it (grid, key point, segment, in
// that order), typed points are never moved to the grid, and the view helpers map and pick
// without leaving the integer range.

#include "pre/geometry_editor/point_taking.h"

#include <limits>

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/view_mapping.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addLine;
using testing::internal::addPoint;

// Multiplying by 4 is exact in binary floating point, so the quotient inside the function is the
// row's own value and the halves are really hit. For 2.5 the sum is 3.0; for -0.51 it is about
// -0.01, becomes -1.01 and truncates to -1.
TEST(GridSnap, HalvesGoAwayFromZeroExceptMinusHalf)
{
    struct
    {
        float pitches; // x / pitch
        float line;    // expected multiple of the pitch
    } rows[] = {{2.5f, 3}, {-2.5f, -3}, {-2.4f, -2}, {-0.5f, 0}, {0.49f, 0},
                {2.4f, 2}, {-1.0f, -1}, {-2.0f, -2}, {7.0f, 7},  {-0.51f, -1}};
    for (const auto &row : rows)
        EXPECT_EQ(snapToGridValue(row.pitches * 4.0f, 4.0f), row.line * 4.0f) << row.pitches;
}

// The value must come back bit for bit, so plain equality is used. The NaN pitch fails every
// comparison and is caught by the negated test.
TEST(GridSnap, UnusablePitchOrHugeValueLeavesThePoint)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float pitch : {0.0f, -10.0f, inf, nan})
        EXPECT_EQ(snapToGridValue(12.3f, pitch), 12.3f) << pitch;
    // The quotient overflows float: no snap, and no conversion through an integer.
    EXPECT_EQ(snapToGridValue(3e38f, 1e-3f), 3e38f);
    // -3e38 / 0.5 would be -6e38, beyond the float range, so the quotient is minus infinity.
    EXPECT_EQ(snapToGridValue(-3e38f, 0.5f), -3e38f);
}

// The first four rows lie about 6 degrees off an axis and drop the small coordinate. The diagonal
// rows land on the foot of the perpendicular: (10, 9) gives (9.5, 9.5), the mean of both
// coordinates. With equal points the result is the start itself.
TEST(ConstrainToOctant, EndsOnTheNearestOfEightDirections)
{
    struct
    {
        model::FPoint to, expected;
    } rows[] = {
        {{10, 1}, {10, 0}},   {{1, 10}, {0, 10}},      {{-10, 1}, {-10, 0}},
        {{1, -10}, {0, -10}}, {{10, 9}, {9.5f, 9.5f}}, {{-10, -9}, {-9.5f, -9.5f}},
        {{0, 0}, {0, 0}},
    };
    for (const auto &row : rows) {
        const model::FPoint r = ConstrainToOctant(0, 0, row.to.x, row.to.y);
        // The diagonal ends pass through tan, cos and sin, so they are compared with a tolerance.
        EXPECT_NEAR(r.x, row.expected.x, 1e-5) << row.to.x << "," << row.to.y;
        EXPECT_NEAR(r.y, row.expected.y, 1e-5) << row.to.x << "," << row.to.y;
    }
}

// Members are built in declaration order: scope needs host, and env keeps a reference to view, so
// view must stay above it. The environment has a pick size of 3, the grid off and the Segment
// command, which lets snaps move the cursor. Tests change env directly when they need other
// settings.
class Snapping : public ::testing::Test
{
protected:
    ScriptedHost host;
    HostScope scope{host};
    model::ModelData s;
    model::ViewTransform view = testing::scriptView();
    DrawEnv env{view, 3, true, false, cmd::Segment};

    // Both positions are filled in consistently, because SnapClickPoint searches for key points by
    // the device position it is given.
    TakenPoint at(float x, float y) const
    {
        return {{x, y}, model::worldToDevice(view, {x, y}), false};
    }
};

TEST_F(Snapping, ClickPointPrefersKeyPointsThenSegmentsAndCreatesNothing)
{
    addLine(s, {0, 50}, {100, 50});
    SnapRecord rec;
    TakenPoint p = at(1, 51);
    EXPECT_EQ(SnapClickPoint(s, env, p, rec, true, false), Take::Existing);
    EXPECT_EQ(rec.keyPoint, 0);
    EXPECT_EQ(p.world, (model::FPoint{0, 50}));
    EXPECT_TRUE(p.moveCursor);

    // The record is cleared because a key point hit returns without writing rec.segment.
    rec.clear();
    p = at(40, 52);
    EXPECT_EQ(SnapClickPoint(s, env, p, rec, true, false), Take::NewPlace);
    EXPECT_EQ(rec.segment, 0);
    EXPECT_EQ(rec.keyPoint, 2) << "the index a new key point would get";
    EXPECT_EQ(p.world, (model::FPoint{40, 50}));

    // Ten units off the line is outside the pick distance of 3, so nothing snaps and the cursor
    // stays.
    rec.clear();
    p = at(40, 60);
    EXPECT_EQ(SnapClickPoint(s, env, p, rec, true, false), Take::NewPlace);
    EXPECT_EQ(rec.segment, kNoIndex);
    EXPECT_FALSE(p.moveCursor);
    EXPECT_EQ(s.keyPointCount, 2);
}

TEST_F(Snapping, PointOnASegmentSplitsIt)
{
    addLine(s, {0, 50}, {100, 50});
    SnapRecord rec;
    TakenPoint p = at(30, 51);
    EXPECT_EQ(SnapOrAddKeyPoint(s, env, p, rec, true, false, true), Take::NewPlace);
    EXPECT_EQ(s.keyPointCount, 3);
    EXPECT_EQ(s.KeyPointTable[2].point(), (model::FPoint{30, 50}));
    ASSERT_EQ(s.segmentCount, 2);
    EXPECT_EQ(s.SegmentTable[0].endKeyPoint, 3);
    EXPECT_EQ(s.SegmentTable[1].startKeyPoint, 3);
    EXPECT_EQ(s.SegmentTable[1].endKeyPoint, 2);
    EXPECT_TRUE(p.moveCursor);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

// Clicks around the segment (0, 50)-(100, 50) at one pixel a unit with a pick distance of 3: a
// key point within the pick distance of the click or of its foot on the segment is taken, and a
// segment is split only strictly between its ends.
TEST_F(Snapping, KeyPointNearTheFootWinsAndNoSplitLandsOutsideTheSegment)
{
    struct Row
    {
        const char *name;
        model::FPoint click;
        int keyPoint;         // the key point taken; 2 is a new one
        model::FPoint placed; // where the taken point lies
        int segments;         // segments afterwards: 2 when the click split the segment
    };
    // The diagonal click (102.5, 52.5) is about 3.5 from the end, but its foot (102.5, 50) is 2.5
    // away, so the end is taken. At (98, 52.9) the foot (98, 50) is 2 from the end, and a split
    // there would leave a piece 2 long. The last two rows are 4 away from the line or its end,
    // beyond the pick distance, and become free points.
    const Row rows[] = {
        {"OnTheEnd", {101, 51}, 1, {100, 50}, 1},
        {"PastTheEndDiagonally", {102.5f, 52.5f}, 1, {100, 50}, 1},
        {"BeforeTheStartDiagonally", {-2.5f, 47.5f}, 0, {0, 50}, 1},
        {"BesideTheEndOnTheSegment", {98, 52.9f}, 1, {100, 50}, 1},
        {"NearTheMiddle", {50, 52}, 2, {50, 50}, 2},
        {"OffTheLine", {50, 54}, 2, {50, 54}, 1},
        {"PastTheEndBeyondThePickDistance", {104, 50}, 2, {104, 50}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new model for each row keeps points made by earlier rows from being hit.
        model::ModelData m;
        addLine(m, {0, 50}, {100, 50});
        SnapRecord rec;
        // The preview runs first on the same store, so the test also shows that it names the place
        // the creating call then uses.
        TakenPoint preview = at(row.click.x, row.click.y);
        SnapClickPoint(m, env, preview, rec, true, false);
        EXPECT_EQ(preview.world, row.placed);
        rec.clear();
        TakenPoint p = at(row.click.x, row.click.y);
        ASSERT_NE(SnapOrAddKeyPoint(m, env, p, rec, true, false, true), Take::Refused);
        EXPECT_EQ(rec.keyPoint, row.keyPoint);
        EXPECT_EQ(p.world, row.placed);
        EXPECT_EQ(m.segmentCount, row.segments);
        for (int i = 0; i < m.segmentCount; ++i) {
            for (int end : {m.SegmentTable[i].startKeyPoint, m.SegmentTable[i].endKeyPoint}) {
                // The ends are 1-based numbers, hence the subtraction before indexing the table.
                const model::FPoint k = m.KeyPointTable[end - 1].point();
                EXPECT_TRUE(k.x >= 0 && k.x <= 100 && k.y == 50) << "segment " << i;
            }
        }
        EXPECT_TRUE(checkStore(m).ok()) << checkStore(m).text();
    }
}

TEST_F(Snapping, LockedSegmentAndFullSegmentTableRefuse)
{
    addLine(s, {0, 50}, {100, 50}, 1);
    SnapRecord rec;
    TakenPoint p = at(30, 50);
    Refusal refusal;
    EXPECT_EQ(SnapOrAddKeyPoint(s, env, p, rec, true, false, true, &refusal), Take::Refused);
    EXPECT_EQ(refusal, prestr::SegmentLocked);
    // The lock is checked before the key point is added, so the count stays at the line's two
    // ends.
    EXPECT_EQ(s.keyPointCount, 2);

    // The lock is lifted so that the second call gets past that check and is refused by the
    // capacity check behind it.
    s.SegmentTable[0].divisionLock = 0;
    testing::internal::fillSegments(s, kMaxSegments);
    refusal = kNoRefusal;
    EXPECT_EQ(SnapOrAddKeyPoint(s, env, p, rec, true, false, true, &refusal), Take::Refused);
    EXPECT_EQ(refusal, prestr::CapacityExceeded);
    // Two refusals with a message leave two entries each, the beep ahead of its message.
    ASSERT_EQ(host.shown.size(), 4u);
    EXPECT_EQ(host.shown[0].kind, "beep");
}

TEST_F(Snapping, GridMovesOnlyWhenActive)
{
    SnapRecord rec;
    TakenPoint p = at(13, 26);
    SnapOrAddKeyPoint(s, env, p, rec, true, false, false);
    EXPECT_EQ(s.KeyPointTable[0].point(), (model::FPoint{13, 26})) << "grid snapping off";

    env.gridSnap = true;
    // The same click now snaps to (10, 30): for x, 13 / 10 + 0.5 = 1.8 truncates to 1. That place
    // is 5 from key point 0, outside the pick distance, so a second point is made; unsnapped, the
    // click would have taken key point 0.
    p = at(13, 26);
    SnapOrAddKeyPoint(s, env, p, rec, true, false, false);
    EXPECT_EQ(s.KeyPointTable[1].point(), (model::FPoint{10, 30}));
    EXPECT_TRUE(p.moveCursor) << "a grid move always moves the cursor";
    EXPECT_EQ(p.device, model::worldToDevice(view, {10, 30}));

    // The grid is still on in env; the false passed for gridAllowed alone keeps the coordinates.
    p = at(43, 56);
    SnapOrAddKeyPoint(s, env, p, rec, false, false, false);
    EXPECT_EQ(s.KeyPointTable[2].point(), (model::FPoint{43, 56}))
        << "grid not allowed by the caller";
}

TEST_F(Snapping, ComputedPointsMatchExactly)
{
    addLine(s, {0, 50}, {100, 50});
    SnapRecord rec;
    EXPECT_EQ(FindOrAddKeyPointExact(s, 100, 50, rec), Take::Existing);
    EXPECT_EQ(rec.keyPoint, 1);
    // An offset of 0.001 would be far inside the pick distance, but here it matches neither the
    // key point nor the segment, so a free point with index 2 is added.
    EXPECT_EQ(FindOrAddKeyPointExact(s, 100, 50.001f, rec), Take::NewPlace)
        << "near is not the same point";
    EXPECT_EQ(rec.keyPoint, 2);
    EXPECT_EQ(s.segmentCount, 1) << "nor on the segment";

    EXPECT_EQ(FindOrAddKeyPointExact(s, 25, 50, rec), Take::NewPlace);
    EXPECT_EQ(rec.segment, 0);
    EXPECT_EQ(s.segmentCount, 2) << "a point exactly on the segment splits it";
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();

    testing::internal::fillKeyPoints(s, kMaxKeyPoints);
    Refusal refusal;
    // The place matches no key point, so the call has to add one, and the full table turns it
    // down.
    EXPECT_EQ(FindOrAddKeyPointExact(s, -5, -5, rec, &refusal), Take::Refused);
    EXPECT_EQ(refusal, prestr::CapacityExceeded);
}

TEST(ViewMapping, RoundingClampingAndQuadrants)
{
    model::ViewTransform v;
    v.originX = 0;
    v.scale = 1.0f;
    // At scale 1 the results show the rounding alone: the nearest integer to -3.7 would be -4, yet
    // -3 is expected.
    EXPECT_EQ(model::WorldToDeviceX(v, -3.7f), -3) << "negative results round toward zero";
    EXPECT_EQ(model::WorldToDeviceX(v, 3.7f), 4);
    v.scale = 1e30f; // a far zoom: saturates instead of overflowing
    EXPECT_EQ(model::WorldToDeviceX(v, 1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(model::WorldToDeviceX(v, -1e20f), std::numeric_limits<int32_t>::min());

    // 1.5707964f and 1.5707965f are neighbouring floats, so these rows pin the first boundary: the
    // float nearest pi/2 still belongs to quadrant 1. A slightly negative angle counts as quadrant
    // 4.
    struct
    {
        float angle;
        int quadrant;
    } rows[] = {{0.0f, 1},      {1.5707964f, 1}, {1.5707965f, 2}, {3.141592f, 2},
                {3.141593f, 3}, {4.7123895f, 4}, {6.0f, 4},       {-0.1f, 4}};
    for (const auto &row : rows)
        EXPECT_EQ(AngleQuadrant(row.angle), row.quadrant) << row.angle;
}

} // namespace
} // namespace kx::pre::draw
