#pragma once
// The post-processor's main frame: the MDI workspace with the eight result windows (created once,
// kept for the program's life), the commands, the two status bars, opening a model (file dialog,
// command line, recent files, dropped files), the stress/strain mode, the zoom gestures, linked
// views and the debounced notice to the overview window.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/mapi_mail.h"
#include "post/core/post_doc_store.h"
#include "post/core/post_frame_logic.h"
#include "post/core/result_loader.h"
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

namespace cmd {
inline constexpr int Open = 100;
inline constexpr int Close = 101;
inline constexpr int Exit = 103;
inline constexpr int CopyVector = 104;
inline constexpr int FirstResultWnd = 105; // 105 to 112, by window number
inline constexpr int ZoomInMode = 113;
inline constexpr int ZoomOutMode = 114;
inline constexpr int Magnification = 115;
inline constexpr int LinkViews = 116;
inline constexpr int Overview = 121;
inline constexpr int About = 124;
inline constexpr int StatusBar2 = 127;
inline constexpr int ToolBar = 128;
inline constexpr int StatusBar = 129;
inline constexpr int PopScreen = 142;
inline constexpr int StartPre = 144;
inline constexpr int ZoomBack = 145;
inline constexpr int ArrowSettings = 147;
inline constexpr int SavePrintWork = 405;
inline constexpr int MeshColours = 419;
inline constexpr int ToolTips = 434;
inline constexpr int CopyBitmap = 441;
inline constexpr int NumericFont = 442;
inline constexpr int ScaleFont = 443;
inline constexpr int AbortZoom = 500;
inline constexpr int Mail = 529;
inline constexpr int StressMode = 534;
inline constexpr int StrainMode = 535;
inline constexpr int FirstRecent = 4500; // 4500 to 4503
// The step shown: the previous and next analysed step, or one chosen from the list.
inline constexpr int PreviousStep = 5390;
inline constexpr int NextStep = 5391;
inline constexpr int ChooseStep = 5392;
// Commands of the result windows: the frame passes them to the active window, whose answer to
// queryCommand shows, enables and checks their items.
inline constexpr std::array<int, 25> WindowCommands = {
    115,  147,  419,                         // every window: magnification, arrows, mesh colours
    131,  148,  2500, 402,                   // display scale, vectors, scale mode, display settings
    132,  133,  134,  135,  136,  137,  138, // components
    1700, 1701, 1302, 1303, 4520, 4524,      // level settings, legends, tags, colour scheme
    421,  422,  425,  427,  426};            // element choice of the conditions window
} // namespace cmd

class CMDIPostFrame : public kx::ui::CKXMDIFrame, public PostDocument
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

    // --- Opening a model.
    // Loads `path` as a new file: every window is reset, the model loaded (the loader shows its
    // refusals), the windows redrawn. True when the model is shown.
    bool OpenModel(const std::string &path);
    void closeModel();
    const std::string &currentPath() const { return m_path; }
    // Reads of the step results since start (the load and every mode change).
    int resultReads() const { return m_resultReads; }
    bool setResultMode(ResultMode mode);
    // Shows another analysed step (1 to the analysed count) in the current mode: the model and
    // results of that step are read once and every window redrawn with its own view.
    bool setShownStep(int step);

    // --- The print page's work state of the model (command 405 writes it into a chosen file).
    CPostDocStore &docStore() { return *m_docStore; }
    bool savePrintWorkAs(const std::string &path);
    // The mail sender (command 529), bound when the frame is made.
    CMapiMail &mail() { return m_mail; }

    // --- The result windows.
    CPostWnd *GetResultWnd(int number) const;
    CPostWnd *GetActiveResultWnd() const override;
    // Creates or activates window `number` as its command does.
    CPostWnd *showResultWnd(int number, bool minimised = false);
    void BroadcastToResultWnds(int message);
    void NotifyOverview(int message) override;
    void SyncViews();
    bool linkedViews() const { return m_linked; }
    CTotalView *overview() const { return m_overview; }
    int overviewNotices() const { return m_overviewNotices; }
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
    kx::ui::CPDVStatusBar *modelBar() const { return m_modelBar; }
    kx::ui::CPDVStatusBar *promptBar() const { return m_promptBar; }
    // The colour scheme of the colour map (0 standard, 1 grey, 2 user).
    void SetColourScheme(int scheme) override;

    // Starts the pre-processor on the current model: `program` and its arguments. The frame
    // closes only when the start succeeded.
    std::function<bool(const QString &program, const QStringList &args)> startProgram;

    // The recent files of the ini file.
    RecentFiles readRecentFiles() const;
    void writeRecentFiles(const RecentFiles &files) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void buildCommands();
    void buildMenus();
    void buildBars();
    void command(int id, std::function<void()> run, std::function<void(QAction *)> update = {});
    void setZoomMode(ZoomGesture::Mode m);
    void copyActive(bool vector);
    // Tile or cascade the result windows, each refitted to its new size.
    void arrangeResultWnds(bool tile);
    void startPreProcessor();
    void chooseFont(bool numeric);
    void readSettings();
    void writeSettings();
    void deliverOverviewNotice();
    void refreshTitle();
    void onSubWindowActivated();
    bool loadModel(bool newFile, const LoadOptions &options);
    void refreshStepBox();

    WndFactory m_factory;
    std::array<CPostWnd *, ResultWndCount> m_wnds{};
    std::map<int, QAction *> m_actions;
    std::map<int, std::function<void(QAction *)>> m_updates; // enabling and check marks
    std::string m_path;
    int m_resultReads = 0;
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
    QMenu *m_fileMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_resultMenu = nullptr; // the active window's own commands
    QComboBox *m_stepBox = nullptr;
    std::unique_ptr<CPostDocStore> m_docStore;
    CMapiMail m_mail;
    kx::ui::CPDVStatusBar *m_promptBar = nullptr;
    kx::ui::CPDVStatusBar *m_modelBar = nullptr;
    QElapsedTimer m_elapsed;
    bool m_shownOnce = false;
};

} // namespace kx::post::ui
