#pragma once
// The pre-processor's main frame: the six step windows and the overview over one model store,
// the main tool bar, the prompt and model status bars, the change broadcast and the frame's
// settings. Its commands are the rows of the headless controllers' tables (file, undo, analysis,
// zoom, windows): the frame makes their actions, menus and bars, routes the triggers and carries
// out what the controllers ask of the window (their shells, FrameShell).

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/mapi_mail.h"
#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/window/analysis_commands.h"
#include "pre/core/window/file_commands.h"
#include "pre/core/window/frame_logic.h"
#include "pre/core/window/frame_shell.h"
#include "pre/core/window/undo_commands.h"
#include "pre/core/window/window_commands.h"
#include "pre/core/window/zoom_commands.h"
#include "pre/mesh_export/mesh_export.h"
#include "pre/resources/pre_string_ids.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QShortcut;
class QToolBar;

namespace kx::ui {
class CPDVStatusBar;
}

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;
class CTotalView;

// The frame's command ids are those of its headless command tables.
namespace cmd = pre::cmd;

constexpr int kStepWindowCount = 6;

// Makes the step window of one index when an editor area supplies its own class (the frame
// makes a plain model window otherwise). Set before the frame is built.
using StepWindowFactory = std::function<CSubWnd *(CPreMainWnd *, model::ModelStore &)>;
void setStepWindowFactory(int index, StepWindowFactory factory);

class CPreMainWnd : public kx::ui::CKXMDIFrame, private FrameShell
{
    Q_OBJECT
public:
    explicit CPreMainWnd(model::ModelStore &store);
    ~CPreMainWnd() override;

    model::ModelStore &store() { return m_store; }
    // What the windows show and how they pick; not part of the model.
    EditorState &editor() { return m_editor; }
    const EditorState &editor() const { return m_editor; }

    // ---- step windows ----
    CSubWnd *GetStepWnd(int index) const { return m_steps.at(index); }
    // Linked, the window first takes the view of the window active before.
    void ActivateStepWnd(int index);
    // The active MDI child when it is a model window.
    CSubWnd *activeModelWindow() const;
    CTotalView *overview() const { return m_overview; }

    // ---- commands ----
    QAction *action(int id) const;
    // The rule of a command's item: its state, shown on the action by the library's applier.
    using StateRule = std::function<CommandState()>;
    // Adds a command of a step window to the frame's table (its rule runs with the frame's); the
    // window puts the action into its own menus. Without a rule the item stays as made.
    QAction *addCommand(int id, std::function<void()> run, StateRule state = {});
    // Runs a command as its menu item would (after the update rules, as a menu shows them).
    void runCommand(int id);
    void updateCommands();
    // Installs a step window's menus and tool bars from its table; the frame shows them while the
    // window is the active one and rests its commands otherwise.
    kx::ui::InstalledMenus installStepMenus(CSubWnd *window, const kx::ui::WindowMenus &menus);

    // ---- status texts ----
    int SetPrompt(int stringId);
    // A held bar button's prompt; the idle message shows the current prompt again.
    void SetMessageText(int id) override;
    void showStatusTip(const QString &tip) override;
    void OnBarCommand(int id) override;
    int currentPrompt() const { return m_prompt; }
    void FlashStatusText(const QString &text, int ms);
    void showCoordinates(const std::string &x, const std::string &y);
    kx::ui::CPDVStatusBar *promptBar() const { return m_promptBar; }
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }
    QToolBar *mainToolBar() const { return m_toolBar; }
    void UpdateModelStatusBar();
    void UpdateTitle();

    // ---- change notification ----
    // The end of a command that changed the model (the store has set the flags).
    void OnModelChange(model::ChangeSet changes);
    void BroadcastToStepWnds(int message, int kind = 0);
    // A model window's view moved / became active (delivered later, once per burst).
    void postViewChanged();
    void postViewActivated();
    void NotifyOverview(int message);
    // Timer 2: delivers the pending overview message when its time has come.
    void deliverOverview();
    void SyncViews();
    // `to` takes the scale (its view before goes to its history) and the origin of `from`.
    static void giveView(CSubWnd *to, const CSubWnd &from);
    // The workspace was resized. When the palette of the drawing window, shown or hidden as
    // another window became active, moved it, maximised linked views keep the world in place.
    void keepLinkedViewsInPlace();
    bool trueUpZoomRate() const { return m_zoom.trueUp; }
    // The frame's clock in milliseconds; tests replace it.
    std::function<int64_t()> clock;

    // ---- model file ----
    bool OpenModel(const std::string &path, bool keepView = false)
    {
        return m_files.openModel(path, keepView);
    }
    int AskSaveChanges(int promptId, int captionId)
    {
        return m_files.askSaveChanges(promptId, captionId);
    }
    bool QueryCloseModel() { return m_files.queryClose(); }
    void SaveSettings();
    // The file dialog: returns the chosen path, empty when cancelled. Tests replace it.
    std::function<std::string(bool forSave)> chooseFile;
    // Files dropped on the frame, in order.
    void dropFiles(const std::vector<std::string> &paths) { m_files.dropFiles(paths); }
    // The drawing import (the program sets it, installDxfImport): the path of a drawing dropped
    // on the frame, or empty for the menu's command, which asks for the file.
    std::function<void(const std::string &path)> drawingImport;
    // The mesh export's file dialog (the program sets it): the chosen path, empty when cancelled;
    // `formats` takes the numbering the dialog's format button chose.
    std::function<std::string(QWidget *parent, MeshExportForm form, MeshExportFormats &formats)>
        chooseMeshExport;

    // The mail sender, bound when the frame is made (tests replace it).
    CMapiMail &mail() { return m_files.mailer(); }
    // The post-processor that "switch to post" starts; empty: Post beside this program.
    QString postProgram;

    // ---- mesh commands ----
    // The screens of the mesh area (generation, export view); none without the area.
    std::function<void()> meshGeneration;
    std::function<void()> meshExport;

    // ---- keys ----
    // The key table the frame carries now (the active step window's, the zoom mode's or its own).
    int acceleratorTable() const { return m_accelTable; }
    // The command a key runs through the frame's table; 0 when the table leaves the key alone.
    int shortcutCommand(const QString &keys) const;
    // Runs the key as the frame's table would (tests; no key press needed).
    bool activateShortcut(const QString &keys);

    // ---- zoom mode ----
    const ZoomMode &zoomMode() const { return m_zoom.mode(); }
    // The cursor of a zoom cursor id (kCursorZoomIn, kCursorZoomOut).
    static QCursor zoomCursor(int id);
    // Mouse events while the zoom mode is armed (the widget under the point, its position in
    // that widget, the event time).
    bool zoomMouse(QEvent::Type type, Qt::MouseButton button, QWidget *under, QPoint local,
                   int64_t timeMs);

    // ---- undo ----
    UndoSnapshots &undo() { return m_undo.snapshots(); }
    void RestartUndoTimer() { m_undo.restart(); }
    void OnUndoTimer() { m_undo.onTimer(m_files.saveRequest()); }
    bool undoTimerActive() const { return m_undoTimer.isActive(); }

signals:
    void modelChangeBroadcast(int kind);

protected:
    void onScreensChanged() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct Command
    {
        QAction *action = nullptr;
        std::function<void()> run;
        StateRule state;
        QString prompt; // null: the item keeps its status tip
    };
    void buildStepWindows();
    void connectTimers();
    void bindControllers();
    template <class Controller> void bindCommands(Controller &controller);
    void buildMenus();
    void buildBars();
    void readSettings();
    void restorePlacement();
    void command(int id, std::function<void()> run, StateRule state = {},
                 const QString &prompt = QString());
    void applyAccelerators();
    void applyZoomAction(const ZoomAction &a, QWidget *under);
    ZoomTarget zoomTargetOf(QWidget *w, QPoint local, CSubWnd **window) const;

    // ---- what the command controllers ask of the window (their shells) ----
    // Named apart from the frame's own functions, which stay non-virtual: signals of children
    // still call those while the frame's bases are destroyed, when the interface is gone.
    int showPrompt(int stringId) override { return SetPrompt(stringId); }
    int shownPrompt() const override { return m_prompt; }
    void refreshTitle() override { UpdateTitle(); }
    void refreshCommands() override { updateCommands(); }
    void saveFrameSettings() override { SaveSettings(); }
    void alignViews() override { SyncViews(); }
    void showStep(int index) override { ActivateStepWnd(index); }
    bool undoTimerRunning() const override { return m_undoTimer.isActive(); }
    void flashStatus(const std::string &text, int ms) override;
    void waitCursor(bool on) override;
    void modelReplaced() override;
    void modelSaved() override;
    void closeFrame() override;
    void closeLater() override;
    void runLater(int command) override;
    int64_t now() const override { return clock(); }
    std::string askFileName(bool forSave) override;
    model::ViewTransform viewToSave() const override;
    void showOpenedModel(const model::SolverView &stored) override;
    void openInNewCopy(const std::string &path) override;
    void importDrawing(const std::string &path) override;
    bool startPost(const std::string &path) override;
    void startUndoTimer(int ms) override { m_undoTimer.start(ms); }
    void stopUndoTimer() override { m_undoTimer.stop(); }
    int undoTimerInterval() const override { return m_undoTimer.interval(); }
    bool askUndoSettings(int &mode, int &seconds) override;
    bool benchmarkKeysHeld() const override;
    std::optional<bool> runAnalysis(const std::string &path, bool &openPostAfter) override;
    void zoomModeStarted(int cursorId) override;
    void zoomCursorChanged(int cursorId) override;
    void zoomModeEnded() override;
    void keysChanged() override { applyAccelerators(); }
    bool canGoBack() const override;
    void goBack() override;
    void scrollActive(bool horizontal, bool forward) override;
    void zoomActiveAtCentre(bool in) override;
    void redrawActive() override;
    bool askViewRange() override;
    int activeStep() const override;
    void showConfirmation() override;
    void generateMesh() override
    {
        if (meshGeneration)
            meshGeneration();
    }
    void exportMesh() override
    {
        if (meshExport)
            meshExport();
    }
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
    int pushedScreens() const override { return pushedCount(); }
    void popScreen() override { PopModalScreen(); }
    void arrangeWindows(bool cascade) override;
    void openUrl(const std::string &url) override;
    void showAbout() override;

    model::ModelStore &m_store;
    EditorState m_editor;
    std::array<CSubWnd *, kStepWindowCount> m_steps{}; // owned by the MDI area
    CTotalView *m_overview = nullptr;                  // owned as a child window
    std::map<int, Command> m_commands;
    QToolBar *m_toolBar = nullptr;
    kx::ui::CPDVStatusBar *m_promptBar = nullptr;
    kx::ui::CPDVStatusBar *m_modelBar = nullptr;
    int m_prompt = prestr::Ready;
    int m_highlight = 0;
    bool m_enableOnGrid = false;
    QString m_appTitle;
    QTimer m_flashTimer;      // timer 1
    QTimer m_overviewTimer;   // timer 2
    QTimer m_undoTimer;       // timer 3
    QTimer m_viewChangedPost; // the one pending view-changed notice
    QTimer m_viewActivatedPost;
    Debouncer m_overviewDebounce;
    // The workspace's distance from the frame's left and bottom edges, and the window active then.
    QPoint m_workspaceInset;
    CSubWnd *m_insetWindow = nullptr;
    // The step windows' views when the first screen covered them (pre_main_wnd_screens.cpp).
    struct UnderScreens
    {
        bool saved = false;
        std::string model;
        std::array<std::pair<int32_t, int32_t>, kStepWindowCount> origins{};
    } m_underScreens;
    QPoint workspaceInset() const;
    void restoreViewsUnderScreens(const UnderScreens &left);
    int m_accelTable = 0;
    std::vector<QShortcut *> m_shortcuts; // the table's keys that no menu command carries
    bool m_closing = false;
    // The command controllers, in the order they depend on each other.
    UndoCommands m_undo{m_store, m_editor, *this};
    FileCommands m_files{m_store, m_editor, m_undo, *this};
    AnalysisCommands m_analysis{m_store, m_files, *this};
    ZoomCommands m_zoom{*this};
    WindowCommands m_windows{m_editor, *this};
};

} // namespace kx::pre::ui
