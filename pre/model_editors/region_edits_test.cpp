/*
 * Runs the region edits on a small model of three squares and checks the tables, flags, counts and
 * noted changes they leave behind. Most tests start from threeSquares, bind conditions or members
 * to chosen segments and key points by hand, run one edit and read the store again. The fixed
 * numbering of that model matters, because tests address segment 0 and key points 0, 2 and 7
 * directly. Record fields hold 1-based numbers while the edits take 0-based indices, hence the
 * offsets of one. Accepted ranges for materials and set numbers are covered by tables of cases.
 */
#include "pre/model_editors/region_edits.h"

#include "platform/testing/case_names.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/model_editors/region_recognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kx::pre {
namespace {

using testing::Line;
using testing::point;

// Three squares in a row (regions 0, 1, 2 from left to right), two materials.
std::unique_ptr<model::ModelData> threeSquares()
{
    auto s = std::make_unique<model::ModelData>();
    s->materialCount = 2;
    std::vector<int> bottom, top;
    for (int i = 0; i <= 3; ++i) {
        // Bottom and top points alternate, so the bottom row gets key points 0, 2, 4, 6 and the
        // top row 1, 3, 5, 7. Tests rely on this order.
        bottom.push_back(point(*s, 10.0f * i, 0));
        top.push_back(point(*s, 10.0f * i, 10));
    }
    // Segment 0 is therefore the bottom of the left square. The upright sides come after these six
    // segments.
    for (int i = 0; i < 3; ++i) {
        Line(*s, bottom[i], bottom[i + 1]);
        Line(*s, top[i], top[i + 1]);
    }
    for (int i = 0; i <= 3; ++i)
        Line(*s, bottom[i], top[i]);
    recognizeAllRegions(*s);
    // Discards the changes noted while building, so that a test sees just what its own edit notes.
    s->takePendingChanges();
    return s;
}

// The x of the middle of region r's outline.
float centreX(const model::ModelData &s, int r)
{
    float sum = 0;
    int n = 0;
    const model::fukur &reg = s.RegionTable[r];
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int i = 0; i < reg.loopLength[l]; ++i) {
            const model::segment &g = s.SegmentTable[std::abs(int(reg.loops[l][i])) - 1];
            // On a closed outline each corner is met by two segments and so counts twice, which
            // leaves the mean unchanged. For the middle square the sum is 30 + 30 + 20 + 40 = 120
            // over 8 ends, which gives 15.
            sum += s.KeyPointTable[g.startKeyPoint - 1].x + s.KeyPointTable[g.endKeyPoint - 1].x;
            n += 2;
        }
    return sum / float(n);
}

TEST(RegionEdits, DeletingTwoRegionsDeletesThoseTwo)
{
    auto s = threeSquares();
    ASSERT_EQ(s->regionCount, 3);
    // Both indices are looked up before the deletion, because deleting a region renumbers those
    // after it.
    const int left = regionAtPoint(*s, {5, 5}), right = regionAtPoint(*s, {25, 5});
    deleteRegions(*s, {left, right});
    ASSERT_EQ(s->regionCount, 1);
    // A mean of 15 identifies the middle square as the survivor.
    EXPECT_FLOAT_EQ(centreX(*s, 0), 15.0f);
    int used = 0;
    for (int i = 0; i < s->segmentCount; ++i)
        used += s->SegmentTable[i].regionUse;
    // Four uses are the sides of the one square left; the sides at x = 10 and x = 20 have dropped
    // from two uses to one.
    EXPECT_EQ(used, 4);
    EXPECT_TRUE(s->takePendingChanges().contains(model::ChangeKind::Regions));
}

TEST(RegionEdits, AFreedSegmentLosesItsConditionsAndDivisions)
{
    auto s = threeSquares();
    const int left = regionAtPoint(*s, {5, 5});
    // Segment 0 runs (0,0)-(10,0), the left region's bottom, used by no other region.
    model::segment &g = s->SegmentTable[0];
    g.divisionCount = 4;
    g.divisionLock = 1;
    g.flags |= model::segflag::LinearLoad | 1;
    s->SegmentLoadTable[0].segment = 1;
    s->segmentLoadCount = 1;
    s->SurfaceRestraintTable[0].segment = 1;
    s->surfaceRestraintCount = 1;
    s->KeyPointTable[0].flags |= model::kpflag::Restraint;
    s->PointRestraintTable[0].keyPoint = 1;
    s->pointRestraintCount = 1;
    deleteRegions(*s, {left});
    EXPECT_EQ(g.divisionCount, 1);
    EXPECT_EQ(g.divisionLock, 0);
    EXPECT_EQ(g.flags & (model::segflag::LinearLoad | model::segflag::Restraint), 0);
    EXPECT_EQ(s->segmentLoadCount, 0);
    EXPECT_EQ(s->surfaceRestraintCount, 0);
    // The restraint sat on key point 0, a corner where no member meets the freed segment, so it
    // goes too.
    EXPECT_EQ(s->pointRestraintCount, 0);
}

// Point restraint records on key points 0-based `kps`, record i on kps[i].
void restrainPoints(model::ModelData &s, std::initializer_list<int> kps)
{
    for (int k : kps) {
        s.KeyPointTable[k].flags |= model::kpflag::Restraint;
        // The table stores 1-based key point numbers, and the records are appended in list order.
        s.PointRestraintTable[s.pointRestraintCount++].keyPoint = int16_t(k + 1);
    }
}

TEST(RegionEdits, AFreedSegmentLosesItsListLoadPinAndTheRightPointRestraint)
{
    auto s = threeSquares();
    // The bottom left corner (key point 0) holds the second restraint record, the far top
    // right corner (key point 7) the first.
    restrainPoints(*s, {7, 0});
    model::segment &g = s->SegmentTable[0]; // (0,0)-(10,0)
    g.flags |= model::segflag::LinearLoad | model::segflag::Pin;
    s->SegmentLoadTable[0].segment = 1;
    s->segmentLoadCount = 1;
    s->KeyPointTable[2].flags |= model::kpflag::Pin; // (10, 0), the segment's end
    model::C2DQLoad onBottom;
    // The load names segment 0 as its only object, so freeing that segment has to take the whole
    // load off the list.
    onBottom.objects = {{model::kObjSegment, 0}};
    s->LoadList.loads = {onBottom};
    deleteRegions(*s, {regionAtPoint(*s, {5, 5})});
    EXPECT_TRUE(s->LoadList.loads.empty());
    // The middle square still has a corner here, but when regions are deleted only a member keeps
    // the conditions of an end point.
    EXPECT_EQ(s->KeyPointTable[2].flags & model::kpflag::Pin, 0);
    ASSERT_EQ(s->pointRestraintCount, 1);
    // Key point 7 is number 8 in the record. Removing the first record instead of the matching one
    // would leave number 1 here.
    EXPECT_EQ(s->PointRestraintTable[0].keyPoint, 8);
    EXPECT_NE(s->KeyPointTable[7].flags & model::kpflag::Restraint, 0);
}

TEST(RegionEdits, ReleasingAWireKeepsThePointConditionsOfARegionCorner)
{
    auto s = threeSquares();
    const int free = point(*s, -10, -10);
    const int wire = Line(*s, 0, free);
    ASSERT_TRUE(assignMember(*s, {wire}, model::segflag::Wire, 1));
    // The free end's record comes first, so the one that must stay has to survive the removal of
    // the record before it.
    restrainPoints(*s, {free, 0});
    cancelMembers(*s, {wire});
    // The corner is still a region's; the wire's free end has nothing left to hold it.
    ASSERT_EQ(s->pointRestraintCount, 1);
    EXPECT_EQ(s->PointRestraintTable[0].keyPoint, 1);
    EXPECT_EQ(s->KeyPointTable[free].flags & model::kpflag::Restraint, 0);
    EXPECT_EQ(s->SegmentTable[wire].flags & model::segflag::MemberMask, 0);
}

TEST(RegionEdits, AWireAtTheEndKeepsTheKeyPointsConditions)
{
    auto s = threeSquares();
    // The wire shares key point 0 with the bottom and left sides of the square, both of which are
    // freed below.
    const int wire = Line(*s, 0, point(*s, -10, -10));
    ASSERT_TRUE(assignMember(*s, {wire}, model::segflag::Wire, 1));
    s->KeyPointTable[0].flags |= model::kpflag::Restraint;
    s->PointRestraintTable[0].keyPoint = 1;
    s->pointRestraintCount = 1;
    deleteRegions(*s, {regionAtPoint(*s, {5, 5})});
    EXPECT_EQ(s->pointRestraintCount, 1);
}

TEST(RegionEdits, AContactSideLosesItsDesignationEvenWhenStillUsed)
{
    auto s = threeSquares();
    // The side between the left and middle squares: x = 10.
    int shared = -1;
    // Two upright sides are used by two regions, at x = 10 and x = 20; the coordinate picks the
    // one that borders the left square.
    for (int i = 0; i < s->segmentCount; ++i)
        if (s->SegmentTable[i].regionUse == 2 &&
            s->KeyPointTable[s->SegmentTable[i].startKeyPoint - 1].x == 10.0f)
            shared = i;
    ASSERT_GE(shared, 0);
    s->SegmentTable[shared].flags |= model::segflag::Contact;
    s->SegmentTable[shared].memberSet = 3;
    s->contactSetCount = 3;
    deleteRegions(*s, {regionAtPoint(*s, {5, 5})});
    EXPECT_EQ(s->SegmentTable[shared].flags & model::segflag::Contact, 0);
    // The middle square still uses the side, so the designation ended without the segment being
    // freed.
    EXPECT_EQ(s->SegmentTable[shared].regionUse, 1);
    // The count follows the highest number still designated, and this was the only contact side.
    EXPECT_EQ(s->contactSetCount, 0);
}

TEST(RegionEdits, MaterialOfAMeshedRegionReachesItsElementsWithinTheMesh)
{
    auto s = threeSquares();
    s->elementCount = 3;
    // Regions 0, 1 and 2 first get one element each, numbered 1, 2 and 3.
    for (int r = 0; r < 3; ++r)
        s->RegionTable[r].firstElement = s->RegionTable[r].lastElement = int16_t(r + 1);
    s->RegionTable[2].firstElement = 3;
    s->RegionTable[2].lastElement = 4000; // stale range: beyond the mesh
    EXPECT_TRUE(assignMaterial(*s, {0, 2}, 2));
    EXPECT_EQ(s->elementAt(0, 8), 2);
    // Region 1 was not in the list, so its element keeps its value.
    EXPECT_EQ(s->elementAt(1, 8), 0);
    // Element 3 lies inside the mesh, yet it stays unchanged because the range 3 to 4000 is
    // refused as a whole.
    EXPECT_EQ(s->elementAt(2, 8), 0);
    EXPECT_TRUE(s->takePendingChanges().contains(model::ChangeKind::Materials));
    // The same material again changes nothing and says so.
    EXPECT_TRUE(assignMaterial(*s, {0}, 2));
    EXPECT_TRUE(s->takePendingChanges().empty());
}

struct MaterialCase
{
    const char *name;
    int material;
    bool accepted;
};
std::ostream &operator<<(std::ostream &o, const MaterialCase &c)
{
    return o << c.name;
}
// The model has two materials, so 2 is the last number accepted and 3 the first refused above it.
const MaterialCase kMaterialCases[] = {
    {"first", 1, true},           {"last", 2, true},       {"zero", 0, false},
    {"past the count", 3, false}, {"negative", -1, false}, {"past the table", 121, false},
};
class MaterialRange : public ::testing::TestWithParam<MaterialCase>
{
};
TEST_P(MaterialRange, OnlyExistingMaterialsAreGiven)
{
    auto s = threeSquares();
    const auto before = testing::Snapshot(*s);
    EXPECT_EQ(assignMaterial(*s, {0, 1, 2}, GetParam().material), GetParam().accepted);
    if (!GetParam().accepted) {
        // Comparing snapshots of the store shows that a refused number leaves no partial
        // assignment behind.
        EXPECT_EQ(testing::Snapshot(*s), before);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, MaterialRange, ::testing::ValuesIn(kMaterialCases),
                         kx::testing_support::CaseName{});

struct MemberCase
{
    const char *name;
    double typed;
    int expected; // 0 = refused
};
std::ostream &operator<<(std::ostream &o, const MemberCase &c)
{
    return o << c.name;
}
// The value 1e30 does not fit an int, so it has to be refused while it is still a double.
const MemberCase kMemberCases[] = {
    {"one", 1, 1},
    {"twenty", 20, 20},
    {"rounded up", 2.5, 3},
    {"rounded down", 19.4, 19},
    {"zero", 0, 0},
    {"twenty one", 21, 0},
    {"negative", -1, 0},
    {"huge", 1e30, 0},
    {"not a number", std::nan(""), 0},
    {"infinite", HUGE_VAL, 0},
};
class MemberNumber : public ::testing::TestWithParam<MemberCase>
{
};
TEST_P(MemberNumber, OnlyOneToTwentyIsASetNumber)
{
    // Zero can stand for a refusal because an accepted set number is at least 1.
    EXPECT_EQ(memberSetNumber(GetParam().typed).value_or(0), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, MemberNumber, ::testing::ValuesIn(kMemberCases),
                         kx::testing_support::CaseName{});

TEST(RegionEdits, MembersAreDesignatedAndReleasedWithTheirSetCounts)
{
    auto s = threeSquares();
    const int a = Line(*s, 0, point(*s, -10, -10));
    const int b = Line(*s, 0, point(*s, -10, 10));
    // The new segment bounds no region and has no division lock, so its five divisions drop to one
    // when it becomes a wire.
    s->SegmentTable[a].divisionCount = 5;
    s->SegmentTable[a].flags |= 0x400;
    ASSERT_TRUE(assignMember(*s, {a}, model::segflag::Wire, 4));
    ASSERT_TRUE(assignMember(*s, {b}, model::segflag::Beam, 2));
    // One wire in set 4 gives a count of 4, since the count is the highest number and not the
    // number of members.
    EXPECT_EQ(s->wireSetCount, 4);
    EXPECT_EQ(s->beamSetCount, 2);
    EXPECT_EQ(s->SegmentTable[a].divisionCount, 1);
    EXPECT_EQ(s->SegmentTable[a].flags & 0x400, 0);
    // Contact is a member kind too, but assignMember accepts only wires and beams.
    EXPECT_FALSE(assignMember(*s, {a}, model::segflag::Contact, 1));
    EXPECT_FALSE(assignMember(*s, {a}, model::segflag::Wire, 21));
    // Empties the changes noted by the assignments, so that the check below can only see the
    // release.
    s->takePendingChanges();
    cancelMembers(*s, {a});
    EXPECT_EQ(s->wireSetCount, 0);
    EXPECT_EQ(s->SegmentTable[a].flags & model::segflag::MemberMask, 0);
    EXPECT_TRUE(s->takePendingChanges().contains(model::ChangeKind::Regions));
    cancelMembers(*s, {a}); // nothing designated: nothing noted
    EXPECT_TRUE(s->takePendingChanges().empty());
}

} // namespace
} // namespace kx::pre
