/*
 * Builds the main window around one model store: a table describes the six step windows, and
 * optional factories replace their classes. The constructor creates the windows, restores their
 * placement and only then connects timers and store callbacks. A model change comes in through the
 * store's listener and goes out to the step windows, the overview, the title and the status panes.
 * View movements are first gathered by zero-interval timers, then debounced, before the overview
 * is refreshed and linked views copy the active one. While the zoom mode is active, mouse events
 * become zoom actions that are applied to the active step window.
 */
#include "pre/core/ui/pre_main_wnd.h"

#include "driver/ui/analysis_run.h"
#include "library/errors/error.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/frame_placement.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/tool_tips.h"
#include "pre/core/ui/about_dlg2.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sensitive_dlg.h"
#include "pre/core/ui/set_tmp_dir_dlg.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/total_view.h"
#include "pre/core/ui/undo_dlg.h"
#include "pre/core/ui/view_range_dlg.h"
#include "pre/core/window/accelerators.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStyleHints>
#include <QSvgGenerator>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>

namespace kx::pre::ui {

using kx::ui::resourceText;
using kx::ui::S;

namespace {

// Step windows: title, menu and accelerator ids, what they draw, what a click may pick.
struct StepSpec
{
    const char *className;
    int titleId;
    int menuId;
    int accelId;
    unsigned draw;
    uint32_t pickMask;
};
// The row number is the step index used throughout the frame, so rows must keep their order:
// ActivateStepWnd(0) starts on the first, and index 5 is the one hidden after building. A pick
// mask of 0 sets no pick bits for that step.
constexpr StepSpec kSteps[kStepWindowCount] = {
    {"CDrawWnd", 1, 4000, 104, paint::KeyPoints, pick::KeyPoints | pick::Segments},
    {"CFukWnd", 308, 800, 801, paint::Regions | paint::KeyPoints, pick::Segments | pick::Regions},
    {"CPrscWnd", 2100, 2200, 2201, paint::KeyPoints, pick::KeyPoints | pick::Segments},
    {"CLoadWnd", 1600, 1700, 1701, paint::KeyPoints,
     pick::KeyPoints | pick::Segments | pick::Single},
    {"CCenWnd", 2605, 2400, 2401, paint::Mesh | paint::KeyPoints, 0},
    {"CConfWnd", 3900, 0, 4301, paint::Regions | paint::Mesh, 0},
};
// The back button of a pushed screen's bar is a row of the window commands.
static_assert(cmd::PopScreen == kx::ui::kPopScreenCommand);

int64_t steadyMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The array is a function-local static, so it is constructed on first use and a factory may be
// registered even during static initialisation. An entry left empty selects the plain CSubWnd.
std::array<StepWindowFactory, kStepWindowCount> &stepFactories()
{
    static std::array<StepWindowFactory, kStepWindowCount> factories;
    return factories;
}

} // namespace

// The index must be 0 to 5; `at` throws std::out_of_range otherwise. The factories are read while
// a frame is constructed, so a later call does not alter the windows of an existing frame.
void setStepWindowFactory(int index, StepWindowFactory factory)
{
    stepFactories().at(index) = std::move(factory);
}

// The order matters: restorePlacement touches the bars, the overview and the step windows' frame,
// so all of them must exist by then. The timers and the activation signal are connected after
// that, so activations during building do not run those handlers.
CPreMainWnd::CPreMainWnd(model::ModelStore &store) : m_store(store)
{
    setObjectName("CPreMainWnd");
    // Set before anything can ask for the time: calling an empty std::function throws.
    clock = steadyMs;
    m_appTitle = S(prestr::AppTitle);
    setWindowIcon(QIcon(":/pre/icons/app.svg"));
    readSettings();
    setAcceptDrops(true);
    bindControllers();
    buildMenus();
    buildBars();
    buildStepWindows();
    mdiArea()->installEventFilter(this);
    m_overview = new CTotalView(this, m_store);
    restorePlacement();
    connectTimers();

    // The store outlives no frame in the program, but tests build several frames over one.
    QPointer<CPreMainWnd> self(this);
    m_store.addChangeListener([self](model::ChangeSet c) {
        if (self)
            self->OnModelChange(c);
    });
    m_store.setSnapshotRequest([self] {
        if (self)
            self->m_undo.noteChange();
    });
    // The snapshot files are deleted before the undo timer is started, so nothing written on its
    // ticks is removed here.
    m_undo.snapshots().deleteFiles();
    RestartUndoTimer();
    // Needed explicitly, because step 0 was activated before the activation signal was connected
    // to applyAccelerators.
    applyAccelerators();
    UpdateTitle();
    UpdateModelStatusBar();
    SetPrompt(prestr::Ready);
    updateCommands();
}

CPreMainWnd::~CPreMainWnd()
{
    // The MDI area reports activations while its windows go: nothing may answer them now.
    m_closing = true;
    // Two guards work together: the disconnect silences the area's activation signal, while
    // m_closing stops the view notices that the step windows can still post directly.
    disconnect(mdiArea(), nullptr, this, nullptr);
    // Removing a filter that was not installed is harmless in Qt, so this needs no check of the
    // zoom mode.
    qApp->removeEventFilter(this);
    // A frame closed in the zoom mode gives the application its cursor back.
    if (m_zoom.capturing())
        QApplication::restoreOverrideCursor();
}

void CPreMainWnd::buildStepWindows()
{
    for (int i = 0; i < kStepWindowCount; ++i) {
        const StepSpec &s = kSteps[i];
        const StepWindowFactory &make = stepFactories()[i];
        // A factory's window takes the place of the plain one, but the name, pick mask, icon and
        // event filter below are applied to both alike.
        auto *w = make ? make(this, m_store)
                       : new CSubWnd(this, m_store, s.titleId, s.menuId, s.accelId, s.draw);
        w->setObjectName(s.className);
        w->view().setPickMask(s.pickMask);
        w->setWindowIcon(QIcon(":/pre/icons/app.svg"));
        // Adding the window hands its ownership to the MDI area; m_steps keeps plain pointers for
        // access by index.
        mdiArea()->addSubWindow(w);
        w->canvas()->installEventFilter(this);
        w->ToggleToolTips(toolTipsShown());
        m_steps[i] = w;
    }
    // The windows are shown in a second pass, once m_steps is full, because functions such as
    // BroadcastToStepWnds walk the whole array without testing for null.
    for (int i = 0; i < kStepWindowCount; ++i)
        m_steps[i]->show();
    // The confirmation window is shown only by the confirmation command.
    m_steps[5]->hide();
    ActivateStepWnd(0);
    if (PreProcessorSettings().MDIMaximized.value())
        m_steps[0]->showMaximized();
}

void CPreMainWnd::connectTimers()
{
    // This timer repeats by default, so the handler stops it to make a flash end once. It shows
    // m_prompt as it is at that moment, so a prompt set during the flash is the one that remains.
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashTimer.stop();
        m_promptBar->setPaneText(0, S(m_prompt));
    });
    m_overviewTimer.setSingleShot(true);
    connect(&m_overviewTimer, &QTimer::timeout, this, &CPreMainWnd::deliverOverview);
    // An interval of 0 fires when control returns to the event loop. Together with the isActive
    // test in postViewChanged, a burst of calls within one handler yields a single notice.
    m_viewChangedPost.setSingleShot(true);
    m_viewChangedPost.setInterval(0);
    connect(&m_viewChangedPost, &QTimer::timeout, this,
            [this] { NotifyOverview(msg::ViewChanged); });
    m_viewActivatedPost.setSingleShot(true);
    m_viewActivatedPost.setInterval(0);
    connect(&m_viewActivatedPost, &QTimer::timeout, this,
            [this] { NotifyOverview(msg::ViewActivated); });
    connect(&m_undoTimer, &QTimer::timeout, this, &CPreMainWnd::OnUndoTimer);
    // Each activation changes which key table and command states apply, and it may also require
    // the linked views to follow.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        postViewActivated();
        applyAccelerators();
        updateCommands();
    });
}

void CPreMainWnd::readSettings()
{
    PreProcessorSettings s;
    // Stored values are clamped to what the dialogs allow: a damaged value must not make the
    // marks vanish or the pick tolerance swallow the window.
    m_editor.pickSize = static_cast<int16_t>(std::clamp(s.Sensitive.value(), 2, 6));
    m_editor.showKeyPoints = s.IsVisibleKeyPoint.value();
    m_editor.showSupportMarks = s.IsVisibleSAMark.value();
    m_enableOnGrid = s.EnableOnGrid.value();
}

void CPreMainWnd::restorePlacement()
{
    PreProcessorSettings s;
    if (kx::ui::restoreFramePlacement(this, s.profile(), "WindowPlacement", QSize(1200, 800)))
        setWindowState(Qt::WindowMaximized);
    kx::ui::restoreFramePlacement(m_overview, s.profile(), "TotalViewWndPlace", m_overview->size());
    // restoreState also restores tool bar visibility, so it must run before the explicit
    // setVisible calls, which let the separate settings win.
    if (auto state = s.profile().readBinary("CtrlBar State"))
        restoreState(QByteArray(reinterpret_cast<const char *>(state->data()), int(state->size())));
    m_toolBar->setVisible(s.ToolBar.value());
    m_promptBar->setVisible(s.StatusBar.value());
    m_modelBar->setVisible(s.StatusBar2.value());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    showToolTips(s.ToolTips.value());
}

void CPreMainWnd::SaveSettings()
{
    PreProcessorSettings s;
    kx::ui::saveFramePlacement(this, s.profile(), "WindowPlacement");
    // isHidden reports only an explicit hide, whereas isVisible would also be false for a shown
    // bar whose frame is not on screen.
    s.ToolBar.setValue(!m_toolBar->isHidden());
    s.StatusBar.setValue(!m_promptBar->isHidden());
    s.StatusBar2.setValue(!m_modelBar->isHidden());
    kx::ui::saveFramePlacement(m_overview, s.profile(), "TotalViewWndPlace");
    CSubWnd *active = activeModelWindow();
    // With a screen pushed, or with no step window active, there is no window to ask and maximised
    // is stored.
    s.MDIMaximized.setValue(active ? active->isMaximized() : true);
    s.Sensitive.setValue(m_editor.pickSize);
    s.ExecPostAfterSolv.setValue(m_analysis.openPostAfterRun);
    s.IsVisibleKeyPoint.setValue(m_editor.showKeyPoints);
    s.ToolTips.setValue(toolTipsShown());
    s.TrueUpZoomRate.setValue(m_zoom.trueUp);
    s.EnableOnGrid.setValue(m_enableOnGrid);
    s.IsVisibleSAMark.setValue(m_editor.showSupportMarks);
    // The bar layout is not saved from a minimised frame; the state stored earlier stays in place.
    if (!isMinimized()) {
        const QByteArray st = saveState();
        s.profile().writeBinary(
            "CtrlBar State",
            std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(st.constData()), st.size()));
    }
    for (CSubWnd *w : m_steps)
        w->SaveSettings();
}

// ---------------------------------------------------------------- step windows

void CPreMainWnd::ActivateStepWnd(int index)
{
    CSubWnd *w = m_steps.at(index);
    // Read before the window is shown, since showing it may already change the active child.
    CSubWnd *before = activeModelWindow();
    if (w->isHidden())
        w->show();
    if (w->isMinimized())
        w->showNormal();
    // Linked, the window switched to shows what the one before showed. The sync after a view
    // change waits for the overview's debounce, and a window never synced has the view fitted
    // to the size it was first laid out at: switched to before the sync, it would show the
    // model at that scale and then hand its view to all the others.
    if (m_zoom.trueUp && before && before != w) {
        // The exact comparison avoids handing over an identical view, which would put a needless
        // entry into the window's zoom history. With equal scales and origins nothing is copied; a
        // difference in one of the three values is enough to copy the whole view.
        const model::ViewTransform &a = w->view().transform(), &b = before->view().transform();
        if (a.scale != b.scale || a.originX != b.originX || a.originY != b.originY)
            giveView(w, *before);
    }
    mdiArea()->setActiveSubWindow(w);
    // The activation signal also refreshes the commands, but the constructor's first call to this
    // method comes before that signal is connected.
    updateCommands();
}

// Callers must expect null: it is returned while a screen is pushed, when no child is active, and
// when the active child is not a step window.
CSubWnd *CPreMainWnd::activeModelWindow() const
{
    if (pushedCount() > 0)
        return nullptr;
    return dynamic_cast<CSubWnd *>(mdiArea()->activeSubWindow());
}

// ---------------------------------------------------------------- status

int CPreMainWnd::SetPrompt(int id)
{
    // The previous id is returned so that a caller can put it back later. An id of 0 changes
    // nothing and merely reads the current prompt.
    const int prev = m_prompt;
    if (id != 0) {
        if (m_promptBar)
            m_promptBar->setPaneText(0, S(id));
        m_prompt = id;
    }
    return prev;
}

// Writes only the pane and leaves m_prompt alone, which is what lets the idle message bring the
// lasting prompt back.
void CPreMainWnd::SetMessageText(int id)
{
    // The prompt part of the string; the tool tip follows a line break.
    const QString text = S(id == kx::ui::kIdleMessage ? m_prompt : id).section('\n', 0, 0);
    if (m_promptBar)
        m_promptBar->setPaneText(0, text);
}

void CPreMainWnd::showStatusTip(const QString &tip)
{
    // In the prompt pane, which keeps the cursor's coordinates beside it; an empty tip brings
    // back the current prompt.
    if (tip.isEmpty())
        SetMessageText(kx::ui::kIdleMessage);
    else if (m_promptBar)
        m_promptBar->setPaneText(0, tip);
}

// Ids that have an action in the frame's table run through runCommand, as from the menu; the rest
// are left to the base class.
void CPreMainWnd::OnBarCommand(int id)
{
    if (action(id))
        runCommand(id);
    else
        CKXMDIFrame::OnBarCommand(id);
}

// The text is temporary because m_prompt is not changed. A second flash restarts the timer, so its
// own duration counts and not what was left of the first.
void CPreMainWnd::FlashStatusText(const QString &text, int ms)
{
    m_promptBar->setPaneText(0, text);
    m_flashTimer.start(ms);
}

void CPreMainWnd::showCoordinates(const std::string &x, const std::string &y)
{
    m_promptBar->setPaneText(1, QString::fromStdString(x));
    m_promptBar->setPaneText(2, QString::fromStdString(y));
}

void CPreMainWnd::UpdateModelStatusBar()
{
    // The result must hold at least six texts, in the order of the bar's panes.
    const auto texts = modelStatusTexts(m_store.data());
    for (int i = 0; i < 6; ++i)
        m_modelBar->setPaneText(i, QString::fromStdString(texts[i]));
}

void CPreMainWnd::UpdateTitle()
{
    setWindowTitle(
        QString::fromStdString(modelWindowTitle(m_store.doc(), m_appTitle.toStdString())));
}

// ---------------------------------------------------------------- change notification

void CPreMainWnd::OnModelChange(model::ChangeSet changes)
{
    // An empty change set still refreshes the title, status panes and commands; only the broadcast
    // below is skipped.
    UpdateTitle();
    // Data that no window redraws for is not broadcast.
    if (changes.bits() != 0)
        BroadcastToStepWnds(msg::ModelChanged, int(changes.bits()));
    UpdateModelStatusBar();
    updateCommands();
}

void CPreMainWnd::BroadcastToStepWnds(int message, int kind)
{
    for (CSubWnd *w : m_steps) {
        if (message == msg::ModelChanged)
            w->onModelChanged(kind);
        else if (message == msg::ModelReplaced)
            w->onModelReplaced();
    }
    if (m_overview && (message == msg::ModelChanged || message == msg::ModelReplaced))
        m_overview->refresh();
    // One int carries two meanings: for ModelChanged it is the change bits, so bits 5 are emitted
    // as 5; for another message it is that message's id negated. Messages other than the two
    // handled above reach listeners of this signal only.
    emit modelChangeBroadcast(message == msg::ModelChanged ? kind : -message);
}

void CPreMainWnd::postViewChanged()
{
    if (m_closing)
        return;
    if (!m_viewChangedPost.isActive())
        m_viewChangedPost.start();
}

void CPreMainWnd::postViewActivated()
{
    if (m_closing)
        return;
    if (!m_viewActivatedPost.isActive())
        m_viewActivatedPost.start();
}

// Each notice restarts the 500 ms wait, so steady scrolling keeps putting delivery off: with
// notices at 0 and 300 ms, the timer fires at about 800 ms.
void CPreMainWnd::NotifyOverview(int message)
{
    m_overviewDebounce.notify(message, clock());
    m_overviewTimer.start(500);
}

void CPreMainWnd::deliverOverview()
{
    const int64_t now = clock();
    // When the debouncer holds a message that is not yet due, the timer is armed for the remaining
    // time. Due at 1500 with the clock at 1480 gives 20 ms; the lower bound of 1 avoids a zero or
    // negative interval. With nothing pending, the method just returns.
    if (!m_overviewDebounce.take(now)) {
        if (m_overviewDebounce.pending())
            m_overviewTimer.start(int(std::max<int64_t>(1, m_overviewDebounce.dueMs() - now)));
        return;
    }
    m_overviewTimer.stop();
    if (m_overview)
        m_overview->refresh();
    if (m_zoom.trueUp)
        SyncViews();
}

void CPreMainWnd::SyncViews()
{
    CSubWnd *active = activeModelWindow();
    if (!active)
        return;
    for (CSubWnd *w : m_steps)
        if (w != active)
            giveView(w, *active);
    // The changes just made would otherwise come back as a view notice.
    m_viewChangedPost.stop();
}

void CPreMainWnd::giveView(CSubWnd *to, const CSubWnd &from)
{
    // The scale goes first because zooming may move the origin, which SetOrigin then fixes; the
    // scroll ranges come last so that they are worked out from the final view. The transform is
    // copied, so it stays unchanged throughout.
    const auto v = from.view().transform();
    to->ZoomAt(0, 0, v.scale);
    to->SetOrigin(v.originX, v.originY);
    to->SetScrollRanges();
}

void CPreMainWnd::keepLinkedViewsInPlace()
{
    // The palette shown only with the drawing window changes the workspace's insets; resizing
    // the frame does not.
    const QPoint inset = workspaceInset();
    const QPoint moved = inset - m_workspaceInset;
    CSubWnd *active = activeModelWindow();
    const bool switched = m_insetWindow && active != m_insetWindow;
    // Both values are recorded before the early return, so that the next call compares with this
    // state even when nothing is corrected now.
    m_workspaceInset = inset;
    m_insetWindow = active;
    // A maximised window fills the workspace, so its device origins move with it: linked views
    // take the move back and show the world where the window active before showed it.
    if (!switched || !active || moved.isNull() || !m_zoom.trueUp || !active->isMaximized())
        return;
    // All step windows are shifted, not just the active one, so that linked views stay equal. If
    // the inset's y grows from 60 to 90, `moved` is 30 and an origin y of 400 becomes 370.
    for (CSubWnd *w : m_steps) {
        const model::ViewTransform &v = w->view().transform();
        w->view().setOrigin(v.originX - moved.x(), v.originY - moved.y());
    }
}

// ---------------------------------------------------------------- zoom mode

ZoomTarget CPreMainWnd::zoomTargetOf(QWidget *w, QPoint, CSubWnd **window) const
{
    *window = nullptr;
    // Climbs from the widget to its nearest enclosing step window. Only the active window's canvas
    // itself counts as client area; its other parts are non-client. While a screen is pushed there
    // is no active window, so a step window found here counts as another window.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = dynamic_cast<CSubWnd *>(p)) {
            *window = sub;
            if (sub != activeModelWindow())
                return ZoomTarget::OtherWindow;
            return w == sub->canvas() ? ZoomTarget::ActiveClient : ZoomTarget::ActiveNonClient;
        }
    }
    return ZoomTarget::None;
}

bool CPreMainWnd::zoomMouse(QEvent::Type type, Qt::MouseButton button, QWidget *under, QPoint local,
                            int64_t timeMs)
{
    ZoomMode &zoom = m_zoom.mode();
    // The result tells the caller whether the event is used up; outside the zoom mode it is left
    // to its normal receiver.
    if (!zoom.active())
        return false;
    CSubWnd *window = nullptr;
    const ZoomTarget target = zoomTargetOf(under, local, &window);
    CSubWnd *active = activeModelWindow();
    // Points in the active window's client coordinates.
    QPoint p = local;
    // Events may arrive from a scroll bar, another window or the frame, so the point is taken
    // through global coordinates into the active canvas. Without an active window it stays in the
    // widget's own coordinates.
    if (active && under && under != active->canvas())
        p = active->canvas()->mapFromGlobal(under->mapToGlobal(local));
    const model::DevicePoint d{p.x(), p.y()};
    switch (type) {
    // Qt delivers the second press of a double click as its own event type, so it is treated as a
    // press here; otherwise quick clicks would lose every second one.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (button == Qt::LeftButton)
            applyZoomAction(zoom.buttonDown(target, d, timeMs), window);
        else if (button == Qt::RightButton)
            applyZoomAction(zoom.rightDown(target, active && active->CanGoBack()), window);
        return true;
    case QEvent::MouseMove:
        zoom.move(d, timeMs);
        if (active && zoom.bandVisible())
            active->canvas()->update();
        // Moves are consumed only while a button press or a band is in progress; otherwise widgets
        // still receive them for their hover behaviour.
        return zoom.mode() == ZoomMode::InDown || zoom.mode() == ZoomMode::Band;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) {
            const int dist = QGuiApplication::styleHints()->mouseDoubleClickDistance();
            applyZoomAction(zoom.buttonUp(d, timeMs, dist, dist), window);
            // Repainted after the action so that a band drawn during the drag does not stay on the
            // canvas.
            if (active)
                active->canvas()->update();
        }
        return true;
    default:
        return false;
    }
}

// Carries out what the zoom mode decided. The zoom cases test `active` because a pushed screen
// leaves no model window; `under` matters only for Activate, and a null or foreign widget there
// just sets the prompt.
void CPreMainWnd::applyZoomAction(const ZoomAction &a, QWidget *under)
{
    CSubWnd *active = activeModelWindow();
    switch (a.kind) {
    case ZoomAction::Nothing:
        break;
    case ZoomAction::Ended:
        m_zoom.end();
        break;
    case ZoomAction::Activate:
        if (auto *w = dynamic_cast<CSubWnd *>(under))
            mdiArea()->setActiveSubWindow(w);
        SetPrompt(a.prompt);
        break;
    case ZoomAction::ZoomInAt:
        if (active)
            active->zoomInAt(QPoint(a.point.x, a.point.y));
        break;
    case ZoomAction::ZoomInRect:
        if (active)
            active->zoomToRect(a.rect);
        break;
    case ZoomAction::ZoomOutAt:
        if (active)
            active->zoomOutAt(QPoint(a.point.x, a.point.y));
        break;
    case ZoomAction::Menu: {
        // The menu can live on the stack because exec blocks until it closes, and the chosen
        // entry's action runs before that.
        QMenu menu(this);
        if (a.withBack)
            menu.addAction(QString::fromUtf8(prestr::str(prestr::ZoomBackItem)), this,
                           [this] { runCommand(cmd::ZoomBack); });
        menu.addAction(QString::fromUtf8(prestr::str(prestr::AbortItem)), this,
                       [this] { m_zoom.end(); });
        menu.exec(QCursor::pos() + QPoint(8, 0));
        break;
    }
    }
    updateCommands();
}

void CPreMainWnd::zoomModeStarted(int cursorId)
{
    // The filter sits on the application, not on one window, because the mode must also see clicks
    // on other step windows and on the frame.
    qApp->installEventFilter(this);
    // Override cursors form a stack, so this push needs exactly one matching restore: in
    // zoomModeEnded, or in the destructor if the frame goes while the mode is capturing.
    QApplication::setOverrideCursor(zoomCursor(cursorId));
}

void CPreMainWnd::zoomCursorChanged(int cursorId)
{
    // Replaces the top of the cursor stack instead of pushing, so the single restore at the end
    // still suffices.
    QApplication::changeOverrideCursor(zoomCursor(cursorId));
}

void CPreMainWnd::zoomModeEnded()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

QCursor CPreMainWnd::zoomCursor(int id)
{
    // A magnifier with a plus (zoom in) or a minus (zoom out); the hot spot is the lens centre.
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is made into a cursor.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        // A white outline under the black strokes keeps the cursor visible on dark drawings.
        const std::pair<QColor, double> strokes[] = {{QColor(Qt::white), 4.0},
                                                     {QColor(Qt::black), 2.0}};
        // White must be drawn first: its 4-pixel stroke shows 1 pixel on each side of the 2-pixel
        // black one laid over it.
        for (const auto &[colour, width] : strokes) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(18, 18), QPointF(28, 28));
        }
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        // The horizontal bar alone is the minus, so an id other than kCursorZoomIn gives the
        // zoom-out cursor; the vertical bar turns it into a plus.
        if (id == kCursorZoomIn)
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    return QCursor(pix, 12, 12);
}

} // namespace kx::pre::ui
