#pragma once
// The pre-processor's main frame: it holds the six step windows and the overview over one model
// store, shows the prompt, the model status bar and the title, and broadcasts the model's changes.
// What it does lives in the objects it owns: the headless command controllers (file, undo,
// analysis, zoom, windows) with their shell (PreFrameShell), the command table with its menus and
// bar (FrameActions), the keys (FrameKeys), the linked views (LinkedViews) and the zoom mode under
// the mouse (ZoomMouse). The step windows know it only as PreFrame, which it implements.

#include "library/utilities/mapi_mail.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/window/frame_logic.h"
#include "pre/frame/analysis_commands.h"
#include "pre/frame/file_commands.h"
#include "pre/frame/ui/frame_actions.h"
#include "pre/frame/ui/frame_keys.h"
#include "pre/frame/ui/linked_views.h"
#include "pre/frame/ui/pre_frame_shell.h"
#include "pre/frame/ui/step_window_frame.h"
#include "pre/frame/ui/zoom_mouse.h"
#include "pre/frame/undo_commands.h"
#include "pre/frame/window_commands.h"
#include "pre/frame/zoom_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <QTimer>

#include <array>
#include <functional>

class QAction;
class QToolBar;

namespace kx::ui {
class CPDVStatusBar;
}

namespace kx::pre::ui {

class CSubWnd;
class CTotalView;

class CPreMainWnd : public StepWindowFrame
{
    Q_OBJECT
public:
    // The step windows are those `areas` supply, plain model windows for the others.
    CPreMainWnd(model::ModelStore &store, const EditorAreas &areas);
    ~CPreMainWnd() override;

    model::ModelStore &store() override { return m_store; }
    EditorState &editor() override { return m_editor; }
    const EditorState &editor() const override { return m_editor; }

    // ---- step windows ----
    CSubWnd *GetStepWnd(int index) const override { return m_steps.at(index); }
    // Linked, the window first takes the view of the window active before.
    void ActivateStepWnd(int index);
    CSubWnd *activeModelWindow() const override;
    // Pushes a step window over the workspace with the bar it makes; the pop gives it back to
    // the workspace, hidden.
    void pushStepWindow(CSubWnd *window);
    CTotalView *overview() const { return m_overview; }
    int highlightMode() const override { return m_highlightMode; }
    void setHighlightMode(int mode) override;

    // ---- commands ----
    QAction *action(int id) const override;
    QAction *addCommand(int id, std::function<void()> run, StateRule state = {}) override;
    void runCommand(int id) override;
    void updateCommands() override;
    kx::ui::InstalledMenus installStepMenus(CSubWnd *window,
                                            const kx::ui::WindowMenus &menus) override;
    void placePrintCommand(QAction *print) override;

    // ---- status texts ----
    Prompt SetPrompt(Prompt prompt) override;
    // A held bar button's prompt; the idle message shows the current prompt again.
    void SetMessageText(int id) override;
    void showStatusTip(const QString &tip) override;
    void OnBarCommand(int id) override;
    Prompt currentPrompt() const { return m_prompt; }
    void FlashStatusText(const QString &text, int ms) override;
    void showCoordinates(const std::string &x, const std::string &y) override;
    kx::ui::CPDVStatusBar *promptBar() const { return m_promptBar; }
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }
    QToolBar *mainToolBar() const { return m_toolBar; }
    void UpdateModelStatusBar() override;
    void setModelPane(int pane, const QString &text) override;
    void UpdateTitle();

    // ---- change notification ----
    // The end of a command that changed the model (the store has set the flags).
    void OnModelChange(model::ChangeSet changes);
    void BroadcastToStepWnds(int message, int kind = 0);
    // The step windows' views together: the overview's notices and the linked views.
    LinkedViews &views() { return m_views; }
    void viewChanged() override { m_views.postViewChanged(); }
    void viewActivated() override { m_views.postViewActivated(); }
    void deliverOverview() { m_views.deliverOverview(); }
    bool trueUpZoomRate() const { return m_zoom.trueUp; }
    // The frame's clock in milliseconds; tests replace it.
    std::function<int64_t()> clock;

    // ---- model file ----
    bool OpenModel(const std::string &path, bool keepView = false)
    {
        return m_files.openModel(path, keepView);
    }
    int AskSaveChanges(prestr::Id promptId, prestr::Id captionId)
    {
        return m_files.askSaveChanges(promptId, captionId);
    }
    bool QueryCloseModel() { return m_files.queryClose(); }
    void SaveSettings();
    // The file dialog: returns the chosen path, empty when cancelled. Tests replace it.
    std::function<std::string(bool forSave)> chooseFile;
    // Files dropped on the frame, in order, once the screens pushed over the workspace are gone.
    void dropFiles(const std::vector<std::string> &paths);
    // The mail sender, bound when the frame is made (tests replace it).
    CMapiMail &mail() { return m_files.mailer(); }
    // The post-processor that "switch to post" starts; empty: Post beside this program.
    QString postProgram;

    // ---- keys and the zoom mode ----
    // The key table the frame carries now (the active step window's, the zoom mode's or its own).
    FrameKeys &keys() { return m_keys; }
    // Gives the frame the key table of the zoom mode, the active step window or its own.
    void applyAccelerators();
    const ZoomMode &zoomMode() const override { return m_zoom.mode(); }
    // The frame is being destroyed: the MDI area's activations are answered no more.
    bool closing() const { return m_closing; }

    // ---- undo ----
    UndoSnapshots &undo() { return m_undo.snapshots(); }
    void RestartUndoTimer() { m_undo.restart(); }
    void OnUndoTimer() { m_undo.onTimer(m_files.saveRequest()); }
    bool undoTimerActive() const { return m_shell.undoTimerRunning(); }

protected:
    void onScreensChanged() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void buildStepWindows(const EditorAreas &areas);
    // Once the workspace has its size: each step window at its default rectangle.
    void placeStepWindows();
    void buildBars();
    void connectSignals();
    void readSettings();
    void restorePlacement();

    model::ModelStore &m_store;
    EditorState m_editor;
    std::array<CSubWnd *, kStepWindowCount> m_steps{}; // owned by the MDI area
    CTotalView *m_overview = nullptr;                  // owned as a child window
    QToolBar *m_toolBar = nullptr;
    kx::ui::CPDVStatusBar *m_promptBar = nullptr;
    kx::ui::CPDVStatusBar *m_modelBar = nullptr;
    Prompt m_prompt = prestr::Ready;
    int m_highlightMode = 0;
    bool m_enableOnGrid = false;
    QString m_appTitle;
    QTimer m_flashTimer;       // the flashed status text's end
    bool m_flashFresh = false; // flashed while the current event is handled
    bool m_closing = false;
    bool m_stepsPlaced = false;
    Qt::WindowFlags m_pushedStepFlags; // a pushed step window's flags in the workspace
    int m_screenDepth = 0;             // the screens pushed when they last changed
    // The collaborators, in the order they depend on each other.
    FrameActions m_actions{*this, [this] { updateCommands(); }};
    FrameKeys m_keys{*this, m_actions};
    LinkedViews m_views{*this};
    // The zoom mode's mouse and the shell are made before the controllers that use them.
    ZoomMouse m_zoomMouse{*this, m_zoom};
    PreFrameShell m_shell{*this, m_zoomMouse};
    UndoCommands m_undo{m_store, m_editor, m_shell};
    FileCommands m_files{m_store, m_editor, m_undo, m_shell};
    AnalysisCommands m_analysis{m_store, m_files, m_shell};
    ZoomCommands m_zoom{m_shell};
    WindowCommands m_windows{m_editor, m_shell};
};

} // namespace kx::pre::ui
