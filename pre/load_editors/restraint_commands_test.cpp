// The boundary conditions: values by code, overwriting, mixed selections that keep prescribed
// displacements, only points with a load skipped, release of marked segments, pins, the
// automatic restraint on rectangles of any size with fixed tolerances and extremes from every
// segment's start point, and refusals at the tables' capacity that leave the store untouched.
// The store stays consistent after each.
#include "pre/load_editors/restraint_commands.h"

#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/load_editors/testing/two_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kx::pre::conditions {
namespace {

using testing::Line;
using testing::point;
using testing::Region;
using testing::Snapshot;
using kx::testing_support::operator<<;
using testing_models::TwoBlocks;

// References count from 0, as table indices do; the numbers stored in records are one higher.
model::ObjRef kp(int i)
{
    return {model::kObjKeyPoint, i};
}
model::ObjRef sg(int i)
{
    return {model::kObjSegment, i};
}

// Switching the code from x to y must replace the record: 0.5 under x becomes 0 and 0.7 appears
// under y, with one record throughout.
TEST(PointRestraint, StoresOnlyTheRestrainedDirectionAndOverwritesItsRecord)
{
    TwoBlocks m;
    ASSERT_TRUE(setPointRestraint(m.d, {kp(0)}, kRestrainX, PointValues{0.5f, 0.7f}).changed);
    EXPECT_EQ(m.d.pointRestraintCount, 1);
    EXPECT_EQ(m.d.PointRestraintTable[0].value1, 0.5f);
    EXPECT_EQ(m.d.PointRestraintTable[0].value2, 0.0f) << "Uy of an x restraint";
    EXPECT_EQ(m.d.KeyPointTable[0].flags & model::kpflag::Restraint, kRestrainX);
    ASSERT_TRUE(setPointRestraint(m.d, {kp(0)}, kRestrainY, PointValues{0.5f, 0.7f}).ok());
    EXPECT_EQ(m.d.pointRestraintCount, 1) << "re-applying overwrites";
    EXPECT_EQ(m.d.PointRestraintTable[0].value1, 0.0f);
    EXPECT_EQ(m.d.PointRestraintTable[0].value2, 0.7f);
    m.expectConsistent();
}

TEST(PointRestraint, WithoutADialogKeepsThePrescribedDisplacements)
{
    TwoBlocks m;
    ASSERT_TRUE(setPointRestraint(m.d, {kp(0)}, kRestrainXY, PointValues{0.25f, -0.5f}).ok());
    // A mixed selection shows no dialog: the point keeps its values, the new one gets zeros.
    ASSERT_TRUE(setPointRestraint(m.d, {kp(0), kp(1), sg(0)}, kRestrainXY, std::nullopt).ok());
    EXPECT_EQ(m.d.PointRestraintTable[0].value1, 0.25f);
    EXPECT_EQ(m.d.PointRestraintTable[0].value2, -0.5f);
    EXPECT_EQ(m.d.PointRestraintTable[1].value1, 0.0f);
    // Point 1 comes first and has a record of zeros, so the search stops there; point 2 in the
    // next line has none, and point 0 supplies the values.
    EXPECT_EQ(initialPointValues(m.d, {kp(1), kp(0)}), (PointValues{0.0f, 0.0f}));
    EXPECT_EQ(initialPointValues(m.d, {kp(2), kp(0)}), (PointValues{0.25f, -0.5f}));
    m.expectConsistent();
}

// Key point 0 is a pinned end, 1 carries a point load, 2 is plain.
struct PointSkipCase
{
    const char *name;
    std::vector<int> selected;
    std::vector<int> restrained; // 1-based key-point numbers of the records
};

class PointRestraintSkips : public ::testing::TestWithParam<PointSkipCase>
{
};

TEST_P(PointRestraintSkips, OnlyPointsWithALoadAndAlwaysNotifies)
{
    const PointSkipCase &c = GetParam();
    TwoBlocks m;
    // The bits are set directly: the command looks only at flags to skip a point, so no load or
    // beam is needed.
    m.d.KeyPointTable[0].flags |= model::kpflag::Pin;
    m.d.KeyPointTable[1].flags |= model::kpflag::PointLoad;
    // Empties the pending changes, so that the notice checked below can only come from the
    // command.
    m.d.takePendingChanges();
    std::vector<model::ObjRef> sel;
    for (int k : c.selected)
        sel.push_back(kp(k));
    const Result r = setPointRestraint(m.d, sel, kRestrainXY, std::nullopt);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(m.d.takePendingChanges().contains(model::ChangeKind::DataOnly));
    // Records are appended in selection order, so the list compares directly: points 0 and 2 give
    // numbers 1 and 3.
    std::vector<int> records;
    for (int i = 0; i < m.d.pointRestraintCount; ++i)
        records.push_back(m.d.PointRestraintTable[i].keyPoint);
    EXPECT_EQ(records, c.restrained);
    EXPECT_EQ(m.d.KeyPointTable[1].flags & model::kpflag::Restraint, 0);
    m.expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Cases, PointRestraintSkips,
                         ::testing::Values(PointSkipCase{"PinnedEndAndPlainPoint", {0, 2}, {1, 3}},
                                           PointSkipCase{"PinnedLoadedAndPlain", {0, 1, 2}, {1, 3}},
                                           PointSkipCase{"OnlyALoadedPoint", {1}, {}}),
                         kx::testing_support::CaseName{});

TEST(PointRestraint, IsOfferedForAnyKeyPointThatIsNoPinnedEnd)
{
    TwoBlocks m;
    m.d.KeyPointTable[0].flags |= model::kpflag::Pin;
    EXPECT_FALSE(hasUnpinnedKeyPoint(m.d, {kp(0), sg(0)}));
    EXPECT_TRUE(hasUnpinnedKeyPoint(m.d, {kp(0), kp(2)}));
}

TEST(SurfaceRestraint, YZeroesBothUxAndInnerSegmentsNeedCtrlShift)
{
    TwoBlocks m;
    const SurfaceValues v{0.1f, 0.2f, 0.3f, 0.4f};
    // Segment 6 lies inside and ctrlShift is false, so it is dropped without a refusal while
    // segment 0 is restrained.
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(0), sg(6)}, kRestrainY, v, false).ok());
    EXPECT_EQ(m.d.surfaceRestraintCount, 1) << "the inner side is skipped";
    // The fields run ux1, uy1, ux2, uy2, so code y clears the first and third: 0.1 and 0.3 become
    // 0.
    EXPECT_EQ(initialSurfaceValues(m.d, 0), (SurfaceValues{0.0f, 0.2f, 0.0f, 0.4f}));
    EXPECT_FALSE(canPickForRestraint(m.d, sg(6), false));
    EXPECT_TRUE(canPickForRestraint(m.d, sg(6), true));
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(6)}, kRestrainX, v, true).ok());
    EXPECT_EQ(m.d.surfaceRestraintCount, 2);
    EXPECT_EQ(initialSurfaceValues(m.d, 6), (SurfaceValues{0.1f, 0.0f, 0.3f, 0.0f}));
    m.expectConsistent();
}

TEST(SurfaceRestraint, SeveralSegmentsWithoutADialogKeepTheirValues)
{
    TwoBlocks m;
    const SurfaceValues v{0.01f, 0.0f, 0.02f, 0.0f};
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(5)}, kRestrainX, v, false).ok());
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(5), sg(2)}, kRestrainX, std::nullopt, false).ok());
    EXPECT_EQ(initialSurfaceValues(m.d, 5), v) << "a prescribed displacement survives";
    EXPECT_EQ(initialSurfaceValues(m.d, 2), SurfaceValues{});
}

// A mixed selection is released whole and silently: a marked segment, an interior one (its
// Ctrl+Shift belongs to the command's enable rule), one with a load, a restrained key point; a
// segment and a key point without a restraint are passed over.
TEST(Release, FreesEveryRestraintOfTheSelectionAndPassesOverTheRest)
{
    TwoBlocks m;
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(4)}, kRestrainXY, std::nullopt, false).ok());
    // An inner side takes a restraint only with ctrlShift, hence the true here; the release below
    // has no such argument.
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(6)}, kRestrainX, std::nullopt, true).ok());
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(2)}, kRestrainY, std::nullopt, false).ok());
    ASSERT_TRUE(setPointRestraint(m.d, {kp(1)}, kRestrainXY, std::nullopt).ok());
    m.d.SegmentTable[4].flags |= model::segflag::Marked; // an excavation surface
    // The load is added after the restraint, since isRestrainableSegment would turn a loaded
    // segment away. The list entry that follows gives the flag a load to stand for.
    m.d.SegmentTable[2].flags |= model::segflag::LinearLoad;
    m.d.LoadList.loads.push_back({});
    m.d.LoadList.loads.back().objects = {sg(2)};
    EXPECT_TRUE(canRelease(m.d, {sg(4)}, false));
    const Result r = releaseRestraints(m.d, {sg(4), sg(3), sg(6), sg(2), kp(1), kp(4)});
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.ok()) << "no refusal text";
    EXPECT_EQ(m.d.surfaceRestraintCount, 0);
    EXPECT_EQ(m.d.pointRestraintCount, 0);
    for (int s : {2, 4, 6})
        EXPECT_EQ(m.d.SegmentTable[s].flags & model::segflag::Restraint, 0) << s;
    EXPECT_TRUE(m.d.SegmentTable[2].flags & model::segflag::LinearLoad) << "the load stays";
    EXPECT_EQ(m.d.SurfaceRestraintTable[0].segment, 0) << "the freed slot is zeroed";
    const Result nothing = releaseRestraints(m.d, {kp(4), sg(3)});
    EXPECT_FALSE(nothing.changed);
    EXPECT_TRUE(nothing.ok());
    m.expectConsistent();
}

// removeSegmentConditions acts on the conditions named in its mask. Removing restraint and pin
// must leave the load list alone; naming the load bits then removes the load, whose only object
// was this segment.
TEST(Release, OfARestraintKeepsTheSegmentsLoad)
{
    TwoBlocks m;
    m.d.LoadList.loads.push_back({});
    m.d.LoadList.loads.back().objects = {sg(2)};
    m.d.SegmentTable[2].flags |= kRestrainX; // as an old file may hold it, without a record
    removeSegmentConditions(m.d, model::segflag::Restraint | model::segflag::Pin, 2);
    EXPECT_EQ(m.d.LoadList.loads.size(), 1u);
    removeSegmentConditions(m.d, model::segflag::LinearLoad | model::segflag::ArbitraryLoad, 2);
    EXPECT_TRUE(m.d.LoadList.loads.empty());
}

// Pinning one end states the condition of both: the chosen end gets the bit, the other loses it,
// and the point restraints go from both.
TEST(Pin, SetsTheChosenEndAndRemovesEndRestraints)
{
    TwoBlocks m;
    const int beam = 7;
    const int start = m.d.SegmentTable[beam].startKeyPoint - 1;
    const int end = m.d.SegmentTable[beam].endKeyPoint - 1;
    ASSERT_TRUE(setPointRestraint(m.d, {kp(start), kp(end)}, kRestrainXY, std::nullopt).ok());
    // Set beforehand, so that the check below shows the bit being cleared and not just never set.
    m.d.KeyPointTable[end].flags |= model::kpflag::Pin;
    ASSERT_TRUE(setPin(m.d, beam, true, false).changed);
    EXPECT_TRUE(m.d.SegmentTable[beam].flags & model::segflag::Pin);
    EXPECT_TRUE(m.d.KeyPointTable[start].flags & model::kpflag::Pin);
    EXPECT_FALSE(m.d.KeyPointTable[end].flags & model::kpflag::Pin);
    EXPECT_EQ(m.d.pointRestraintCount, 0);
    m.expectConsistent();
    ASSERT_TRUE(setPin(m.d, beam, false, false).changed);
    EXPECT_FALSE(m.d.SegmentTable[beam].flags & model::segflag::Pin);
    EXPECT_FALSE(m.d.KeyPointTable[start].flags & model::kpflag::Pin);
    EXPECT_FALSE(setPin(m.d, 0, true, true).changed) << "only a beam is pinned";
}

struct AutoCase
{
    const char *name;
    double size;
};
class AutoRestraint : public ::testing::TestWithParam<AutoCase>
{
};

// Fixed sides x on left and right, base y, top free: for models from a millimetre to kilometres
// (fixed tolerances took every side of the small one as vertical and horizontal).
TEST_P(AutoRestraint, FixesSidesAndBaseAndLeavesTheTopFree)
{
    TwoBlocks m(GetParam().size);
    ASSERT_TRUE(autoRestrain(m.d).ok());
    auto code = [&](int s) { return m.d.SegmentTable[s].flags & model::segflag::Restraint; };
    EXPECT_EQ(code(0), kRestrainY);
    EXPECT_EQ(code(1), kRestrainY);
    EXPECT_EQ(code(2), kRestrainX);
    EXPECT_EQ(code(5), kRestrainX);
    EXPECT_EQ(code(3), 0);
    EXPECT_EQ(code(4), 0);
    EXPECT_EQ(code(6), 0) << "inner side";
    EXPECT_EQ(code(7), 0) << "free beam";
    // Segments 0, 1, 2 and 5; a side that gets code 0 must not take a record.
    EXPECT_EQ(m.d.surfaceRestraintCount, 4);
    m.expectConsistent();
}
INSTANTIATE_TEST_SUITE_P(Sizes, AutoRestraint,
                         ::testing::Values(AutoCase{"millimetre", 0.001}, AutoCase{"metres", 10},
                                           AutoCase{"kilometres", 5000}),
                         kx::testing_support::CaseName{});

// A region of four straight sides through the points (segments 0 to 3), and what else is drawn.
struct SeedCase
{
    const char *name;
    // Side i starts at corner i, so the order decides which points can become extremes and which
    // one seeds them.
    std::array<model::FPoint, 4> corners;
    std::function<void(model::ModelData &)> more;
    std::array<int, 4> codes; // of the four sides
};

class AutoRestraintSeeds : public ::testing::TestWithParam<SeedCase>
{
};

TEST_P(AutoRestraintSeeds, TakeTheExtremesFromTheStartPointsAndFixedTolerances)
{
    const SeedCase &c = GetParam();
    model::ModelData d;
    int k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = point(d, c.corners[i].x, c.corners[i].y);
    for (int i = 0; i < 4; ++i)
        Line(d, k[i], k[(i + 1) % 4]);
    // Region takes segment numbers from 1, so these are sides 0 to 3. Belonging to one region
    // makes them outer sides, the only ones autoRestrain restrains.
    Region(d, {1, 2, 3, 4});
    // An empty std::function throws when called, and some cases have nothing to add.
    if (c.more)
        c.more(d);
    ASSERT_TRUE(autoRestrain(d).ok());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.SegmentTable[i].flags & model::segflag::Restraint, c.codes[i]) << "side " << i;
}

// Sloping case traced: side 0 seeds both x extremes with 20 and ymin with 10. Side 1 is level at 0
// and lowers ymin to 0; side 2 is vertical at 0 and lowers xmin to 0. So side 1 gets y and side 2
// gets x, while x = 30 never becomes the largest x because side 1 is not vertical. In the leaning
// case 0.005 is fifty times the vertical tolerance of 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoRestraintSeeds,
    ::testing::Values(
        // The first segment slopes from the top right down to the base.
        SeedCase{"SlopingFirstSide",
                 {{{20, 10}, {30, 0}, {0, 0}, {0, 10}}},
                 {},
                 {0, kRestrainY, kRestrainX, 0}},
        // 0.005 off plumb is no vertical side, however large the model.
        SeedCase{"LargeModelLeaningSide",
                 {{{0, 0}, {5000, 0}, {5000, 5000}, {0.005f, 5000}}},
                 {},
                 {kRestrainY, kRestrainX, 0, 0}},
        // Every segment's start point counts: a free vertical beam left of the ground.
        SeedCase{"FreeBeamLeftOfTheGround",
                 {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
                 [](model::ModelData &d) {
                     // The beam is vertical at x = -5 and moves xmin there. Side 3 at x = 0 then
                     // matches neither -5 nor 10 and gets code 0; the beam itself is in no region
                     // and stays free.
                     const int b = Line(d, point(d, -5, 0), point(d, -5, 10));
                     d.SegmentTable[b].flags |= model::segflag::Beam;
                 },
                 {kRestrainY, kRestrainX, 0, 0}}),
    kx::testing_support::CaseName{});

// With no segment neither pass finds anything, and no extreme is ever set, but the notice is still
// given.
TEST(AutoRestraint, AnEmptyModelStillReportsAChange)
{
    model::ModelData d;
    const Result r = autoRestrain(d);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(d.surfaceRestraintCount, 0);
}

struct FullCase
{
    const char *name;
    std::function<Result(model::ModelData &)> run;
};
class FullTable : public ::testing::TestWithParam<FullCase>
{
};

// One record short: the whole command is refused and nothing changes.
TEST_P(FullTable, RefusesTheWholeCommandAndChangesNothing)
{
    // Room for 1 point record and 3 surface records. The two commands below use one of each,
    // leaving none for points and two for segments.
    TwoBlocks m(10.0, model::StoreLimits{1, 3, 1});
    ASSERT_TRUE(setPointRestraint(m.d, {kp(5)}, kRestrainX, std::nullopt).ok());
    ASSERT_TRUE(setSurfaceRestraint(m.d, {sg(4)}, kRestrainX, std::nullopt, false).ok());
    // Taken after the setup, so any later difference comes from the command under test.
    const auto before = Snapshot(m.d);
    const Result r = GetParam().run(m.d);
    EXPECT_EQ(r.refusal, prestr::RestraintTableFull);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(Snapshot(m.d) == before);
}
// The automatic case picks sides 0, 1, 2 and 5, none with a record: 1 + 4 = 5 exceeds 3.
INSTANTIATE_TEST_SUITE_P(
    Commands, FullTable,
    ::testing::Values(
        FullCase{"point",
                 [](model::ModelData &d) {
                     // Point 5 already has its record, but point 0 needs a new one: 1 + 1 exceeds
                     // 1. Point 5 must keep code x and not become xy.
                     return setPointRestraint(d, {kp(0), kp(5)}, kRestrainXY, std::nullopt);
                 }},
        FullCase{"surface",
                 [](model::ModelData &d) {
                     // Three new records and the one in use make 4 against a limit of 3. Two would
                     // fit, so a check made segment by segment would leave partial work.
                     return setSurfaceRestraint(d, {sg(0), sg(1), sg(2)}, kRestrainXY, std::nullopt,
                                                false);
                 }},
        FullCase{"automatic", [](model::ModelData &d) { return autoRestrain(d); }}),
    kx::testing_support::CaseName{});

TEST(RestraintMenu, CollectsWhatTheSelectionHolds)
{
    TwoBlocks m;
    ASSERT_TRUE(setPointRestraint(m.d, {kp(0)}, kRestrainX, std::nullopt).ok());
    EXPECT_EQ(restraintMenuBits(m.d, {}), 0u);
    EXPECT_EQ(restraintMenuBits(m.d, {sg(7)}), menubit::Segment | menubit::Beam);
    // The point gives 4 + 8 and the segment 1, 13 in all; Restrained may come from any one object.
    EXPECT_EQ(restraintMenuBits(m.d, {kp(0), sg(1)}),
              menubit::KeyPoint | menubit::Segment | menubit::Restrained);
    EXPECT_TRUE(chosenBeams(m.d, {kp(0), sg(7)}).any());
    // Segment 7 is in no region and passes as a member; segment 6 is an inner side and is refused
    // without ctrlShift.
    EXPECT_TRUE(hasRestrainableSegment(m.d, {sg(7)}, false)) << "a free beam";
    EXPECT_FALSE(hasRestrainableSegment(m.d, {sg(6)}, false));
}

} // namespace
} // namespace kx::pre::conditions
