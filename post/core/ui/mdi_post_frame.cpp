#include "post/core/ui/mdi_post_frame.h"

#include "library/strings/string_table.h"
#include "library/ui/frame_placement.h"
#include "library/ui/hp_link.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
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

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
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
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::post::ui {

using kx::ui::resourceText;
using kx::ui::S;

// The suite's version, as the pre-processor's about box shows it.
#ifndef KX_VERSION
#define KX_VERSION "1.0.0"
#endif

namespace {

// "Version %s" in the about box.
constexpr int kVersionText = 749;
// A burst of view changes reaches the overview this long after its last change.
constexpr int kOverviewDelayMs = 500;
// The status tip of the recent-file items.
constexpr int kRecentFileTip = 4500;

// Each of the eight window numbers has its class.
CPostWnd *makeResultWnd(int n, PostDocument &doc)
{
    switch (n) {
    case WndHenkei:
        return new CPostHenkei(doc);
    case WndOhryoku:
        return new CPostOhryoku(doc);
    case WndConter:
        return new CPostConter(doc);
    case WndColor:
        return new CPostColor(doc);
    case WndCondition:
        return new CPostCondition(doc);
    case WndDanmen:
        return new CPostDanmen(doc);
    case WndValue:
        return new CPostValue(doc);
    default: // WndLCurve; the caller checks the numbers
        return new CPostLCurve(doc);
    }
}

// A window's placement kept in a setting of the post-processor's key.
bool restorePlacement(QWidget *w, const BinarySetting &s, QSize fallback)
{
    return kx::ui::restoreFramePlacement(w, s.profile(), s.name(), fallback);
}

void savePlacement(const QWidget *w, const BinarySetting &s)
{
    kx::ui::saveFramePlacement(w, s.profile(), s.name());
}

bool placementStored(const BinarySetting &s)
{
    return s.profile().readWindowPlacement(s.name()).has_value();
}

void applyState(QAction *a, const CommandState &s)
{
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    a->setCheckable(s.checkable);
    a->setChecked(s.checked);
}

} // namespace

CMDIPostFrame::CMDIPostFrame(WndFactory factory) : m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = makeResultWnd;
    setObjectName("CMDIPostFrame");
    m_elapsed.start();
    clock = [this] { return m_elapsed.elapsed(); };
    startProgram = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    setWindowTitle(S(poststr::AppTitle));
    setWindowIcon(QIcon(":/post/icons/app.svg"));
    resize(1200, 800);
    setAcceptDrops(true);
    m_docStore = std::make_unique<CPostDocStore>(postTempFolder());
    m_session = std::make_unique<ModelSession>(model(), *m_docStore,
                                               static_cast<ModelSessionShell &>(*this));
    m_files = std::make_unique<FileCommands>(static_cast<FileCommandShell &>(*this), *m_session,
                                             *m_docStore, m_mail);
    readSettings();
    buildCommands();
    buildMenus();
    buildToolBar();
    buildStatusBars();

    m_overviewTimer.setSingleShot(true);
    m_overviewTimer.setInterval(kOverviewDelayMs);
    connect(&m_overviewTimer, &QTimer::timeout, this, &CMDIPostFrame::deliverOverviewNotice);
    m_overview = new CTotalView(*this, this);
    openResultWnds();
    // The frame where the user left it, inside the screen.
    if (restorePlacement(this, PostProcessorSettings().WindowPlacement, QSize(1200, 800)))
        setWindowState(windowState() | Qt::WindowMaximized);
    UpdateStatusBar();
    updateCommands();
}

CMDIPostFrame::~CMDIPostFrame()
{
    // The windows use this document: they go first, without telling the frame.
    m_overviewTimer.stop();
    disconnect(mdiArea(), nullptr, this, nullptr);
    for (CPostWnd *&w : m_wnds) {
        delete w;
        w = nullptr;
    }
    delete m_overview;
    m_overview = nullptr;
}

void CMDIPostFrame::openResultWnds()
{
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, &CMDIPostFrame::onSubWindowActivated);
    // At start the deformation window is open and the other seven are icons.
    for (int n = 0; n < ResultWndCount; ++n)
        showResultWnd(n, n != WndHenkei);
    showResultWnd(WndHenkei);
    if (PostMdiMaximized.value() == "TRUE")
        m_wnds[WndHenkei]->showMaximized();
}

// ---------------------------------------------------------------- commands

QAction *CMDIPostFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMDIPostFrame::buildCommands()
{
    for (const FrameCommand &c : frameCommands()) {
        auto *a = new QAction(this);
        a->setObjectName(QString("cmd%1").arg(c.id));
        a->setData(c.id);
        connect(a, &QAction::triggered, this, [this, id = c.id] { runCommand(id); });
        m_actions[c.id] = a;
        addAction(a);
    }
}

bool CMDIPostFrame::OnCommand(int id)
{
    updateCommands();
    QAction *a = action(id);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    updateCommands();
    return true;
}

FrameFacts CMDIPostFrame::commandFacts() const
{
    FrameFacts f = modelFacts(model());
    CPostWnd *active = GetActiveResultWnd();
    if (active) {
        const auto it = std::find(m_wnds.begin(), m_wnds.end(), active);
        f.activeWindow = it == m_wnds.end() ? kOtherWindow : int(it - m_wnds.begin());
        f.canZoomBack = active->CanZoomBack();
        f.windowAnswer = [active](int id) {
            const CommandUi ui = active->queryCommand(id);
            return CommandState{ui.handled, ui.enabled, ui.checkable, ui.checked};
        };
    }
    f.zoomMode = m_gesture.mode();
    f.shownPart(FramePart::LinkedViews) = m_linked;
    f.shownPart(FramePart::Overview) = m_overview && m_overview->isVisible();
    f.shownPart(FramePart::ModelBar) = m_modelBar->isVisible();
    f.shownPart(FramePart::ToolBar) = m_toolBar->isVisible();
    f.shownPart(FramePart::PromptBar) = m_promptBar->isVisible();
    f.shownPart(FramePart::ToolTips) = toolTipsOn();
    f.recentFiles = readRecentFiles();
    return f;
}

void CMDIPostFrame::updateCommands()
{
    const FrameFacts f = commandFacts();
    for (const FrameCommand &c : frameCommands())
        applyState(m_actions.at(c.id), evaluateCommand(c, f));
    // The File menu holds the recent files there are: an empty slot is no item at all (a
    // hidden one would still be listed to screen readers as "2 ").
    QAction *exit = action(cmd::Exit);
    for (int slot = 0; slot < int(f.recentFiles.size()); ++slot) {
        QAction *a = action(cmd::FirstRecent + slot);
        a->setText(QString::fromStdString(recentFileText(slot, f.recentFiles[std::size_t(slot)])));
        a->setStatusTip(S(kRecentFileTip));
        if (m_fileMenu) {
            m_fileMenu->removeAction(a);
            if (a->isVisible())
                m_fileMenu->insertAction(exit, a);
        }
    }
    // The component and mode texts follow the active window.
    if (CPostWnd *w = GetActiveResultWnd())
        for (const auto &[id, text] : w->menuTexts())
            if (QAction *a = action(id))
                a->setText(text);
    if (m_resultMenu) {
        bool any = false;
        for (QAction *a : m_resultMenu->actions())
            any = any || (!a->isSeparator() && a->isVisible());
        m_resultMenu->menuAction()->setVisible(any);
    }
    refreshStepBox();
}

void CMDIPostFrame::refreshStepBox()
{
    if (!m_stepBox)
        return;
    const int count = isLoaded() ? std::max(model().analysedSteps, 1) : 0;
    const QSignalBlocker block(m_stepBox);
    if (m_stepBox->count() != count) {
        m_stepBox->clear();
        for (int s = 1; s <= count; ++s)
            m_stepBox->addItem(QString::fromStdString(stepName(s)), s);
    }
    m_stepBox->setCurrentIndex(isLoaded() ? model().shownStep - 1 : -1);
    m_stepBox->setEnabled(count > 1);
}

void CMDIPostFrame::runCommand(int id)
{
    const FrameCommand *c = findFrameCommand(id);
    if (!c)
        return;
    if (id == cmd::PrintPage) {
        if (printPage)
            printPage();
        return;
    }
    switch (c->owner) {
    case CommandOwner::File:
        m_files->run(id);
        break;
    case CommandOwner::Results:
        m_session->run(id);
        break;
    case CommandOwner::Windows:
        runWindowCommand(*c);
        break;
    case CommandOwner::View:
        runViewCommand(id);
        break;
    case CommandOwner::ActiveWindow:
        if (CPostWnd *w = GetActiveResultWnd())
            w->OnCommand(id);
        break;
    }
}

void CMDIPostFrame::runWindowCommand(const FrameCommand &c)
{
    if (c.rule == CommandRule::ResultWindow || c.rule == CommandRule::LineForces) {
        showResultWnd(c.arg);
        return;
    }
    switch (c.id) {
    case cmd::Overview:
        toggleOverview();
        break;
    case cmd::StatusBar2:
        m_modelBar->setVisible(!m_modelBar->isVisible());
        break;
    case cmd::ToolBar:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        break;
    case cmd::StatusBar:
        m_promptBar->setVisible(!m_promptBar->isVisible());
        break;
    case cmd::ToolTips:
        m_toolBar->setProperty("kxTips", !toolTipsOn());
        break;
    case cmd::PopScreen:
        PopModalScreen();
        break;
    case cmd::NumericFont:
    case cmd::ScaleFont:
        chooseFont(c.id == cmd::NumericFont);
        break;
    case cmd::About:
        showAbout();
        break;
    default:
        break;
    }
}

void CMDIPostFrame::runViewCommand(int id)
{
    switch (id) {
    case cmd::CopyVector:
    case cmd::CopyBitmap:
        copyActive(id == cmd::CopyVector);
        break;
    case cmd::ZoomInMode:
        setZoomMode(toggledZoomMode(m_gesture.mode(), ZoomGesture::Mode::In));
        break;
    case cmd::ZoomOutMode:
        setZoomMode(toggledZoomMode(m_gesture.mode(), ZoomGesture::Mode::Out));
        break;
    case cmd::AbortZoom:
        setZoomMode(ZoomGesture::Mode::Off);
        break;
    case cmd::LinkViews:
        m_linked = !m_linked;
        if (m_linked)
            SyncViews();
        break;
    case cmd::ZoomBack:
        if (CPostWnd *w = GetActiveResultWnd())
            w->ZoomBack();
        break;
    default:
        break;
    }
}

void CMDIPostFrame::buildMenus()
{
    kx::ui::ResourceMenuBuilder b;
    b.actionFor = [this](int id) { return action(id); };
    b.popupMade = [this](QMenu *menu, const kx::ui::ResourceMenu &m) {
        if (!m_fileMenu)
            m_fileMenu = menu;
        if (m.title.startsWith(QString::fromUtf8("ウィンドウ")))
            m_windowMenu = menu;
        if (m.title.startsWith(QString::fromUtf8("図(")))
            m_resultMenu = menu;
    };
    b.build(menuBar(), resourceText(":/post/post_menus.txt"));
    if (m_windowMenu) {
        m_windowMenu
            ->addAction(QString::fromUtf8("重ねて表示(&C)"), this,
                        [this] { arrangeResultWnds(false); })
            ->setObjectName("cascade");
        m_windowMenu
            ->addAction(QString::fromUtf8("並べて表示(&T)"), this,
                        [this] { arrangeResultWnds(true); })
            ->setObjectName("tile");
    }
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        connect(m, &QMenu::aboutToShow, this, &CMDIPostFrame::updateCommands);
}

void CMDIPostFrame::buildToolBar()
{
    m_toolBar = addToolBar(QString::fromUtf8(poststr::str(poststr::ToolBarTitle)));
    m_toolBar->setObjectName("mainToolBar");
    for (int id : toolBarButtons()) {
        if (id == 0)
            m_toolBar->addSeparator();
        else if (QAction *a = action(id))
            m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    m_stepBox = new QComboBox(m_toolBar);
    m_stepBox->setObjectName("stepBox");
    m_stepBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_stepBox->setMinimumContentsLength(8);
    connect(m_stepBox, &QComboBox::activated, this, [this](int index) { setShownStep(index + 1); });
    m_toolBar->addWidget(m_stepBox);
}

void CMDIPostFrame::buildStatusBars()
{
    const PostProcessorSettings s;
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    setStatusBar(m_promptBar);
    const auto widths = statusPaneWidthsOf(s.StatusBarWidth.value());
    m_modelBar = new kx::ui::CPDVStatusBar(std::vector<int>(widths.begin(), widths.end()), this);
    m_modelBar->setObjectName("modelStatusBar");
    QWidget *workspace = takeCentralWidget();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(workspace, 1);
    column->addWidget(m_modelBar);
    setCentralWidget(body);
    m_promptBar->setVisible(s.StatusBar.value());
    m_modelBar->setVisible(s.StatusBar2.value());
}

void CMDIPostFrame::readSettings()
{
    const PostProcessorSettings s;
    m_linked = s.TrueUpZoomRate.value();
    m_pickTolerance = pickToleranceOf(s.Sensitive.value());
}

void CMDIPostFrame::writeSettings()
{
    const PostProcessorSettings s;
    if (!isMinimized())
        savePlacement(this, s.WindowPlacement);
    if (m_overview)
        savePlacement(m_overview, s.TotalViewWndPlace);
    s.MDIMaximized.setValue(GetActiveResultWnd() && GetActiveResultWnd()->isMaximized());
    s.TrueUpZoomRate.setValue(m_linked);
    s.ToolTips.setValue(toolTipsOn());
}

// ---------------------------------------------------------------- what the controllers ask

std::string CMDIPostFrame::chooseModel(const std::string &folder)
{
    return QFileDialog::getOpenFileName(this, {}, QString::fromStdString(folder),
                                        S(poststr::ModelFileFilter) + ";;* (*)")
        .toStdString();
}

namespace {

// The file list's columns (name, size, type, date) all readable: the name takes the room the
// others leave, and the dialog is wide enough for a date beside a name.
void showWholeColumns(QFileDialog &dlg)
{
    constexpr int kWidth = 760, kHeight = 460;
    dlg.resize(std::max(dlg.width(), kWidth), std::max(dlg.height(), kHeight));
    if (auto *tree = dlg.findChild<QTreeView *>("treeView")) {
        QHeaderView *h = tree->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < h->count(); ++c)
            h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

} // namespace

std::string CMDIPostFrame::choosePrintWorkFile(const std::string &suggested)
{
    QFileDialog dlg(this, {}, QString::fromStdString(suggested), S(poststr::ModelFileSaveFilter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("pmx");
    showWholeColumns(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first().toStdString();
}

bool CMDIPostFrame::startSuiteProgram(const std::string &name, const std::vector<std::string> &args)
{
    QStringList list;
    for (const std::string &a : args)
        list << QString::fromStdString(a);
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
    const QString chosen = QInputDialog::getItem(
        this, S(poststr::AppTitle), QString::fromUtf8(poststr::str(poststr::StepToShow)), steps,
        shown - 1, false, &ok);
    if (!ok || !steps.contains(chosen))
        return std::nullopt;
    return int(steps.indexOf(chosen)) + 1;
}

void CMDIPostFrame::newFileOpening()
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->ResetForNewFile();
}

void CMDIPostFrame::modelRead(bool newFile)
{
    // Every load shows every element again.
    std::fill(elementFlags().begin(), elementFlags().end(), std::uint8_t(1));
    std::fill(gaussFlags().begin(), gaussFlags().end(), std::uint8_t(1));
    refreshTitle();
    for (CPostWnd *w : m_wnds)
        if (w) {
            if (newFile) {
                w->setFitPending(true);
                w->view().scale = kFitPending;
            }
            w->SetViewTransform(&w->view());
            w->canvas()->update();
        }
    BroadcastToResultWnds(notice::ModeChanged);
    NotifyOverview(notice::FileOpened);
    UpdateStatusBar();
    updateCommands();
}

void CMDIPostFrame::resultModeChanged()
{
    BroadcastToResultWnds(notice::ModeChanged);
    redrawResultWnds();
    updateCommands();
}

void CMDIPostFrame::modelClosed()
{
    NotifyOverview(notice::ViewChanged);
    m_promptBar->setPaneText(1, {});
    refreshTitle();
    for (CPostWnd *w : m_wnds)
        if (w) {
            w->canvas()->update();
            w->SetViewTransform(&w->view());
        }
    UpdateStatusBar();
    updateCommands();
}

// ---------------------------------------------------------------- result windows

CPostWnd *CMDIPostFrame::GetResultWnd(int number) const
{
    return number >= 0 && number < ResultWndCount ? m_wnds[std::size_t(number)] : nullptr;
}

CPostWnd *CMDIPostFrame::GetActiveResultWnd() const
{
    auto *w = dynamic_cast<CPostWnd *>(mdiArea()->activeSubWindow());
    return w;
}

CPostWnd *CMDIPostFrame::showResultWnd(int number, bool minimised)
{
    if (number < 0 || number >= ResultWndCount)
        return nullptr;
    CPostWnd *&w = m_wnds[std::size_t(number)];
    if (w) {
        if (w->isMinimized())
            w->showNormal();
        mdiArea()->setActiveSubWindow(w);
        return w;
    }
    w = m_factory(number, *this);
    w->setWindowIcon(windowIcon());
    w->setFitPending(true);
    mdiArea()->addSubWindow(w);
    w->canvas()->installEventFilter(this);
    w->installEventFilter(this);
    if (minimised) {
        w->showMinimized();
        CPostWnd *first = m_wnds[WndHenkei];
        if (first && first != w && !first->isMinimized())
            w->SetViewTransform(&first->view());
    } else {
        w->show();
        mdiArea()->setActiveSubWindow(w);
    }
    return w;
}

void CMDIPostFrame::arrangeResultWnds(bool tile)
{
    if (tile)
        mdiArea()->tileSubWindows();
    else
        mdiArea()->cascadeSubWindows();
    for (CPostWnd *w : m_wnds)
        if (w)
            w->refit();
    // Each window keeps its own fit: the resizes' notices must not link them to the active one.
    m_overviewTimer.stop();
    if (m_overview)
        m_overview->notice(notice::ViewChanged);
}

void CMDIPostFrame::BroadcastToResultWnds(int message)
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->onNotice(message);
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
    if (isLoaded() && !currentPath().empty())
        setWindowTitle(QString::fromStdString(currentPath()) + " - " + S(poststr::AppTitle));
    else
        setWindowTitle(S(poststr::AppTitle));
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
        OpenModel(urls.first().toLocalFile().toStdString());
}

// ---------------------------------------------------------------- views and overview

void CMDIPostFrame::NotifyOverview(int message)
{
    // Bursts of view changes reach the overview (and the linked windows) once.
    m_pendingNotice = message;
    m_overviewTimer.start();
}

void CMDIPostFrame::deliverOverviewNotice()
{
    ++m_overviewNotices;
    if (m_linked)
        SyncViews(); // tells the overview too
    else if (m_overview)
        m_overview->notice(m_pendingNotice);
}

void CMDIPostFrame::SyncViews()
{
    if (CPostWnd *active = GetActiveResultWnd()) {
        const PostViewTransform v = active->view();
        for (CPostWnd *w : m_wnds)
            if (w && w != active)
                w->SetZoom(v.originX, v.originY, v.scale);
    }
    // The windows' own notices of this change are answered here.
    m_overviewTimer.stop();
    if (m_overview)
        m_overview->notice(notice::ViewChanged);
}

void CMDIPostFrame::setZoomMode(ZoomGesture::Mode m)
{
    m_gesture.setMode(m);
    if (m_band)
        m_band->hide();
    const Qt::CursorShape shape = m == ZoomGesture::Mode::Off ? Qt::ArrowCursor : Qt::CrossCursor;
    for (CPostWnd *w : m_wnds)
        if (w)
            w->canvas()->setCursor(shape);
    updateCommands();
}

void CMDIPostFrame::gesturePress(CPostWnd *w, QPoint client)
{
    const int where = !w ? 0 : w == GetActiveResultWnd() ? 2 : 1;
    const auto r = m_gesture.press(where, client.x(), client.y(), clock());
    switch (r.action) {
    case ZoomGesture::Action::Activate:
        mdiArea()->setActiveSubWindow(w);
        break;
    case ZoomGesture::Action::ZoomOut:
        w->ZoomOutAt(client);
        break;
    case ZoomGesture::Action::EndMode:
        setZoomMode(ZoomGesture::Mode::Off);
        break;
    default:
        break;
    }
    if (m_gesture.dragging())
        m_gestureWnd = w;
}

void CMDIPostFrame::gestureMove(CPostWnd *w, QPoint client)
{
    if (w != m_gestureWnd || !m_gesture.move(client.x(), client.y(), clock()))
        return;
    if (!m_band || m_band->parentWidget() != w->canvas()) {
        delete m_band;
        m_band = new QRubberBand(QRubberBand::Rectangle, w->canvas());
    }
    m_band->setGeometry(
        QRect(QPoint(m_gesture.anchorX(), m_gesture.anchorY()), client).normalized());
    m_band->show();
}

void CMDIPostFrame::gestureRelease(CPostWnd *w, QPoint client)
{
    if (w != m_gestureWnd)
        return;
    const auto r = m_gesture.release(client.x(), client.y(), clock(),
                                     QGuiApplication::styleHints()->mouseDoubleClickDistance());
    if (m_band)
        m_band->hide();
    m_gestureWnd = nullptr;
    if (r.action == ZoomGesture::Action::ZoomAt)
        w->ZoomInAt({r.x, r.y});
    else if (r.action == ZoomGesture::Action::ZoomRect)
        w->ZoomInRect(QRect(QPoint(r.x, r.y), QSize(r.right - r.x, r.bottom - r.y)));
}

bool CMDIPostFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (m_gesture.mode() == ZoomGesture::Mode::Off)
        return CKXMDIFrame::eventFilter(watched, e);
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return CKXMDIFrame::eventFilter(watched, e);
    auto *me = static_cast<QMouseEvent *>(e);
    CPostWnd *w = nullptr;
    bool onClient = false;
    for (CPostWnd *c : m_wnds)
        if (c && (watched == c->canvas() || watched == c)) {
            w = c;
            onClient = watched == c->canvas();
        }
    if (!w)
        return CKXMDIFrame::eventFilter(watched, e);
    const QPoint p = me->position().toPoint();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        if (me->button() == Qt::RightButton) {
            if (w != GetActiveResultWnd()) {
                mdiArea()->setActiveSubWindow(w);
            } else if (!m_gesture.dragging()) {
                QMenu popup;
                if (w->CanZoomBack())
                    popup.addAction(action(cmd::ZoomBack));
                popup.addAction(action(cmd::AbortZoom));
                popup.exec(me->globalPosition().toPoint() + QPoint(1, 0));
            }
            return true;
        }
        // The window frame of the active window is outside its client area: the mode ends.
        if (!onClient && w == GetActiveResultWnd()) {
            setZoomMode(ZoomGesture::Mode::Off);
            return false;
        }
        gesturePress(w, onClient ? p : QPoint());
        return true;
    }
    if (!onClient)
        return false;
    if (t == QEvent::MouseMove)
        gestureMove(w, p);
    else if (me->button() == Qt::LeftButton)
        gestureRelease(w, p);
    return true;
}

// ---------------------------------------------------------------- other commands

void CMDIPostFrame::copyActive(bool vector)
{
    if (CPostWnd *w = GetActiveResultWnd(); w && isLoaded())
        w->copyToClipboard(vector);
}

void CMDIPostFrame::toggleOverview()
{
    if (m_overview->isVisible()) {
        m_overview->hide();
    } else {
        m_overview->show();
        m_overview->notice(notice::ViewChanged);
    }
}

bool CMDIPostFrame::toolTipsOn() const
{
    return m_toolBar->property("kxTips").toBool();
}

void CMDIPostFrame::chooseFont(bool numeric)
{
    bool ok = false;
    QFont &font = numeric ? numericFont : scaleFont;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (!ok)
        return;
    font = chosen;
    for (int n : windowsDrawingWith(numeric))
        if (CPostWnd *w = GetResultWnd(n))
            w->SetViewTransform(&w->view());
}

void CMDIPostFrame::showAbout()
{
    QMessageBox box(QMessageBox::Information, S(poststr::AppTitle),
                    S(poststr::AppTitle) + "\n" +
                        QString::asprintf(LoadStringFrom(kVersionText).c_str(), KX_VERSION) + "\n" +
                        QString::fromStdString(postTempFolder()),
                    QMessageBox::Ok, this);
    box.setIconPixmap(windowIcon().pixmap(32, 32));
    // The support site, when the suite names one, as a link below the text.
    if (const std::string site = supportSiteAddress(); !site.empty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            auto *link = new kx::ui::CHpLink(&box);
            link->SetLink(QString::fromStdString(site));
            grid->addWidget(link, grid->rowCount(), 1);
        }
    }
    box.exec();
}

void CMDIPostFrame::redrawResultWnds()
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->SetViewTransform(&w->view());
}

void CMDIPostFrame::UpdateStatusBar()
{
    if (IsModalScreenActive() || !m_modelBar)
        return;
    CPostWnd *w = GetActiveResultWnd();
    if (!isLoaded()) {
        for (int i = 0; i < m_modelBar->paneCount(); ++i)
            m_modelBar->setPaneText(i, {});
        return;
    }
    const auto texts = statusPaneTexts(model(), w ? w->GetStatusTextId() : 0);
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

void CMDIPostFrame::SetColourScheme(int scheme)
{
    PostDocument::SetColourScheme(scheme);
    if (CPostWnd *w = GetResultWnd(WndColor))
        w->SetViewTransform(&w->view());
}

void CMDIPostFrame::showEvent(QShowEvent *e)
{
    CKXMDIFrame::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The first window takes most of the workspace, the overview floats at the frame's corner.
    if (CPostWnd *w = m_wnds[WndHenkei]; w && !w->isMaximized() && !w->isMinimized())
        w->setGeometry(QRect(QPoint(0, 0), usableResultWndSize(mdiArea())));
    const PostProcessorSettings s;
    if (placementStored(s.TotalViewWndPlace))
        restorePlacement(m_overview, s.TotalViewWndPlace, m_overview->size());
    else
        m_overview->move(mapToGlobal(QPoint(width() - m_overview->width() - 24, 80)));
    m_overview->show();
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
    m_overviewTimer.stop();
    if (m_overview)
        m_overview->hide();
    e->accept();
}

} // namespace kx::post::ui
