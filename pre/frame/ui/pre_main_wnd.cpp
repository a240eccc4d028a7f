#include "pre/frame/ui/pre_main_wnd.h"

#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/ui/after_owner.h"
#include "library/ui/frame_placement.h"
#include "library/ui/mdi_arrange.h"
#include "library/ui/path_text.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/window_popup.h"
#include "pre/core/window/accelerators.h"
#include "pre/frame/ui/total_view.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <sstream>

namespace kx::pre::ui {

using kx::ui::resourceText;

namespace {

// Step windows: title and accelerator ids, what they draw, what a click may pick.
struct StepSpec
{
    const char *className;
    prestr::Id titleId;
    int accelId;
    unsigned draw;
    uint32_t pickMask;
};
constexpr StepSpec kSteps[kStepWindowCount] = {
    {"CDrawWnd", prestr::DrawCaption, accel::DrawWnd, paint::KeyPoints,
     pick::KeyPoints | pick::Segments},
    {"CFukWnd", prestr::RegionsTitle, accel::FukWnd, paint::Regions | paint::KeyPoints,
     pick::Segments | pick::Regions},
    {"CPrscWnd", prestr::RestraintsTitle, accel::PrscWnd, paint::KeyPoints,
     pick::KeyPoints | pick::Segments},
    {"CLoadWnd", prestr::LoadsTitle, accel::LoadWnd, paint::KeyPoints,
     pick::KeyPoints | pick::Segments | pick::Single},
    {"CCenWnd", prestr::DivisionsTitle, accel::CenWnd, paint::Mesh | paint::KeyPoints, 0},
    {"CConfWnd", prestr::ConfirmTitle, accel::ConfWnd, paint::Regions | paint::Mesh, 0},
};
// The back button of a pushed screen's bar is a row of the window commands.
static_assert(cmd::PopScreen == kx::ui::kPopScreenCommand);

int64_t steadyMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

CPreMainWnd::CPreMainWnd(model::ModelStore &store, const EditorAreas &areas) : m_store(store)
{
    setObjectName("CPreMainWnd");
    clock = steadyMs;
    m_appTitle = kx::ui::text(prestr::AppTitle);
    setWindowIcon(QIcon(":/pre/icons/app.svg"));
    readSettings();
    setAcceptDrops(true);
    m_actions.bind(m_files);
    m_actions.bind(m_undo);
    m_undo.setSaveRequest([this] { return m_files.saveRequest(); });
    m_actions.bind(m_windows);
    m_actions.bind(m_zoom);
    m_actions.bind(m_analysis);
    buildBars();
    buildStepWindows(areas);
    mdiArea()->installEventFilter(this);
    mdiArea()->viewport()->installEventFilter(this);
    m_overview = new CTotalView(this, m_store);
    restorePlacement();
    connectSignals();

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
    m_undo.snapshots().deleteFiles();
    RestartUndoTimer();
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
    disconnect(mdiArea(), nullptr, this, nullptr);
    stopAnswering();
    qApp->removeEventFilter(this);
    // A frame closed in the zoom mode gives the application its cursor back.
    if (m_zoom.capturing())
        QApplication::restoreOverrideCursor();
}

void CPreMainWnd::buildStepWindows(const EditorAreas &areas)
{
    for (int i = 0; i < kStepWindowCount; ++i) {
        const StepSpec &s = kSteps[i];
        const StepWindowFactory &make = areas.stepWindow(i);
        auto *w =
            make ? make(this, m_store) : new CSubWnd(this, m_store, s.titleId, s.accelId, s.draw);
        w->setObjectName(s.className);
        w->view().setPickMask(s.pickMask);
        w->setWindowIcon(QIcon(":/pre/icons/app.svg"));
        mdiArea()->addSubWindow(w);
        w->canvas()->installEventFilter(this);
        w->ToggleToolTips(m_shell.toolTipsShown());
        m_steps[i] = w;
    }
    for (int i = 0; i < kStepWindowCount; ++i)
        m_steps[i]->show();
    // The confirmation window is shown only by the confirmation command.
    m_steps[kConfirmationStep]->hide();
    ActivateStepWnd(0);
    if (PreProcessorSettings().MDIMaximized.value())
        m_steps[0]->showMaximized();
}

void CPreMainWnd::placeStepWindows()
{
    // The workspace has no size of its own before the frame is laid out: a window placed then
    // would keep the size of its empty view, at every start without maximised windows.
    if (m_stepsPlaced || mdiArea()->viewport()->rect().isEmpty())
        return;
    m_stepsPlaced = true;
    for (int i = 0; i < kStepWindowCount; ++i)
        kx::ui::placeAtDefault(*mdiArea(), *m_steps[i], i);
}

void CPreMainWnd::connectSignals()
{
    // A coarse timer may end the flashed text up to 5 % early: it stands its full time.
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashTimer.stop();
        m_promptBar->setPaneText(0, kx::ui::numberedText(m_prompt.number()));
    });
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        m_views.postViewActivated();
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
    if (kx::ui::restoreFramePlacement(this, s.WindowPlacement, QSize(1200, 800)) ==
        kx::ui::RestoredAs::Maximised)
        setWindowState(Qt::WindowMaximized);
    kx::ui::restoreFramePlacement(m_overview, s.TotalViewWndPlace, m_overview->size());
    kx::ui::restoreBarState(this, s.CtrlBarState);
    m_toolBar->setVisible(s.ToolBar.value());
    m_promptBar->setVisible(s.StatusBar.value());
    m_modelBar->setVisible(s.StatusBar2.value());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Bars put back floating went onto the screen before the frame: they follow it there, or a
    // window manager stacks the frame over them. A floating palette is its window's to show.
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        kx::ui::followOwner(*bar);
    for (QDockWidget *dock : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly))
        if (dock->isFloating())
            dock->hide();
    m_shell.showToolTips(s.ToolTips.value());
}

void CPreMainWnd::SaveSettings()
{
    PreProcessorSettings s;
    kx::ui::saveFramePlacement(this, s.WindowPlacement);
    s.ToolBar.setValue(!m_toolBar->isHidden());
    s.StatusBar.setValue(!m_promptBar->isHidden());
    s.StatusBar2.setValue(!m_modelBar->isHidden());
    kx::ui::saveFramePlacement(m_overview, s.TotalViewWndPlace);
    // The workspace's window, not a step window pushed over it.
    const QMdiSubWindow *active = mdiArea()->activeSubWindow();
    s.MDIMaximized.setValue(active ? active->isMaximized() : true);
    s.Sensitive.setValue(m_editor.pickSize);
    s.ExecPostAfterSolv.setValue(m_analysis.openPostAfterRun);
    s.IsVisibleKeyPoint.setValue(m_editor.showKeyPoints);
    s.ToolTips.setValue(m_shell.toolTipsShown());
    s.TrueUpZoomRate.setValue(m_zoom.trueUp);
    s.EnableOnGrid.setValue(m_enableOnGrid);
    s.IsVisibleSAMark.setValue(m_editor.showSupportMarks);
    if (!isMinimized())
        kx::ui::saveBarState(this, s.CtrlBarState);
    for (CSubWnd *w : m_steps)
        w->SaveSettings();
}

// ---------------------------------------------------------------- step windows

void CPreMainWnd::ActivateStepWnd(int index)
{
    CSubWnd *w = m_steps.at(index);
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
        const model::ViewTransform &a = w->view().transform(), &b = before->view().transform();
        if (a.scale != b.scale || a.originX != b.originX || a.originY != b.originY)
            LinkedViews::giveView(w, *before);
    }
    mdiArea()->setActiveSubWindow(w);
    updateCommands();
}

void CPreMainWnd::setHighlightMode(int mode)
{
    m_highlightMode = mode;
    if (CSubWnd *w = activeModelWindow())
        w->canvas()->update();
}

CSubWnd *CPreMainWnd::activeModelWindow() const
{
    if (pushedCount() > 0)
        return dynamic_cast<CSubWnd *>(topScreen());
    return dynamic_cast<CSubWnd *>(mdiArea()->activeSubWindow());
}

void CPreMainWnd::pushStepWindow(CSubWnd *window)
{
    QToolBar *bar = window->prepareToPush();
    // Out of the workspace while it covers it, so that the area neither lists nor activates it;
    // without a frame of its own, as every pushed screen.
    m_pushedStepFlags = window->windowFlags();
    mdiArea()->removeSubWindow(window);
    window->setWindowFlags(Qt::FramelessWindowHint);
    PushModalScreen(window, bar);
}

// ---------------------------------------------------------------- status

Prompt CPreMainWnd::SetPrompt(Prompt prompt)
{
    const Prompt prev = m_prompt;
    if (prompt) {
        // The prompt that follows a refusal must not wipe its message: the flash's end shows it.
        if (m_promptBar && !(m_flashFresh && m_flashTimer.isActive()))
            m_promptBar->setPaneText(0, kx::ui::numberedText(prompt.number()));
        m_prompt = prompt;
    }
    return prev;
}

void CPreMainWnd::SetMessageText(int id)
{
    // The prompt part of the string; the tool tip follows a line break.
    const QString text = kx::ui::numberedText(id == kx::ui::kIdleMessage ? m_prompt.number() : id)
                             .section('\n', 0, 0);
    if (m_promptBar)
        m_promptBar->setPaneText(0, text);
}

void CPreMainWnd::showStatusTip(const QString &tip)
{
    // In the prompt pane, which keeps the cursor's coordinates beside it; an empty tip brings
    // back the current prompt. A table text's tool tip after its line break is no prompt.
    if (tip.isEmpty())
        SetMessageText(kx::ui::kIdleMessage);
    else if (m_promptBar)
        m_promptBar->setPaneText(0, tip.section('\n', 0, 0));
}

void CPreMainWnd::OnBarCommand(int id)
{
    if (action(id))
        runCommand(id);
    else
        CKXMDIFrame::OnBarCommand(id);
}

void CPreMainWnd::FlashStatusText(const QString &text, int ms)
{
    m_promptBar->setPaneText(0, text);
    m_flashTimer.start(ms);
    // Until the event loop runs again: what the user does next may set its prompt at once.
    m_flashFresh = true;
    QTimer::singleShot(0, this, [this] { m_flashFresh = false; });
}

void CPreMainWnd::showCoordinates(const std::string &x, const std::string &y)
{
    m_promptBar->setPaneText(1, QString::fromStdString(x));
    m_promptBar->setPaneText(2, QString::fromStdString(y));
}

void CPreMainWnd::UpdateModelStatusBar()
{
    const auto texts = modelStatusTexts(m_store.data());
    for (int i = 0; i < 6; ++i)
        m_modelBar->setPaneText(i, QString::fromStdString(texts[i]));
}

void CPreMainWnd::setModelPane(int pane, const QString &text)
{
    m_modelBar->setPaneText(pane, text);
}

void CPreMainWnd::UpdateTitle()
{
    setWindowTitle(
        QString::fromStdString(modelWindowTitle(m_store.doc(), m_appTitle.toStdString())));
}

// ---------------------------------------------------------------- change notification

void CPreMainWnd::OnModelChange(model::ChangeSet changes)
{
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
    emit modelChangeBroadcast(message == msg::ModelChanged ? kind : -message);
}

// ---------------------------------------------------------------- commands

QAction *CPreMainWnd::addCommand(int id, std::function<void()> run, StateRule state)
{
    return m_actions.add(id, std::move(run), std::move(state));
}

void CPreMainWnd::placePrintCommand(QAction *print)
{
    // On the tool bar after the save button, as in the File menu.
    if (m_toolBar)
        m_toolBar->insertAction(action(cmd::Mail), print);
    // In the File menu, in a group of its own after the save commands (before the mail group).
    if (auto *file = menuBar()->findChild<QMenu *>(kFileMenu)) {
        QAction *mail = action(cmd::Mail);
        const QList<QAction *> items = file->actions();
        const int at = mail ? int(items.indexOf(mail)) : -1;
        QAction *before = at > 0 ? items[at - 1] : nullptr; // the separator above the mail
        file->insertAction(before, print);
        file->insertSeparator(print);
    }
}

QAction *CPreMainWnd::action(int id) const
{
    return m_actions.action(id);
}

void CPreMainWnd::runCommand(int id)
{
    m_actions.run(id);
}

void CPreMainWnd::updateCommands()
{
    if (m_closing)
        return;
    m_actions.applyStates(
        [this](int id, const CommandState &own) { return windowCommandState(id, own); });
    // The menus hold the active window's commands only: what it lacks leaves them.
    holdWindowMenus();
}

kx::ui::InstalledMenus CPreMainWnd::installStepMenus(CSubWnd *window,
                                                     const kx::ui::WindowMenus &menus)
{
    kx::ui::InstalledMenus made = installWindowMenus(window, menus);
    for (QMenu *m : made.popups)
        connect(m, &QMenu::aboutToShow, this, &CPreMainWnd::updateCommands);
    return made;
}

void CPreMainWnd::buildBars()
{
    m_actions.buildMenuBar(menuBar(), resourceText(":/pre/pre_menus.txt"));
    connect(menuBar(), &QMenuBar::hovered, this, [this] { updateCommands(); });
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        connect(m, &QMenu::aboutToShow, this, &CPreMainWnd::updateCommands);
    m_toolBar = addToolBar(kx::ui::text(prestr::ToolBarTitle));
    m_toolBar->setObjectName("mainToolBar");
    m_toolBar->setIconSize(QSize(20, 20));
    m_actions.fillToolBar(m_toolBar, resourceText(":/pre/pre_toolbar.txt"));
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    setStatusBar(m_promptBar);
    std::vector<int> widths;
    std::istringstream in(kx::ui::text(prestr::ProblemDefaults).toStdString());
    for (int w; in >> w;)
        widths.push_back(w);
    if (widths.size() != 6)
        widths = {6, 8, 4, 4, 11, 11};
    m_modelBar = installModelBar(widths);
}

void CPreMainWnd::applyAccelerators()
{
    if (m_closing)
        return;
    int own = 0;
    bool screensTable = false;
    if (CSubWnd *active = activeModelWindow()) {
        own = active->GetAccelId();
    } else if (auto *screen = dynamic_cast<kx::ui::PushedScreen *>(topScreen())) {
        own = screen->keyTable();
        screensTable = own != 0;
    }
    const int table = frameAcceleratorTable(m_zoom.mode().active(), own);
    m_keys.carry(table, screensTable && table == own);
}

// ---------------------------------------------------------------- events

bool CPreMainWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == mdiArea() && e->type() == QEvent::Resize)
        m_views.keepInPlace();
    if (watched == mdiArea()->viewport() && e->type() == QEvent::Resize)
        placeStepWindows();
    if (m_zoomMouse.filter(watched, e))
        return true;
    return CKXMDIFrame::eventFilter(watched, e);
}

void CPreMainWnd::onScreensChanged()
{
    const bool popped = pushedCount() < m_screenDepth;
    m_screenDepth = pushedCount();
    // A zoom mode armed on a screen ends with it: the next click in a step window must not zoom
    // it under a prompt that does not say so.
    if (popped && (m_zoom.mode().active() || m_zoom.capturing()))
        m_zoom.end();
    // A step window popped, kept hidden, goes back to the workspace.
    for (CSubWnd *w : m_steps) {
        if (!w->parentWidget()) {
            mdiArea()->addSubWindow(w, m_pushedStepFlags);
            w->hide();
        }
    }
    // The window given back is activated anew: a window added and hidden beside a maximised one
    // takes the frame's title and the maximised window's buttons in the menu bar with it, and the
    // screen's prompt went with the screen. The current window, not the active one: the area
    // has no active window while the program is not the active one (a drop from a file manager).
    if (popped && pushedCount() == 0) {
        if (QMdiSubWindow *under = mdiArea()->currentSubWindow()) {
            mdiArea()->setActiveSubWindow(nullptr);
            mdiArea()->setActiveSubWindow(under);
        }
    }
    applyAccelerators();
    m_views.screensChanged();
}

void CPreMainWnd::closeEvent(QCloseEvent *e)
{
    if (pushedCount() > 0) {
        // The pushed screen closes first.
        PopModalScreen();
        e->ignore();
        return;
    }
    if (!QueryCloseModel()) {
        e->ignore();
        return;
    }
    SaveSettings();
    m_overview->hide();
    e->accept();
}

void CPreMainWnd::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CPreMainWnd::dropFiles(const std::vector<std::string> &paths)
{
    // The drop acts on the workspace, not under a screen: the screens go first, as at the
    // frame's close, and a screen that stays refuses the drop.
    while (!paths.empty() && pushedCount() > 0)
        if (!PopModalScreen())
            return;
    m_files.dropFiles(paths);
}

void CPreMainWnd::dropEvent(QDropEvent *e)
{
    std::vector<std::string> paths;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(kx::ui::droppedFilePath(u));
    e->acceptProposedAction();
    dropFiles(paths);
}

} // namespace kx::pre::ui
