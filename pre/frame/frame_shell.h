#pragma once
// What the frame's command controllers ask of the window around them, one small shell per
// controller. The Qt frame implements them all with its widgets, dialogs and timers; tests
// implement them with a recording stand-in. Each call is one thing a user sees or a window does;
// what to do and when stays with the controllers. A call two controllers need is declared in
// both shells and answered once by the frame.

#include "model/change_kind.h"
#include "model/solver_input/model_part.h"
#include "model/view_transform.h"
#include "pre/core/window/prompt.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kx::pre {

// What the file commands ask: the file dialog, the model shown and saved, the frame closed.
class FileShell
{
public:
    virtual ~FileShell() = default;
    virtual void flashStatus(const std::string &text, int ms) = 0;
    // Shows a prompt and paints it at once (before a write that holds the program); returns the
    // prompt shown before.
    virtual Prompt showPromptNow(Prompt prompt) = 0;
    virtual void waitCursor(bool on) = 0;
    virtual void refreshTitle() = 0;
    virtual void refreshCommands() = 0;
    // The step windows, the overview, the title, the model status bar and the commands follow a
    // model that was replaced (new, open, undo, a save that renamed it).
    virtual void modelReplaced() = 0;
    // The step windows hear that the model was written; they keep their commands, modes and
    // picks.
    virtual void modelSaved() = 0;
    // The step windows, the overview, the model status bar and the commands follow what a save
    // changed in the model it kept shown (the later steps dropped, the model read back at its
    // step), as they follow an edit of those kinds.
    virtual void modelRewritten(model::ChangeSet changed) = 0;
    virtual void saveFrameSettings() = 0;
    // As the close box: the close may ask and be refused.
    virtual void closeFrame() = 0;
    // Closes once the running command has returned, without asking.
    virtual void closeLater() = 0;
    // The file dialog; empty when cancelled.
    virtual std::string askFileName(bool forSave) = 0;
    // The view a saved model keeps: the origin and scale of the active step window (else the
    // drawing window's) and the drawing window's grid spacing; the other fields 0.
    virtual model::ViewTransform viewToSave() const = 0;
    // Shows a model just opened in the step windows at its stored view (the model fitted when
    // that view shows none of it or has no usable scale).
    virtual void showOpenedModel(const model::SolverView &stored) = 0;
    virtual void openInNewCopy(const std::string &path) = 0;
    // A drawing file into the model (the DXF import and its dialog); an empty path asks for the
    // file first.
    virtual void importDrawing(const std::string &path) = 0;
    // Starts the post-processor on a model file; false when it could not be started.
    virtual bool startPost(const std::string &path) = 0;
};

// How an analysis run ended: whether it succeeded, and whether its results went into the model
// file (a failed run may have stored finished steps; a run whose model file was replaced
// meanwhile stored nothing).
struct AnalysisRunEnd
{
    bool succeeded = false;
    bool stored = false;
};

// What the undo commands ask: the undo timer and its settings dialog.
class UndoShell
{
public:
    virtual ~UndoShell() = default;
    virtual void waitCursor(bool on) = 0;
    virtual void refreshCommands() = 0;
    // The step windows, the overview, the title, the model status bar and the commands follow a
    // model that was replaced (new, open, undo, a save that renamed it).
    virtual void modelReplaced() = 0;
    virtual void startUndoTimer(int ms) = 0;
    virtual void stopUndoTimer() = 0;
    virtual bool undoTimerRunning() const = 0;
    virtual int undoTimerInterval() const = 0;
    // The undo settings dialog; true (with the new values) when it was accepted.
    virtual bool askUndoSettings(int &mode, int &seconds) = 0;
};

// How the window commands arrange the step windows.
enum class Arrangement { Cascade, TileRows, TileSideBySide, Icons };

// What the window commands ask: the step windows, the bars, the overview and the dialogs
// of the settings menu.
class WindowShell
{
public:
    virtual ~WindowShell() = default;
    virtual int activeStep() const = 0; // -1: no step window is active (or a screen is pushed)
    virtual void showStep(int index) = 0;
    // Shows the confirmation window with the model fitted to it.
    virtual void showConfirmation() = 0;
    // The active step window's picture to the clipboard.
    virtual void copyPicture() = 0;
    virtual bool overviewShown() const = 0;
    virtual void showOverview(bool show) = 0;
    virtual bool modelBarShown() const = 0;
    virtual void showModelBar(bool show) = 0;
    // The tool tips of the main tool bar, and of the step windows' own bars after it.
    virtual bool toolTipsShown() const = 0;
    virtual void showToolTips(bool show) = 0;
    virtual void redrawSteps() = 0;
    // The pick sensitivity dialog; the new radius when it was accepted.
    virtual std::optional<int> askPickSize(int current) = 0;
    // The temporary folder dialog; the new folder when it was accepted.
    virtual std::optional<std::string> askTempFolder(const std::string &current) = 0;
    virtual int pushedScreens() const = 0;
    virtual void popScreen() = 0;
    virtual void arrangeWindows(Arrangement how) = 0;
    virtual void openUrl(const std::string &url) = 0;
    virtual void showAbout() = 0;
};

// What the zoom commands ask: the zoom mode's cursor and keys, and the active step window's view.
class ZoomShell
{
public:
    virtual ~ZoomShell() = default;
    // Shows a prompt (none keeps the current one); returns the previous prompt.
    virtual Prompt showPrompt(Prompt prompt) = 0;
    virtual Prompt shownPrompt() const = 0;
    virtual void refreshCommands() = 0;
    virtual void zoomModeStarted(int cursorId) = 0; // clicks go to the zoom mode from now on
    virtual void zoomCursorChanged(int cursorId) = 0;
    virtual void zoomModeEnded() = 0; // clicks and the cursor are the windows' again
    virtual void keysChanged() = 0;   // the key table follows the zoom mode
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // One line of scrolling: left or up when `forward` is false, right or down when true.
    virtual void scrollActive(bool horizontal, bool forward) = 0;
    virtual void zoomActiveAtCentre(bool in) = 0;
    virtual void redrawActive() = 0;
    // Every step window takes the active one's scale and origin.
    virtual void alignViews() = 0;
    // The view range dialog; true when the active window took a new range.
    virtual bool askViewRange() = 0;
};

// What the analysis commands ask: the run with its dialogs, the mesh screens.
class AnalysisShell
{
public:
    virtual ~AnalysisShell() = default;
    virtual void flashStatus(const std::string &text, int ms) = 0;
    // Runs a command as its menu item would, once the running command has returned.
    virtual void runLater(int command) = 0;
    virtual int64_t now() const = 0; // milliseconds
    // Ctrl and Shift held as the run starts: the hidden timing of the run.
    virtual bool benchmarkKeysHeld() const = 0;
    // The start question and the solver-run dialog: nothing when the question was cancelled,
    // otherwise how the run ended. `openPostAfter` is the question's check box.
    virtual std::optional<AnalysisRunEnd> runAnalysis(const std::string &path,
                                                      bool &openPostAfter) = 0;
    // The mesh area's screens: generation, and the mesh view of the export.
    virtual void generateMesh() = 0;
    virtual void exportMesh() = 0;
};

// Every shell at once: what the frame and the tests' stand-in implement.
class FrameShell : public FileShell,
                   public UndoShell,
                   public WindowShell,
                   public ZoomShell,
                   public AnalysisShell
{
};

} // namespace kx::pre
