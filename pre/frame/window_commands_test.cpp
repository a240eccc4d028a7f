// The frame's window commands without a window: the step items checked for the active step
// window, the toggles checked by what is shown, the back button enabled by a pushed screen, and
// the handlers that flip the shown state or keep a dialog's answer.
#include "pre/frame/window_commands.h"

#include "platform/testing/case_names.h"
#include "pre/frame/testing/frame_controllers.h"

#include <gtest/gtest.h>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using testing::FrameControllers;
using testing::rowOf;

// Builds a snapshot in which the five shown flags share one value, so that a case only names the
// active step, shown or not, and the number of pushed screens.
WindowFacts facts(int activeStep, bool shown, int pushed = 0)
{
    WindowFacts f;
    f.activeStep = activeStep;
    f.overview = f.keyPoints = f.memberMarks = f.modelBar = f.toolTips = shown;
    f.pushedScreens = pushed;
    return f;
}

// The rule, the id and the facts are the input of evaluateWindowRule(); the three flags after them
// are the state expected back.
struct RuleCase
{
    const char *name;
    WindowRule rule;
    int id;
    WindowFacts facts;
    bool enabled;
    bool checkable;
    bool checked;
};

// Some cases guard the edges of the step rule: facts(5, false) is one past the last step index, 4,
// so the divisions item stays unchecked, and facts(-1, false) has no active step at all. The last
// case turns every flag on and pushes two screens to show that a command without a rule ignores
// them.
const RuleCase kRules[] = {
    {"drawing step: active", WindowRule::StepActive, cmd::StepDraw, facts(0, false), true, true,
     true},
    {"loads step: active", WindowRule::StepActive, cmd::StepLoads, facts(3, false), true, true,
     true},
    {"regions step: another active", WindowRule::StepActive, cmd::StepRegions, facts(0, false),
     true, true, false},
    {"divisions step: confirmation active", WindowRule::StepActive, cmd::StepDivisions,
     facts(5, false), true, true, false},
    {"drawing step: none active", WindowRule::StepActive, cmd::StepDraw, facts(-1, false), true,
     true, false},
    {"overview: shown", WindowRule::OverviewShown, cmd::Overview, facts(0, true), true, true, true},
    {"overview: hidden", WindowRule::OverviewShown, cmd::Overview, facts(0, false), true, true,
     false},
    {"key points: drawn", WindowRule::KeyPointsShown, cmd::ShowKeyPoints, facts(0, true), true,
     true, true},
    {"member marks: not drawn", WindowRule::MemberMarksShown, cmd::ShowMemberMarks, facts(0, false),
     true, true, false},
    {"model bar: shown", WindowRule::ModelBarShown, cmd::ModelStatusBar, facts(0, true), true, true,
     true},
    {"tool tips: shown", WindowRule::ToolTipsShown, cmd::ToolBarGuide, facts(0, true), true, true,
     true},
    {"tool tips: off", WindowRule::ToolTipsShown, cmd::ToolBarGuide, facts(0, false), true, true,
     false},
    {"back button: screen pushed", WindowRule::ScreenPushed, cmd::PopScreen, facts(-1, false, 1),
     true, false, false},
    {"back button: no screen", WindowRule::ScreenPushed, cmd::PopScreen, facts(0, true), false,
     false, false},
    {"about: no rule", WindowRule::None, cmd::About, facts(-1, true, 2), true, false, false},
};

class WindowRules : public ::testing::TestWithParam<RuleCase>
{
};

// Compares the whole CommandState, so a rule that changes a member it should leave alone fails as
// well.
TEST_P(WindowRules, EnableAndCheck)
{
    const RuleCase &c = GetParam();
    CommandState expected;
    expected.enabled = c.enabled;
    expected.checkable = c.checkable;
    expected.checked = c.checked;
    EXPECT_EQ(evaluateWindowRule(c.rule, c.id, c.facts), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

using Calls = std::vector<std::string>;

// Runs commands through their table rows instead of calling the methods, so a row with the wrong
// handler or rule fails too. The checked state is read through state(), which takes new facts on
// each call.
class WindowCommandsTest : public FrameControllers
{
protected:
    void run(int id) { rowOf<WindowCommands>(id).run(windows, id); }
    bool checked(int id) const { return windows.state(rowOf<WindowCommands>(id)).checked; }
};

TEST_F(WindowCommandsTest, StepItemsActivateTheirWindowAndFollowTheActiveOne)
{
    const int steps[] = {cmd::StepDraw, cmd::StepRegions, cmd::StepRestraints, cmd::StepLoads,
                         cmd::StepDivisions};
    // The loop index is also the expected step index, so the order of the ids above has to match
    // the order of the step windows.
    for (int i = 0; i < 5; ++i) {
        run(steps[i]);
        EXPECT_EQ(shell.take(), Calls{"showStep " + std::to_string(i)});
        // The test moves the active step itself: the check marks follow what the shell reports as
        // active, not the command that ran last.
        shell.active = i;
        // Looks at all five items for each active step, so exactly one may be checked: with step 2
        // active, only the restraints item is.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(checked(steps[j]), i == j) << i << " active, item " << j;
    }
    // The confirmation window has a command of its own but is not one of the step windows.
    EXPECT_EQ(stepOfCommand(cmd::Confirm), -1);
}

// The starting values are mixed on purpose of covering both directions: the overview goes from
// shown to 0, the model bar from hidden to 1.
TEST_F(WindowCommandsTest, TogglesFlipWhatIsShown)
{
    editor.showKeyPoints = true;
    editor.showSupportMarks = false;
    shell.overview = true;
    shell.modelBar = false;
    shell.toolTips = true;
    for (int id : {cmd::ShowKeyPoints, cmd::ShowMemberMarks, cmd::Overview, cmd::ModelStatusBar,
                   cmd::ToolBarGuide})
        run(id);
    // The calls come in the order of the ids above. The first two toggles live in the editor
    // state, so the shell only sees a redraw; the other three are passed to the shell with the new
    // value.
    EXPECT_EQ(shell.take(), (Calls{"redrawSteps", "redrawSteps", "showOverview 0", "showModelBar 1",
                                   "showToolTips 0"}));
    // The handlers have flipped the editor's own fields, so these two check marks can be read back
    // right away.
    EXPECT_FALSE(checked(cmd::ShowKeyPoints));
    EXPECT_TRUE(checked(cmd::ShowMemberMarks));
}

TEST_F(WindowCommandsTest, DialogAnswersAreKeptOnlyWhenAccepted)
{
    editor.pickSize = 3;
    // Each settings object here is a temporary. The handler makes its own, so the value has to be
    // kept outside the single object for the dialog to be offered it.
    PreProcessorSettings().TmpDir.setValue("/tmp/old");
    run(cmd::Sensitivity);
    run(cmd::TempFolder);
    // No answer has been set for either dialog yet: both are asked with the current values, and
    // the missing redraw shows that nothing was changed.
    EXPECT_EQ(shell.take(), (Calls{"askPickSize 3", "askTempFolder /tmp/old"}));
    EXPECT_EQ(editor.pickSize, 3);
    EXPECT_EQ(PreProcessorSettings().TmpDir.value(), "/tmp/old");
    shell.pickSize = 5;
    shell.tempFolder = "/tmp/new";
    run(cmd::Sensitivity);
    run(cmd::TempFolder);
    // The dialogs still start from 3 and the old folder, because the unanswered round kept them.
    // Only the pick size leads to a redraw, which is why it stands between the two questions.
    EXPECT_EQ(shell.take(), (Calls{"askPickSize 3", "redrawSteps", "askTempFolder /tmp/old"}));
    EXPECT_EQ(editor.pickSize, 5);
    EXPECT_EQ(PreProcessorSettings().TmpDir.value(), "/tmp/new");
}

TEST_F(WindowCommandsTest, TheSupportSiteOpensOnlyWhenConfigured)
{
    {
        // The inner block ends this scope before the next one sets the same variable.
        testing_support::EnvScope site("KX_SUPPORT_SITE", "");
        run(cmd::SupportSite);
        EXPECT_TRUE(shell.take().empty());
    }
    testing_support::EnvScope site("KX_SUPPORT_SITE", "https://support.example/pre");
    // F1, the framework's "using help" and Shift+F1 all lead to the site: there is no help file.
    for (int id : {cmd::SupportSite, cmd::UsingHelp, cmd::ContextHelp}) {
        run(id);
        // The calls are taken after each command, so every one of the three has to open the site
        // by itself.
        EXPECT_EQ(shell.take(), Calls{"openUrl https://support.example/pre"}) << id;
    }
}

} // namespace
} // namespace kx::pre
