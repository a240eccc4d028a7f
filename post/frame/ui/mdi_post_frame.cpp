#include "post/frame/ui/mdi_post_frame.h"

#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/frame_placement.h"
#include "library/ui/hp_link.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "library/utilities/support_site.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_color.h"
#include "post/views/ui/post_condition.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_danmen.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_lcurve.h"
#include "post/views/ui/post_ohryoku.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/total_view.h"
#include "post/views/ui/window_lists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QRubberBand>
#include <QStyleHints>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::post::ui {

using kx::ui::resourceText;

namespace {

// Each of the eight window numbers has its class.
CPostWnd *makeResultWnd(int n, PostDocument &doc, PostFrameServices &frame)
{
    switch (n) {
    case WndHenkei:
        return new CPostHenkei(doc, frame);
    case WndOhryoku:
        return new CPostOhryoku(doc, frame);
    case WndConter:
        return new CPostConter(doc, frame);
    case WndColor:
        return new CPostColor(doc, frame);
    case WndCondition:
        return new CPostCondition(doc, frame);
    case WndDanmen:
        return new CPostDanmen(doc, frame);
    case WndValue:
        return new CPostValue(doc, frame);
    default: // WndLCurve; the caller checks the numbers
        return new CPostLCurve(doc, frame);
    }
}

bool placementStored(const BinarySetting &s)
{
    return s.profile().readWindowPlacement(s.name()).has_value();
}

} // namespace

CMDIPostFrame::CMDIPostFrame(WndFactory factory)
{
    if (!factory)
        factory = makeResultWnd;
    setObjectName("CMDIPostFrame");
    m_elapsed.start();
    startProgram = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    setWindowTitle(kx::ui::text(poststr::AppTitle));
    setWindowIcon(QIcon(":/post/icons/app.svg"));
    resize(1200, 800);
    setAcceptDrops(true);
    m_docStore = std::make_unique<CPostDocStore>(postTempFolder());
    m_session = std::make_unique<ModelSession>(m_doc.model(), *m_docStore,
                                               static_cast<ModelSessionShell &>(*this));
    m_files = std::make_unique<FileCommands>(static_cast<FileCommandShell &>(*this), *m_session,
                                             *m_docStore, m_mail);
    const PostProcessorSettings s;
    m_pickTolerance = pickToleranceOf(s.Sensitive.value());
    m_wnds = std::make_unique<ResultWndSet>(
        *mdiArea(), m_doc, static_cast<PostFrameServices &>(*this), std::move(factory), *this);
    m_gestures = std::make_unique<ZoomGestures>(
        *m_wnds,
        ZoomGestures::Hooks{[this](CPostWnd *w) { mdiArea()->setActiveSubWindow(w); },
                            [this](int id) { return action(id); }, [this] { updateCommands(); },
                            [this](const QWidget *top) { return m_views && top == overview(); }});
    m_gestures->clock = [this] { return m_elapsed.elapsed(); };
    m_views = std::make_unique<OverviewLink>(m_doc, static_cast<PostFrameServices &>(*this),
                                             *m_wnds, this, s.TrueUpZoomRate.value());
    buildCommands();
    buildMenus();
    buildToolBar();
    buildStatusBars();
    kx::ui::restoreBarState(this, s.CtrlBarState);

    connect(mdiArea(), &QMdiArea::subWindowActivated, this, &CMDIPostFrame::onSubWindowActivated);
    // At start the deformation window is open and the other seven are icons.
    for (int n = 0; n < ResultWndCount; ++n)
        showResultWnd(n, n != WndHenkei);
    showResultWnd(WndHenkei);
    if (PostMdiMaximized.value() == "TRUE")
        GetResultWnd(WndHenkei)->showMaximized();
    // The frame where the user left it, inside the screen.
    if (kx::ui::restoreFramePlacement(this, s.WindowPlacement, QSize(1200, 800)) ==
        kx::ui::RestoredAs::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    UpdateStatusBar();
    updateCommands();
}

CMDIPostFrame::~CMDIPostFrame()
{
    // The windows and the overview use the document: they go first; what they ask of the frame
    // while they go finds no windows.
    m_views->stop();
    disconnect(mdiArea(), nullptr, this, nullptr);
    m_wnds.reset();
    m_gestures.reset();
    m_views.reset();
}

void CMDIPostFrame::writeSettings()
{
    const PostProcessorSettings s;
    if (!isMinimized()) {
        kx::ui::saveFramePlacement(this, s.WindowPlacement);
        // The bar state holds the tool bar; the two status bars are kept beside it, as the
        // pre-processor keeps them.
        kx::ui::saveBarState(this, s.CtrlBarState);
        s.StatusBar.setValue(!m_promptBar->isHidden());
        s.StatusBar2.setValue(!m_modelBar->isHidden());
    }
    kx::ui::saveFramePlacement(overview(), s.TotalViewWndPlace);
    s.MDIMaximized.setValue(m_wnds->activeMaximized());
    s.TrueUpZoomRate.setValue(m_views->linked());
    s.ToolTips.setValue(toolTipsOn());
}

// ---------------------------------------------------------------- what the controllers ask

std::string CMDIPostFrame::chooseModel(const std::string &folder)
{
    // A name typed without an extension is the model file's, as in the pre-processor.
    return kx::ui::askOpenPath(this, {}, folder, kx::ui::text(poststr::ModelFileFilter) + ";;* (*)",
                               "pmxl");
}

std::string CMDIPostFrame::choosePrintWorkFile(const std::string &suggested)
{
    return kx::ui::askSavePath(this, {}, suggested, kx::ui::text(poststr::ModelFileSaveFilter),
                               "pmx");
}

bool CMDIPostFrame::startSuiteProgram(const std::string &name, const std::vector<std::string> &args)
{
    QStringList list;
    for (const std::string &a : args)
        list << kx::ui::pathText(a);
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromStdString(name));
    return startProgram(program, list);
}

void CMDIPostFrame::exitProgram()
{
    close();
}

std::optional<int> CMDIPostFrame::chooseStep(const std::vector<std::string> &names, int shown)
{
    QStringList steps;
    for (const std::string &n : names)
        steps << QString::fromStdString(n);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, kx::ui::text(poststr::AppTitle),
                              kx::ui::text(poststr::StepToShow), steps, shown - 1, false, &ok);
    if (!ok || !steps.contains(chosen))
        return std::nullopt;
    return int(steps.indexOf(chosen)) + 1;
}

void CMDIPostFrame::newFileOpening()
{
    m_wnds->resetForNewFile();
}

void CMDIPostFrame::modelRead(bool newFile)
{
    // Every load shows every element again, displaced by the step's own displacements.
    m_doc.selectAll();
    m_doc.deformationMode().stepRead(m_doc.model().largestDisplacement);
    m_doc.principalScale().reset();
    refreshTitle();
    m_wnds->modelRead(newFile);
    BroadcastToResultWnds(notice::ModeChanged);
    NotifyOverview(notice::FileOpened);
    UpdateStatusBar();
    updateCommands();
}

void CMDIPostFrame::resultModeChanged()
{
    // The crosses of the other mode's principal values are scaled by their own reference.
    m_doc.principalScale().reset();
    BroadcastToResultWnds(notice::ModeChanged);
    m_wnds->redraw();
    updateCommands();
}

void CMDIPostFrame::modelClosed()
{
    NotifyOverview(notice::ViewChanged);
    m_promptBar->setPaneText(1, {});
    refreshTitle();
    m_wnds->modelClosed();
    UpdateStatusBar();
    updateCommands();
}

// ---------------------------------------------------------------- result windows

CPostWnd *CMDIPostFrame::showResultWnd(int number, bool minimised)
{
    return m_wnds->show(number, minimised, windowIcon());
}

void CMDIPostFrame::onScreensChanged()
{
    for (WindowLists *lists : findChildren<WindowLists *>())
        lists->place();
}

void CMDIPostFrame::NotifyOverview(int message)
{
    m_views->notify(message);
    // The bar's buttons follow the view at once (going back is offered after a zoom, and not once
    // gone back), not only when a menu is opened; windows that go with the frame find none.
    if (m_wnds && !m_actions.empty())
        updateCommands();
}

void CMDIPostFrame::BroadcastToResultWnds(int message)
{
    if (!m_wnds)
        return;
    m_wnds->broadcast(message);
    NotifyOverview(message);
}

void CMDIPostFrame::onSubWindowActivated()
{
    CPostWnd *w = GetActiveResultWnd();
    if (!w)
        return;
    w->RebuildMenu();
    if (!w->isMinimized())
        NotifyOverview(notice::WndActivated);
    UpdateStatusBar();
    updateCommands();
}

void CMDIPostFrame::refreshTitle()
{
    if (m_doc.isLoaded() && !currentPath().empty())
        setWindowTitle(kx::ui::readablePathText(currentPath()) + " - " +
                       kx::ui::text(poststr::AppTitle));
    else
        setWindowTitle(kx::ui::text(poststr::AppTitle));
}

void CMDIPostFrame::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMDIPostFrame::dropEvent(QDropEvent *e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        OpenModel(kx::ui::droppedFilePath(urls.first()));
}

bool CMDIPostFrame::eventFilter(QObject *watched, QEvent *e)
{
    // The windows' last events while they go (the frame's end) pass by.
    if (!m_wnds)
        return CKXMDIFrame::eventFilter(watched, e);
    // Before the window itself hears of it: by the menu command or by its own icon, a window
    // first shown joins the linked views.
    if (e->type() == QEvent::WindowStateChange && m_views && m_views->linked() &&
        (static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized))
        m_wnds->joinCommonView(watched);
    return CKXMDIFrame::eventFilter(watched, e);
}

void CMDIPostFrame::UpdateStatusBar()
{
    if (IsModalScreenActive() || !m_modelBar)
        return;
    CPostWnd *w = GetActiveResultWnd();
    const poststr::Id active = w ? w->GetStatusTextId() : poststr::Empty;
    // Without a model (at start and after Close) the panes tell what the frame starts with.
    const auto texts =
        m_doc.isLoaded() ? statusPaneTexts(m_doc.model(), active) : noModelStatusPaneTexts(active);
    for (int i = 0; i < 8 && i < m_modelBar->paneCount(); ++i)
        m_modelBar->setPaneText(i, QString::fromStdString(texts[std::size_t(i)]));
}

void CMDIPostFrame::setStatusPane(int pane, const QString &text)
{
    m_promptBar->setPaneText(pane, text);
}

void CMDIPostFrame::closeFrame()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMDIPostFrame::showEvent(QShowEvent *e)
{
    CKXMDIFrame::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The first window takes most of the workspace, the overview floats at the frame's corner.
    if (CPostWnd *w = GetResultWnd(WndHenkei); w && !w->isMaximized() && !w->isMinimized())
        w->setGeometry(QRect(QPoint(0, 0), usableResultWndSize(mdiArea())));
    const PostProcessorSettings s;
    if (!placementStored(s.TotalViewWndPlace))
        overview()->move(mapToGlobal(QPoint(width() - overview()->width() - 24, 80)));
    else if (kx::ui::restoreFramePlacement(overview(), s.TotalViewWndPlace, overview()->size()) ==
             kx::ui::RestoredAs::Hidden)
        return; // closed when the program last ended
    overview()->show();
}

void CMDIPostFrame::closeEvent(QCloseEvent *e)
{
    // A screen pushed over the workspace is popped first; the frame stays.
    if (IsModalScreenActive()) {
        e->ignore();
        QTimer::singleShot(0, this, [this] { OnCommand(cmd::PopScreen); });
        return;
    }
    writeSettings();
    m_views->stop();
    overview()->hide();
    e->accept();
}

} // namespace kx::post::ui
