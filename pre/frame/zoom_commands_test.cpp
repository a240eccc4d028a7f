// The frame's zoom commands without a window: which zoom item is checked in each state of the
// mode, the first arm taking the clicks and the cursor and the end giving them back (also after a
// click that ended the mode itself), the shared scale, and the keys on the active window.
#include "pre/frame/zoom_commands.h"

#include "platform/testing/case_names.h"
#include "pre/core/window/accelerators.h"
#include "pre/frame/testing/frame_controllers.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using testing::FrameControllers;
using testing::rowOf;

// The facts are written as mode, canGoBack and trueUp, in that order; the three flags after them
// are the expected state.
struct RuleCase
{
    const char *name;
    ZoomRule rule;
    ZoomFacts facts;
    bool enabled;
    bool checkable;
    bool checked;
};

// Facts that a rule must ignore are varied too: "back: none" is disabled although the mode is
// armed and the scale is shared, and "true up: off" stays unchecked although there is a previous
// view. Each of the three zooming-in modes has its own case, since the rule lists them one by one.
const RuleCase kRules[] = {
    {"zoom in: idle", ZoomRule::ZoomingIn, {ZoomMode::Idle, false, false}, true, true, false},
    {"zoom in: armed", ZoomRule::ZoomingIn, {ZoomMode::InArmed, false, false}, true, true, true},
    {"zoom in: button held",
     ZoomRule::ZoomingIn,
     {ZoomMode::InDown, false, false},
     true,
     true,
     true},
    {"zoom in: rubber band", ZoomRule::ZoomingIn, {ZoomMode::Band, false, false}, true, true, true},
    {"zoom in: zooming out",
     ZoomRule::ZoomingIn,
     {ZoomMode::OutArmed, false, false},
     true,
     true,
     false},
    {"zoom out: armed", ZoomRule::ZoomingOut, {ZoomMode::OutArmed, false, false}, true, true, true},
    {"zoom out: zooming in",
     ZoomRule::ZoomingOut,
     {ZoomMode::InArmed, false, false},
     true,
     true,
     false},
    {"back: a previous view",
     ZoomRule::CanGoBack,
     {ZoomMode::Idle, true, false},
     true,
     false,
     false},
    {"back: none", ZoomRule::CanGoBack, {ZoomMode::InArmed, false, true}, false, false, false},
    {"true up: on", ZoomRule::TrueUp, {ZoomMode::Idle, false, true}, true, true, true},
    {"true up: off", ZoomRule::TrueUp, {ZoomMode::Idle, true, false}, true, true, false},
    {"end: no rule", ZoomRule::None, {ZoomMode::Band, false, true}, true, false, false},
};

class ZoomRules : public ::testing::TestWithParam<RuleCase>
{
};

// The expected state sets all three flags, so a rule that enables the right item but wrongly makes
// it checkable is caught.
TEST_P(ZoomRules, EnableAndCheck)
{
    const RuleCase &c = GetParam();
    CommandState expected;
    expected.enabled = c.enabled;
    expected.checkable = c.checkable;
    expected.checked = c.checked;
    EXPECT_EQ(evaluateZoomRule(c.rule, c.facts), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

using Calls = std::vector<std::string>;

// Commands run through their table rows, so the tests cover the table along with the handlers.
class ZoomCommandsTest : public FrameControllers
{
protected:
    void run(int id) { rowOf<ZoomCommands>(id).run(zoom, id); }
};

// Follows one capture from the first arm through a switch to the end, then ends once more while
// idle.
TEST_F(ZoomCommandsTest, TheFirstArmTakesTheClicksAndASwitchChangesOnlyTheCursor)
{
    // This prompt has to come back at the end. The switch to zooming out happens while 320 is
    // shown, yet end() must restore 4000 and not 320, so the mode has to keep the prompt of the
    // first arm.
    shell.prompt = Prompt::numbered(4000);
    run(cmd::ZoomIn);
    EXPECT_EQ(shell.take(), (Calls{"showPrompt 320", "zoomModeStarted 205", "keysChanged"}));
    EXPECT_TRUE(zoom.state(rowOf<ZoomCommands>(cmd::ZoomIn)).checked);
    run(cmd::ZoomOut);
    // The clicks are already taken, so the shell is told of the new cursor, 145 instead of 205,
    // and gets no second zoomModeStarted.
    EXPECT_EQ(shell.take(), (Calls{"showPrompt 321", "zoomCursorChanged 145", "keysChanged"}));
    EXPECT_FALSE(zoom.state(rowOf<ZoomCommands>(cmd::ZoomIn)).checked);
    EXPECT_TRUE(zoom.state(rowOf<ZoomCommands>(cmd::ZoomOut)).checked);
    run(cmd::EndZoom);
    EXPECT_EQ(shell.take(), (Calls{"showPrompt 4000", "zoomModeEnded", "redrawActive",
                                   "keysChanged", "refreshCommands"}));
    EXPECT_FALSE(zoom.capturing());
    // Ending an idle mode gives nothing back twice.
    run(cmd::EndZoom);
    // The only call missing from the first end is zoomModeEnded, because capturing was already
    // over; the prompt, the redraw and the updates are sent regardless.
    EXPECT_EQ(shell.take(),
              (Calls{"showPrompt 4000", "redrawActive", "keysChanged", "refreshCommands"}));
}

// Covers the gap between the mode ending itself and the frame calling end().
TEST_F(ZoomCommandsTest, AModeEndedByAClickGivesTheClicksAndTheCursorBack)
{
    run(cmd::ZoomIn);
    // A click outside the step windows: the mode ends itself and the frame is told so.
    const ZoomAction a = zoom.mode().buttonDown(ZoomTarget::None, {5, 5}, 100);
    // Asserted rather than expected: the rest of the test means nothing unless the click really
    // ended the mode.
    ASSERT_EQ(a.kind, ZoomAction::Ended);
    ASSERT_FALSE(zoom.mode().active());
    // The mode is inactive but the clicks and the cursor are still held; this difference is what
    // makes end() necessary.
    EXPECT_TRUE(zoom.capturing());
    // Drops the calls recorded by the arm, so that the next check sees only those made by end().
    shell.calls.clear();
    zoom.end();
    EXPECT_EQ(shell.take(),
              (Calls{"showPrompt " + std::to_string(textNumber(prestr::Ready)), "zoomModeEnded",
                     "redrawActive", "keysChanged", "refreshCommands"}));
    // Armed again, the mode takes the clicks afresh.
    run(cmd::ZoomOut);
    // zoomModeStarted, not zoomCursorChanged, shows that end() has reset the capturing flag.
    EXPECT_EQ(shell.take(), (Calls{"showPrompt 321", "zoomModeStarted 145", "keysChanged"}));
}

// rangeTaken is the answer the view range dialog gives; the cases that toggle the shared scale do
// not depend on it.
struct AlignCase
{
    const char *name;
    bool trueUp;
    int command;
    bool rangeTaken;
    bool aligns;
};

// The base fixture takes no parameter, so the parameter interface is added beside it;
// TestWithParam would bring in a second Test base.
class AlignViews : public ZoomCommandsTest, public ::testing::WithParamInterface<AlignCase>
{
};

TEST_P(AlignViews, OnlyWhileTheWindowsShareTheScale)
{
    const AlignCase &c = GetParam();
    // Set directly, which replaces whatever the constructor read from the settings.
    zoom.trueUp = c.trueUp;
    shell.viewRangeTaken = c.rangeTaken;
    run(c.command);
    const Calls calls = shell.take();
    // Counts just this call, since the others differ between the commands; expecting exactly 1
    // also catches aligning twice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "alignViews"), c.aligns ? 1 : 0);
}

// trueUp is the value before the command. TrueUpTurnedOn starts at false, the toggle makes it true
// and the views are aligned once; RangeTakenOwnScale accepts a range, but with trueUp false
// nothing is aligned.
INSTANTIATE_TEST_SUITE_P(
    Commands, AlignViews,
    ::testing::Values(AlignCase{"TrueUpTurnedOn", false, cmd::TrueUpZoom, false, true},
                      AlignCase{"TrueUpTurnedOff", true, cmd::TrueUpZoom, false, false},
                      AlignCase{"RangeTakenSharedScale", true, cmd::ViewRange, true, true},
                      AlignCase{"RangeTakenOwnScale", false, cmd::ViewRange, true, false},
                      AlignCase{"RangeCancelled", true, cmd::ViewRange, false, false}),
    kx::testing_support::CaseName{});

TEST_F(ZoomCommandsTest, KeysScrollAndZoomTheActiveWindowAndBackNeedsAPreviousView)
{
    // ZoomBack closes the list while no previous view is available, so it must leave no call
    // behind.
    for (int id : {accelcmd::LineLeft, accelcmd::LineRight, accelcmd::LineUp, accelcmd::LineDown,
                   accelcmd::ZoomOutCentre, accelcmd::ZoomInCentre, cmd::ZoomBack})
        run(id);
    // With a previous view available the same command goes through, which is why goBack appears
    // once in the calls although ZoomBack ran twice.
    shell.backAvailable = true;
    run(cmd::ZoomBack);
    EXPECT_EQ(shell.take(),
              (Calls{"scrollActive horizontal back", "scrollActive horizontal forward",
                     "scrollActive vertical back", "scrollActive vertical forward",
                     "zoomAtCentre out", "zoomAtCentre in", "goBack"}));
}

} // namespace
} // namespace kx::pre
