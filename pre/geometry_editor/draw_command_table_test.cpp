// The drawing command table: every command of the window is present with its id, menu place,
// prompt and palette button; the enabling and checking rules answer from the window's facts.
#include "pre/core/testing/pre_strings.h"
#include "pre/geometry_editor/draw_command_table.h"

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace kx::pre::draw {
namespace {

using kx::testing_support::operator<<;

// Fills the string table that LoadStringFrom reads, so it has to run before a test looks up a
// prompt. ASSERT_GT compiles here because the function returns void, and a failure leaves this
// function, not the test that called it.
void registerStrings()
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
}

TEST(DrawCommandTable, EveryCommandOnceWithItsPrompt)
{
    registerStrings();
    // The 37 ids are written as plain numbers, so a changed constant in cmd shows up here. Being a
    // set, the list says nothing about order. 4025 and 4029 are left out: they are second stages
    // of 4004 and 4009, not entries of the table.
    const std::set<int> expected = {4001, 4002, 4003, 4004, 4005, 4045, 4006, 4007, 4008, 4009,
                                    4010, 4011, 4012, 4019, 4013, 4014, 4020, 4016, 4017, 4037,
                                    4048, 4046, 4015, 4038, 4021, 4022, 4018, 4024, 4111, 4032,
                                    4027, 4026, 4023, 4033, 4030, 4031, 4044};
    std::set<int> seen;
    for (const DrawCommand &c : drawCommands()) {
        // A set swallows duplicates, so the comparison after the loop would still pass with an id
        // listed twice; the result of insert is what reveals it.
        EXPECT_TRUE(seen.insert(c.id).second) << c.id << " listed twice";
        // Delete key and DXF import have no prompt of their own.
        if (c.id != cmd::DeleteKey && c.id != cmd::DxfImport) {
            // The command id doubles as the string id of its prompt.
            EXPECT_FALSE(LoadStringFrom(c.id).empty()) << "no prompt for " << c.id;
        }
    }
    EXPECT_EQ(seen, expected);
    // Exact texts for two prompts, because the check in the loop would also pass if the texts were
    // attached to the wrong numbers.
    EXPECT_EQ(LoadStringFrom(cmd::Segment), "線分を描く");
    EXPECT_EQ(LoadStringFrom(cmd::CancelLastAction), "前動作解消");
    EXPECT_EQ(std::string(findDrawCommand(cmd::Box)->menuText), "ＢＯＸ(&B)");
    // An id outside the table has to give nullptr rather than some neighbouring entry.
    EXPECT_EQ(findDrawCommand(9999), nullptr);
}

// The popups the items go to are found by object name: each is the window's own or one the
// frame's menu text names, so that a renamed menu cannot lose the window's items.
TEST(DrawCommandTable, ItemsGoToPopupsTheFrameNames)
{
    // Seeded with the window's own popup, which the frame's menu text need not name.
    std::set<std::string> names = {"drawMenu"};
    std::ifstream in(KX_SOURCE_DIR "/pre/resources/pre_menus.txt");
    // The object name is the last tab-separated field of a popup line: one ending in a tab and
    // "editMenu" yields "editMenu". The prefix itself contains a tab, so rfind finds one on each
    // line that gets this far.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("popup\t"))
            names.insert(line.substr(line.rfind('\t') + 1));
    // If the file cannot be opened the loop reads nothing and the set keeps its single seed, so
    // this stops the test before the lookups below. At least five names besides drawMenu must have
    // been read.
    ASSERT_GT(names.size(), 5u);
    std::set<std::string> used;
    for (const DrawCommand &c : drawCommands())
        if (c.popup) {
            EXPECT_TRUE(names.count(c.popup)) << c.id << " goes to " << c.popup;
            used.insert(c.popup);
        }
    // Equality rather than inclusion: a popup that loses its last item fails as much as one that
    // is newly used.
    EXPECT_EQ(used, (std::set<std::string>{"drawMenu", "editMenu", "settingsMenu", "windowMenu"}));
}

TEST(DrawCommandTable, PaletteHasItsButtonsInOrder)
{
    // Copied into a vector because std::span has no equality operator.
    const std::vector<int> order(paletteButtons().begin(), paletteButtons().end());
    EXPECT_EQ(order, (std::vector<int>{4001, 4002, 4003, 4004, 4005, 4045, 4006, 4007, 4008,
                                       4009, 4010, 4011, 4012, 4013, 4019, 4014, 4016, 4017,
                                       4037, 4046, 4048, 4021, 4038, 4022, 4015, 4020, 4033}));
    // The button order and the palette flag are kept separately, so they are compared both ways:
    // each button's command must carry the flag, and each flagged command must have a button. The
    // lookup is dereferenced at once, so a button id has to be in the table.
    for (int id : order)
        EXPECT_TRUE(findDrawCommand(id)->palette) << id;
    for (const DrawCommand &c : drawCommands())
        if (c.palette) {
            EXPECT_NE(std::find(order.begin(), order.end(), c.id), order.end()) << c.id;
        }
}

TEST(DrawCommandTable, EveryCommandOfTheWindowIsListed)
{
    std::set<int> listed;
    for (const DrawCommand &c : drawCommands())
        listed.insert(c.id);
    // The same 37 commands by name. A constant that changes its number changes the table with it
    // and passes here; the list of plain numbers in the first test is what catches that.
    EXPECT_EQ(
        listed,
        (std::set<int>{cmd::EndPoint, cmd::Segment, cmd::Box, cmd::RangeSelect, cmd::ReleaseRange,
                       cmd::DeleteAll, cmd::CancelLastAction, cmd::TogglePalette, cmd::ToggleGrid,
                       cmd::GridSettings, cmd::DrawingModes, cmd::DxfImport,
                       // the range commands
                       cmd::MoveRange, cmd::CopyRange, cmd::MirrorCopy, cmd::RotateRange,
                       cmd::CollapseRange, cmd::DeleteRange, cmd::CopyToClipboard, cmd::Cut,
                       cmd::Paste, cmd::DeleteKey, cmd::AutoIntersections, cmd::CrossingBox,
                       cmd::ShowValues, cmd::CrossingArc, cmd::CrossingCircle,
                       // the curves, crossing lines, division and end-point editing
                       cmd::Arc, cmd::Circle, cmd::Ellipse, cmd::NumericInput, cmd::DivideOrWire,
                       cmd::CrossingLine, cmd::CrossingLineInRange, cmd::ModifyEndPoint,
                       cmd::Extend, cmd::MoveOntoGuideLine}));
}

// The rules on a command of each kind, as if its tool existed.
struct RuleCase
{
    const char *name;
    UpdateRule rule;
    CommandFacts facts;
    struct
    {
        // checkable separates a command that has no check mark from one that is merely unchecked:
        // CheckCurrent under another command gives true, true, false, while RangeOps with a range
        // gives true, false, false.
        bool enabled, checkable, checked;
    } expected;
};

// Packs the facts into one line per case: facts(0, true, 2, 0, 4, 4) is a set range with two
// segments and no free key point selected, in a model of four key points and four segments. The
// palette and grid flags stay false; the last test sets them.
CommandFacts facts(int current, bool range, int segs, int kps, int nKeyPoints, int nSegments,
                   bool clip = false)
{
    CommandFacts f;
    f.current = current;
    f.rangeSet = range;
    f.selectedSegments = segs;
    f.selectedFreeKeyPoints = kps;
    f.keyPoints = nKeyPoints;
    f.segments = nSegments;
    f.clipboardHasDrawing = clip;
    return f;
}

// Not an id of the table, so it cannot coincide with a command a rule names, such as cmd::Extend.
// Passing it as the current command makes the command under test current.
constexpr int kSelf = 4500; // the command under test

// Several cases differ from the enabled one in a single fact. InRange stays off with three
// segments selected but no range; SegmentsExist stays off with three key points but no segment;
// RangeOps turns off when the current command is Extend; Collapse turns off with one free key
// point. Paste is checkable only while current, unlike the other rules that check the current
// command.
const RuleCase kRules[] = {
    {"check current: current",
     UpdateRule::CheckCurrent,
     facts(kSelf, false, 0, 0, 0, 0),
     {true, true, true}},
    {"check current: other",
     UpdateRule::CheckCurrent,
     facts(4001, false, 0, 0, 0, 0),
     {true, true, false}},
    {"in range: no range", UpdateRule::InRange, facts(0, false, 3, 0, 5, 5), {false, true, false}},
    {"in range: range without segment",
     UpdateRule::InRange,
     facts(0, true, 0, 2, 5, 5),
     {false, true, false}},
    {"in range: range with segment",
     UpdateRule::InRange,
     facts(0, true, 1, 0, 5, 5),
     {true, true, false}},
    {"key points: none",
     UpdateRule::KeyPointsExist,
     facts(0, false, 0, 0, 0, 0),
     {false, true, false}},
    {"key points: some, current",
     UpdateRule::KeyPointsExist,
     facts(kSelf, false, 0, 0, 1, 0),
     {true, true, true}},
    {"extend: two selected", UpdateRule::Extend, facts(0, true, 2, 0, 4, 4), {false, true, false}},
    {"extend: one selected", UpdateRule::Extend, facts(0, true, 1, 0, 4, 4), {true, true, false}},
    {"onto guide line: key point only",
     UpdateRule::OntoGuideLine,
     facts(0, true, 0, 1, 4, 4),
     {true, true, false}},
    {"onto guide line: empty range",
     UpdateRule::OntoGuideLine,
     facts(0, true, 0, 0, 4, 4),
     {false, true, false}},
    {"segments exist: none",
     UpdateRule::SegmentsExist,
     facts(0, false, 0, 0, 3, 0),
     {false, true, false}},
    {"range ops: range set",
     UpdateRule::RangeOps,
     facts(4014, true, 1, 0, 4, 4),
     {true, false, false}},
    {"range ops: under extend",
     UpdateRule::RangeOps,
     facts(cmd::Extend, true, 1, 0, 4, 4),
     {false, false, false}},
    {"collapse: free key point selected",
     UpdateRule::Collapse,
     facts(4014, true, 1, 1, 4, 4),
     {false, false, false}},
    {"paste: clipboard empty",
     UpdateRule::Paste,
     facts(0, false, 0, 0, 0, 0),
     {false, false, false}},
    {"paste: clipboard holds drawing",
     UpdateRule::Paste,
     facts(0, false, 0, 0, 0, 0, true),
     {true, false, false}},
    {"paste: being placed",
     UpdateRule::Paste,
     facts(kSelf, false, 0, 0, 0, 0, true),
     {true, true, true}},
    {"delete all: no key points",
     UpdateRule::KeyPointsOnly,
     facts(0, false, 0, 0, 0, 0),
     {false, false, false}},
    {"auto intersections: range",
     UpdateRule::RangeSet,
     facts(0, true, 0, 0, 0, 0),
     {true, false, false}},
    {"no rule: always enabled",
     UpdateRule::None,
     facts(kSelf, false, 0, 0, 0, 0),
     {true, false, false}},
};

// Empty: it exists to carry the RuleCase parameter to TEST_P.
class CommandRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(CommandRules, EnableAndCheck)
{
    const RuleCase &c = GetParam();
    // Built by hand with only an id and a rule, so which rule the real table gives a command plays
    // no part in the result.
    const DrawCommand command{kSelf, nullptr, {}, nullptr, false, c.rule};
    const CommandState s = evaluateCommand(command, c.facts);
    EXPECT_EQ(s.enabled, c.expected.enabled);
    EXPECT_EQ(s.checkable, c.expected.checkable);
    EXPECT_EQ(s.checked, c.expected.checked);
}
// The prefix makes the suite Cases/CommandRules, which keeps it apart from the plain test of the
// same suite name below.
INSTANTIATE_TEST_SUITE_P(Cases, CommandRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

TEST(CommandRules, PaletteAndGridTogglesCheckTheirState)
{
    // Uses the real table entries, and turns on one flag at a time: if the two rules read each
    // other's flag, both halves would fail.
    CommandFacts f;
    f.paletteVisible = true;
    EXPECT_TRUE(evaluateCommand(*findDrawCommand(cmd::TogglePalette), f).checked);
    EXPECT_FALSE(evaluateCommand(*findDrawCommand(cmd::ToggleGrid), f).checked);
    f.gridOn = true;
    f.paletteVisible = false;
    EXPECT_FALSE(evaluateCommand(*findDrawCommand(cmd::TogglePalette), f).checked);
    EXPECT_TRUE(evaluateCommand(*findDrawCommand(cmd::ToggleGrid), f).checked);
}

} // namespace
} // namespace kx::pre::draw
