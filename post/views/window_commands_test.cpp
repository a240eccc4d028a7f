// The result windows' command tables, without a window: each window's menu holds its own
// commands only, and each rule enables and checks its item from the window's facts.
#include "post/views/window_commands.h"

#include "library/utilities/testing/print_command_state.h"
#include "platform/testing/case_names.h"
#include "post/core/frame_commands.h"
#include "post/views/axis_band.h"
#include "post/views/axis_lines.h"
#include "post/views/section_sampling.h"
#include "post/views/value_selection.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

namespace kx::post {
namespace {

using kx::testing_support::operator<<;

// The items of a popup of the frame's menu text (`popup` empty: of every popup).
std::vector<int> menuItems(const std::string &popup)
{
    // KX_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time. If
    // the file cannot be opened, the first getline fails and the list comes back empty.
    std::ifstream in(KX_SOURCE_DIR "/post/resources/post_menus.txt");
    std::vector<int> ids;
    // Items count only from a matching popup line up to the next popup line that does not match;
    // whatever stands before the first popup line is skipped.
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The tab in front of the name makes the whole last field match, so a popup whose name
        // merely ends in the same letters is left out. Inside a matching popup a line that starts
        // with a digit is an item, and std::stoi reads its number up to the first character that
        // is not a digit. The cast keeps std::isdigit defined for bytes above 127.
        if (line.starts_with("popup\t"))
            inside = popup.empty() || line.ends_with("\t" + popup);
        else if (inside && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            ids.push_back(std::stoi(line));
    }
    return ids;
}

// The items of the result windows' menu (図).
std::vector<int> figureMenuItems()
{
    return menuItems("figureMenu");
}

// The component commands 0 to count - 1, then `others`.
std::set<int> componentsAnd(int count, std::initializer_list<int> others)
{
    // A set drops order and repeats, so the result compares directly with the ids collected from
    // the menu. A count of 7 adds components 0 to 6, a count of 6 stops at 5.
    std::set<int> ids(others);
    for (int c = 0; c < count; ++c)
        ids.insert(cmd::component(c));
    return ids;
}

// A loaded model with everything: solid elements, materials, nodes, wires and beams.
WindowFacts everything()
{
    // What is not set here keeps its default: stress mode, no current choice or kind (-1), option
    // off, not busy, no values and an empty list of available choices. A case that needs one of
    // these has to set it itself.
    WindowFacts f;
    f.loaded = f.solids = f.materials = f.nodes = f.wires = f.beams = f.gaussResults = true;
    // With planeAnalysis off the zz strain exists, so component 3 is there in strain mode too.
    f.planeAnalysis = false;
    return f;
}

// One window and the exact items it shows from the figure menu; the comparison is for equality, so
// a missing command fails as well as a foreign one.
struct MenuCase
{
    const char *name;
    int window;
    std::set<int> items;
};

// The same id may stand in several rows: DisplayScale belongs to four windows here, Decide and
// Abort to two. The sections take components 0 to 5 while the contours and the colour map take 0
// to 6, so component 6 must stay hidden in the sections.
const MenuCase kMenus[] = {
    {"deformation",
     WndHenkei,
     {cmd::DisplayScale, cmd::ScaleMode, cmd::Vectors, cmd::DisplayOptions}},
    {"principal stresses", WndOhryoku, {cmd::DisplayScale}},
    {"contours", WndConter,
     componentsAnd(7, {cmd::ContourLevels, cmd::ContourLegend, cmd::DeleteTags})},
    {"colour map", WndColor,
     componentsAnd(7, {cmd::ColourLevels, cmd::ColourLegend, cmd::ColourScheme})},
    {"sections", WndDanmen,
     componentsAnd(6, {cmd::DisplayScale, cmd::HorizontalSection, cmd::VerticalSection,
                       cmd::InclinedSection, cmd::SectionByValues, cmd::AbortSection,
                       cmd::SectionUx, cmd::SectionUy, cmd::GraphMaximum})},
    {"axis lines",
     WndLCurve,
     {cmd::DisplayScale, cmd::Decide, cmd::Abort, cmd::DisplayOptions, cmd::WireMembers,
      cmd::BeamMembers, cmd::ContactMembers, cmd::BandMembers, cmd::ReverseSide, cmd::InvertBeams,
      cmd::ClearBeams, cmd::ReverseCurves}},
    {"values",
     WndValue,
     {cmd::DisplayOptions, kPickDisplacement, kPickGauss, kPickWire, kPickBeam, cmd::NextLabel,
      cmd::SaveSelection, cmd::LoadSelection, cmd::CopyValues, cmd::PrintValues}},
    {"conditions",
     WndCondition,
     {cmd::SelectByMaterial, cmd::SelectByRegion, cmd::SelectAll, cmd::Decide, cmd::Abort,
      cmd::DisplayOptions}},
    {"another window", kOtherWindow, {}},
};

class WindowMenus : public ::testing::TestWithParam<MenuCase>
{
};

// Whatever the facts, the window's menu shows its own items and nothing of the other windows.
TEST_P(WindowMenus, HoldTheWindowsOwnCommandsOnly)
{
    const MenuCase &c = GetParam();
    const std::vector<int> menu = figureMenuItems();
    // An unreadable menu file gives an empty list, with which the row for another window,
    // expecting nothing, would pass its comparison. The bound stops the test before that.
    ASSERT_GT(menu.size(), 40u);
    // The same set is expected from bare facts, with no model, as from full ones: facts may
    // disable an item but not remove it.
    for (const WindowFacts &f : {WindowFacts{}, everything()}) {
        // A fresh set for each state of the facts, so that items shown for the first cannot hide a
        // gap in the second.
        std::set<int> shown;
        for (int id : menu)
            if (evaluateWindowCommand(c.window, id, f).visible)
                shown.insert(id);
        // Only ids of the figure menu are asked about, so the three commands checked below for
        // each window must not stand in that menu: they would turn up in this set and break the
        // equality.
        EXPECT_EQ(shown, c.items);
    }
    // The magnification, arrows and mesh colours belong to every window, a window of none of
    // the eight numbers too.
    for (int id : {cmd::Magnification, cmd::ArrowSettings, cmd::MeshColours})
        EXPECT_TRUE(evaluateWindowCommand(c.window, id, everything()).visible) << id;
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowMenus, ::testing::ValuesIn(kMenus),
                         kx::testing_support::CaseName{});

// The menu text names a command by its number: every item of the figure menu must be a command of
// some window's table, which the frame passes to the active window, and every other item one the
// frame makes an action for.
TEST(WindowCommandIds, EveryFigureMenuItemIsACommandOfSomeWindow)
{
    const std::vector<int> windowIds = windowCommandIds();
    // Several windows share ids such as DisplayScale, so gathering the tables has to drop repeats;
    // a set as large as the list shows that none is left.
    EXPECT_EQ(std::set<int>(windowIds.begin(), windowIds.end()).size(), windowIds.size());
    // The frame's table is built from these same ids, which lets the test follow a number from the
    // menu text through the windows' list to the frame's entry.
    const std::vector<FrameCommand> table = frameCommands(windowIds);
    const std::vector<int> figure = figureMenuItems();
    ASSERT_GT(figure.size(), 40u);
    for (int id : figure) {
        // EXPECT lets the loop go on and report each stray id, while the null check below has to
        // be an ASSERT because the entry is dereferenced after it.
        EXPECT_NE(std::find(windowIds.begin(), windowIds.end(), id), windowIds.end()) << id;
        const FrameCommand *c = findFrameCommand(table, id);
        ASSERT_NE(c, nullptr) << id;
        // Being in the frame's table is not enough: the entry must also belong to the active
        // window and leave the item's state to that window's answer.
        EXPECT_EQ(c->owner, CommandOwner::ActiveWindow) << id;
        EXPECT_EQ(c->rule, FrameRule::WindowAnswer) << id;
    }
    // The empty name takes the items of all popups, the figure menu's included, so only the
    // presence of an entry is asked here, not its owner.
    for (int id : menuItems(""))
        EXPECT_NE(findFrameCommand(table, id), nullptr) << id;
}

// Each row starts from everything(), changes some facts and names the command whose item is then
// looked at. The item must be visible whatever the row expects, so a row only makes sense for a
// command its window has.
struct RuleCase
{
    const char *name;
    int window;
    int id;
    std::function<void(WindowFacts &)> facts; // applied to a loaded model with everything
    bool enabled;
    bool checked;
};

// Rows for one command often differ in a single fact, which pins its rule from both sides.
// PrintValues, for example, is enabled with untouched facts and disabled without a model or with
// listWithheld set, while CopyValues is disabled with untouched facts, where hasValues is false.
// An empty function leaves everything() as it is.
const RuleCase kRules[] = {
    {"zz strain of a plane analysis", WndConter, cmd::component(3),
     [](WindowFacts &f) {
         // Component 3 is missing only when both facts hold: the next row keeps planeAnalysis
         // false, the one after it stays in stress mode, and both expect the item enabled.
         f.mode = ResultMode::Strain;
         f.planeAnalysis = true;
     },
     false, false},
    {"zz strain of an axisymmetric analysis", WndConter, cmd::component(3),
     [](WindowFacts &f) { f.mode = ResultMode::Strain; }, true, false},
    {"zz stress of a plane analysis", WndDanmen, cmd::component(3),
     [](WindowFacts &f) { f.planeAnalysis = true; }, true, false},
    {"the seventh component without Gauss results", WndColor, cmd::component(6),
     [](WindowFacts &f) { f.gaussResults = false; }, false, false},
    {"the current component is checked", WndConter, cmd::component(2),
     [](WindowFacts &f) { f.current = 2; }, true, true},
    {"components need solid elements", WndColor, cmd::component(0),
     [](WindowFacts &f) { f.solids = false; }, false, false},
    {"colour levels need materials", WndColor, cmd::ColourLevels,
     [](WindowFacts &f) { f.materials = false; }, false, false},
    {"the colour scheme needs solid elements", WndColor, cmd::ColourScheme,
     [](WindowFacts &f) { f.solids = false; }, false, false},
    {"the colour scheme without a model", WndColor, cmd::ColourScheme,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
    {"the colour scheme with a model", WndColor, cmd::ColourScheme, [](WindowFacts &) {}, true,
     false},
    {"the legend follows its option", WndColor, cmd::ColourLegend,
     [](WindowFacts &f) { f.toggled = true; }, true, true},
    {"vectors follow their option", WndHenkei, cmd::Vectors,
     [](WindowFacts &f) { f.toggled = true; }, true, true},
    {"the display scale needs a model", WndHenkei, cmd::DisplayScale,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
    {"a section's kind is checked", WndDanmen, cmd::VerticalSection,
     [](WindowFacts &f) {
         f.kind = int(SectionKind::Vertical);
         f.current = int(SectionKind::Vertical); // a component of the same number is no kind
     },
     true, true},
    {"sections need materials", WndDanmen, cmd::HorizontalSection,
     [](WindowFacts &f) { f.materials = false; }, false, false},
    {"the section's scale before a line", WndDanmen, cmd::DisplayScale, [](WindowFacts &) {}, true,
     false},
    {"the section's scale without a model", WndDanmen, cmd::DisplayScale,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
    {"the graph's maximum before a line", WndDanmen, cmd::GraphMaximum, [](WindowFacts &) {}, false,
     false},
    {"the displacement across the section", WndDanmen, cmd::SectionUx,
     [](WindowFacts &f) { f.current = kSectionUx; }, true, true},
    {"a member kind the model lacks", WndLCurve, cmd::BeamMembers,
     [](WindowFacts &f) { f.available = {kMemberWire}; }, false, false},
    {"the member kind shown", WndLCurve, cmd::WireMembers,
     [](WindowFacts &f) {
         // Two facts with two jobs: available decides whether the item is enabled, kind whether it
         // is checked. The row before offers wires only, so the beams' item is disabled there.
         f.available = {kMemberWire};
         f.kind = kMemberWire;
     },
     true, true},
    {"the beams' choice outside the beams", WndLCurve, cmd::InvertBeams,
     [](WindowFacts &f) { f.kind = kMemberWire; }, false, false},
    {"the beams' choice with the beams", WndLCurve, cmd::ClearBeams,
     [](WindowFacts &f) { f.kind = kMemberBeam; }, true, false},
    {"the band's decision while picking", WndLCurve, cmd::Decide,
     [](WindowFacts &f) { f.busy = true; }, true, false},
    {"wire values in strain mode", WndValue, kPickWire,
     [](WindowFacts &f) { f.mode = ResultMode::Strain; }, false, false},
    {"beam values in stress mode", WndValue, kPickBeam,
     [](WindowFacts &f) { f.current = kPickBeam; }, true, true},
    {"Gauss values without solids", WndValue, kPickGauss, [](WindowFacts &f) { f.solids = false; },
     false, false},
    {"copying values without picks", WndValue, cmd::CopyValues, [](WindowFacts &) {}, false, false},
    {"printing values without picks", WndValue, cmd::PrintValues, [](WindowFacts &) {}, true,
     false},
    {"printing values without a model", WndValue, cmd::PrintValues,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
    {"printing member values strain mode lists none of", WndValue, cmd::PrintValues,
     [](WindowFacts &f) { f.listWithheld = true; }, false, false},
    {"the next label without nodes", WndValue, cmd::NextLabel,
     [](WindowFacts &f) { f.nodes = false; }, false, false},
    {"choosing by material is no checked choice", WndCondition, cmd::SelectByMaterial,
     [](WindowFacts &f) { f.current = RegionSelection::ByMaterial; }, true, false},
    {"choosing by region is no checked choice", WndCondition, cmd::SelectByRegion,
     [](WindowFacts &f) {
         // Even with current equal to the item's own mode the check stays off. The item also stays
         // enabled while busy is set, so the command can be given in the middle of a choice.
         f.current = RegionSelection::ByRegion;
         f.busy = true;
     },
     true, false},
    {"choosing by region needs materials", WndCondition, cmd::SelectByRegion,
     [](WindowFacts &f) { f.materials = false; }, false, false},
    {"the choice's end while choosing", WndCondition, cmd::Decide,
     [](WindowFacts &f) { f.busy = true; }, true, false},
    {"the choice's end outside a choice", WndCondition, cmd::Decide, [](WindowFacts &) {}, true,
     false},
    {"selecting all outside a choice", WndCondition, cmd::SelectAll, [](WindowFacts &) {}, true,
     false},
    {"selecting all without a model", WndCondition, cmd::SelectAll,
     [](WindowFacts &f) { f.loaded = f.solids = f.materials = false; }, true, false},
    {"the band's decision outside picking", WndLCurve, cmd::Decide, [](WindowFacts &) {}, true,
     false},
    {"the contour legend without solids", WndConter, cmd::ContourLegend,
     [](WindowFacts &f) {
         // The legend's item does not wait for a model: it is enabled without solids here, and the
         // colour map's is enabled without a model two rows on. The check comes from toggled. The
         // contour levels, in contrast, are disabled without solids.
         f.solids = false;
         f.toggled = true;
     },
     true, true},
    {"the contour legend hidden", WndConter, cmd::ContourLegend, [](WindowFacts &) {}, true, false},
    {"the colour legend without a model", WndColor, cmd::ColourLegend,
     [](WindowFacts &f) { f.loaded = f.solids = f.materials = false; }, true, false},
    {"contour levels need solids", WndConter, cmd::ContourLevels,
     [](WindowFacts &f) { f.solids = false; }, false, false},
    {"mesh colours without a model", WndOhryoku, cmd::MeshColours,
     [](WindowFacts &f) { f.loaded = false; }, true, false},
    {"magnification without a model", WndOhryoku, cmd::Magnification,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
};

// WindowMenus settles which items a window has; this fixture settles how one of them looks under
// given facts.
class WindowRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(WindowRules, EnableAndCheck)
{
    const RuleCase &c = GetParam();
    // A new copy for each case: the row's function edits it in place, so no change reaches another
    // row.
    WindowFacts f = everything();
    c.facts(f);
    const CommandState s = evaluateWindowCommand(c.window, c.id, f);
    // Checked for disabled commands too: they stay in the menu and are not dropped from it.
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.checked, c.checked);
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

TEST(WindowFactsOfTheModel, ReadItsCounts)
{
    // Whatever is not set below keeps the model's defaults, and the facts expected to be false for
    // materials, wires and Gauss results rest on those.
    PostModel m;
    // A negative type must read as its magnitude does; firstComponentText likewise takes an
    // absolute value of 3 or more as axisymmetric. planeAnalysis is true by default, so the false
    // expected below shows that the type was looked at.
    m.analysisType = -3;
    m.mode = ResultMode::Strain;
    m.continuumCount = 4;
    m.beamCount = 1;
    // Whether a model is loaded is the caller's word, passed in beside the model.
    const WindowFacts f = modelWindowFacts(m, true);
    EXPECT_TRUE(f.loaded);
    EXPECT_FALSE(f.planeAnalysis) << "an axisymmetric analysis of either sign";
    EXPECT_TRUE(f.solids);
    EXPECT_FALSE(f.materials);
    EXPECT_TRUE(f.beams);
    EXPECT_FALSE(f.wires);
    EXPECT_FALSE(f.gaussResults);
    // Strain is not the default of WindowFacts, so this shows that the mode came from the model.
    EXPECT_EQ(f.mode, ResultMode::Strain);
}

} // namespace
} // namespace kx::post
