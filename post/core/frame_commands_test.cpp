// The frame's command rules without a window: each rule shows, enables and checks its item from
// the facts alone; every command of the table is found by its id once; the zoom commands switch
// their mode on and off.
#include "post/core/frame_commands.h"

#include "platform/testing/case_names.h"

#include "library/strings/string_table.h"
#include "post/resources/post_string_ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kx::post {
namespace {

using testing_support::operator<<;
using Mode = ZoomGesture::Mode;

// Ids the result windows have: the frame passes them on, but for one of its own.
constexpr int kWindowCommand = 148, kOtherWindowCommand = 2500;
// Of the three ids only two add entries, since Open is already the frame's own; this lets the
// tests check that such an id is not handed to the window.
const std::vector<FrameCommand> kTable =
    frameCommands(std::vector<int>{kWindowCommand, cmd::Open, kOtherWindowCommand});

// A loaded model with the first result window active and a single analysed step, so previous, next
// and choose step are all disabled until a case changes the step numbers.
FrameFacts loadedModel()
{
    FrameFacts f;
    f.loaded = true;
    f.activeWindow = WndHenkei;
    f.shownStep = 1;
    f.analysedSteps = 1;
    return f;
}

// One row of the rule test: the command to look up, the facts it is judged by and the four flags
// expected.
struct RuleCase
{
    const char *name;
    int id;
    FrameFacts facts;
    // The defaulted comparison covers all four flags, so a rule that alters a flag it should leave
    // alone fails as well.
    struct Item
    {
        bool visible, enabled, checkable, checked;
        bool operator==(const Item &) const = default;
    } expected;
};

// The facts are taken by value, so each case changes its own copy and the shared kEmpty and
// kLoaded stay as they are.
FrameFacts with(FrameFacts f, const std::function<void(FrameFacts &)> &change)
{
    change(f);
    return f;
}

// These two must stand above kRuleCases: objects in one source file are initialised in order, and
// the cases copy from them.
const FrameFacts kEmpty{};
const FrameFacts kLoaded = loadedModel();

// Most rules appear in pairs that differ in one fact, so a failing name points at the condition
// that broke. The flags are in the order visible, enabled, checkable, checked.
const RuleCase kRuleCases[] = {
    {"OpenWithoutAModel", cmd::Open, kEmpty, {true, true, false, false}},
    {"CloseNeedsAModel", cmd::Close, kEmpty, {true, false, false, false}},
    {"CloseWithAModel", cmd::Close, kLoaded, {true, true, false, false}},
    {"CopyNeedsAnActiveWindow",
     cmd::CopyVector,
     with(kLoaded, [](FrameFacts &f) { f.activeWindow = kNoWindow; }),
     {true, false, false, false}},
    {"CopyOfTheActiveWindow", cmd::CopyBitmap, kLoaded, {true, true, false, false}},
    {"ActiveWindowIsChecked", cmd::FirstResultWnd + WndHenkei, kLoaded, {true, true, true, true}},
    {"OtherWindowIsNotChecked",
     cmd::FirstResultWnd + WndConter,
     kLoaded,
     {true, true, true, false}},
    {"WindowsOpenWithoutAModel",
     cmd::FirstResultWnd + WndCondition,
     kEmpty,
     {true, true, true, false}},
    {"LineForcesWithoutAModel", cmd::FirstResultWnd + WndLCurve, kEmpty, {true, true, true, false}},
    {"LineForcesNeedLineMembers",
     cmd::FirstResultWnd + WndLCurve,
     kLoaded,
     {true, false, true, false}},
    {"LineForcesOfWiresInStressMode",
     cmd::FirstResultWnd + WndLCurve,
     with(kLoaded, [](FrameFacts &f) { f.lineMembers = true; }),
     {true, true, true, false}},
    {"LineForcesNotInStrainMode",
     cmd::FirstResultWnd + WndLCurve,
     with(kLoaded,
          [](FrameFacts &f) {
              // Line members are present here, so strain mode is the only thing left that can
              // disable the command.
              f.lineMembers = true;
              f.mode = ResultMode::Strain;
          }),
     {true, false, true, false}},
    {"ZoomInNeedsAModel", cmd::ZoomInMode, kEmpty, {true, false, true, false}},
    {"ZoomInCheckedWhileOn",
     cmd::ZoomInMode,
     with(kLoaded, [](FrameFacts &f) { f.zoomMode = Mode::In; }),
     {true, true, true, true}},
    {"ZoomOutNotCheckedWhileZoomingIn",
     cmd::ZoomOutMode,
     with(kLoaded, [](FrameFacts &f) { f.zoomMode = Mode::In; }),
     {true, true, true, false}},
    {"AbortZoomAlways", cmd::AbortZoom, kEmpty, {true, true, false, false}},
    {"ZoomBackWithoutHistory", cmd::ZoomBack, kLoaded, {true, false, false, false}},
    {"ZoomBackWithHistory",
     cmd::ZoomBack,
     with(kLoaded, [](FrameFacts &f) { f.canZoomBack = true; }),
     {true, true, false, false}},
    {"LinkedViewsChecked",
     cmd::LinkViews,
     with(kEmpty, [](FrameFacts &f) { f.shownPart(FramePart::LinkedViews) = true; }),
     {true, true, true, true}},
    {"OverviewHidden", cmd::Overview, kEmpty, {true, true, true, false}},
    {"ModelBarShown",
     cmd::StatusBar2,
     with(kEmpty, [](FrameFacts &f) { f.shownPart(FramePart::ModelBar) = true; }),
     {true, true, true, true}},
    {"ToolBarShownChecksOnlyItsOwnItem",
     cmd::StatusBar,
     with(kEmpty, [](FrameFacts &f) { f.shownPart(FramePart::ToolBar) = true; }),
     {true, true, true, false}},
    {"ToolTipsOn",
     cmd::ToolTips,
     with(kEmpty, [](FrameFacts &f) { f.shownPart(FramePart::ToolTips) = true; }),
     {true, true, true, true}},
    {"StressModeChecked", cmd::StressMode, kLoaded, {true, true, true, true}},
    {"StrainModeNeedsAModel", cmd::StrainMode, kEmpty, {true, false, true, false}},
    {"PreviousStepOnTheFirst",
     cmd::PreviousStep,
     with(kLoaded, [](FrameFacts &f) { f.analysedSteps = 3; }),
     {true, false, false, false}},
    {"PreviousStepOnTheSecond",
     cmd::PreviousStep,
     with(kLoaded,
          [](FrameFacts &f) {
              // Step 2 of 3 has a step before it, since 2 > 1; the preceding case stays on step 1
              // and is disabled.
              f.analysedSteps = 3;
              f.shownStep = 2;
          }),
     {true, true, false, false}},
    {"NextStepOnTheLast",
     cmd::NextStep,
     with(kLoaded,
          [](FrameFacts &f) {
              // Step 3 of 3 fails 3 < 3, so there is no next step although a model is loaded.
              f.analysedSteps = 3;
              f.shownStep = 3;
          }),
     {true, false, false, false}},
    {"NextStepBeforeTheLast",
     cmd::NextStep,
     with(kLoaded, [](FrameFacts &f) { f.analysedSteps = 2; }),
     {true, true, false, false}},
    {"ChooseStepOfOne", cmd::ChooseStep, kLoaded, {true, false, false, false}},
    {"ChooseStepOfTwo",
     cmd::ChooseStep,
     with(kLoaded, [](FrameFacts &f) { f.analysedSteps = 2; }),
     {true, true, false, false}},
    {"StepsNeedAModel",
     cmd::NextStep,
     with(kEmpty, [](FrameFacts &f) { f.analysedSteps = 2; }),
     {true, false, false, false}},
    {"MailNeedsAModel", cmd::Mail, kEmpty, {true, false, false, false}},
    {"PreProcessorNeedsAModel", cmd::StartPre, kEmpty, {true, false, false, false}},
    {"PrintWorkNeedsAModel", cmd::SavePrintWork, kEmpty, {true, false, false, false}},
    {"EmptyRecentSlotHidden", cmd::FirstRecent + 1, kEmpty, {false, true, false, false}},
    {"RecentSlotWithAPath",
     cmd::FirstRecent + 1,
     with(kEmpty, [](FrameFacts &f) { f.recentFiles[1] = "/m/a.pmx"; }),
     {true, true, false, false}},
    {"WindowCommandHiddenWithoutAWindow", kWindowCommand, kEmpty, {false, false, false, false}},
    {"WindowCommandAsTheWindowAnswers",
     kWindowCommand,
     with(kLoaded,
          [](FrameFacts &f) {
              f.windowAnswer = [](int id) {
                  CommandState s;
                  s.enabled = s.checked = id == kWindowCommand;
                  s.checkable = true;
                  return s;
              };
          }),
     {true, true, true, true}},
};

class FrameCommandRule : public testing::TestWithParam<RuleCase>
{
};

// Takes the same path as a real query: look the id up in the full table, then evaluate the entry
// against the facts.
TEST_P(FrameCommandRule, ShowsEnablesAndChecksFromTheFacts)
{
    const RuleCase &c = GetParam();
    const FrameCommand *command = findFrameCommand(kTable, c.id);
    // A fatal assertion, because the entry is dereferenced on the next line.
    ASSERT_NE(command, nullptr);
    const CommandState s = evaluateCommand(*command, c.facts);
    EXPECT_EQ((RuleCase::Item{s.visible, s.enabled, s.checkable, s.checked}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(PostFrame, FrameCommandRule, testing::ValuesIn(kRuleCases),
                         testing_support::CaseName{});

// Uniqueness matters because findFrameCommand returns the first match, so a second entry with the
// same id could never be reached.
TEST(PostFrameCommands, EveryCommandIsFoundByItsIdOnce)
{
    std::set<int> ids;
    // Iterates by reference so that the address of each entry can be compared with the pointer the
    // lookup returns.
    for (const FrameCommand &c : kTable) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        EXPECT_EQ(findFrameCommand(kTable, c.id), &c);
    }
    EXPECT_EQ(findFrameCommand(kTable, 4504), nullptr); // past the four recent files
    // The window commands follow the frame's own; an id of the frame's stays the frame's.
    EXPECT_EQ(kTable.size(), frameCommands().size() + 2);
    // Open was also passed in as a window id, yet it must keep the frame's owner and not become
    // ActiveWindow.
    EXPECT_EQ(findFrameCommand(kTable, cmd::Open)->owner, CommandOwner::File);
    for (int id : {kWindowCommand, kOtherWindowCommand}) {
        EXPECT_EQ(findFrameCommand(kTable, id)->owner, CommandOwner::ActiveWindow) << id;
        EXPECT_EQ(findFrameCommand(kTable, id)->rule, FrameRule::WindowAnswer) << id;
    }
    for (int id : toolBarButtons()) {
        // Zeros are separators and have no entry in the table; every other button must name a
        // known command.
        if (id != 0) {
            EXPECT_TRUE(ids.count(id)) << id;
        }
    }
}

// Covers the three outcomes: starting a mode, ending it with its own command, and changing
// directly from one mode to the other.
TEST(PostFrameCommands, ZoomCommandsSwitchTheirModeOnAndOff)
{
    EXPECT_EQ(toggledZoomMode(Mode::Off, Mode::In), Mode::In);
    EXPECT_EQ(toggledZoomMode(Mode::In, Mode::In), Mode::Off);
    EXPECT_EQ(toggledZoomMode(Mode::In, Mode::Out), Mode::Out);
}

TEST(PostFrameCommands, RecentFileItemsAreNumberedFromOne)
{
    EXPECT_EQ(recentFileText(0, "/m/a.pmx"), "&1 /m/a.pmx");
    // An empty path still yields the number and the trailing space; such an item is hidden by the
    // RecentFile rule.
    EXPECT_EQ(recentFileText(3, ""), "&4 ");
}

// 110 from the model as read: enabled before a model is loaded, and afterwards only for a model
// with wire or beam elements in stress mode (contact surfaces and bands are reached from the
// window, which a model without wires or beams would open blank).
struct AxisLineCase
{
    const char *name;
    bool loaded;
    std::vector<std::int16_t> types; // element types
    // These counts are what modelFacts reads; the element types only make the model resemble the
    // named case.
    int wires, beams;
    ResultMode mode;
    bool enabled;
};

// The triangle, quadrilateral and joint rows have both counts at zero and are disabled even in
// stress mode. The strain rows repeat models with wires or beams, so only the mode disables them.
const AxisLineCase kAxisLineCases[] = {
    {"NothingLoaded", false, {}, 0, 0, ResultMode::Stress, true},
    {"Wires", true, {Tri6, Bolt}, 1, 0, ResultMode::Stress, true},
    {"Beams", true, {Quad8, Beam, Beam}, 0, 2, ResultMode::Stress, true},
    {"NeitherTriangles", true, {Tri6}, 0, 0, ResultMode::Stress, false},
    {"NeitherQuadrilateralBand", true, {Quad8, Quad8}, 0, 0, ResultMode::Stress, false},
    {"NeitherContactSurface", true, {Quad8, Joint}, 0, 0, ResultMode::Stress, false},
    {"WiresInStrainMode", true, {Tri6, Bolt}, 1, 0, ResultMode::Strain, false},
    {"BeamsInStrainMode", true, {Beam}, 0, 1, ResultMode::Strain, false},
};

class AxisLineCommand : public testing::TestWithParam<AxisLineCase>
{
};

// Joins modelFacts and evaluateCommand, where the rule table above sets lineMembers by hand; a
// slip in deriving that fact from the counts shows up here.
TEST_P(AxisLineCommand, EnabledForWiresOrBeamsInStressMode)
{
    const AxisLineCase &c = GetParam();
    PostModel m;
    m.loaded = c.loaded;
    for (std::int16_t t : c.types)
        m.elements.push_back(Element{{}, 1, t});
    m.wireCount = c.wires;
    m.beamCount = c.beams;
    m.mode = c.mode;
    // The window facts keep their defaults, which is enough because the enabled flag of this rule
    // depends only on the loaded state, line members and mode.
    const CommandState s =
        evaluateCommand(*findFrameCommand(kTable, cmd::FirstResultWnd + WndLCurve), modelFacts(m));
    // A command that does not apply is greyed, not hidden, so visibility is expected in every row.
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisLineCommand, testing::ValuesIn(kAxisLineCases),
                         testing_support::CaseName{});

// The window commands' items of the 表示 menu name what each window shows; the windows' titles
// (and the print page's list of windows, which uses them) keep the short names.
TEST(WindowCommandTexts, MenuItemsAndTitles)
{
    // Maps each command id to its menu text as read from the resource file. If the file cannot be
    // opened the map stays empty and every row below fails.
    std::map<int, std::string> menu;
    std::ifstream in(KX_SOURCE_DIR "/post/resources/post_menus.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            // The text lies between the first and second tab. With no second tab, end is npos and
            // the oversized length makes substr run to the end of the line.
            const std::size_t tab = line.find('\t'), end = line.find('\t', tab + 1);
            // std::stoi stops at the first character that is not a digit, so the line can be
            // passed whole to get its leading id.
            menu[std::stoi(line)] = line.substr(tab + 1, end - tab - 1);
        }
    struct Row
    {
        int window;
        const char *item, *title;
    };
    // The item texts carry a mnemonic in brackets and may be longer than the title, as for window
    // 5, so the two are listed separately.
    const Row rows[] = {
        {WndHenkei, "変形図(&D)", "変形図"},
        {WndOhryoku, "主応力(&O)", "主応力"},
        {WndConter, "ｺﾝﾀｰ(&C)", "ｺﾝﾀｰ"},
        {WndColor, "色分け(&M)", "色分け"},
        {WndDanmen, "断面上(&S)", "断面上"},
        {WndLCurve, "部材の軸力曲線(&L)", "軸線上"},
        {WndValue, "各種成分の値出力(&V)", "値出力"},
        {WndCondition, "条件(&J)", "条件"},
    };
    for (const Row &r : rows) {
        // Indexing the map with a missing id creates an empty string, so an absent menu line is
        // reported as a mismatch and the loop goes on.
        EXPECT_EQ(menu[cmd::FirstResultWnd + r.window], r.item) << r.window;
        // Titles are looked up by window number starting from DeformationTitle, so this also holds
        // their order to that of the ResultWnd values.
        EXPECT_STREQ(poststr::str(kx::textAt(poststr::DeformationTitle, r.window)), r.title)
            << r.window;
    }
}

} // namespace
} // namespace kx::post
