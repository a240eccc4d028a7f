// The boundary-condition window's commands: which rule each follows, asked of a small model with
// outer, inner and beam segments as the window asks them.
#include "pre/load_editors/restraint_rules.h"

#include "platform/testing/case_names.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/load_editors/restraint_commands.h"
#include "pre/load_editors/testing/two_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::pre::conditions {
namespace {

using kx::testing_support::operator<<;

// Segment 0 on the outer boundary, 6 the inner side, 7 a free beam; key point 0 an outer corner.
constexpr model::ObjRef kCorner{model::kObjKeyPoint, 0};
constexpr model::ObjRef kOuter{model::kObjSegment, 0};
constexpr model::ObjRef kInner{model::kObjSegment, 6};
constexpr model::ObjRef kBeam{model::kObjSegment, 7};

struct RuleCase
{
    const char *name;
    int id;
    std::vector<model::ObjRef> selection;
    bool ctrlShift;
    bool restrainedFirst; // the selection carries restraints when asked
    bool enabled;
};

class RestraintCommandRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(RestraintCommandRules, EnableAsTheWindowShows)
{
    const RuleCase &c = GetParam();
    model::ModelData d = testing_models::TwoBlocks().d;
    if (c.restrainedFirst) {
        ASSERT_TRUE(setPointRestraint(d, c.selection, kRestrainXY, std::nullopt).ok());
        ASSERT_TRUE(setSurfaceRestraint(d, c.selection, kRestrainXY, std::nullopt, true).ok());
    }
    const auto rows = restraintCommands();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&c](const RestraintCommand &r) { return r.id == c.id; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(restraintRuleHolds(row->rule, {d, c.selection, c.ctrlShift}), c.enabled);
}

const RuleCase kCases[] = {
    {"SurfaceOnAnOuterSegment", prsc::SurfaceX, {kOuter}, false, false, true},
    {"SurfaceOnAnInnerSegment", prsc::SurfaceY, {kInner}, false, false, false},
    {"SurfaceOnAnInnerSegmentWithCtrlShift", prsc::SurfaceY, {kInner}, true, false, true},
    {"SurfaceOnAKeyPointOnly", prsc::SurfaceXY, {kCorner}, false, false, false},
    {"PointOnAKeyPoint", prsc::PointX, {kCorner}, false, false, true},
    {"PointOnASegmentOnly", prsc::PointY, {kOuter}, false, false, false},
    {"PointWithNothingChosen", prsc::PointXY, {}, false, false, false},
    {"PinOnABeam", prsc::Pin, {kBeam}, false, false, true},
    {"PinOnAnOuterSegment", prsc::Pin, {kOuter}, false, false, false},
    {"ReleaseOfAnUnrestrainedPoint", prsc::Release, {kCorner}, false, false, false},
    {"ReleaseOfARestrainedPoint", prsc::Release, {kCorner}, false, true, true},
    {"ReleaseOfARestrainedSegment", prsc::Release, {kOuter}, false, true, true},
    {"AutoWithNothingChosen", prsc::Auto, {}, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, RestraintCommandRules, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// The pin command's rule and its action read the selection through one choice: enabled by any
// beam, it pins only the one beam chosen and does nothing with two.
struct BeamCase
{
    const char *name;
    std::vector<model::ObjRef> selection;
    bool enabled;
    int pinned; // the beam the command pins, -1 none
};

class PinCommand : public ::testing::TestWithParam<BeamCase>
{
};

TEST_P(PinCommand, PinsTheOnlyBeamItsRuleSees)
{
    const BeamCase &c = GetParam();
    model::ModelData d = testing_models::TwoBlocks().d;
    d.SegmentTable[kInner.index].flags |= model::segflag::Beam; // a second beam
    EXPECT_EQ(restraintRuleHolds(restraintRuleOf(prsc::Pin), {d, c.selection, false}), c.enabled);
    EXPECT_EQ(chosenBeams(d, c.selection).only(), c.pinned);
}

const BeamCase kBeamCases[] = {
    {"NothingChosen", {}, false, -1},
    {"NoBeamChosen", {kCorner, kOuter}, false, -1},
    {"OneBeamAmongOthers", {kCorner, kOuter, kBeam}, true, kBeam.index},
    {"TwoBeams", {kBeam, kInner}, true, -1},
    {"ASegmentPastTheTable", {kBeam, {model::kObjSegment, 999}}, true, kBeam.index},
};
INSTANTIATE_TEST_SUITE_P(Selections, PinCommand, ::testing::ValuesIn(kBeamCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::conditions
