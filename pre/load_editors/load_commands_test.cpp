// The load window's rules: what may be picked and loaded, which menu a selection gets, loads
// made and removed on the selected object only, and loads refused at the capacity the solver
// input gives them.
#include "pre/load_editors/load_commands.h"

#include "model/loads/load_ops.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/load_editors/linear_load_edit.h"
#include "pre/load_editors/load_window_rules.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

namespace kx::pre::loadcmd {
namespace {

using testing::Line;
using testing::point;
using testing::Region;
using testing::Snapshot;
using kx::testing_support::operator<<;

// Two squares side by side (segment 6 the inner side), an arc-like curved segment 7 on the outer
// boundary is not needed: segment 7 is a free beam, segment 8 a free segment that is no member.
struct Model
{
    explicit Model(model::StoreLimits limits = {}) : d(limits)
    {
        const int a = point(d, 0, 0), b = point(d, 10, 0), c = point(d, 20, 0);
        const int e = point(d, 20, 10), f = point(d, 10, 10), g = point(d, 0, 10);
        for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, e}, {e, f}, {f, g}, {g, a}, {b, f}})
            Line(d, p, q);
        const int p = point(d, 0, 20), q = point(d, 20, 20), r = point(d, 0, 30);
        d.SegmentTable[Line(d, p, q)].flags |= model::segflag::Beam;
        Line(d, q, r);
        Region(d, {1, 7, 5, 6});
        Region(d, {2, 3, 4, -7});
    }
    model::ModelData d;
};

model::ObjRef kp(int i)
{
    return {model::kObjKeyPoint, i};
}
model::ObjRef sg(int i)
{
    return {model::kObjSegment, i};
}

struct PickCase
{
    const char *name;
    std::function<void(model::ModelData &)> prepare;
    model::ObjRef object;
    bool ctrlShift;
    Refusal verdict;
};
class LoadPick : public ::testing::TestWithParam<PickCase>
{
};

TEST_P(LoadPick, FollowsTheRule)
{
    Model m;
    if (GetParam().prepare)
        GetParam().prepare(m.d);
    EXPECT_EQ(canPickForLoad(m.d, GetParam().object, GetParam().ctrlShift), GetParam().verdict);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPick,
    ::testing::Values(
        PickCase{"outer_segment", {}, sg(0), false, kNoRefusal},
        PickCase{"inner_segment", {}, sg(6), false, kRefusedSilently},
        PickCase{"inner_segment_ctrl_shift", {}, sg(6), true, kNoRefusal},
        PickCase{"restrained_segment",
                 [](model::ModelData &d) { d.SegmentTable[0].flags |= model::segflag::Restraint; },
                 sg(0), false, kRefusedSilently},
        PickCase{"pinned_beam",
                 [](model::ModelData &d) { d.SegmentTable[7].flags |= model::segflag::Pin; }, sg(7),
                 false, kRefusedSilently},
        PickCase{"free_beam", {}, sg(7), false, kNoRefusal},
        PickCase{"free_plain_segment", {}, sg(8), false, kRefusedSilently},
        PickCase{"corner_key_point", {}, kp(0), false, kNoRefusal},
        PickCase{"restrained_key_point",
                 [](model::ModelData &d) { d.KeyPointTable[0].flags |= model::kpflag::Restraint; },
                 kp(0), false, prestr::RestrainedKeyPoint},
        PickCase{"loose_key_point", {}, kp(8), false, kRefusedSilently},
        PickCase{"loose_key_point_ctrl_shift", {}, kp(8), true, kNoRefusal}),
    kx::testing_support::CaseName{});

// A caller that passes over degenerate figures must not pass over a pick refused silently.
TEST(LoadPick, ASilentRefusalIsNoDegenerateFigure)
{
    Model m;
    const Refusal inner = canPickForLoad(m.d, sg(6), false);
    ASSERT_EQ(inner, kRefusedSilently);
    EXPECT_NE(inner, kRefusedDegenerate);
    EXPECT_FALSE(inner.message().has_value());
}

TEST(ArbitraryLoadAllowed, RefusesCurvesRestraintsPinsAndLinearLoads)
{
    Model m;
    EXPECT_TRUE(isArbitraryLoadAllowed(m.d, 0, false));
    EXPECT_FALSE(isArbitraryLoadAllowed(m.d, 6, false)) << "inner without Ctrl and Shift";
    EXPECT_TRUE(isArbitraryLoadAllowed(m.d, 6, true));
    for (uint16_t bit :
         {uint16_t(1), uint16_t(2), model::segflag::LinearLoad, model::segflag::Pin}) {
        model::ModelData &d = m.d;
        d.SegmentTable[1].flags = bit;
        EXPECT_FALSE(isArbitraryLoadAllowed(d, 1, true)) << bit;
    }
    m.d.SegmentTable[2].type = model::kSegmentCurve;
    EXPECT_FALSE(isArbitraryLoadAllowed(m.d, 2, true));
}

TEST(LoadMenu, FollowsTheSelectedObjectAndItsLoad)
{
    Model m;
    EXPECT_EQ(loadMenuFor(m.d, {}), 0);
    EXPECT_EQ(loadMenuFor(m.d, {kp(0)}), 1707);
    EXPECT_EQ(loadMenuFor(m.d, {sg(0)}), 1709);
    ASSERT_TRUE(setPointLoad(m.d, 0, 1, 2).ok());
    EXPECT_EQ(loadMenuFor(m.d, {kp(0)}), 1704);
    ASSERT_TRUE(
        setLinearLoad(m.d, 0, LinearLoadEdit(m.d, model::loads::makeSegmentLoad(m.d, 0)).result())
            .ok());
    EXPECT_EQ(loadMenuFor(m.d, {sg(0)}), 1705);
    m.d.SegmentTable[1].flags |= model::segflag::ArbitraryLoad;
    EXPECT_EQ(loadMenuFor(m.d, {sg(1)}), 1711);
}

TEST(PointLoad, SetsTheFlagAndEditsTheSameLoadAgain)
{
    Model m;
    ASSERT_TRUE(setPointLoad(m.d, 2, 3.0, -4.0).changed);
    ASSERT_TRUE(setPointLoad(m.d, 2, 5.0, 6.0).changed);
    ASSERT_EQ(m.d.LoadList.loads.size(), 1u);
    EXPECT_EQ(m.d.LoadList.loads[0].values[0].value1, 5.0);
    EXPECT_TRUE(m.d.KeyPointTable[2].flags & model::kpflag::PointLoad);
    EXPECT_TRUE(checkStore(m.d).ok()) << checkStore(m.d).text();
}

TEST(DeleteLoad, ActsOnTheSelectedObjectOnly)
{
    Model m;
    ASSERT_TRUE(setPointLoad(m.d, 1, 1, 1).ok());
    ASSERT_TRUE(
        setLinearLoad(m.d, 0, LinearLoadEdit(m.d, model::loads::makeSegmentLoad(m.d, 0)).result())
            .ok());
    // A segment given to the point-load deletion changes nothing.
    const auto before = Snapshot(m.d);
    EXPECT_FALSE(deletePointLoad(m.d, sg(0)).changed);
    EXPECT_TRUE(Snapshot(m.d) == before);
    EXPECT_EQ(deleteSegmentLoad(m.d, sg(1)).refusal, prestr::NoSegmentLoad);
    EXPECT_TRUE(Snapshot(m.d) == before);
    ASSERT_TRUE(deleteSegmentLoad(m.d, sg(0)).changed);
    EXPECT_FALSE(m.d.SegmentTable[0].flags & model::segflag::LinearLoad);
    ASSERT_EQ(m.d.LoadList.loads.size(), 1u);
    ASSERT_TRUE(deletePointLoad(m.d, kp(1)).changed);
    EXPECT_TRUE(m.d.LoadList.loads.empty());
    EXPECT_FALSE(m.d.KeyPointTable[1].flags & model::kpflag::PointLoad);
}

// "The segment has a load" is one rule, its flags' linear or arbitrary bit: the unload command's
// rule and the deletion read it alike, and a load of the list on a segment without the bit is
// no load of the segment.
struct SegmentLoadCase
{
    const char *name;
    std::function<void(model::ModelData &)> prepare; // on segment 0
    bool loaded;
};
class SegmentLoad : public ::testing::TestWithParam<SegmentLoadCase>
{
};

TEST_P(SegmentLoad, IsOneRuleForTheUnloadCommandAndTheDeletion)
{
    Model m;
    GetParam().prepare(m.d);
    const bool loaded = GetParam().loaded;
    EXPECT_EQ(segmentHasLoad(m.d, 0), loaded);
    const loadwnd::MenuFacts facts =
        loadwnd::menuFacts(m.d, {sg(0)}, loadwnd::State::AfterSampling, 0);
    EXPECT_EQ(loadwnd::isEnabled(loadwnd::Unload, facts), loaded);
    const auto before = Snapshot(m.d);
    const Result r = deleteSegmentLoad(m.d, sg(0));
    EXPECT_EQ(r.changed, loaded);
    if (loaded) {
        EXPECT_FALSE(m.d.SegmentTable[0].flags &
                     (model::segflag::LinearLoad | model::segflag::ArbitraryLoad));
        EXPECT_EQ(loadOn(m.d, sg(0)), nullptr);
    } else {
        EXPECT_EQ(r.refusal, prestr::NoSegmentLoad);
        EXPECT_TRUE(Snapshot(m.d) == before);
    }
}

void linearLoadOn0(model::ModelData &d)
{
    ASSERT_TRUE(
        setLinearLoad(d, 0, LinearLoadEdit(d, model::loads::makeSegmentLoad(d, 0)).result()).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentLoad,
    ::testing::Values(SegmentLoadCase{"WithoutALoad", [](model::ModelData &) {}, false},
                      SegmentLoadCase{"WithALinearLoad", linearLoadOn0, true},
                      SegmentLoadCase{"FlaggedArbitrary",
                                      [](model::ModelData &d) {
                                          d.SegmentTable[0].flags |= model::segflag::ArbitraryLoad;
                                      },
                                      true},
                      SegmentLoadCase{"AListLoadWithoutItsBit",
                                      [](model::ModelData &d) {
                                          linearLoadOn0(d);
                                          d.SegmentTable[0].flags &=
                                              static_cast<uint16_t>(~model::segflag::LinearLoad);
                                      },
                                      false}),
    kx::testing_support::CaseName{});

// Each kind of load is refused when the solver input could not take one more, and the refusal
// changes nothing.
TEST(LoadCapacity, IsCheckedWhenTheLoadIsMade)
{
    Model m(model::StoreLimits{1, 1, 1});
    ASSERT_TRUE(setPointLoad(m.d, 0, 1, 0).ok());
    ASSERT_TRUE(
        setLinearLoad(m.d, 0, LinearLoadEdit(m.d, model::loads::makeSegmentLoad(m.d, 0)).result())
            .ok());
    EXPECT_FALSE(pointLoadFits(m.d));
    EXPECT_FALSE(segmentLoadFits(m.d, 1));
    const auto before = Snapshot(m.d);
    EXPECT_EQ(setPointLoad(m.d, 1, 1, 0).refusal, prestr::LoadTableFull);
    EXPECT_EQ(
        setLinearLoad(m.d, 1, LinearLoadEdit(m.d, model::loads::makeSegmentLoad(m.d, 1)).result())
            .refusal,
        prestr::LoadTableFull);
    EXPECT_TRUE(Snapshot(m.d) == before);
    // Editing a load that exists needs no room.
    EXPECT_TRUE(setPointLoad(m.d, 0, 2, 0).ok());
    EXPECT_TRUE(model::loads::checkLoadsForSolverInput(m.d).empty());
}

TEST(LinearLoadEdit, LocalLoadsLoseTheirInclinationAndCaptionsFollowTheMode)
{
    Model m;
    model::C2DQLoad l = model::loads::makeSegmentLoad(m.d, 0);
    LinearLoadEdit e(m.d, l);
    ASSERT_EQ(e.rows().size(), 2u);
    EXPECT_EQ(e.rows()[1].x, 10.0f);
    EXPECT_TRUE(e.allZero());
    e.setValues(1, 0.0, 5.0);
    EXPECT_FALSE(e.allZero());
    e.inclinationDeg = 30;
    e.coordinateMode = 0;
    EXPECT_EQ(model::loads::inclination(e.result()), 0.0);
    e.coordinateMode = 1;
    EXPECT_EQ(model::loads::inclination(e.result()), 30.0);
    EXPECT_EQ(valueCaptions(1),
              (std::pair{prestr::LoadColumnVertical, prestr::LoadColumnHorizontal}));
    EXPECT_EQ(valueCaptions(0), (std::pair{prestr::LoadColumnNormal, prestr::LoadColumnShear}));
    EXPECT_EQ(e.removeRow(0), -1);
    EXPECT_EQ(e.removeRow(1), -1);
    // What the dialog gives, the solver input takes.
    ASSERT_TRUE(setLinearLoad(m.d, 0, e.result()).ok());
    EXPECT_TRUE(model::loads::checkLoadsForSolverInput(m.d).empty());
}

// Value points between the ends: in position order, never on another point or an end, the
// ends fixed; a deletion selects the row a user expects.
TEST(LinearLoadEdit, ValuePointsAreAddedEditedAndRemovedBetweenTheEnds)
{
    Model m;
    LinearLoadEdit e(m.d, model::loads::makeSegmentLoad(m.d, 0));
    auto positions = [&e] {
        std::vector<double> p;
        for (const LoadRow &r : e.rows())
            p.push_back(r.position);
        return p;
    };
    ASSERT_EQ(e.addPoint(m.d, 0.6, 1, 2), kNoRefusal);
    ASSERT_EQ(e.addPoint(m.d, 0.3, 3, 4), kNoRefusal);
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.3, 0.6, 1}));
    EXPECT_EQ(e.selected(), 1);
    EXPECT_EQ(e.rows()[1].x, 3.0f) << "its point on the segment";
    for (double refused : {0.0, 1.0, 0.3, -0.5, 1.5})
        EXPECT_EQ(e.addPoint(m.d, refused, 0, 0), prestr::SamplePointDuplicate) << refused;
    // Moved past its neighbour: re-ordered and still selected; onto another point: refused.
    ASSERT_EQ(e.editRow(m.d, 1, 0.8, 5, 6), kNoRefusal);
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.6, 0.8, 1}));
    EXPECT_EQ(e.selected(), 2);
    EXPECT_EQ(e.rows()[2].value2, 6.0);
    EXPECT_EQ(e.editRow(m.d, 2, 0.6, 0, 0), prestr::SamplePointDuplicate);
    // An end keeps its position, whatever is typed.
    ASSERT_EQ(e.editRow(m.d, 3, 0.5, 7, 8), kNoRefusal);
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.6, 0.8, 1}));
    EXPECT_EQ(e.rows()[3].value1, 7.0);
    // The second to last of four rows: the row before it is selected; else the same place.
    EXPECT_EQ(e.removeRow(2), 1);
    EXPECT_EQ(e.removeRow(1), 1);
    EXPECT_EQ(positions(), (std::vector<double>{0, 1}));
    // The result keeps every point for the load model.
    ASSERT_EQ(e.addPoint(m.d, 0.5, 1, 1), kNoRefusal);
    EXPECT_EQ(e.result().values.size(), 3u);
    EXPECT_EQ(model::loads::GetShape(e.result()), model::loads::ShapeArbitrary);
    // The rows are full at 99.
    for (int i = 1; int(e.rows().size()) < LinearLoadEdit::kMaxRows; ++i)
        ASSERT_EQ(e.addPoint(m.d, 0.0001 + i / 1000.0, 0, 0), kNoRefusal);
    EXPECT_EQ(e.addPoint(m.d, 0.999, 0, 0), prestr::SamplePointsTooMany);
}

// With a mesh on the segment the solver input holds a value point only at a node.
TEST(LinearLoadEdit, AValuePointBetweenTheNodesIsTold)
{
    Model m;
    LinearLoadEdit e(m.d, model::loads::makeSegmentLoad(m.d, 0));
    EXPECT_FALSE(e.betweenNodes(m.d, 0.3)) << "no mesh yet: nothing to tell";
    // One division: nodes at both ends and the middle of (0, 0)-(10, 0).
    model::segment &g = m.d.SegmentTable[0];
    g.divisionCount = 1;
    const float xs[3] = {0, 5, 10};
    for (int k = 0; k < 3; ++k) {
        g.nodeChain[std::size_t(k)] = std::uint16_t(k + 1);
        m.d.nodeX(k) = xs[k];
        m.d.nodeY(k) = 0;
    }
    m.d.nodeCount = 3;
    EXPECT_FALSE(e.betweenNodes(m.d, 0.5));
    EXPECT_FALSE(e.betweenNodes(m.d, 0.0));
    EXPECT_TRUE(e.betweenNodes(m.d, 0.3));
}

// Where a typed coordinate puts the point on the segment (0, 0)-(10, 0).
TEST(LinearLoadEdit, ATypedXFindsItsPlaceOnTheSegment)
{
    Model m;
    LinearLoadEdit e(m.d, model::loads::makeSegmentLoad(m.d, 0));
    const LoadRow r = e.pointAtCoordinate(m.d, 2.5f, 3.0f, 0);
    EXPECT_EQ(r.x, 2.5f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_NEAR(r.position, 0.25, 1e-9);
    const LoadRow clamped = e.pointAt(m.d, 1.5);
    EXPECT_EQ(clamped.position, 1.0);
    EXPECT_EQ(clamped.x, 10.0f);
}

} // namespace
} // namespace kx::pre::loadcmd
