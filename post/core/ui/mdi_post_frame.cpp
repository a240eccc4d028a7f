/*
 * Runs the main window of the post-processor: it creates the eight result windows and the floating
 * overview, and carries out what the model session and file commands ask of their shell. Model
 * changes go to the result windows at once, while the overview hears of them through a single-shot
 * timer that merges bursts. When views are linked, that same timer copies the active window's zoom
 * to the others. In a zoom mode, an event filter takes mouse input from the result windows and
 * feeds it to one shared gesture object, whose answers become zoom calls. The destructor deletes
 * the windows before the document they refer to goes.
 */
#include "post/core/ui/mdi_post_frame.h"

#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/frame_placement.h"
#include "library/ui/hp_link.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/utilities/support_site.h"
#include "platform/text/file_name_text.h"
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

namespace {

// A burst of view changes reaches the overview this long after its last change.
constexpr int kOverviewDelayMs = 500;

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

// Lets showEvent tell a first run, which needs a default position, from a stored placement.
bool placementStored(const BinarySetting &s)
{
    return s.profile().readWindowPlacement(s.name()).has_value();
}

} // namespace

CMDIPostFrame::CMDIPostFrame(WndFactory factory) : m_factory(std::move(factory))
{
    // A caller may pass its own factory, for example to supply other window classes; an empty one
    // selects the standard eight.
    if (!m_factory)
        m_factory = makeResultWnd;
    setObjectName("CMDIPostFrame");
    m_elapsed.start();
    // The gesture handlers read the time through clock, and startSuiteProgram launches through
    // startProgram, so replacing either function changes the behaviour without touching those
    // callers.
    clock = [this] { return m_elapsed.elapsed(); };
    startProgram = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    setWindowTitle(S(poststr::AppTitle));
    setWindowIcon(QIcon(":/post/icons/app.svg"));
    resize(1200, 800);
    setAcceptDrops(true);
    // The order matters here: the session takes a reference to the document store, and the file
    // commands take references to both.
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

    // Single shot, so one burst gives one delivery; NotifyOverview starts the timer again for the
    // next.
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
    // Deleting a subwindow can activate another one, which would call onSubWindowActivated while
    // the windows are being taken down.
    disconnect(mdiArea(), nullptr, this, nullptr);
    // The loop variable is a reference to the array slot, so each pointer is cleared as its window
    // goes and later null checks skip it.
    for (CPostWnd *&w : m_wnds) {
        delete w;
        w = nullptr;
    }
    delete m_overview;
    m_overview = nullptr;
}

void CMDIPostFrame::openResultWnds()
{
    // Connected before the first window exists, so that the activations during creation already
    // refresh menus, status bar and commands.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, &CMDIPostFrame::onSubWindowActivated);
    // At start the deformation window is open and the other seven are icons.
    for (int n = 0; n < ResultWndCount; ++n)
        showResultWnd(n, n != WndHenkei);
    // The window exists by now, so this call only makes it the active one again after the others
    // were added.
    showResultWnd(WndHenkei);
    if (PostMdiMaximized.value() == "TRUE")
        m_wnds[WndHenkei]->showMaximized();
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
    // A minimised frame is not saved, so the placement stored earlier stays in force for the next
    // start.
    if (!isMinimized())
        savePlacement(this, s.WindowPlacement);
    if (m_overview)
        savePlacement(m_overview, s.TotalViewWndPlace);
    // With no active result window this stores false.
    s.MDIMaximized.setValue(GetActiveResultWnd() && GetActiveResultWnd()->isMaximized());
    s.TrueUpZoomRate.setValue(m_linked);
    s.ToolTips.setValue(toolTipsOn());
}

// ---------------------------------------------------------------- what the controllers ask

std::string CMDIPostFrame::chooseModel(const std::string &folder)
{
    // A cancelled dialog gives an empty string, which callers must take as no choice.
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
    // The tree is looked up by its object name inside the dialog. If there is no such child, only
    // the size is changed.
    if (auto *tree = dlg.findChild<QTreeView *>("treeView")) {
        QHeaderView *h = tree->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        // Starts at 1 because column 0, the name, stretches over the remaining width.
        for (int c = 1; c < h->count(); ++c)
            h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

} // namespace

std::string CMDIPostFrame::choosePrintWorkFile(const std::string &suggested)
{
    QFileDialog dlg(this, {}, QString::fromStdString(suggested), S(poststr::ModelFileSaveFilter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no suffix.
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
    // The program is looked for beside this executable, not on the search path. Arguments stay
    // separate list entries, so a file name with spaces needs no quotes.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromStdString(name));
    return startProgram(program, list);
}

void CMDIPostFrame::exitProgram()
{
    // Goes through closeEvent, so the settings are written, and a pushed screen can still keep the
    // frame open.
    close();
}

std::optional<int> CMDIPostFrame::chooseStep(const std::vector<std::string> &names, int shown)
{
    QStringList steps;
    for (const std::string &n : names)
        steps << QString::fromStdString(n);
    bool ok = false;
    // The list counts from 0 and steps from 1: with step 3 shown, entry 2 is preselected, and
    // choosing that entry returns 3. The list is not editable, and cancelling gives no step.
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

// Called after a load, for a new file or for another state of the same one. The visibility flags
// are reset first, so that the repaints below already use them.
void CMDIPostFrame::modelRead(bool newFile)
{
    // Every load shows every element again.
    std::fill(elementFlags().begin(), elementFlags().end(), std::uint8_t(1));
    std::fill(gaussFlags().begin(), gaussFlags().end(), std::uint8_t(1));
    refreshTitle();
    for (CPostWnd *w : m_wnds)
        if (w) {
            // Only a new file drops the zoom and asks for a fresh fit; otherwise the windows keep
            // the view the user had. The scale has to be marked before SetViewTransform is called
            // with it.
            if (newFile) {
                w->setFitPending(true);
                w->view().scale = kFitPending;
            }
            w->SetViewTransform(&w->view());
            w->canvas()->update();
        }
    BroadcastToResultWnds(notice::ModeChanged);
    // BroadcastToResultWnds has just left ModeChanged pending for the overview. This later call
    // replaces it, so swapping the two lines would lose FileOpened.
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
    // Only queued here; it is delivered when the timer runs out, after the windows below have been
    // updated.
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
    // Gives null both when no subwindow is active and when the active one is not a result window,
    // so callers need to test it.
    auto *w = dynamic_cast<CPostWnd *>(mdiArea()->activeSubWindow());
    return w;
}

// Creates the window on first use and afterwards restores and activates the existing one. The
// minimised flag counts only at creation, and a number outside the range gives null.
CPostWnd *CMDIPostFrame::showResultWnd(int number, bool minimised)
{
    if (number < 0 || number >= ResultWndCount)
        return nullptr;
    // A reference to the array slot, so the window made below is registered at once and
    // GetResultWnd finds it.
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
    // The filter sits on both the canvas and the window, because a zoom gesture has to tell a
    // press in the client area from one on the frame.
    w->canvas()->installEventFilter(this);
    w->installEventFilter(this);
    if (minimised) {
        w->showMinimized();
        // An icon has no useful size to fit to, so it takes over the view of the deformation
        // window if that one is already open.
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
    // Told directly, because stopping the timer also dropped the notice that was pending for it.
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

// Runs on each change of the active subwindow, also when none is left. Activating an icon updates
// the menu and bars but does not send the overview a notice.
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
        setWindowTitle(QString::fromStdString(platform::readablePath(currentPath())) + " - " +
                       S(poststr::AppTitle));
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
    // Only the first dropped item is opened, and only if it is a local file; further items are
    // ignored.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        OpenModel(urls.first().toLocalFile().toStdString());
}

// ---------------------------------------------------------------- views and overview

void CMDIPostFrame::NotifyOverview(int message)
{
    // Bursts of view changes reach the overview (and the linked windows) once.
    m_pendingNotice = message;
    // Starting a running timer sets it back to the full delay. Notices at 0, 200 and 400 ms thus
    // give one delivery at about 900 ms, carrying the last message only.
    m_overviewTimer.start();
}

void CMDIPostFrame::deliverOverviewNotice()
{
    ++m_overviewNotices;
    // With linked views the pending message itself is not passed on: SyncViews sends ViewChanged
    // instead.
    if (m_linked)
        SyncViews(); // tells the overview too
    else if (m_overview)
        m_overview->notice(m_pendingNotice);
}

void CMDIPostFrame::SyncViews()
{
    if (CPostWnd *active = GetActiveResultWnd()) {
        // Taken as a copy, so the source values stay fixed while the other windows are being
        // changed.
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
    // Ending or changing the mode in the middle of a drag must not leave the rectangle on the
    // canvas.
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
    // Tells the gesture where the press fell: 0 outside the result windows, 1 in an inactive one,
    // 2 in the active one.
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
    // Remembered only when the press began a drag. Moves and releases of other windows are then
    // ignored until it ends.
    if (m_gesture.dragging())
        m_gestureWnd = w;
}

void CMDIPostFrame::gestureMove(CPostWnd *w, QPoint client)
{
    if (w != m_gestureWnd || !m_gesture.move(client.x(), client.y(), clock()))
        return;
    // The band is a child of the canvas and uses its coordinates, so a drag in another window
    // needs a new one.
    if (!m_band || m_band->parentWidget() != w->canvas()) {
        delete m_band;
        m_band = new QRubberBand(QRubberBand::Rectangle, w->canvas());
    }
    // Normalised because a drag up or to the left gives a rectangle with negative width or height.
    m_band->setGeometry(
        QRect(QPoint(m_gesture.anchorX(), m_gesture.anchorY()), client).normalized());
    m_band->show();
}

void CMDIPostFrame::gestureRelease(CPostWnd *w, QPoint client)
{
    if (w != m_gestureWnd)
        return;
    // The platform's double-click distance is handed over as the limit the gesture works with, so
    // it follows the user's system setting.
    const auto r = m_gesture.release(client.x(), client.y(), clock(),
                                     QGuiApplication::styleHints()->mouseDoubleClickDistance());
    if (m_band)
        m_band->hide();
    // Cleared before zooming, so the drag is already over when the window changes its view.
    m_gestureWnd = nullptr;
    // A click zooms at a point and a drag zooms to a rectangle. The gesture gives edges, so x 40
    // and right 100 become a width of 60.
    if (r.action == ZoomGesture::Action::ZoomAt)
        w->ZoomInAt({r.x, r.y});
    else if (r.action == ZoomGesture::Action::ZoomRect)
        w->ZoomInRect(QRect(QPoint(r.x, r.y), QSize(r.right - r.x, r.bottom - r.y)));
}

bool CMDIPostFrame::eventFilter(QObject *watched, QEvent *e)
{
    // Outside a zoom mode the windows get their mouse events as usual.
    if (m_gesture.mode() == ZoomGesture::Mode::Off)
        return CKXMDIFrame::eventFilter(watched, e);
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return CKXMDIFrame::eventFilter(watched, e);
    auto *me = static_cast<QMouseEvent *>(e);
    CPostWnd *w = nullptr;
    bool onClient = false;
    // Finds the window by its canvas or by itself; onClient stays false for events on the window's
    // own frame.
    for (CPostWnd *c : m_wnds)
        if (c && (watched == c->canvas() || watched == c)) {
            w = c;
            onClient = watched == c->canvas();
        }
    if (!w)
        return CKXMDIFrame::eventFilter(watched, e);
    const QPoint p = me->position().toPoint();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        // A right click on an inactive window only activates it. On the active one it opens the
        // zoom menu, unless a drag is going on. The event is consumed in either case.
        if (me->button() == Qt::RightButton) {
            if (w != GetActiveResultWnd()) {
                mdiArea()->setActiveSubWindow(w);
            } else if (!m_gesture.dragging()) {
                QMenu popup;
                // The menu borrows the frame's shared actions without owning them, so they outlive
                // this local popup.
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
            // Not consumed, so the press still does its normal work on the frame, such as moving
            // or resizing the window.
            return false;
        }
        // A press on the frame of an inactive window has no client position, so a null point
        // stands in.
        gesturePress(w, onClient ? p : QPoint());
        return true;
    }
    if (!onClient)
        return false;
    if (t == QEvent::MouseMove)
        gestureMove(w, p);
    else if (me->button() == Qt::LeftButton)
        gestureRelease(w, p);
    // Consumed, so the canvas does not also act on the mouse while zooming.
    return true;
}

void CMDIPostFrame::UpdateStatusBar()
{
    // The bar may not exist yet when an early notice arrives, and a pushed screen leaves these
    // panes alone.
    if (IsModalScreenActive() || !m_modelBar)
        return;
    CPostWnd *w = GetActiveResultWnd();
    if (!isLoaded()) {
        for (int i = 0; i < m_modelBar->paneCount(); ++i)
            m_modelBar->setPaneText(i, {});
        return;
    }
    const auto texts = statusPaneTexts(model(), w ? w->GetStatusTextId() : 0);
    // Bounded by both the eight texts and the panes the bar really has.
    for (int i = 0; i < 8 && i < m_modelBar->paneCount(); ++i)
        m_modelBar->setPaneText(i, QString::fromStdString(texts[std::size_t(i)]));
}

void CMDIPostFrame::setStatusPane(int pane, const QString &text)
{
    m_promptBar->setPaneText(pane, text);
}

void CMDIPostFrame::closeFrame()
{
    // Queued, so the handler that asked for this returns before the frame starts to close.
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMDIPostFrame::SetColourScheme(int scheme)
{
    // The document takes the new scheme first; the colour window is then given its own view again
    // and so works with the new colours.
    PostDocument::SetColourScheme(scheme);
    if (CPostWnd *w = GetResultWnd(WndColor))
        w->SetViewTransform(&w->view());
}

void CMDIPostFrame::showEvent(QShowEvent *e)
{
    CKXMDIFrame::showEvent(e);
    // Show events also come when the frame returns from being hidden, and the layout the user has
    // made by then must stay.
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
        // Queued, so the screen is popped only after this event has been handled. The user has to
        // close again to leave the program.
        QTimer::singleShot(0, this, [this] { OnCommand(cmd::PopScreen); });
        return;
    }
    // Saved while the windows still exist and before the overview is hidden, since both placements
    // and the active window's state are read from them.
    writeSettings();
    m_overviewTimer.stop();
    if (m_overview)
        m_overview->hide();
    e->accept();
}

} // namespace kx::post::ui
