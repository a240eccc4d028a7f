/*
 * Lets tests drive the command controllers without a window. A controller's call appends a text to
 * `calls`, and where the interface wants an answer, it comes from a public field that the test
 * sets beforehand. The const queries read their field and leave no entry. State is only partly
 * simulated: the prompt, the undo timer and the clock follow the calls, while the bars, the
 * overview and the pushed screens change only when the test writes the field.
 */
#pragma once
// A stand-in for the frame around the command controllers: every call is written to `calls`
// (with its number, if any, after a blank) and the questions take their answers from the fields.

#include "library/strings/string_table.h"
#include "library/utilities/testing/print_command_state.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/frame/frame_shell.h"
#include "pre/resources/pre_string_ids.h"

#include <deque>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kx::pre {

namespace testing {

// FrameShell inherits refreshCommands from three shells, and waitCursor, modelReplaced and
// flashStatus from two each. One override here answers for all of them, so an entry in `calls`
// does not tell which shell the call came through.
class RecordingShell : public FrameShell
{
public:
    // Entries stay in call order, so a test can check the sequence as well as the content.
    std::vector<std::string> calls;

    // Answers and state.
    Prompt prompt = prestr::Ready;
    std::deque<std::string> fileNames; // the file dialog's answers; empty: cancelled
    std::deque<bool> postStarts;       // startPost's answers; none left: it starts
    bool timerActive = false;
    int timerInterval = 0;
    std::optional<std::pair<int, int>> undoSettings; // the dialog's mode and seconds
    bool benchmarkKeys = false;
    // Unset stands for a cancelled start question, which differs from a run that took place and
    // has `succeeded` false.
    std::optional<AnalysisRunEnd> runOutcome;
    bool openPostAnswer = false; // the start question's check box as it is left
    int64_t clock = 0;
    int64_t runDuration = 0; // the run advances the clock by this
    bool backAvailable = false;
    bool viewRangeTaken = false;
    int active = 0;
    bool overview = false;
    bool modelBar = true;
    bool toolTips = true;
    std::optional<int> pickSize;
    std::optional<std::string> tempFolder;
    int pushed = 0;
    model::ViewTransform view;
    std::vector<std::string> flashed;

    // The calls made since the last look, and none after.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    // The call is noted even when `shown` is none; the current prompt then stays and is also the
    // one returned.
    Prompt showPrompt(Prompt shown) override
    {
        note("showPrompt", shown.number());
        const Prompt previous = prompt;
        if (shown)
            prompt = shown;
        return previous;
    }
    Prompt shownPrompt() const override { return prompt; }
    // Unlike showPrompt, this takes over whatever it is given, a none prompt included.
    Prompt showPromptNow(Prompt shown) override
    {
        note("showPromptNow", shown.number());
        return std::exchange(prompt, shown);
    }
    void importDrawing(const std::string &path) override { note("importDrawing " + path); }
    void flashStatus(const std::string &text, int ms) override
    {
        // Only the duration goes into `calls`; the wording is kept in `flashed`, which `take` does
        // not empty.
        note("flashStatus", ms);
        flashed.push_back(text);
    }
    void waitCursor(bool on) override { note(on ? "waitCursor on" : "waitCursor off"); }
    void refreshTitle() override { note("refreshTitle"); }
    void refreshCommands() override { note("refreshCommands"); }
    void modelReplaced() override { note("modelReplaced"); }
    void modelSaved() override { note("modelSaved"); }
    void modelRewritten(model::ChangeSet changed) override
    {
        // The set of kinds is written as one decimal number, so an expected entry has to be built
        // from the same bits.
        note("modelRewritten", int(changed.bits()));
    }
    void saveFrameSettings() override { note("saveFrameSettings"); }
    void closeFrame() override { note("closeFrame"); }
    void closeLater() override { note("closeLater"); }
    void runLater(int command) override { note("runLater", command); }
    int64_t now() const override { return clock; }

    std::string askFileName(bool forSave) override
    {
        note(forSave ? "askFileName save" : "askFileName open");
        // Each queued name answers one question. With one name queued, the first call returns it
        // and the second reads as cancelled.
        if (fileNames.empty())
            return {};
        std::string f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
    model::ViewTransform viewToSave() const override { return view; }
    void showOpenedModel(const model::SolverView &) override { note("showOpenedModel"); }
    void openInNewCopy(const std::string &path) override { note("openInNewCopy " + path); }
    bool startPost(const std::string &path) override
    {
        note("startPost " + path);
        // With a single false queued, the first start fails and the next one succeeds.
        if (postStarts.empty())
            return true;
        const bool started = postStarts.front();
        postStarts.pop_front();
        return started;
    }

    void startUndoTimer(int ms) override
    {
        note("startUndoTimer", ms);
        timerActive = true;
        timerInterval = ms;
    }
    void stopUndoTimer() override
    {
        note("stopUndoTimer");
        // The interval is left alone, so undoTimerInterval still reports the last one started.
        timerActive = false;
    }
    bool undoTimerRunning() const override { return timerActive; }
    int undoTimerInterval() const override { return timerInterval; }
    bool askUndoSettings(int &mode, int &seconds) override
    {
        note("askUndoSettings", mode);
        // When declined, `mode` and `seconds` keep the caller's values. The entry shows the mode
        // offered to the dialog, not the one chosen.
        if (!undoSettings)
            return false;
        mode = undoSettings->first;
        seconds = undoSettings->second;
        return true;
    }

    bool benchmarkKeysHeld() const override { return benchmarkKeys; }
    std::optional<AnalysisRunEnd> runAnalysis(const std::string &path, bool &openPostAfter) override
    {
        note("runAnalysis " + path);
        // The clock moves inside the call, so a controller reading now() before and after sees the
        // run's length: from clock 0 with runDuration 1500 it reads 0, then 1500.
        clock += runDuration;
        // Written even when `runOutcome` is unset, so the caller's variable changes on a cancelled
        // question too.
        openPostAfter = openPostAnswer;
        return runOutcome;
    }

    void zoomModeStarted(int cursorId) override { note("zoomModeStarted", cursorId); }
    void zoomCursorChanged(int cursorId) override { note("zoomCursorChanged", cursorId); }
    void zoomModeEnded() override { note("zoomModeEnded"); }
    void keysChanged() override { note("keysChanged"); }
    bool canGoBack() const override { return backAvailable; }
    void goBack() override { note("goBack"); }
    void scrollActive(bool horizontal, bool forward) override
    {
        // One line to the left is noted as "scrollActive horizontal back".
        note(std::string("scrollActive ") + (horizontal ? "horizontal " : "vertical ") +
             (forward ? "forward" : "back"));
    }
    void zoomActiveAtCentre(bool in) override { note(in ? "zoomAtCentre in" : "zoomAtCentre out"); }
    void redrawActive() override { note("redrawActive"); }
    void alignViews() override { note("alignViews"); }
    bool askViewRange() override
    {
        note("askViewRange");
        return viewRangeTaken;
    }

    int activeStep() const override { return active; }
    void showStep(int index) override { note("showStep", index); }
    void showConfirmation() override { note("showConfirmation"); }
    void generateMesh() override { note("generateMesh"); }
    void exportMesh() override { note("exportMesh"); }
    void copyPicture() override { note("copyPicture"); }
    bool overviewShown() const override { return overview; }
    // The flag is noted as a number, "showOverview 1" or "showOverview 0". `overview` itself does
    // not follow, so a test of toggling twice must set the field in between.
    void showOverview(bool show) override { note("showOverview", show); }
    bool modelBarShown() const override { return modelBar; }
    void showModelBar(bool show) override { note("showModelBar", show); }
    bool toolTipsShown() const override { return toolTips; }
    void showToolTips(bool show) override { note("showToolTips", show); }
    void redrawSteps() override { note("redrawSteps"); }
    std::optional<int> askPickSize(int current) override
    {
        note("askPickSize", current);
        return pickSize;
    }
    std::optional<std::string> askTempFolder(const std::string &current) override
    {
        note("askTempFolder " + current);
        return tempFolder;
    }
    int pushedScreens() const override { return pushed; }
    // `pushed` is not lowered, so pushedScreens gives the same count afterwards.
    void popScreen() override { note("popScreen"); }
    void arrangeWindows(Arrangement how) override
    {
        // The entry holds the enumerator's position: TileSideBySide gives "arrangeWindows 2".
        // Reordering Arrangement would change the expected texts.
        note("arrangeWindows " + std::to_string(int(how)));
    }
    void openUrl(const std::string &url) override { note("openUrl " + url); }
    void showAbout() override { note("showAbout"); }

private:
    void note(const std::string &call) { calls.push_back(call); }
    // Takes the int and bool arguments of the calls above by conversion; a command 7 passed to
    // runLater becomes "runLater 7".
    void note(const std::string &call, int64_t value)
    {
        calls.push_back(call + " " + std::to_string(value));
    }
};

} // namespace testing
} // namespace kx::pre
