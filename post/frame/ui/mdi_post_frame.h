#pragma once
// The post-processor's main window: it puts the commands of the command table into its menus,
// tool bar and status bars and runs each against the object that owns it. It owns the
// document (the model and what the windows share), the eight result windows, the overview and
// linked views, the zoom gestures, and the headless controllers of the file and model commands;
// it answers their dialogs and redraws the windows after them.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/mapi_mail.h"
#include "post/core/file_commands.h"
#include "post/core/frame_commands.h"
#include "post/core/model_session.h"
#include "post/core/post_doc_store.h"
#include "post/core/post_frame_logic.h"
#include "post/frame/ui/overview_link.h"
#include "post/frame/ui/result_wnd_set.h"
#include "post/frame/ui/zoom_gestures.h"
#include "post/views/ui/post_document.h"

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;

namespace kx::ui {
class CPDVStatusBar;
}

namespace kx::post::ui {

class CPostWnd;
class CTotalView;

class CMDIPostFrame : public kx::ui::CKXMDIFrame,
                      private PostFrameServices,
                      private ModelSessionShell,
                      private FileCommandShell
{
    Q_OBJECT
public:
    // Makes the result window of a number (0-7); the frame's own makes the windows of this
    // program, tests may count or replace them.
    using WndFactory = ResultWndSet::Factory;
    explicit CMDIPostFrame(WndFactory factory = {});
    ~CMDIPostFrame() override;

    // --- Commands.
    QAction *action(int id) const;
    // Runs a command as the menu would (also for tests); false when it is disabled or unknown.
    bool OnCommand(int id);
    void updateCommands();

    // --- The document and the model shown.
    PostDocument &document() { return m_doc; }
    const PostDocument &document() const { return m_doc; }
    // Loads `path` as a new file: every window is reset, the model loaded (the loader shows its
    // refusals), the windows redrawn. True when the model is shown.
    bool OpenModel(const std::string &path) { return m_session->open(path); }
    const std::string &currentPath() const { return m_session->path(); }
    // The model session: reads, mode and shown step (the commands' owner).
    ModelSession &session() { return *m_session; }

    // --- The print page's work state of the model (command 405 writes it into a chosen file).
    CPostDocStore &docStore() { return *m_docStore; }
    bool savePrintWorkAs(const std::string &path) { return m_files->savePrintWorkAs(path); }
    // The print command (130): pushes the print page (bound by the program).
    std::function<void()> printPage;
    // The mail sender (command 529), bound when the frame is made.
    CMapiMail &mail() { return m_mail; }

    // --- The result windows, the overview and the zoom gestures.
    CPostWnd *GetResultWnd(int number) const { return m_wnds->at(number); }
    CPostWnd *GetActiveResultWnd() const override { return m_wnds ? m_wnds->active() : nullptr; }
    // Creates or activates window `number` as its command does.
    CPostWnd *showResultWnd(int number, bool minimised = false);
    OverviewLink &views() { return *m_views; }
    CTotalView *overview() const { return m_views->overview(); }
    ZoomGestures &gestures() { return *m_gestures; }

    // --- Status bars and frame services.
    void setStatusPane(int pane, const QString &text) override;
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }

    // Starts another program of the suite: `program` and its arguments (tests replace it).
    std::function<bool(const QString &program, const QStringList &args)> startProgram;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    // A page pushed over the workspace hides the result windows' lists; back on the windows,
    // the active window's lists show again.
    void onScreensChanged() override;

private:
    // What the windows ask of the frame (handed to them beside the document).
    void NotifyOverview(int message) override;
    void UpdateStatusBar() override;
    bool IsModalScreenActive() const override { return pushedCount() > 0; }
    void closeFrame() override;
    void BroadcastToResultWnds(int message) override;
    int PickTolerance() const override { return m_pickTolerance; }
    std::string modelPath() const override { return currentPath(); }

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
    FrameFacts commandFacts() const;
    void runCommand(int id);
    void runWindowCommand(const FrameCommand &c);
    void runViewCommand(int id);
    bool toolTipsOn() const;
    void writeSettings();
    void refreshTitle();
    void onSubWindowActivated();
    void refreshStepBox();

    PostDocument m_doc;
    std::unique_ptr<ResultWndSet> m_wnds;
    std::unique_ptr<OverviewLink> m_views;
    std::unique_ptr<ZoomGestures> m_gestures;
    // The frame's own commands and those it passes to the active result window.
    std::vector<FrameCommand> m_commands;
    std::map<int, QAction *> m_actions;
    int m_pickTolerance = kDefaultPickTolerance;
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
