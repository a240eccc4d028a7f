#pragma once
// The post-processor's main frame: the MDI workspace with the eight result windows (created once,
// kept for the program's life), the menus and tool bar made from the command table, the two
// status bars, the zoom gestures, linked views and the debounced notice to the overview window.
// The commands' rules and the file and model commands are headless (post/core); the frame
// answers their dialogs and redraws the windows after them.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/mapi_mail.h"
#include "post/core/file_commands.h"
#include "post/core/frame_commands.h"
#include "post/core/model_session.h"
#include "post/core/post_doc_store.h"
#include "post/core/post_frame_logic.h"
#include "post/views/ui/post_document.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QMenu;
class QRubberBand;
class QToolBar;

namespace kx::ui {
class CPDVStatusBar;
}

namespace kx::post::ui {

class CPostWnd;
class CTotalView;

class CMDIPostFrame : public kx::ui::CKXMDIFrame,
                      public PostDocument,
                      private ModelSessionShell,
                      private FileCommandShell
{
    Q_OBJECT
public:
    // Makes the result window of a number (0-7); the frame's own makes the windows of this
    // program, tests may count or replace them.
    using WndFactory = std::function<CPostWnd *(int number, PostDocument &doc)>;
    explicit CMDIPostFrame(WndFactory factory = {});
    ~CMDIPostFrame() override;

    // --- Commands.
    QAction *action(int id) const;
    // Runs a command as the menu would (also for tests); false when it is disabled or unknown.
    bool OnCommand(int id);
    void updateCommands();

    // --- The model shown.
    // Loads `path` as a new file: every window is reset, the model loaded (the loader shows its
    // refusals), the windows redrawn. True when the model is shown.
    bool OpenModel(const std::string &path) { return m_session->open(path); }
    const std::string &currentPath() const { return m_session->path(); }
    // Reads of the step results since start (the load and every mode change).
    int resultReads() const { return m_session->resultReads(); }
    bool setResultMode(ResultMode mode) { return m_session->setMode(mode); }
    // Shows another analysed step (1 to the analysed count) in the current mode: the model and
    // results of that step are read once and every window redrawn with its own view.
    bool setShownStep(int step) { return m_session->showStep(step); }

    // --- The print page's work state of the model (command 405 writes it into a chosen file).
    CPostDocStore &docStore() { return *m_docStore; }
    bool savePrintWorkAs(const std::string &path) { return m_files->savePrintWorkAs(path); }
    // The print command (130): pushes the print page (bound by the program).
    std::function<void()> printPage;
    // The mail sender (command 529), bound when the frame is made.
    CMapiMail &mail() { return m_mail; }

    // --- The result windows.
    CPostWnd *GetResultWnd(int number) const;
    CPostWnd *GetActiveResultWnd() const override;
    // Creates or activates window `number` as its command does.
    CPostWnd *showResultWnd(int number, bool minimised = false);
    void BroadcastToResultWnds(int message) override;
    void NotifyOverview(int message) override;
    void SyncViews();
    bool linkedViews() const { return m_linked; }
    CTotalView *overview() const { return m_overview; }
    bool overviewNoticePending() const { return m_overviewTimer.isActive(); }
    // What the gesture does on a press, move and release over `w`'s client area (client points).
    void gesturePress(CPostWnd *w, QPoint client);
    void gestureMove(CPostWnd *w, QPoint client);
    void gestureRelease(CPostWnd *w, QPoint client);
    const ZoomGesture &gesture() const { return m_gesture; }
    // Milliseconds of the gesture clock (tests set it).
    std::function<qint64()> clock;

    // --- Status bars and frame services.
    void UpdateStatusBar() override;
    void setStatusPane(int pane, const QString &text) override;
    bool IsModalScreenActive() const override { return pushedCount() > 0; }
    void closeFrame() override;
    int PickTolerance() const override { return m_pickTolerance; }
    std::string modelPath() const override { return currentPath(); }
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }
    kx::ui::CPDVStatusBar *promptBar() const { return m_promptBar; }
    // The colour scheme of the colour map (0 standard, 1 grey, 2 user).
    void SetColourScheme(int scheme) override;

    // Starts another program of the suite: `program` and its arguments (tests replace it).
    std::function<bool(const QString &program, const QStringList &args)> startProgram;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // What the headless controllers ask of the windows.
    std::string chooseModel(const std::string &folder) override;
    std::string choosePrintWorkFile(const std::string &suggested) override;
    bool startSuiteProgram(const std::string &name, const std::vector<std::string> &args) override;
    void exitProgram() override;
    std::optional<int> chooseStep(const std::vector<std::string> &names, int shown) override;
    void newFileOpening() override;
    void modelRead(bool newFile) override;
    void resultModeChanged() override;
    void modelClosed() override;

    void buildCommands();
    void buildMenus();
    void buildToolBar();
    void buildStatusBars();
    void openResultWnds();
    FrameFacts commandFacts() const;
    void runCommand(int id);
    void runWindowCommand(const FrameCommand &c);
    void runViewCommand(int id);
    void setZoomMode(ZoomGesture::Mode m);
    void copyActive(bool vector);
    // Tile or cascade the result windows, each refitted to its new size.
    void arrangeResultWnds(bool tile);
    void toggleOverview();
    bool toolTipsOn() const;
    void chooseFont(bool numeric);
    void showAbout();
    void redrawResultWnds();
    void readSettings();
    void writeSettings();
    void deliverOverviewNotice();
    void refreshTitle();
    void onSubWindowActivated();
    void refreshStepBox();

    WndFactory m_factory;
    std::array<CPostWnd *, ResultWndCount> m_wnds{};
    std::map<int, QAction *> m_actions;
    bool m_linked = true;
    int m_pickTolerance = 8;
    ZoomGesture m_gesture;
    CPostWnd *m_gestureWnd = nullptr;
    QRubberBand *m_band = nullptr;
    QTimer m_overviewTimer;
    int m_pendingNotice = 0;
    int m_overviewNotices = 0;
    CTotalView *m_overview = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_windowMenu = nullptr;
    QComboBox *m_stepBox = nullptr;
    std::unique_ptr<CPostDocStore> m_docStore;
    CMapiMail m_mail;
    std::unique_ptr<ModelSession> m_session;
    std::unique_ptr<FileCommands> m_files;
    kx::ui::CPDVStatusBar *m_promptBar = nullptr;
    kx::ui::CPDVStatusBar *m_modelBar = nullptr;
    QElapsedTimer m_elapsed;
    bool m_shownOnce = false;
};

} // namespace kx::post::ui
