#include "pre/core/ui/pre_main_wnd.h"

#include "driver/ui/analysis_run.h"
#include "library/errors/error.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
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
#include <QScreen>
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

std::array<StepWindowFactory, kStepWindowCount> &stepFactories()
{
    static std::array<StepWindowFactory, kStepWindowCount> factories;
    return factories;
}

} // namespace

void setStepWindowFactory(int index, StepWindowFactory factory)
{
    stepFactories().at(index) = std::move(factory);
}

CPreMainWnd::CPreMainWnd(ModelStore &store) : m_store(store)
{
    setObjectName("CPreMainWnd");
    clock = steadyMs;
    m_appTitle = S(57344);
    setWindowIcon(QIcon(":/pre/icons/app.svg"));
    readSettings();
    setAcceptDrops(true);
    bindCommands(m_files);
    bindCommands(m_undo);
    m_undo.setSaveRequest([this] { return m_files.saveRequest(); });
    bindCommands(m_windows);
    bindCommands(m_zoom);
    bindCommands(m_analysis);
    buildMenus();
    buildBars();
    buildStepWindows();
    mdiArea()->installEventFilter(this);
    m_overview = new CTotalView(this, m_store);
    restorePlacement();
    connectTimers();

    // The store outlives no frame in the program, but tests build several frames over one.
    QPointer<CPreMainWnd> self(this);
    m_store.addChangeListener([self](ChangeSet c) {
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
    SetPrompt(57345);
    updateCommands();
}

CPreMainWnd::~CPreMainWnd()
{
    // The MDI area reports activations while its windows go: nothing may answer them now.
    m_closing = true;
    disconnect(mdiArea(), nullptr, this, nullptr);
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
        auto *w = make ? make(this, m_store)
                       : new CSubWnd(this, m_store, s.titleId, s.menuId, s.accelId, s.draw);
        w->setObjectName(s.className);
        w->view().setPickMask(s.pickMask);
        w->setWindowIcon(QIcon(":/pre/icons/app.svg"));
        mdiArea()->addSubWindow(w);
        w->canvas()->installEventFilter(this);
        w->ToggleToolTips(toolTipsShown());
        m_steps[i] = w;
    }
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
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashTimer.stop();
        m_promptBar->setPaneText(0, S(m_prompt));
    });
    m_overviewTimer.setSingleShot(true);
    connect(&m_overviewTimer, &QTimer::timeout, this, &CPreMainWnd::deliverOverview);
    m_viewChangedPost.setSingleShot(true);
    m_viewChangedPost.setInterval(0);
    connect(&m_viewChangedPost, &QTimer::timeout, this,
            [this] { NotifyOverview(msg::ViewChanged); });
    m_viewActivatedPost.setSingleShot(true);
    m_viewActivatedPost.setInterval(0);
    connect(&m_viewActivatedPost, &QTimer::timeout, this,
            [this] { NotifyOverview(msg::ViewActivated); });
    connect(&m_undoTimer, &QTimer::timeout, this, &CPreMainWnd::OnUndoTimer);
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
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto apply = [&](QWidget *w, const char *name, QSize fallback) {
        bool maximised = false;
        w->setGeometry(kx::ui::placementRect(s.profile().readWindowPlacement(name), screen,
                                             fallback, &maximised));
        return maximised;
    };
    if (apply(this, "WindowPlacement",
              QSize(std::min(1200, screen.width()), std::min(800, screen.height()))))
        setWindowState(Qt::WindowMaximized);
    apply(m_overview, "TotalViewWndPlace", m_overview->size());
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
    s.ToolBar.setValue(!m_toolBar->isHidden());
    s.StatusBar.setValue(!m_promptBar->isHidden());
    s.StatusBar2.setValue(!m_modelBar->isHidden());
    kx::ui::saveFramePlacement(m_overview, s.profile(), "TotalViewWndPlace");
    CSubWnd *active = activeModelWindow();
    s.MDIMaximized.setValue(active ? active->isMaximized() : true);
    s.Sensitive.setValue(m_editor.pickSize);
    s.ExecPostAfterSolv.setValue(m_analysis.openPostAfterRun);
    s.IsVisibleKeyPoint.setValue(m_editor.showKeyPoints);
    s.ToolTips.setValue(toolTipsShown());
    s.TrueUpZoomRate.setValue(m_zoom.trueUp);
    s.EnableOnGrid.setValue(m_enableOnGrid);
    s.IsVisibleSAMark.setValue(m_editor.showSupportMarks);
    if (!isMinimized()) {
        const QByteArray st = saveState();
        s.profile().writeBinary(
            "CtrlBar State",
            std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(st.constData()), st.size()));
    }
    for (CSubWnd *w : m_steps)
        w->SaveSettings();
}

// ---------------------------------------------------------------- commands

void CPreMainWnd::command(int id, std::function<void()> run, std::function<void(QAction *)> update)
{
    Command &c = m_commands[id];
    if (!c.action) {
        c.action = new QAction(this);
        c.action->setObjectName(QString("cmd%1").arg(id));
        connect(c.action, &QAction::triggered, this, [this, id] {
            Command &cc = m_commands[id];
            try {
                if (cc.run)
                    cc.run();
            } catch (const UserException &) {
                // The command was abandoned by the user in an error dialog.
            }
            updateCommands();
        });
    }
    c.run = std::move(run);
    c.update = std::move(update);
}

QAction *CPreMainWnd::addCommand(int id, std::function<void()> run,
                                 std::function<void(QAction *)> update)
{
    command(id, std::move(run), std::move(update));
    return action(id);
}

QAction *CPreMainWnd::action(int id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

void CPreMainWnd::runCommand(int id)
{
    updateCommands();
    if (QAction *a = action(id); a && a->isEnabled())
        a->trigger();
}

void CPreMainWnd::updateCommands()
{
    if (m_closing)
        return;
    for (auto &[id, c] : m_commands)
        if (c.update)
            c.update(c.action);
}

namespace {

void showItemState(QAction *a, const ItemState &s, int id)
{
    // An unavailable command may say why in its prompt.
    a->setStatusTip(s.prompt.empty() ? S(id).section('\n', 0, 0)
                                     : QString::fromStdString(s.prompt));
    a->setEnabled(s.enabled);
    a->setCheckable(s.checkable);
    a->setChecked(s.checked);
    a->setVisible(s.visible);
    if (!s.text.empty())
        a->setText(QString::fromStdString(s.text));
}

} // namespace

template <class Controller> void CPreMainWnd::bindCommands(Controller &controller)
{
    for (const auto &row : Controller::commands()) {
        std::function<void(QAction *)> update;
        if (row.rule != decltype(row.rule)::None)
            update = [&controller, row](QAction *a) {
                showItemState(a, controller.state(row), row.id);
            };
        command(
            row.id, [&controller, row] { row.run(controller, row.id); }, std::move(update));
    }
}

void CPreMainWnd::buildMenus()
{
    kx::ui::ResourceMenuBuilder b;
    b.iconPattern = ":/pre/icons/%1.svg";
    b.actionFor = [this](int id) {
        if (!action(id)) {
            // A command of an editor still to come: shown, not available.
            command(id, {}, [](QAction *x) { x->setEnabled(false); });
        }
        return action(id);
    };
    b.afterItem = [this](QMenu *menu, int id) {
        if (id == cmd::SaveAs)
            for (int i = 0; i < 4; ++i)
                menu->addAction(action(cmd::FirstRecent + i));
    };
    b.build(menuBar(), resourceText(":/pre/pre_menus.txt"));
    connect(menuBar(), &QMenuBar::hovered, this, [this] { updateCommands(); });
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        connect(m, &QMenu::aboutToShow, this, &CPreMainWnd::updateCommands);
}

void CPreMainWnd::buildBars()
{
    m_toolBar = addToolBar(QString::fromUtf8("ツールバー"));
    m_toolBar->setObjectName("mainToolBar");
    m_toolBar->setIconSize(QSize(20, 20));
    const QString text = resourceText(":/pre/pre_toolbar.txt");
    for (const QString &line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line == "-") {
            m_toolBar->addSeparator();
            continue;
        }
        if (QAction *a = action(line.toInt()))
            m_toolBar->addAction(a);
    }
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    setStatusBar(m_promptBar);
    // The model status bar sits above the prompt bar, as a second bottom bar.
    std::vector<int> widths;
    std::istringstream in(LoadStringFrom(6710));
    for (int w; in >> w;)
        widths.push_back(w);
    if (widths.size() != 6)
        widths = {6, 8, 4, 4, 11, 11};
    m_modelBar = new kx::ui::CPDVStatusBar(widths, this);
    m_modelBar->setObjectName("modelStatusBar");
    // The model status bar sits between the workspace and the prompt bar.
    QWidget *workspace = takeCentralWidget();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(workspace, 1);
    column->addWidget(m_modelBar);
    setCentralWidget(body);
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
        const ViewTransform &a = w->view().transform(), &b = before->view().transform();
        if (a.scale != b.scale || a.originX != b.originX || a.originY != b.originY)
            giveView(w, *before);
    }
    mdiArea()->setActiveSubWindow(w);
    updateCommands();
}

CSubWnd *CPreMainWnd::activeModelWindow() const
{
    if (pushedCount() > 0)
        return nullptr;
    return dynamic_cast<CSubWnd *>(mdiArea()->activeSubWindow());
}

// ---------------------------------------------------------------- status

int CPreMainWnd::SetPrompt(int id)
{
    const int prev = m_prompt;
    if (id != 0) {
        if (m_promptBar)
            m_promptBar->setPaneText(0, S(id));
        m_prompt = id;
    }
    return prev;
}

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

void CPreMainWnd::UpdateTitle()
{
    setWindowTitle(
        QString::fromStdString(modelWindowTitle(m_store.doc(), m_appTitle.toStdString())));
}

// ---------------------------------------------------------------- change notification

void CPreMainWnd::OnModelChange(ChangeSet changes)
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

void CPreMainWnd::NotifyOverview(int message)
{
    m_overviewDebounce.notify(message, clock());
    m_overviewTimer.start(500);
}

void CPreMainWnd::deliverOverview()
{
    const int64_t now = clock();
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
    m_workspaceInset = inset;
    m_insetWindow = active;
    // A maximised window fills the workspace, so its device origins move with it: linked views
    // take the move back and show the world where the window active before showed it.
    if (!switched || !active || moved.isNull() || !m_zoom.trueUp || !active->isMaximized())
        return;
    for (CSubWnd *w : m_steps) {
        const ViewTransform &v = w->view().transform();
        w->view().setOrigin(v.originX - moved.x(), v.originY - moved.y());
    }
}

// ---------------------------------------------------------------- model file

void CPreMainWnd::modelReplaced()
{
    UpdateTitle();
    BroadcastToStepWnds(msg::ModelReplaced);
    UpdateModelStatusBar();
    updateCommands();
}

void CPreMainWnd::modelSaved()
{
    BroadcastToStepWnds(msg::ModelSaved);
}

std::string CPreMainWnd::askFileName(bool forSave)
{
    return chooseFile ? chooseFile(forSave) : std::string();
}

ViewTransform CPreMainWnd::viewToSave() const
{
    const CSubWnd *w = activeModelWindow();
    return (w ? w : m_steps[0])->view().transform();
}

void CPreMainWnd::showOpenedModel(const SolverView &stored)
{
    // The model fills the window. The stored view was made for another window size (and files
    // written without a window carry the default one, where a small model is a dot in a
    // corner); it is used only when the model has no extent to fit.
    CSubWnd *w = activeModelWindow();
    FPoint lo, hi;
    if (w && !ModelExtent(m_store.data(), lo, hi) && stored.scale > 0.0f) {
        w->ZoomAt(0, 0, stored.scale);
        w->SetOrigin(stored.originX, stored.originY);
    } else if (w) {
        w->fitModel();
    }
    if (w && m_zoom.trueUp)
        SyncViews();
    m_steps[0]->view().transform().gridSpacingX = stored.spacingX;
    m_steps[0]->view().transform().gridSpacingY = stored.spacingY;
}

void CPreMainWnd::openInNewCopy(const std::string &path)
{
    // A model file beside a named model opens in another copy of the program.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QString::fromStdString(path)});
}

bool CPreMainWnd::startPost(const std::string &path)
{
    const QString post = postProgram.isEmpty()
                             ? QDir(QCoreApplication::applicationDirPath()).filePath("Post")
                             : postProgram;
    return QProcess::startDetached(post, {QString::fromStdString(path)});
}

void CPreMainWnd::closeFrame()
{
    close();
}

void CPreMainWnd::closeLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void CPreMainWnd::runLater(int command)
{
    QTimer::singleShot(0, this, [this, command] { runCommand(command); });
}

void CPreMainWnd::waitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CPreMainWnd::flashStatus(const std::string &text, int ms)
{
    FlashStatusText(QString::fromStdString(text), ms);
}

void CPreMainWnd::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CPreMainWnd::importDrawing(const std::string &path)
{
    if (drawingImport)
        drawingImport(path);
    else
        FlashStatusText(QString::fromUtf8("DXFファイルの読み込みは作図ウィンドウで行います。"),
                        3000);
}

void CPreMainWnd::dropEvent(QDropEvent *e)
{
    std::vector<std::string> paths;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(u.toLocalFile().toStdString());
    e->acceptProposedAction();
    dropFiles(paths);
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

// ---------------------------------------------------------------- zoom mode

ZoomTarget CPreMainWnd::zoomTargetOf(QWidget *w, QPoint, CSubWnd **window) const
{
    *window = nullptr;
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
    if (!zoom.active())
        return false;
    CSubWnd *window = nullptr;
    const ZoomTarget target = zoomTargetOf(under, local, &window);
    CSubWnd *active = activeModelWindow();
    // Points in the active window's client coordinates.
    QPoint p = local;
    if (active && under && under != active->canvas())
        p = active->canvas()->mapFromGlobal(under->mapToGlobal(local));
    const DevicePoint d{p.x(), p.y()};
    switch (type) {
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
        return zoom.mode() == ZoomMode::InDown || zoom.mode() == ZoomMode::Band;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) {
            const int dist = QGuiApplication::styleHints()->mouseDoubleClickDistance();
            applyZoomAction(zoom.buttonUp(d, timeMs, dist, dist), window);
            if (active)
                active->canvas()->update();
        }
        return true;
    default:
        return false;
    }
}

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
        QMenu menu(this);
        if (a.withBack)
            menu.addAction(QString::fromUtf8("直前の倍率に戻す"), this,
                           [this] { runCommand(cmd::ZoomBack); });
        menu.addAction(QString::fromUtf8("中断"), this, [this] { m_zoom.end(); });
        menu.exec(QCursor::pos() + QPoint(8, 0));
        break;
    }
    }
    updateCommands();
}

void CPreMainWnd::zoomModeStarted(int cursorId)
{
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(zoomCursor(cursorId));
}

void CPreMainWnd::zoomCursorChanged(int cursorId)
{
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
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        // A white outline under the black strokes keeps the cursor visible on dark drawings.
        const std::pair<QColor, double> strokes[] = {{QColor(Qt::white), 4.0},
                                                     {QColor(Qt::black), 2.0}};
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
        if (id == kCursorZoomIn)
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    return QCursor(pix, 12, 12);
}

void CPreMainWnd::applyAccelerators()
{
    if (m_closing)
        return;
    CSubWnd *active = activeModelWindow();
    const int table =
        frameAcceleratorTable(m_zoom.mode().active(), active ? active->GetAccelId() : 0);
    if (table == m_accelTable)
        return;
    m_accelTable = table;
    // The shortcuts are kept and given new keys: a table may change while the frame's children
    // are being walked (an activation during show), so none is ever deleted here.
    std::size_t used = 0;
    const QList<QAction *> actions = findChildren<QAction *>();
    for (const AccelKey &k : AcceleratorTable(table)) {
        const QKeySequence keys(QString::fromLatin1(k.keys));
        // A key of a command still to come does nothing, so the window's own handling keeps it.
        if (!action(k.command))
            continue;
        // A command that carries the key itself (its menu item shows it) needs no second binding.
        const bool carried = std::any_of(actions.begin(), actions.end(),
                                         [&](QAction *a) { return a->shortcuts().contains(keys); });
        if (carried)
            continue;
        if (used == m_shortcuts.size()) {
            auto *sc = new QShortcut(this);
            sc->setContext(Qt::WindowShortcut);
            connect(sc, &QShortcut::activated, this, [this, sc] {
                if (const int command = sc->property("command").toInt())
                    runCommand(command);
            });
            m_shortcuts.push_back(sc);
        }
        QShortcut *sc = m_shortcuts[used];
        sc->setKey(keys);
        sc->setObjectName(QString("accel:%1").arg(k.keys));
        sc->setEnabled(true);
        sc->setProperty("command", k.command);
        ++used;
    }
    for (std::size_t i = used; i < m_shortcuts.size(); ++i) {
        m_shortcuts[i]->setEnabled(false);
        m_shortcuts[i]->setKey(QKeySequence());
        m_shortcuts[i]->setProperty("command", 0);
    }
}

int CPreMainWnd::shortcutCommand(const QString &keys) const
{
    const QKeySequence seq(keys);
    for (const AccelKey &k : AcceleratorTable(m_accelTable))
        if (QKeySequence(QString::fromLatin1(k.keys)) == seq && action(k.command))
            return k.command;
    return 0;
}

bool CPreMainWnd::activateShortcut(const QString &keys)
{
    const QKeySequence seq(keys);
    for (QShortcut *sc : m_shortcuts) {
        if (sc->key() == seq && sc->isEnabled()) {
            emit sc->activated();
            return true;
        }
    }
    if (const int c = shortcutCommand(keys)) {
        runCommand(c);
        return true;
    }
    return false;
}

bool CPreMainWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == mdiArea() && e->type() == QEvent::Resize)
        keepLinkedViewsInPlace();
    if (m_zoom.mode().active()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto *w = qobject_cast<QWidget *>(watched);
            if (!w || !w->isWidgetType() || w->window() != this)
                break;
            // Menus of the frame stay usable; only clicks on the frame's own widgets count.
            if (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w))
                break;
            auto *me = static_cast<QMouseEvent *>(e);
            return zoomMouse(e->type(), me->button(), w, me->position().toPoint(),
                             int64_t(me->timestamp()));
        }
        default:
            break;
        }
    }
    return CKXMDIFrame::eventFilter(watched, e);
}

// ---------------------------------------------------------------- dialogs and the windows

bool CPreMainWnd::askUndoSettings(int &mode, int &seconds)
{
    UndoDlg dlg(this, mode, seconds);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    mode = dlg.mode();
    seconds = dlg.interval();
    return true;
}

bool CPreMainWnd::benchmarkKeysHeld() const
{
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    return (keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier);
}

std::optional<bool> CPreMainWnd::runAnalysis(const std::string &path, bool &openPostAfter)
{
    return kx::ui::runAnalysisDialogs(this, path, openPostAfter);
}

bool CPreMainWnd::canGoBack() const
{
    const CSubWnd *w = activeModelWindow();
    return w && w->CanGoBack();
}

void CPreMainWnd::goBack()
{
    if (CSubWnd *w = activeModelWindow())
        w->GoBack();
}

void CPreMainWnd::scrollActive(bool horizontal, bool forward)
{
    CSubWnd *w = activeModelWindow();
    if (!w)
        return;
    const int code = forward ? scroll::LineDown : scroll::LineUp;
    if (horizontal)
        w->hScroll(code, 0);
    else
        w->vScroll(code, 0);
}

void CPreMainWnd::zoomActiveAtCentre(bool in)
{
    CSubWnd *w = activeModelWindow();
    if (!w)
        return;
    if (in)
        w->zoomInAt(w->canvas()->rect().center());
    else
        w->zoomOutAt(w->canvas()->rect().center());
}

void CPreMainWnd::redrawActive()
{
    if (CSubWnd *w = activeModelWindow())
        w->canvas()->update();
}

bool CPreMainWnd::askViewRange()
{
    CSubWnd *w = activeModelWindow();
    if (!w)
        return false;
    const WorldRange r = w->view().visibleRange();
    CViewRangeDlg dlg(this, r.xMin, r.yMin, r.xMax, r.yMax);
    return dlg.exec() == QDialog::Accepted && w->showRange(dlg.GetRange());
}

int CPreMainWnd::activeStep() const
{
    const CSubWnd *active = activeModelWindow();
    for (int i = 0; active && i < kStepWindowCount; ++i)
        if (m_steps[i] == active)
            return i;
    return -1;
}

void CPreMainWnd::showConfirmation()
{
    // The window has not the size of the one it was asked from (it may never have been shown):
    // that window's scale and origin would put the model in a corner of it.
    CSubWnd *conf = m_steps[5];
    conf->show();
    ActivateStepWnd(5);
    conf->fitModel();
}

void CPreMainWnd::copyPicture()
{
    CSubWnd *w = activeModelWindow();
    if (!w)
        return;
    // The picture goes to the clipboard as SVG, with a bitmap beside it.
    const QSize size = w->canvas()->size();
    QByteArray svg;
    {
        QBuffer buf(&svg);
        QSvgGenerator gen;
        gen.setOutputDevice(&buf);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(), size));
        QPainter p(&gen);
        w->OnDraw(p, w->view().transform(), 3);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        w->OnDraw(p, w->view().transform(), 3);
    }
    auto *mime = new QMimeData;
    mime->setData("image/svg+xml", svg);
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CPreMainWnd::overviewShown() const
{
    return m_overview && m_overview->isVisible();
}

void CPreMainWnd::showOverview(bool show)
{
    if (!show) {
        m_overview->hide();
        return;
    }
    m_overview->setAttribute(Qt::WA_ShowWithoutActivating);
    m_overview->show();
}

bool CPreMainWnd::modelBarShown() const
{
    return m_modelBar && !m_modelBar->isHidden();
}

void CPreMainWnd::showModelBar(bool show)
{
    m_modelBar->setVisible(show);
}

bool CPreMainWnd::toolTipsShown() const
{
    return kx::ui::toolTipsShown(m_toolBar);
}

void CPreMainWnd::showToolTips(bool show)
{
    kx::ui::setToolTipsShown(m_toolBar, show);
    for (CSubWnd *w : m_steps)
        if (w) // the step windows follow at their construction
            w->ToggleToolTips(show);
}

void CPreMainWnd::redrawSteps()
{
    for (CSubWnd *w : m_steps)
        w->canvas()->update();
}

std::optional<int> CPreMainWnd::askPickSize(int current)
{
    CSensitive dlg(this, current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.radius();
}

std::optional<std::string> CPreMainWnd::askTempFolder(const std::string &current)
{
    CSetTmpDirDlg dlg(this, current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.folder();
}

void CPreMainWnd::arrangeWindows(bool cascade)
{
    if (cascade)
        mdiArea()->cascadeSubWindows();
    else
        mdiArea()->tileSubWindows();
}

void CPreMainWnd::openUrl(const std::string &url)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void CPreMainWnd::showAbout()
{
    CAboutDlg2 dlg(this, PreProcessorSettings().TmpDir.value());
    dlg.exec();
}

} // namespace kx::pre::ui
