// The frame's undo commands without a window: undo and redo offered by the snapshots' state and
// swapping the two newest states, the timer that waits while a command's edit is open, and the
// settings dialog whose values are kept.
#include "pre/frame/undo_commands.h"

#include "platform/testing/case_names.h"
#include "pre/frame/testing/frame_controllers.h"

#include <gtest/gtest.h>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using testing::FrameControllers;
using testing::rowOf;

struct RuleCase
{
    const char *name;
    UndoRule rule;
    UndoFacts facts;
    bool enabled;
};

const RuleCase kRules[] = {
    {"undo: offered", UndoRule::CanUndo, {true, false}, true},
    {"undo: redo offered", UndoRule::CanUndo, {false, true}, false},
    {"redo: offered", UndoRule::CanRedo, {false, true}, true},
    {"redo: undo offered", UndoRule::CanRedo, {true, false}, false},
    {"settings: always", UndoRule::None, {false, false}, true},
};

class UndoRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(UndoRules, Enable)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(evaluateUndoRule(c.rule, c.facts).enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

class UndoCommandsTest : public FrameControllers
{
protected:
    bool enabled(int id) const { return undo.state(rowOf<UndoCommands>(id)).enabled; }
    void moveKeyPoint(float x)
    {
        model::EditScope edit(store);
        edit.data().KeyPointTable[0].x = x;
        edit.changed(model::ChangeKind::Geometry);
    }
};

// The undo item reads as its menu does, also while the settings switch undo off (the default).
TEST_F(UndoCommandsTest, UndoItemReadsAsItsMenuWhetherUndoIsOnOrOff)
{
    ASSERT_GT(kx::pre::testing::loadPreStrings(), 40);
    for (int mode : {undomode::Off, undomode::FirstStepOnly, undomode::EveryStep}) {
        undo.snapshots().mode = mode;
        EXPECT_EQ(undo.state(rowOf<UndoCommands>(cmd::Undo)).text, "元に戻す(&U)") << mode;
    }
}

TEST_F(UndoCommandsTest, UndoAndRedoSwapTheTwoNewestStates)
{
    undo.snapshots().mode = undomode::EveryStep;
    ASSERT_TRUE(files.openModel(writeSquare("square.pmxl")));
    const float x0 = store.data().KeyPointTable[0].x;
    EXPECT_FALSE(enabled(cmd::Undo));
    moveKeyPoint(x0 + 5.0f);
    undo.onTimer(files.saveRequest()); // the long interval ends
    undo.onTimer(files.saveRequest()); // a change is pending: the snapshot
    ASSERT_TRUE(enabled(cmd::Undo));
    EXPECT_FALSE(enabled(cmd::Redo));
    shell.calls.clear();
    rowOf<UndoCommands>(cmd::Undo).run(undo, cmd::Undo);
    EXPECT_EQ(store.data().KeyPointTable[0].x, x0);
    EXPECT_EQ(store.doc().modified, 1);
    EXPECT_EQ(shell.calls.back(), "modelReplaced");
    EXPECT_TRUE(enabled(cmd::Redo));
    rowOf<UndoCommands>(cmd::Redo).run(undo, cmd::Redo);
    EXPECT_EQ(store.data().KeyPointTable[0].x, x0 + 5.0f);
}

// The frame's way: a change undone before the timer wrote it is brought back by redo.
TEST_F(UndoCommandsTest, RedoBringsBackAChangeTheTimerHadNotWritten)
{
    undo.snapshots().mode = undomode::EveryStep;
    ASSERT_TRUE(files.openModel(writeSquare("square.pmxl")));
    const float x0 = store.data().KeyPointTable[0].x;
    moveKeyPoint(x0 + 5.0f);
    // Only the opened model is a snapshot: nothing before it to undo to.
    EXPECT_FALSE(enabled(cmd::Undo));
    undo.onTimer(files.saveRequest()); // the long interval ends
    undo.onTimer(files.saveRequest()); // the second snapshot
    moveKeyPoint(x0 + 7.0f);           // the timer has not ticked since
    ASSERT_TRUE(enabled(cmd::Undo));
    rowOf<UndoCommands>(cmd::Undo).run(undo, cmd::Undo);
    EXPECT_EQ(store.data().KeyPointTable[0].x, x0 + 5.0f);
    ASSERT_TRUE(enabled(cmd::Redo));
    rowOf<UndoCommands>(cmd::Redo).run(undo, cmd::Redo);
    EXPECT_EQ(store.data().KeyPointTable[0].x, x0 + 7.0f);
}

// A snapshot that cannot be written (a folder stands at its name) is told, once: later changes
// that fail alike do not ask again.
TEST_F(UndoCommandsTest, ASnapshotThatCannotBeWrittenIsToldOnce)
{
    namespace fs = std::filesystem;
    undo.snapshots().mode = undomode::EveryStep;
    ASSERT_TRUE(files.openModel(writeSquare("square.pmxl")));
    undo.snapshots().deleteFiles();
    // Neither name can be cleared for the new snapshot.
    fs::create_directories(undo.snapshots().currentPath() / "x");
    fs::create_directories(undo.snapshots().previousPath() / "x");
    host.boxAnswers.push_back(id::Ok);
    for (float x : {3.0f, 4.0f}) {
        moveKeyPoint(x);
        undo.onTimer(files.saveRequest());
        undo.onTimer(files.saveRequest());
    }
    EXPECT_EQ(host.texts("box").size(), 1u);
    EXPECT_FALSE(undo.snapshots().writeFailure.empty());
    fs::remove_all(undo.snapshots().currentPath());
    fs::remove_all(undo.snapshots().previousPath());
}

TEST_F(UndoCommandsTest, TheTimerWaitsWhileACommandsEditIsOpen)
{
    undo.snapshots().mode = undomode::EveryStep;
    undo.snapshots().noteChange();
    {
        model::EditScope edit(store);
        shell.calls.clear();
        undo.onTimer(files.saveRequest());
        EXPECT_EQ(shell.take(), std::vector<std::string>{"startUndoTimer 100"});
        EXPECT_FALSE(std::filesystem::exists(undo.snapshots().currentPath()));
    }
    undo.onTimer(files.saveRequest());
    EXPECT_TRUE(std::filesystem::exists(undo.snapshots().currentPath()));
}

TEST_F(UndoCommandsTest, AcceptedSettingsAreKeptAndWakeTheTimer)
{
    undo.snapshots().mode = undomode::Off;
    undo.snapshots().time = 60;
    change();
    // A tick while undo is off writes nothing, and the timer rests.
    undo.onTimer(files.saveRequest());
    EXPECT_FALSE(shell.timerActive);
    EXPECT_FALSE(std::filesystem::exists(undo.snapshots().currentPath()));
    shell.calls.clear();
    // Cancelled: nothing changes.
    rowOf<UndoCommands>(cmd::UndoSettings).run(undo, cmd::UndoSettings);
    EXPECT_EQ(shell.take(), std::vector<std::string>{"askUndoSettings 2"});
    EXPECT_EQ(undo.snapshots().mode, undomode::Off);
    // Accepted: kept in the snapshots and the settings, and the change gets its snapshot.
    shell.undoSettings = {{undomode::EveryStep, 30}};
    undo.settings();
    EXPECT_EQ(undo.snapshots().mode, undomode::EveryStep);
    EXPECT_EQ(undo.snapshots().time, 30);
    EXPECT_EQ(PreProcessorSettings().UndoMode.value(), undomode::EveryStep);
    EXPECT_EQ(PreProcessorSettings().UndoTime.value(), 30);
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"askUndoSettings 2", "startUndoTimer 100"}));
}

} // namespace
} // namespace kx::pre
