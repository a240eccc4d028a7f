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
#include "post/views/window_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace kx::post {
namespace {

using kx::testing_support::operator<<;

// The items of the result windows' menu (図) in the frame's menu text.
std::vector<int> figureMenuItems()
{
    std::ifstream in(KX_SOURCE_DIR "/post/resources/post_menus.txt");
    std::vector<int> ids;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("popup\t"))
            inside = line.ends_with("\tfigureMenu");
        else if (inside && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            ids.push_back(std::stoi(line));
    }
    return ids;
}

// A loaded model with everything: solid elements, materials, nodes, wires and beams.
WindowFacts everything()
{
    WindowFacts f;
    f.loaded = f.solids = f.materials = f.nodes = f.wires = f.beams = f.gaussResults = true;
    f.planeAnalysis = false;
    return f;
}

struct MenuCase
{
    const char *name;
    int window;
    std::set<int> items;
};

const MenuCase kMenus[] = {
    {"deformation", WndHenkei, {131, 2500, 148, 402}},
    {"principal stresses", WndOhryoku, {131}},
    {"contours", WndConter, {132, 133, 134, 135, 136, 137, 138, 1700, 1701, 4520}},
    {"colour map", WndColor, {132, 133, 134, 135, 136, 137, 138, 1302, 1303, 4524}},
    {"sections",
     WndDanmen,
     {131, 132, 133, 134, 135, 136, 137, 2101, 2100, 2102, 2106, 2103, 139, 140, 141, 2107, 3708,
      3707}},
    {"axis lines",
     WndLCurve,
     {131, 427, 426, 402, 2107, 3708, 3707, 2900, 2901, 2902, 2903, 3204, 878, 879, 2904}},
    {"values", WndValue, {402, 3701, 4600, 3702, 3703, 3710, 3705, 3706, 3708, 3707}},
    {"conditions", WndCondition, {421, 422, 425, 427, 426, 402}},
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
    ASSERT_GT(menu.size(), 40u);
    for (const WindowFacts &f : {WindowFacts{}, everything()}) {
        std::set<int> shown;
        for (int id : menu)
            if (evaluateWindowCommand(c.window, id, f).visible)
                shown.insert(id);
        EXPECT_EQ(shown, c.items);
    }
    // The magnification, arrows and mesh colours belong to every window, a window of none of
    // the eight numbers too.
    for (int id : {cmd::Magnification, cmd::ArrowSettings, cmd::MeshColours})
        EXPECT_TRUE(evaluateWindowCommand(c.window, id, everything()).visible) << id;
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowMenus, ::testing::ValuesIn(kMenus),
                         kx::testing_support::CaseName{});

struct RuleCase
{
    const char *name;
    int window;
    int id;
    std::function<void(WindowFacts &)> facts; // applied to a loaded model with everything
    bool enabled;
    bool checked;
};

const RuleCase kRules[] = {
    {"zz strain of a plane analysis", WndConter, 135,
     [](WindowFacts &f) {
         f.mode = ResultMode::Strain;
         f.planeAnalysis = true;
     },
     false, false},
    {"zz strain of an axisymmetric analysis", WndConter, 135,
     [](WindowFacts &f) { f.mode = ResultMode::Strain; }, true, false},
    {"zz stress of a plane analysis", WndDanmen, 135,
     [](WindowFacts &f) { f.planeAnalysis = true; }, true, false},
    {"the seventh component without Gauss results", WndColor, 138,
     [](WindowFacts &f) { f.gaussResults = false; }, false, false},
    {"the current component is checked", WndConter, 134, [](WindowFacts &f) { f.current = 2; },
     true, true},
    {"components need solid elements", WndColor, 132, [](WindowFacts &f) { f.solids = false; },
     false, false},
    {"the legend follows its option", WndColor, 1303, [](WindowFacts &f) { f.toggled = true; },
     true, true},
    {"vectors follow their option", WndHenkei, 148, [](WindowFacts &f) { f.toggled = true; }, true,
     true},
    {"the display scale needs a model", WndHenkei, 131, [](WindowFacts &f) { f.loaded = false; },
     false, false},
    {"a section's kind is checked", WndDanmen, 2100,
     [](WindowFacts &f) {
         f.kind = int(SectionKind::Vertical);
         f.current = int(SectionKind::Vertical); // a component of the same number is no kind
     },
     true, true},
    {"sections need materials", WndDanmen, 2101, [](WindowFacts &f) { f.materials = false; }, false,
     false},
    {"the section's table needs a line", WndDanmen, 2107, [](WindowFacts &) {}, false, false},
    {"the displacement across the section", WndDanmen, 139,
     [](WindowFacts &f) { f.current = kSectionUx; }, true, true},
    {"a member kind the model lacks", WndLCurve, 2901,
     [](WindowFacts &f) { f.available = {kMemberWire}; }, false, false},
    {"the member kind shown", WndLCurve, 2900,
     [](WindowFacts &f) {
         f.available = {kMemberWire};
         f.kind = kMemberWire;
     },
     true, true},
    {"the beams' choice outside the beams", WndLCurve, 878,
     [](WindowFacts &f) { f.kind = kMemberWire; }, false, false},
    {"the beams' choice with the beams", WndLCurve, 879,
     [](WindowFacts &f) { f.kind = kMemberBeam; }, true, false},
    {"the band's decision while picking", WndLCurve, 427, [](WindowFacts &f) { f.busy = true; },
     true, false},
    {"wire values in strain mode", WndValue, kPickWire,
     [](WindowFacts &f) { f.mode = ResultMode::Strain; }, false, false},
    {"beam values in stress mode", WndValue, kPickBeam,
     [](WindowFacts &f) { f.current = kPickBeam; }, true, true},
    {"Gauss values without solids", WndValue, kPickGauss, [](WindowFacts &f) { f.solids = false; },
     false, false},
    {"copying values without picks", WndValue, 3708, [](WindowFacts &) {}, false, false},
    {"printing values without picks", WndValue, 3707, [](WindowFacts &) {}, true, false},
    {"printing values without a model", WndValue, 3707, [](WindowFacts &f) { f.loaded = false; },
     false, false},
    {"the next label without nodes", WndValue, 3710, [](WindowFacts &f) { f.nodes = false; }, false,
     false},
    {"choosing by material", WndCondition, 421,
     [](WindowFacts &f) { f.current = RegionSelection::ByMaterial; }, true, true},
    {"the choice's end while choosing", WndCondition, 427, [](WindowFacts &f) { f.busy = true; },
     true, false},
    {"the choice's end outside a choice", WndCondition, 425, [](WindowFacts &) {}, false, false},
    {"mesh colours without a model", WndOhryoku, cmd::MeshColours,
     [](WindowFacts &f) { f.loaded = false; }, true, false},
    {"magnification without a model", WndOhryoku, cmd::Magnification,
     [](WindowFacts &f) { f.loaded = false; }, false, false},
};

class WindowRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(WindowRules, EnableAndCheck)
{
    const RuleCase &c = GetParam();
    WindowFacts f = everything();
    c.facts(f);
    const CommandState s = evaluateWindowCommand(c.window, c.id, f);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.checked, c.checked);
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

TEST(WindowFactsOfTheModel, ReadItsCounts)
{
    PostModel m;
    m.analysisType = -3;
    m.mode = ResultMode::Strain;
    m.continuumCount = 4;
    m.beamCount = 1;
    const WindowFacts f = modelWindowFacts(m, true);
    EXPECT_TRUE(f.loaded);
    EXPECT_FALSE(f.planeAnalysis) << "an axisymmetric analysis of either sign";
    EXPECT_TRUE(f.solids);
    EXPECT_FALSE(f.materials);
    EXPECT_TRUE(f.beams);
    EXPECT_FALSE(f.wires);
    EXPECT_FALSE(f.gaussResults);
    EXPECT_EQ(f.mode, ResultMode::Strain);
}

} // namespace
} // namespace kx::post
