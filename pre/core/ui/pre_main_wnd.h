#pragma once
// The pre-processor's main frame: the six step windows and the overview over one model store,
// the main tool bar, the prompt and model status bars, the change broadcast, the file commands,
// the zoom mode across the step windows, the undo snapshots and the frame's settings.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/mapi_mail.h"
#include "pre/core/editor_state.h"
#include "pre/core/model_file/version_gate.h"
#include "pre/core/model_store.h"
#include "pre/core/window/frame_logic.h"
#include "pre/core/window/undo_snapshots.h"
#include "pre/core/window/zoom_mode.h"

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

// Command ids of the frame.
namespace cmd {
constexpr int New = 4135;
constexpr int Open = 4101;
constexpr int Save = 4105;
constexpr int SaveAs = 4106;
constexpr int Mail = 4148;
constexpr int Exit = 4102;
constexpr int Undo = 4055;
constexpr int Redo = 4056;
constexpr int UndoSettings = 4057;
constexpr int Copy = 4133;
constexpr int StepDraw = 4104;
constexpr int StepRegions = 4103;
constexpr int StepRestraints = 4113;
constexpr int StepLoads = 4107;
constexpr int StepDivisions = 4114;
constexpr int Confirm = 4127;
constexpr int ZoomIn = 4108;
constexpr int ZoomOut = 4109;
constexpr int ZoomBack = 4120;
constexpr int TrueUpZoom = 4121;
constexpr int ViewRange = 4122;
constexpr int EndZoom = 4174;
constexpr int Overview = 4115;
constexpr int Sensitivity = 4124;
constexpr int ShowKeyPoints = 4139;
constexpr int ShowMemberMarks = 4142;
constexpr int TempFolder = 4141;
constexpr int ModelStatusBar = 4134;
constexpr int StartAnalysis = 4136;
constexpr int SwitchToPost = 4137;
constexpr int Cascade = 57650;
constexpr int Tile = 57651;
constexpr int SupportSite = 57666;
constexpr int About = 57664;
constexpr int FirstRecent = 5800;
} // namespace cmd

constexpr int kStepWindowCount = 6;

// Makes the step window of one index when an editor area supplies its own class (the frame
// makes a plain model window otherwise). Set before the frame is built.
using StepWindowFactory = std::function<CSubWnd *(CPreMainWnd *, ModelStore &)>;
void setStepWindowFactory(int index, StepWindowFactory factory);

class CPreMainWnd : public kx::ui::CKXMDIFrame
{
    Q_OBJECT
public:
    explicit CPreMainWnd(ModelStore &store);
    ~CPreMainWnd() override;

    ModelStore &store() { return m_store; }
    // What the windows show and how they pick; not part of the model.
    EditorState &editor() { return m_editor; }
    const EditorState &editor() const { return m_editor; }

    // ---- step windows ----
    CSubWnd *GetStepWnd(int index) const { return m_steps.at(index); }
    void ActivateStepWnd(int index);
    // The active MDI child when it is a model window.
    CSubWnd *activeModelWindow() const;
    CTotalView *overview() const { return m_overview; }
    int GetHighlightMode() const { return m_highlight; }

    // ---- commands ----
    QAction *action(int id) const;
    // Adds a command of a step window to the frame's table (its update handler runs with the
    // frame's); the window puts the action into its own menus.
    QAction *addCommand(int id, std::function<void()> run,
                        std::function<void(QAction *)> update = {});
    // Runs a command as its menu item would (after the update rules, as a menu shows them).
    void runCommand(int id);
    void updateCommands();

    // ---- status texts ----
    int SetPrompt(int stringId);
    // A held bar button's prompt; the idle message shows the current prompt again.
    void SetMessageText(int id) override;
    void OnBarCommand(int id) override;
    int currentPrompt() const { return m_prompt; }
    void FlashStatusText(const QString &text, int ms);
    void showCoordinates(const std::string &x, const std::string &y);
    kx::ui::CPDVStatusBar *promptBar() const { return m_promptBar; }
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }
    void UpdateModelStatusBar();
    void UpdateTitle();

    // ---- change notification ----
    // The end of a command that changed the model (the store has set the flags).
    void OnModelChange(ChangeSet changes);
    void BroadcastToStepWnds(int message, int kind = 0);
    // A model window's view moved / became active (delivered later, once per burst).
    void postViewChanged();
    void postViewActivated();
    void NotifyOverview(int message);
    // Timer 2: delivers the pending overview message when its time has come.
    void deliverOverview();
    void SyncViews();
    // The workspace was resized. When the palette of the drawing window, shown or hidden as
    // another window became active, moved it, maximised linked views keep the world in place.
    void keepLinkedViewsInPlace();
    bool trueUpZoomRate() const { return m_trueUpZoomRate; }
    // The frame's clock in milliseconds; tests replace it.
    std::function<int64_t()> clock;

    // ---- model file ----
    bool OpenModel(const std::string &path, bool keepView = false);
    int AskSaveChanges(int promptId, int captionId);
    bool QueryCloseModel();
    void SaveSettings();
    // The file dialog: returns the chosen path, empty when cancelled. Tests replace it.
    std::function<std::string(bool forSave)> chooseFile;
    // Files dropped on the frame, in order.
    void dropFiles(const std::vector<std::string> &paths);

    // The mail sender, bound when the frame is made (tests replace it).
    CMapiMail &mail() { return m_mail; }
    // The post-processor that "switch to post" starts; empty: Post beside this program.
    QString postProgram;

    // ---- run command ----
    // Checks the model, has it saved, then runs the start question and the solver-run dialog.
    void startAnalysis();
    // The run has ended (the solver-finished notice): the outcome's text, then the
    // post-processor when the start question asked for it.
    void onSolvFinished(bool succeeded);
    // The command's enable rule over the current model.
    bool analysisEnabled() const;

    // ---- keys ----
    // The key table the frame carries now (the active step window's, the zoom mode's or its own).
    int acceleratorTable() const { return m_accelTable; }
    // The command a key runs through the frame's table; 0 when the table leaves the key alone.
    int shortcutCommand(const QString &keys) const;
    // Runs the key as the frame's table would (tests; no key press needed).
    bool activateShortcut(const QString &keys);

    // ---- zoom mode ----
    const ZoomMode &zoomMode() const { return m_zoom; }
    // The cursor of a zoom cursor id (kCursorZoomIn, kCursorZoomOut).
    static QCursor zoomCursor(int id);
    // Mouse events while the zoom mode is armed (the widget under the point, its position in
    // that widget, the event time).
    bool zoomMouse(QEvent::Type type, Qt::MouseButton button, QWidget *under, QPoint local,
                   int64_t timeMs);

    // ---- undo ----
    UndoSnapshots &undo() { return *m_undo; }
    void RestartUndoTimer();
    void OnUndoTimer();
    // A change arrived: a resting timer ticks again so that the snapshot follows.
    void wakeUndoTimer();
    bool undoTimerActive() const { return m_undoTimer.isActive(); }
    void OnUndo();

signals:
    void modelChangeBroadcast(int kind);

protected:
    void onScreensChanged() override { applyAccelerators(); }
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct Command
    {
        QAction *action = nullptr;
        std::function<void()> run;
        std::function<void(QAction *)> update;
    };
    void buildCommands();
    void buildMenus();
    void buildBars();
    void readSettings();
    void restorePlacement();
    void command(int id, std::function<void()> run, std::function<void(QAction *)> update = {});
    modelfile::SaveRequest saveRequest() const;
    void saveCommand();
    void saveAsCommand();
    void newCommand();
    void openCommand();
    void mailCommand();
    void afterReplace();
    void armZoom(bool in);
    void endZoomMode();
    void applyAccelerators();
    void applyZoomAction(const ZoomAction &a, QWidget *under);
    ZoomTarget zoomTargetOf(QWidget *w, QPoint local, CSubWnd **window) const;
    void showAbout();
    void showSensitivity();
    void showUndoSettings();
    void showTempFolder();
    void showViewRange();

    ModelStore &m_store;
    EditorState m_editor;
    std::array<CSubWnd *, kStepWindowCount> m_steps{}; // owned by the MDI area
    CTotalView *m_overview = nullptr;                  // owned as a child window
    std::map<int, Command> m_commands;
    QToolBar *m_toolBar = nullptr;
    kx::ui::CPDVStatusBar *m_promptBar = nullptr;
    kx::ui::CPDVStatusBar *m_modelBar = nullptr;
    int m_prompt = 57345;
    int m_highlight = 0;
    bool m_trueUpZoomRate = true;
    bool m_execPostAfterSolv = true;
    // The layout and step overrides of the model file, read at start.
    modelfile::ModelFileOverrides m_overrides;
    CMapiMail m_mail;
    bool m_benchmark = false;
    int64_t m_benchmarkStart = 0;
    bool m_enableOnGrid = false;
    QString m_appTitle;
    QTimer m_flashTimer;      // timer 1
    QTimer m_overviewTimer;   // timer 2
    QTimer m_undoTimer;       // timer 3
    QTimer m_viewChangedPost; // the one pending view-changed notice
    QTimer m_viewActivatedPost;
    Debouncer m_overviewDebounce;
    ZoomMode m_zoom;
    // The workspace's distance from the frame's left and bottom edges, and the window active then.
    QPoint m_workspaceInset;
    CSubWnd *m_insetWindow = nullptr;
    int m_accelTable = 0;
    std::vector<QShortcut *> m_shortcuts; // the table's keys that no menu command carries
    std::unique_ptr<UndoSnapshots> m_undo;
    bool m_closing = false;
};

} // namespace kx::pre::ui
