// The division window's rules: label hits, the selection by click and band, the counts set for a
// selection and the division centre kept in the middle third of its segment.
#include "pre/mesh/division_labels.h"

#include "pre/mesh/division_counts.h"
#include "pre/mesh/testing/model_builder.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::mesh {
namespace {

using testing::ModelBuilder;
using kx::testing_support::operator<<;

// Three wire segments along y = 0, 10 and 20 (x from 0 to 30), centres at their middles, and a
// plain segment (no member, no region) that the window does not show.
struct ThreeSegments
{
    ThreeSegments()
    {
        ModelBuilder b(model);
        for (float y : {0.0f, 10.0f, 20.0f}) {
            const int s = b.seg(b.kp(0, y), b.kp(30, y), 2);
            model.SegmentTable[s - 1].flags |= model::segflag::Wire;
            model.SegmentTable[s - 1].refX = 15.0f;
            model.SegmentTable[s - 1].refY = y;
        }
        b.seg(b.kp(0, 40), b.kp(30, 40), 2);
        model.SegmentTable[3].refX = 15.0f;
        model.SegmentTable[3].refY = 40.0f;
        view.originX = 0;
        view.originY = 0;
        view.scale = 2.0f;
        view.height = 200;
        view.width = 200;
    }
    model::DevicePoint centre(int s) const { return labelCentre(model, s, view); }

    model::ModelData model;
    model::ViewTransform view;
};

struct HitCase
{
    const char *name;
    int dx, dy;
    int expected; // 1-based segment, 0 none
};

class FindSegmentLabel : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(FindSegmentLabel, HitsInsideHalfTheLabelSize)
{
    ThreeSegments m;
    const LabelBox box{16, 12};
    const model::DevicePoint c = m.centre(1);
    const HitCase &k = GetParam();
    EXPECT_EQ(findSegmentLabelAt(m.model, m.view, box, {c.x + k.dx, c.y + k.dy}), k.expected);
}

const HitCase kHitCases[] = {
    {"centre", 0, 0, 2},
    {"just_inside_right", 7, 0, 2},
    {"at_half_the_width_misses", 8, 0, 0},
    {"just_inside_below", 0, 5, 2},
    {"at_half_the_height_misses", 0, 6, 0},
    {"just_inside_left_above", -7, -5, 2},
};

INSTANTIATE_TEST_SUITE_P(Points, FindSegmentLabel, ::testing::ValuesIn(kHitCases),
                         kx::testing_support::CaseName{});

TEST(FindSegmentLabelOrder, FirstInTableOrderAndOnlyMeshSegments)
{
    ThreeSegments m;
    // Labels larger than the gap between segments overlap: the first one wins.
    const LabelBox tall{16, 60};
    EXPECT_EQ(findSegmentLabelAt(m.model, m.view, tall, m.centre(1)), 1);
    // The fourth segment is no mesh segment: its label is not there.
    EXPECT_EQ(findSegmentLabelAt(m.model, m.view, LabelBox{16, 12}, m.centre(3)), 0);
}

TEST(DivisionSelection, PlainClickReplacesAndShiftOrCtrlClickFlips)
{
    DivisionSelection sel;
    sel.toggle(0, false);
    sel.toggle(2, true);
    EXPECT_EQ(sel.segments(), (std::vector<int>{0, 2}));
    sel.toggle(0, true);
    EXPECT_EQ(sel.segments(), (std::vector<int>{2}));
    sel.toggle(1, false);
    EXPECT_EQ(sel.segments(), (std::vector<int>{1}));
}

TEST(DivisionSelection, BandAddsUnlockedMeshSegmentsWhoseLabelCentreLiesInside)
{
    ThreeSegments m;
    m.model.SegmentTable[2].divisionLock = 1;
    DivisionSelection sel;
    sel.toggle(1, false);
    const model::DevicePoint top = m.centre(3), bottom = m.centre(0);
    // Around all four labels: segment 1 is kept once, 2 is locked, 3 is no mesh segment.
    sel.addInRect(m.model, m.view, {bottom.x + 5, top.y - 5, top.x - 5, bottom.y + 5});
    EXPECT_EQ(sel.segments(), (std::vector<int>{1, 0}));
}

struct CountCase
{
    const char *name;
    int before;
    int value;
    bool relative;
    int after;
    bool notify;
};

class SetDivisionCounts : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(SetDivisionCounts, ClampsAndNotifiesOnlyForAChange)
{
    const CountCase &k = GetParam();
    ThreeSegments m;
    for (int s = 0; s < 2; ++s)
        m.model.SegmentTable[s].divisionCount = int16_t(k.before);
    const int segs[] = {0, 1};
    EXPECT_EQ(setDivisionCounts(m.model, segs, k.value, k.relative), k.notify);
    EXPECT_EQ(m.model.SegmentTable[0].divisionCount, k.after);
    EXPECT_EQ(m.model.SegmentTable[1].divisionCount, k.after);
    EXPECT_EQ(m.model.SegmentTable[2].divisionCount, 2); // not selected
}

const CountCase kCountCases[] = {
    {"absolute", 3, 7, false, 7, true},
    {"absolute_above_23_clamped", 3, 30, false, 23, true},
    {"absolute_below_1_clamped", 3, -4, false, 1, true},
    {"absolute_unchanged_is_silent", 7, 7, false, 7, false},
    {"relative_minus_5_on_3_gives_1", 3, -5, true, 1, true},
    {"relative_plus_within_23", 20, 5, true, 23, true},
    {"relative_0_is_silent", 3, 0, true, 3, false},
};

INSTANTIATE_TEST_SUITE_P(Values, SetDivisionCounts, ::testing::ValuesIn(kCountCases),
                         kx::testing_support::CaseName{});

TEST(CentreDrag, StaysInTheMiddleThirdOfAStraightSegment)
{
    ThreeSegments m;
    // Segment 0 runs from (0, 0) to (30, 0): its middle third is x in [10, 20].
    EXPECT_NEAR(centreDragPoint(m.model, 0, {-50.0f, 3.0f}).x, 10.0f, 0.01f);
    EXPECT_NEAR(centreDragPoint(m.model, 0, {99.0f, -3.0f}).x, 20.0f, 0.01f);
    const model::FPoint inside = centreDragPoint(m.model, 0, {12.0f, 8.0f});
    EXPECT_NEAR(inside.x, 12.0f, 1e-5f);
    EXPECT_EQ(inside.y, 0.0f);
    EXPECT_TRUE(setDivisionCentre(m.model, 0, centreDragPoint(m.model, 0, {-50.0f, 0.0f})));
    EXPECT_NEAR(m.model.SegmentTable[0].refX, 10.0f, 0.01f);
    EXPECT_NEAR(m.model.SegmentTable[0].refY, 0.0f, 1e-5f);
}

TEST(CentreDrag, ReleasedWhereItStartedChangesNothing)
{
    ThreeSegments m;
    EXPECT_FALSE(setDivisionCentre(m.model, 0, centreDragPoint(m.model, 0, {15.0f, 0.0f})));
    EXPECT_EQ(m.model.SegmentTable[0].refX, 15.0f);
}

TEST(DivisionsFromLengths, SegmentsWithoutLengthKeepTheirCounts)
{
    // Every mesh segment has length 0: the mean is 0 and no count may come from dividing by it.
    model::ModelData model;
    ModelBuilder b(model);
    const int k = b.kp(5, 5);
    for (int i = 0; i < 2; ++i) {
        const int s = b.seg(k, k, 4);
        model.SegmentTable[s - 1].flags |= model::segflag::Wire;
    }
    std::vector<double> lengths;
    DivisionsFromLengths(model, 6.0, lengths);
    EXPECT_EQ(model.SegmentTable[0].divisionCount, 4);
    EXPECT_EQ(model.SegmentTable[1].divisionCount, 4);
}

} // namespace
} // namespace kx::mesh
