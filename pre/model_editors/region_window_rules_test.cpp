// The analysis-region window's commands: which rule each follows and what the rules make of the
// window's facts, as its menu, tool bar and the analysis menu show them.
#include "pre/model_editors/region_window_rules.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <set>

namespace kx::pre::regionwnd {
namespace {

using kx::testing_support::operator<<;
using namespace fukcmd;

// One state of the window and the complete picture its commands must give; a command not listed as
// disabled must be enabled.
struct RegionCase
{
    const char *name;
    RegionFacts facts;
    std::set<int> disabled; // every other command is enabled
    // 0 is the id of no command, so it stands for no check mark at all.
    int checked;            // the one mode command checked
};

class RegionCommandRules : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(RegionCommandRules, EnableAndCheckAsTheWindowShows)
{
    const RegionCase &c = GetParam();
    // These three must be checkable in every case, checked or not, and the other commands in none.
    const std::set<int> modes = {Select, MethodBand, ClickInside};
    for (const RegionCommand &row : regionCommands()) {
        const CommandState s = regionRuleState(row.rule, c.facts);
        EXPECT_EQ(s.enabled, !c.disabled.count(row.id)) << "command " << row.id;
        EXPECT_EQ(s.checkable, modes.count(row.id) == 1) << "command " << row.id;
        EXPECT_EQ(s.checked, row.id == c.checked) << "command " << row.id;
    }
}

// The facts are given in member order: mode, vertices, chosen regions, chosen segments, wire sets,
// beam sets. {Select, 0, 2, 0, 0, 0} thus means two chosen regions, which enables assigning a
// material and deleting but not the segment commands.
const RegionCase kCases[] = {
    {"NothingChosenInSelectMode",
     {mode::Select, 0, 0, 0, 0, 0},
     {DeleteRegions, AssignMaterial, Wire, Beam, CancelMembers, WireSets, BeamSets},
     Select},
    {"RegionsChosen",
     {mode::Select, 0, 2, 0, 0, 0},
     {Wire, Beam, CancelMembers, WireSets, BeamSets},
     Select},
    {"SegmentsChosen",
     {mode::Select, 0, 0, 1, 0, 0},
     {DeleteRegions, AssignMaterial, WireSets, BeamSets},
     Select},
    {"NoVertexYetInBandMode",
     {mode::Band, 0, 0, 0, 0, 0},
     {DeleteRegions, AssignMaterial, Wire, Beam, CancelMembers, WireSets, BeamSets},
     MethodBand},
    // Vertices picked: no mode command is checked.
    {"VerticesPickedInBandMode",
     {mode::Band, 3, 0, 0, 0, 0},
     {DeleteRegions, AssignMaterial, Wire, Beam, CancelMembers, WireSets, BeamSets},
     0},
    {"WireSetsInClickMode",
     {mode::Click, 0, 0, 0, 1, 0},
     {DeleteRegions, AssignMaterial, Wire, Beam, CancelMembers, BeamSets},
     ClickInside},
    {"BeamSets",
     {mode::Select, 0, 0, 0, 0, 2},
     {DeleteRegions, AssignMaterial, Wire, Beam, CancelMembers, WireSets},
     Select},
};
INSTANTIATE_TEST_SUITE_P(Facts, RegionCommandRules, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

TEST(RegionCommandRules, EveryCommandHasOneRuleAndNoOtherIdHasOne)
{
    std::set<int> ids;
    for (const RegionCommand &row : regionCommands()) {
        // `insert` reports false in `second` when the id is already there, so a command listed
        // twice fails here.
        EXPECT_TRUE(ids.insert(row.id).second) << "command " << row.id << " twice";
        EXPECT_EQ(regionRuleOf(row.id), row.rule);
    }
    // The lookup of an unknown id ends the process, so it runs as a death test, which also matches
    // the message naming the id.
    EXPECT_DEATH((void)regionRuleOf(4001), "command 4001 has no rule row");
}

} // namespace
} // namespace kx::pre::regionwnd
