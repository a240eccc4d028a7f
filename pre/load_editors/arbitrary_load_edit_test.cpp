// The arbitrary load's working copy: points from clicks and typed coordinates stay on the
// segment and in order, duplicates are refused, no point is lost in the
// sort, the all-zero test looks at every value, and the record is written only on commit.
#include "pre/load_editors/arbitrary_load_edit.h"

#include "model/loads/arbitrary_samples.h"
#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/load_editors/load_commands.h"

#include <gtest/gtest.h>

namespace kx::pre::loadcmd {
namespace {

using testing::Line;
using testing::point;
using kx::testing_support::operator<<;

// One segment from (x1, y1) to (x2, y2).
model::ModelData segmentModel(float x1, float y1, float x2, float y2,
                              model::StoreLimits limits = {})
{
    model::ModelData d(limits);
    Line(d, point(d, x1, y1), point(d, x2, y2));
    // Segment index 0 gets regionUse 1, one of the two conditions endsPickableSegment accepts.
    d.SegmentTable[0].regionUse = 1;
    return d;
}

// With scale 10 a world unit is 10 pixels. A click at x = 0.1 is therefore 1 pixel from a key
// point at 0, and one at y = 2 is 20 pixels off a segment on the x axis.
model::ViewTransform unitView()
{
    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.height = 400;
    v.width = 400;
    v.scale = 10.0f;
    return v;
}

TEST(ArbitraryLoadEdit, StartsWithTheEndsAndNeedsAThirdPoint)
{
    const model::ModelData d = segmentModel(0, 0, 10, 0);
    ArbitraryLoadEdit e(d, 0);
    ASSERT_EQ(e.points().size(), 2u);
    EXPECT_EQ(e.points()[1].x, 10.0f);
    // The two ends count as points, so a fresh edit holds two and check() asks for at least one
    // more. remove() refuses both ends, which keeps the segment covered from end to end.
    EXPECT_EQ(e.check(), prestr::SamplePointsTooFew);
    EXPECT_FALSE(e.remove(0));
    EXPECT_FALSE(e.remove(1));
}

TEST(ArbitraryLoadEdit, ClicksAddPointsOnTheSegmentInOrder)
{
    const model::ModelData d = segmentModel(0, 0, 10, 0);
    const model::ViewTransform v = unitView();
    ArbitraryLoadEdit e(d, 0);
    EXPECT_EQ(e.clickAt(d, {0.1f, 0.0f}, v, 3), kRefusedSilently) << "at the start key point";
    EXPECT_EQ(e.clickAt(d, {5.0f, 2.0f}, v, 3), kRefusedSilently) << "beside the segment";
    // The points are clicked in falling order, 7 before 3, so the order seen below comes from the
    // sort and not from the order of entry.
    EXPECT_EQ(e.clickAt(d, {7.0f, 0.1f}, v, 3), kNoRefusal);
    EXPECT_EQ(e.clickAt(d, {3.0f, 0.0f}, v, 3), kNoRefusal);
    ASSERT_EQ(e.points().size(), 4u);
    EXPECT_EQ(e.points()[1].x, 3.0f);
    EXPECT_EQ(e.points()[2].x, 7.0f);
    EXPECT_EQ(e.points()[2].y, 0.0f) << "moved onto the segment";
    // The rows are now 0, 3, 7, 10. The selection follows the last point added, x = 3, to its
    // sorted place at index 1.
    EXPECT_EQ(e.selected(), 1) << "the new point";
    EXPECT_EQ(e.clickAt(d, {3.0f, 0.0f}, v, 3), prestr::SamplePointDuplicate);
    // Six more points on top of the four make ten, the most an edit takes with the ends included.
    // The click at 9 hits a free place, so its refusal comes from the count and not from a
    // duplicate.
    for (float x : {1.0f, 2.0f, 4.0f, 5.0f, 6.0f, 8.0f})
        EXPECT_EQ(e.clickAt(d, {x, 0.0f}, v, 3), kNoRefusal);
    EXPECT_EQ(e.points().size(), 10u);
    EXPECT_EQ(e.clickAt(d, {9.0f, 0.0f}, v, 3), prestr::SamplePointsTooMany);
}

// `mode` says which typed coordinate is kept: 0 keeps x and computes y, 1 keeps y and computes x,
// 2 lets the segment's direction choose.
struct ConstrainCase
{
    const char *name;
    float x1, y1, x2, y2;
    int mode;
    model::FPoint typed, expected;
};
class Constrain : public ::testing::TestWithParam<ConstrainCase>
{
};

TEST_P(Constrain, MovesTheTypedPointOntoTheSegment)
{
    const ConstrainCase &c = GetParam();
    const model::ModelData d = segmentModel(c.x1, c.y1, c.x2, c.y2);
    const model::FPoint p = constrainPointToSegment(d, 0, c.typed.x, c.typed.y, c.mode);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5);
}
// On the line from (0, 0) to (10, 5) the slope is 0.5: mode 0 turns x = 4 into y = 2, and mode 1
// turns y = 4 into x = 8. A vertical segment has to keep y, as its x is the same everywhere. The
// last case ends at the key point (10, 0) because a result past the end is pulled back to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Constrain,
    ::testing::Values(ConstrainCase{"vertical_keeps_y", 2, 0, 2, 10, 2, {5, 4}, {2, 4}},
                      ConstrainCase{"horizontal_keeps_x", 0, 3, 10, 3, 2, {4, 9}, {4, 3}},
                      ConstrainCase{"mode0_y_from_x", 0, 0, 10, 5, 0, {4, 0}, {4, 2}},
                      ConstrainCase{"mode1_x_from_y", 0, 0, 10, 5, 1, {0, 4}, {8, 4}},
                      ConstrainCase{"auto_steep_rising_keeps_y", 0, 0, 2, 10, 2, {0, 5}, {1, 5}},
                      // Steep and falling: the slope itself, not its size, decides: x is kept.
                      ConstrainCase{"auto_steep_falling_keeps_x", 0, 10, 2, 0, 2, {1, 3}, {1, 5}},
                      ConstrainCase{"beyond_the_end_clamped", 0, 0, 10, 0, 2, {15, 0}, {10, 0}}),
    kx::testing_support::CaseName{});

TEST(ArbitraryLoadEdit, TypedPointsBeyondTheEndAreDuplicatesOfIt)
{
    const model::ModelData d = segmentModel(0, 0, 10, 0);
    ArbitraryLoadEdit e(d, 0);
    // x = 15 is first clamped to the end at 10, where a point already stands. The refusal is
    // therefore the duplicate one, and the typed values 1, 1 are not taken over.
    EXPECT_EQ(e.addTyped(d, {15, 0, 1, 1}), prestr::SamplePointDuplicate);
    EXPECT_EQ(e.points().size(), 2u);
}

TEST(AdjustMode, TheStoredValueInRangeElseYFromX)
{
    // The out of range settings 7 and -1 fall back to mode 0, not to the choosing mode 2.
    const std::pair<int32_t, int> rows[] = {{0, 0}, {1, 1}, {2, 2}, {7, 0}, {-1, 0}};
    for (auto [stored, mode] : rows)
        EXPECT_EQ(adjustModeFromSetting(stored), mode) << stored;
}

TEST(ArbitraryLoadEdit, ValuesThatSumToZeroAreStillALoad)
{
    const model::ModelData d = segmentModel(0, 0, 10, 0);
    const model::ViewTransform v = unitView();
    ArbitraryLoadEdit e(d, 0);
    ASSERT_EQ(e.clickAt(d, {5, 0}, v, 3), kNoRefusal);
    // Three points are enough, so check() gets past the count and asks about the values, which are
    // all still zero.
    EXPECT_EQ(e.check(), prestr::AskAllLoadsZero);
    // 1 and -1 add up to 0, so a test on the sum would wrongly ask again. The values sit on the
    // two ends, which can't be removed but do carry load.
    e.setValues(0, 1.0f, 0.0f);
    e.setValues(2, -1.0f, 0.0f);
    EXPECT_EQ(e.check(), kNoRefusal);
}

TEST(ArbitraryLoadEdit, CommitWritesTheRecordAndRefusesAFullTable)
{
    // The last limit leaves room for one arbitrary load record, so the second segment's commit at
    // the end meets a full table.
    model::ModelData d = segmentModel(0, 0, 10, 0, model::StoreLimits{80, 240, 1});
    Line(d, 0, point(d, 0, 10));
    d.SegmentTable[1].regionUse = 1;
    const model::ViewTransform v = unitView();
    ArbitraryLoadEdit e(d, 0);
    ASSERT_EQ(e.clickAt(d, {5, 0}, v, 3), kNoRefusal);
    e.setValues(1, 4.0f, 2.0f);
    ASSERT_EQ(e.commit(d), kNoRefusal);
    ASSERT_EQ(d.arbitraryLoadCount, 1);
    // `r` refers to the table entry itself, so the checks after the later commits read the
    // rewritten record without fetching it again.
    const model::ArbitraryLoadRecord &r = d.ArbitraryLoadTable[0];
    // Records number segments from 1, while the edit is opened with the index 0.
    EXPECT_EQ(r.segment, 1);
    EXPECT_EQ(r.pointCount, 3);
    EXPECT_EQ(r.value1[1], 4.0f);
    EXPECT_EQ(r.value2[1], 2.0f);
    EXPECT_TRUE(d.SegmentTable[0].flags & model::segflag::ArbitraryLoad);
    // Editing it again rewrites the same record.
    ArbitraryLoadEdit again(d, 0);
    // A new edit on a loaded segment starts from its record, here the points 0, 5 and 10, instead
    // of from the bare ends.
    EXPECT_EQ(again.points().size(), 3u);
    ASSERT_EQ(again.clickAt(d, {2, 0}, v, 3), kNoRefusal);
    ASSERT_EQ(again.commit(d), kNoRefusal);
    EXPECT_EQ(d.arbitraryLoadCount, 1);
    ASSERT_EQ(r.pointCount, 4);
    // With a point fewer, the entry beyond the new count keeps what it held.
    ArbitraryLoadEdit fewer(d, 0);
    // The record holds x = 0, 2, 5, 10. Taking out index 1 leaves 0, 5, 10, and slot 3 still holds
    // the old 10, so readers must stop at pointCount.
    ASSERT_TRUE(fewer.remove(1));
    ASSERT_EQ(fewer.commit(d), kNoRefusal);
    EXPECT_EQ(r.pointCount, 3);
    EXPECT_EQ(r.x[1], 5.0f);
    EXPECT_EQ(r.x[2], 10.0f);
    EXPECT_EQ(r.x[3], 10.0f);
    // A second segment finds the table full.
    ArbitraryLoadEdit other(d, 1);
    const auto before = testing::Snapshot(d);
    // `other` has only its two ends, which check() would refuse, yet commit() reports the full
    // table. The snapshots show that a refused commit leaves the store as it was.
    EXPECT_EQ(other.commit(d), prestr::LoadTableFull);
    EXPECT_TRUE(testing::Snapshot(d) == before);
}

TEST(ArbitraryLoadEdit, EnteredAgainUnchangedIsAChange)
{
    model::ModelData d = segmentModel(0, 0, 10, 0);
    ArbitraryLoadEdit e(d, 0);
    ASSERT_EQ(e.clickAt(d, {5, 0}, unitView(), 3), kNoRefusal);
    e.setValues(1, 4.0f, 2.0f);
    ASSERT_EQ(e.commit(d), kNoRefusal);
    // Takes the first commit's change out of the pending set, so the DataOnly found at the end can
    // only come from the second commit.
    ASSERT_TRUE(d.takePendingChanges().contains(model::ChangeKind::DataOnly));
    const auto before = testing::Snapshot(d);
    // Opens the load and commits it untouched. The stored data stays equal, but the commit still
    // counts as a change, so a pending change doesn't prove that the data differ.
    ASSERT_EQ(ArbitraryLoadEdit(d, 0).commit(d), kNoRefusal);
    EXPECT_TRUE(testing::Snapshot(d) == before);
    EXPECT_TRUE(d.takePendingChanges().contains(model::ChangeKind::DataOnly));
}

TEST(ArbitrarySamples, FollowTheirSegmentWhenItsKeyPointsMove)
{
    model::ModelData d = segmentModel(0, 0, 10, 0);
    const model::ViewTransform v = unitView();
    ArbitraryLoadEdit e(d, 0);
    ASSERT_EQ(e.clickAt(d, {2.5f, 0}, v, 3), kNoRefusal);
    ASSERT_EQ(e.commit(d), kNoRefusal);
    // The segment turned and stretched: its end from (10, 0) to (0, 20).
    ASSERT_EQ(d.KeyPointTable[d.SegmentTable[0].startKeyPoint - 1].point(), (model::FPoint{0, 0}));
    // Key point numbers start at 1, hence the - 1. The end is moved directly in the table, so the
    // load record is not rewritten and still holds the point entered at (2.5, 0).
    model::CKeyPoint &end = d.KeyPointTable[d.SegmentTable[0].endKeyPoint - 1];
    end.x = 0;
    end.y = 20;
    const auto s = model::loads::arbitrarySamples(d, d.ArbitraryLoadTable[0]);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[1].x, 0.0, 1e-9);
    // 2.5 of the old length 10 is a quarter, and a quarter of the new length 20 is 5.
    EXPECT_NEAR(s[1].y, 5.0, 1e-6) << "a quarter of the way, as before";
    EXPECT_NEAR(s[2].y, 20.0, 1e-6);
    // The segment now runs along y, so the load is taken over y instead of x.
    EXPECT_TRUE(model::loads::arbitraryLoadOverY(s[0].x, s[0].y, s[2].x, s[2].y));
}

} // namespace
} // namespace kx::pre::loadcmd
