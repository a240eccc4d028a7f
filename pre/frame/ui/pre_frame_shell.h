#pragma once
// What the frame's command controllers ask of the window around them, carried out on the
// pre-processor's frame: its step windows, bars, dialogs and timers. The frame owns one and
// hands it to its controllers; what to do and when stays with the controllers.

#include "pre/frame/frame_shell.h"

#include <QTimer>

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;
class ZoomMouse;

class PreFrameShell final : public FrameShell
{
public:
    PreFrameShell(CPreMainWnd &frame, ZoomMouse &zoomMouse);

    // ---- shared by several controllers ----
    Prompt showPrompt(Prompt prompt) override;
    Prompt shownPrompt() const override;
    void refreshTitle() override;
    void refreshCommands() override;
    void flashStatus(const std::string &text, int ms) override;
    Prompt showPromptNow(Prompt prompt) override;
    void waitCursor(bool on) override;
    void modelReplaced() override;
    int64_t now() const override;

    // ---- the file commands ----
    void modelSaved() override;
    void modelRewritten(model::ChangeSet changed) override;
    void saveFrameSettings() override;
    void closeFrame() override;
    void closeLater() override;
    std::string askFileName(bool forSave) override;
    model::ViewTransform viewToSave() const override;
    void showOpenedModel(const model::SolverView &stored) override;
    void openInNewCopy(const std::string &path) override;
    void importDrawing(const std::string &path) override;
    bool startPost(const std::string &path) override;

    // ---- the undo timer ----
    void startUndoTimer(int ms) override { m_undoTimer.start(ms); }
    void stopUndoTimer() override { m_undoTimer.stop(); }
    bool undoTimerRunning() const override { return m_undoTimer.isActive(); }
    int undoTimerInterval() const override { return m_undoTimer.interval(); }
    bool askUndoSettings(int &mode, int &seconds) override;

    // ---- the analysis ----
    void runLater(int command) override;
    bool benchmarkKeysHeld() const override;
    std::optional<AnalysisRunEnd> runAnalysis(const std::string &path,
                                              bool &openPostAfter) override;
    void generateMesh() override;
    void exportMesh() override;

    // ---- the zoom commands: the active step window's view ----
    void zoomModeStarted(int cursorId) override;
    void zoomCursorChanged(int cursorId) override;
    void zoomModeEnded() override;
    void keysChanged() override;
    bool canGoBack() const override;
    void goBack() override;
    void scrollActive(bool horizontal, bool forward) override;
    void zoomActiveAtCentre(bool in) override;
    void redrawActive() override;
    void alignViews() override;
    bool askViewRange() override;

    // ---- the window commands: step windows, bars, settings dialogs ----
    int activeStep() const override;
    void showStep(int index) override;
    void showConfirmation() override;
    void copyPicture() override;
    bool overviewShown() const override;
    void showOverview(bool show) override;
    bool modelBarShown() const override;
    void showModelBar(bool show) override;
    bool toolTipsShown() const override;
    void showToolTips(bool show) override;
    void redrawSteps() override;
    std::optional<int> askPickSize(int current) override;
    std::optional<std::string> askTempFolder(const std::string &current) override;
    int pushedScreens() const override;
    void popScreen() override;
    void arrangeWindows(Arrangement how) override;
    void openUrl(const std::string &url) override;
    void showAbout() override;

private:
    CPreMainWnd &m_frame;
    ZoomMouse &m_zoomMouse;
    QTimer m_undoTimer;
};

} // namespace kx::pre::ui
