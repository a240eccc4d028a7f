#include "pre/core/ui/pre_main_wnd.h"

#include "driver/run/analysis_command.h"
#include "driver/ui/analysis_run.h"
#include "library/errors/error.h"
#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/message_box.h"
#include "library/strings/string_table.h"
#include "library/ui/frame_placement.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/utilities/recent_file_list.h"
#include "pre/core/model_file/model_check.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/save_procedure.h"
#include "pre/core/model_file/version_gate.h"
#include "pre/core/solver_input/prefout.h"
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
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include <filesystem>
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
    {"CConfWnd", 4600, 0, 4502, paint::Regions | paint::Mesh, 0},
};
constexpr int kStepCommands[5] = {cmd::StepDraw, cmd::StepRegions, cmd::StepRestraints,
                                  cmd::StepLoads, cmd::StepDivisions};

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
    m_undo = std::make_unique<UndoSnapshots>(PreProcessorSettings().TmpDir.value());
    {
        PreProcessorSettings s;
        m_undo->mode = std::clamp(s.UndoMode.value(), 0, 2);
        m_undo->time = std::clamp(s.UndoTime.value(), 0, kMaxUndoTime);
    }
    setAcceptDrops(true);
    buildCommands();
    buildMenus();
    buildBars();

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
        m_steps[i] = w;
    }
    for (int i = 0; i < kStepWindowCount; ++i)
        m_steps[i]->show();
    // The confirmation window is shown only by the confirmation command.
    m_steps[5]->hide();
    ActivateStepWnd(0);
    if (PreProcessorSettings().MDIMaximized.value())
        m_steps[0]->showMaximized();

    mdiArea()->installEventFilter(this);
    m_overview = new CTotalView(this, m_store);
    restorePlacement();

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

    // The store outlives no frame in the program, but tests build several frames over one.
    QPointer<CPreMainWnd> self(this);
    m_store.addChangeListener([self](ChangeSet c) {
        if (self)
            self->OnModelChange(c);
    });
    m_store.setSnapshotRequest([self] {
        if (self) {
            self->m_undo->noteChange();
            self->wakeUndoTimer();
        }
    });
    m_undo->deleteFiles();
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
    if (m_zoom.active())
        QApplication::restoreOverrideCursor();
}

void CPreMainWnd::readSettings()
{
    PreProcessorSettings s;
    // Stored values are clamped to what the dialogs allow: a damaged value must not make the
    // marks vanish or the pick tolerance swallow the window.
    m_editor.pickSize = static_cast<int16_t>(std::clamp(s.Sensitive.value(), 2, 6));
    m_editor.showKeyPoints = s.IsVisibleKeyPoint.value();
    m_editor.showSupportMarks = s.IsVisibleSAMark.value();
    m_execPostAfterSolv = s.ExecPostAfterSolv.value();
    m_trueUpZoomRate = s.TrueUpZoomRate.value();
    m_enableOnGrid = s.EnableOnGrid.value();
    m_overrides = modelfile::readModelFileOverrides();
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
    if (!s.ToolTips.value())
        m_toolBar->setToolTipDuration(0);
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
    s.ExecPostAfterSolv.setValue(m_execPostAfterSolv);
    s.IsVisibleKeyPoint.setValue(m_editor.showKeyPoints);
    s.ToolTips.setValue(m_toolBar->toolTipDuration() != 0);
    s.TrueUpZoomRate.setValue(m_trueUpZoomRate);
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

void CPreMainWnd::buildCommands()
{
    auto hasFileOrSegments = [this](QAction *a) {
        a->setEnabled(m_store.doc().hasFile || m_store.data().segmentCount > 0);
    };
    command(cmd::New, [this] { newCommand(); });
    command(cmd::Open, [this] { openCommand(); });
    command(
        cmd::Save, [this] { saveCommand(); }, hasFileOrSegments);
    command(
        cmd::SaveAs, [this] { saveAsCommand(); }, hasFileOrSegments);
    command(cmd::Exit, [this] { close(); });
    command(
        cmd::Undo, [this] { OnUndo(); },
        [this](QAction *a) { a->setEnabled(m_undo->canUndo(m_store.data())); });
    command(
        cmd::Redo, [this] { OnUndo(); },
        [this](QAction *a) { a->setEnabled(m_undo->canRedo(m_store.data())); });
    command(cmd::UndoSettings, [this] { showUndoSettings(); });
    command(cmd::Copy, [this] {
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
    });
    for (int i = 0; i < 5; ++i) {
        command(
            kStepCommands[i], [this, i] { ActivateStepWnd(i); },
            [this, i](QAction *a) {
                a->setCheckable(true);
                a->setChecked(activeModelWindow() == m_steps[i]);
            });
    }
    command(cmd::Confirm, [this] {
        // The window has not the size of the one it was asked from (it may never have been
        // shown): that window's scale and origin would put the model in a corner of it.
        CSubWnd *conf = m_steps[5];
        conf->show();
        ActivateStepWnd(5);
        conf->fitModel();
    });
    command(
        cmd::ZoomIn, [this] { armZoom(true); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_zoom.mode() == ZoomMode::InArmed || m_zoom.mode() == ZoomMode::InDown ||
                          m_zoom.mode() == ZoomMode::Band);
        });
    command(
        cmd::ZoomOut, [this] { armZoom(false); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_zoom.mode() == ZoomMode::OutArmed);
        });
    command(cmd::EndZoom, [this] { endZoomMode(); });
    command(
        cmd::ZoomBack,
        [this] {
            if (CSubWnd *w = activeModelWindow(); w && w->CanGoBack())
                w->GoBack();
        },
        [this](QAction *a) {
            CSubWnd *w = activeModelWindow();
            a->setEnabled(w && w->CanGoBack());
        });
    command(
        cmd::TrueUpZoom,
        [this] {
            m_trueUpZoomRate = !m_trueUpZoomRate;
            if (m_trueUpZoomRate)
                SyncViews();
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_trueUpZoomRate);
        });
    command(cmd::ViewRange, [this] { showViewRange(); });
    // The model-window keys of the frame's table act on the active step window.
    auto onActive = [this](void (CSubWnd::*scroll)(int, int), int code) {
        return [this, scroll, code] {
            if (CSubWnd *w = activeModelWindow())
                (w->*scroll)(code, 0);
        };
    };
    command(accelcmd::LineLeft, onActive(&CSubWnd::hScroll, scroll::LineUp));
    command(accelcmd::LineRight, onActive(&CSubWnd::hScroll, scroll::LineDown));
    command(accelcmd::LineUp, onActive(&CSubWnd::vScroll, scroll::LineUp));
    command(accelcmd::LineDown, onActive(&CSubWnd::vScroll, scroll::LineDown));
    command(accelcmd::ZoomOutCentre, [this] {
        if (CSubWnd *w = activeModelWindow())
            w->zoomOutAt(w->canvas()->rect().center());
    });
    command(accelcmd::ZoomInCentre, [this] {
        if (CSubWnd *w = activeModelWindow())
            w->zoomInAt(w->canvas()->rect().center());
    });
    command(
        cmd::Mail, [this] { mailCommand(); },
        [this](QAction *a) {
            a->setEnabled(m_mail.IsAvailable() &&
                          (m_store.doc().hasFile || m_store.doc().modified));
        });
    command(
        cmd::Overview,
        [this] {
            if (m_overview->isVisible()) {
                m_overview->hide();
            } else {
                m_overview->setAttribute(Qt::WA_ShowWithoutActivating);
                m_overview->show();
            }
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_overview && m_overview->isVisible());
        });
    command(cmd::Sensitivity, [this] { showSensitivity(); });
    command(
        cmd::ShowKeyPoints,
        [this] {
            m_editor.showKeyPoints = !m_editor.showKeyPoints;
            for (CSubWnd *w : m_steps)
                w->canvas()->update();
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_editor.showKeyPoints);
        });
    command(
        cmd::ShowMemberMarks,
        [this] {
            m_editor.showSupportMarks = !m_editor.showSupportMarks;
            for (CSubWnd *w : m_steps)
                w->canvas()->update();
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_editor.showSupportMarks);
        });
    command(cmd::TempFolder, [this] { showTempFolder(); });
    command(
        cmd::ModelStatusBar, [this] { m_modelBar->setVisible(m_modelBar->isHidden()); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_modelBar && !m_modelBar->isHidden());
        });
    command(
        cmd::StartAnalysis, [this] { startAnalysis(); },
        [this](QAction *a) { a->setEnabled(analysisEnabled()); });
    // Switch to the post-processor: Post beside this program on the saved model, then this
    // window closes without asking again. A failed start offers Retry; Cancel keeps us open.
    command(
        cmd::SwitchToPost,
        [this] {
            if (AskSaveChanges(382, 387) == id::Cancel || !m_store.doc().hasFile)
                return;
            const QString post = postProgram.isEmpty()
                                     ? QDir(QCoreApplication::applicationDirPath()).filePath("Post")
                                     : postProgram;
            const QStringList args{QString::fromStdString(m_store.doc().path)};
            while (!QProcess::startDetached(post, args))
                if (host().messageBox(LoadStringFrom(388), LoadStringFrom(387),
                                      mb::RetryCancel | mb::IconHand) != id::Retry)
                    return;
            SaveSettings();
            m_store.fileAccess().Doc.modified = 0;
            m_store.fileAccess().Doc.printModified = 0;
            QTimer::singleShot(0, this, [this] { close(); });
        },
        hasFileOrSegments);
    command(
        kx::ui::kPopScreenCommand, [this] { PopModalScreen(); },
        [this](QAction *a) { a->setEnabled(pushedCount() > 0); });
    command(cmd::Cascade, [this] { mdiArea()->cascadeSubWindows(); });
    command(cmd::Tile, [this] { mdiArea()->tileSubWindows(); });
    command(cmd::SupportSite, [] {
        // The support site's address is the installation's to configure.
        const QByteArray url = qgetenv("KX_SUPPORT_SITE");
        if (!url.isEmpty())
            QDesktopServices::openUrl(QUrl(QString::fromUtf8(url)));
    });
    command(cmd::About, [this] { showAbout(); });
    for (int i = 0; i < 4; ++i) {
        const int id = cmd::FirstRecent + i;
        command(
            id,
            [this, id] {
                if (AskSaveChanges(362, 376) == id::Cancel)
                    return;
                std::string path;
                if (GetRecentFile(id, path) && !path.empty())
                    OpenModel(path);
            },
            [id](QAction *a) {
                std::string path;
                const bool has = GetRecentFile(id, path) && !path.empty();
                a->setVisible(has);
                a->setText(QString("&%1 %2")
                               .arg(id - cmd::FirstRecent + 1)
                               .arg(QString::fromStdString(path)));
            });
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
    if (w->isHidden())
        w->show();
    if (w->isMinimized())
        w->showNormal();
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
    if (m_trueUpZoomRate)
        SyncViews();
}

void CPreMainWnd::SyncViews()
{
    CSubWnd *active = activeModelWindow();
    if (!active)
        return;
    const auto v = active->view().transform();
    for (CSubWnd *w : m_steps) {
        if (w == active)
            continue;
        w->ZoomAt(0, 0, v.scale);
        w->SetOrigin(v.originX, v.originY);
        w->SetScrollRanges();
    }
    // The changes just made would otherwise come back as a view notice.
    m_viewChangedPost.stop();
}

void CPreMainWnd::keepLinkedViewsInPlace()
{
    // The palette shown only with the drawing window changes the workspace's insets; resizing
    // the frame does not.
    const QPoint topLeft = mdiArea()->mapTo(this, QPoint(0, 0));
    const QPoint inset(topLeft.x(), height() - topLeft.y() - mdiArea()->height());
    const QPoint moved = inset - m_workspaceInset;
    CSubWnd *active = activeModelWindow();
    const bool switched = m_insetWindow && active != m_insetWindow;
    m_workspaceInset = inset;
    m_insetWindow = active;
    // A maximised window fills the workspace, so its device origins move with it: linked views
    // take the move back and show the world where the window active before showed it.
    if (!switched || !active || moved.isNull() || !m_trueUpZoomRate || !active->isMaximized())
        return;
    for (CSubWnd *w : m_steps) {
        const ViewTransform &v = w->view().transform();
        w->view().setOrigin(v.originX - moved.x(), v.originY - moved.y());
    }
}

// ---------------------------------------------------------------- model file

modelfile::SaveRequest CPreMainWnd::saveRequest() const
{
    modelfile::SaveRequest r;
    r.writeVersion = m_overrides.writeVersion;
    if (CSubWnd *w = activeModelWindow())
        r.view = toSolverView(w->view().transform());
    else
        r.view = toSolverView(m_steps[0]->view().transform());
    return r;
}

int CPreMainWnd::AskSaveChanges(int promptId, int captionId)
{
    return pre::AskSaveChanges(m_store.data(), promptId, captionId, [this] { saveCommand(); });
}

bool CPreMainWnd::QueryCloseModel()
{
    return AskSaveChanges(357, 375) != id::Cancel;
}

void CPreMainWnd::afterReplace()
{
    UpdateTitle();
    BroadcastToStepWnds(msg::ModelReplaced);
    UpdateModelStatusBar();
    updateCommands();
}

bool CPreMainWnd::OpenModel(const std::string &path, bool keepView)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    modelfile::OpenResult r;
    for (;;) {
        m_editor.clearModelState();
        modelfile::ReadOptions options;
        modelfile::applyOverrides(m_overrides, options);
        r = modelfile::openModelFile(m_store.fileAccess(), path, options);
        if (r.ok)
            break;
        QApplication::restoreOverrideCursor();
        // The read error offers its choices; the model stays empty unless a retry succeeds.
        const int a = host().errorDialog(r.message, LoadStringFrom(407), btn::RetryContinueCancel);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (a != errans::Retry)
            break;
    }
    if (r.ok && !keepView) {
        // The model fills the window. The stored view was made for another window size (and
        // files written without a window carry the default one, where a small model is a dot
        // in a corner); it is used only when the model has no extent to fit.
        CSubWnd *w = activeModelWindow();
        FPoint lo, hi;
        if (w && !ModelExtent(m_store.data(), lo, hi) && r.view.scale > 0.0f) {
            w->ZoomAt(0, 0, r.view.scale);
            w->SetOrigin(r.view.originX, r.view.originY);
        } else if (w) {
            w->fitModel();
        }
        if (w && m_trueUpZoomRate)
            SyncViews();
        m_steps[0]->view().transform().gridSpacingX = r.view.spacingX;
        m_steps[0]->view().transform().gridSpacingY = r.view.spacingY;
        AddToRecentFiles(path);
        if (r.analysed)
            m_undo->mode = undomode::Off; // for this session only
        RestartUndoTimer();
        m_undo->deleteFiles();
        m_undo->save(m_store.fileAccess(), saveRequest());
    }
    QApplication::restoreOverrideCursor();
    afterReplace();
    return r.ok;
}

void CPreMainWnd::newCommand()
{
    if (AskSaveChanges(377, 374) == id::Cancel)
        return;
    m_store.fileAccess().StoreReset();
    m_editor.clearModelState();
    afterReplace();
    RestartUndoTimer();
    m_undo->deleteFiles();
}

void CPreMainWnd::openCommand()
{
    if (AskSaveChanges(362, 376) == id::Cancel)
        return;
    const std::string path = chooseFile ? chooseFile(false) : std::string();
    if (path.empty())
        return;
    OpenModel(path);
}

void CPreMainWnd::mailCommand()
{
    if (!m_mail.IsAvailable())
        return;
    if (AskSaveChanges(377, 6719) == id::Cancel)
        return;
    // Only a file on disk can go as the attachment (a changed model answered No goes as saved).
    if (m_store.doc().hasFile)
        m_mail.SendDocument(m_store.doc().path);
}

void CPreMainWnd::saveCommand()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const modelfile::SaveOutcome o = modelfile::saveModel(m_store.fileAccess(), saveRequest());
    QApplication::restoreOverrideCursor();
    if (o == modelfile::SaveOutcome::NeedsPath) {
        saveAsCommand();
        return;
    }
    if (o == modelfile::SaveOutcome::Saved) {
        BroadcastToStepWnds(msg::ModelSaved);
        afterReplace();
    }
    UpdateTitle();
}

void CPreMainWnd::saveAsCommand()
{
    if (!m_store.doc().hasFile && m_store.data().segmentCount == 0) {
        host().beep(0);
        FlashStatusText(S(358), 3000);
        return;
    }
    const std::string path = chooseFile ? chooseFile(true) : std::string();
    if (path.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const modelfile::SaveOutcome o =
        modelfile::saveModelAs(m_store.fileAccess(), path, saveRequest());
    QApplication::restoreOverrideCursor();
    if (o == modelfile::SaveOutcome::Saved) {
        AddToRecentFiles(m_store.doc().path);
        BroadcastToStepWnds(msg::ModelSaved);
    }
    UpdateTitle();
    updateCommands();
}

void CPreMainWnd::dropFiles(const std::vector<std::string> &paths)
{
    for (const std::string &p : paths) {
        const std::string ext =
            QFileInfo(QString::fromStdString(p)).suffix().toLower().toStdString();
        if (ext == "dxf") {
            // The drawing import comes with the drawing window.
            FlashStatusText(QString::fromUtf8("DXFファイルの読み込みは作図ウィンドウで行います。"),
                            3000);
        } else if (m_store.doc().hasFile) {
            // A model file beside a named model opens in another copy of the program.
            QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                    {QString::fromStdString(p)});
        } else {
            // An unnamed model may hold changes: ask before it is replaced.
            if (AskSaveChanges(362, 376) == id::Cancel)
                return;
            OpenModel(p);
        }
    }
}

void CPreMainWnd::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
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
    if (!m_zoom.active())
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
            applyZoomAction(m_zoom.buttonDown(target, d, timeMs), window);
        else if (button == Qt::RightButton)
            applyZoomAction(m_zoom.rightDown(target, active && active->CanGoBack()), window);
        return true;
    case QEvent::MouseMove:
        m_zoom.move(d, timeMs);
        if (active && m_zoom.bandVisible())
            active->canvas()->update();
        return m_zoom.mode() == ZoomMode::InDown || m_zoom.mode() == ZoomMode::Band;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) {
            const int dist = QGuiApplication::styleHints()->mouseDoubleClickDistance();
            applyZoomAction(m_zoom.buttonUp(d, dist, dist), window);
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
        endZoomMode();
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
        menu.addAction(QString::fromUtf8("中断"), this, [this] { endZoomMode(); });
        menu.exec(QCursor::pos() + QPoint(8, 0));
        break;
    }
    }
    updateCommands();
}

void CPreMainWnd::armZoom(bool in)
{
    const bool wasActive = m_zoom.active();
    SetPrompt(in ? m_zoom.armIn(m_prompt) : m_zoom.armOut(m_prompt));
    // Switching between zoom in and out changes the cursor; only the first arm pushes one.
    if (wasActive) {
        QApplication::changeOverrideCursor(zoomCursor(m_zoom.cursorId()));
    } else {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(zoomCursor(m_zoom.cursorId()));
    }
    applyAccelerators();
}

void CPreMainWnd::endZoomMode()
{
    const bool wasActive = m_zoom.active();
    SetPrompt(m_zoom.end());
    if (wasActive) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    if (CSubWnd *w = activeModelWindow())
        w->canvas()->update();
    applyAccelerators();
    updateCommands();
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
    const int table = frameAcceleratorTable(m_zoom.active(), active ? active->GetAccelId() : 0);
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
    if (m_zoom.active()) {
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

// ---------------------------------------------------------------- undo

void CPreMainWnd::RestartUndoTimer()
{
    m_undoTimer.start(m_undo->restart());
}

void CPreMainWnd::OnUndoTimer()
{
    // A box or dialog inside a command runs the event loop with the command's edit open: the
    // snapshot waits for the edit to end rather than write a half-made change.
    if (m_store.editOpen()) {
        m_undoTimer.start(kUndoShortIntervalMs);
        return;
    }
    const int next = m_undo->onTimer(m_store.fileAccess(), saveRequest());
    if (next == 0)
        m_undoTimer.stop();
    else if (m_undoTimer.interval() != next || !m_undoTimer.isActive())
        m_undoTimer.start(next);
    updateCommands();
}

void CPreMainWnd::wakeUndoTimer()
{
    if (m_undoTimer.isActive())
        return;
    if (const int next = m_undo->wakeInterval())
        m_undoTimer.start(next);
}

void CPreMainWnd::OnUndo()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    modelfile::OpenResult r;
    const bool ok = m_undo->undo(m_store.fileAccess(), &r);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        if (!r.message.empty())
            MessageBoxBeep(r.message, LoadStringFrom(407), mb::IconExclamation, true);
        return;
    }
    m_undoTimer.start(m_undo->restart());
    m_editor.clearModelState();
    afterReplace();
}

// ---------------------------------------------------------------- analysis

bool CPreMainWnd::analysisEnabled() const
{
    const ModelData &st = m_store.data();
    run::AnalysisReadiness m;
    m.regions = st.regionCount;
    m.wireSets = st.wireSetCount;
    m.beamSets = st.beamSetCount;
    m.elements = st.elementCount;
    m.meshGenerated = st.meshGenerated != 0;
    m.materials = st.materialCount;
    m.pairs = st.pairCount;
    m.pointRestraints = st.pointRestraintCount;
    m.surfaceRestraints = st.surfaceRestraintCount;
    return run::analysisCommandEnabled(m);
}

void CPreMainWnd::startAnalysis()
{
    m_benchmark = false;
    if (modelfile::CheckModelBeforeAnalysis(m_store.data()) != 0)
        return;
    // The solver reads the saved file, so an unsaved model never runs.
    if (AskSaveChanges(382, 381) != id::Yes || !m_store.doc().hasFile)
        return;
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier)) {
        host().messageBox(LoadStringFrom(6721), "Hidden function", mb::Ok | mb::IconAsterisk);
        m_benchmark = true;
        m_benchmarkStart = clock();
    }
    const std::optional<bool> ran =
        kx::ui::runAnalysisDialogs(this, m_store.doc().path, m_execPostAfterSolv);
    if (ran)
        onSolvFinished(*ran);
}

void CPreMainWnd::onSolvFinished(bool succeeded)
{
    if (!succeeded) {
        host().messageBox(LoadStringFrom(386), LoadStringFrom(381), mb::Ok | mb::IconExclamation);
        return;
    }
    FlashStatusText(S(385), 3000);
    if (m_benchmark) {
        const int64_t s = (clock() - m_benchmarkStart) / 1000;
        const int64_t m = s / 60;
        host().beep(mb::IconAsterisk);
        host().messageBox(
            QString::asprintf(LoadStringFrom(6722).c_str(), int(m), int(s - 60 * m)).toStdString(),
            "Result", mb::Ok | mb::IconAsterisk);
    }
    if (m_execPostAfterSolv)
        QTimer::singleShot(0, this, [this] { runCommand(cmd::SwitchToPost); });
}

// ---------------------------------------------------------------- dialogs

void CPreMainWnd::showAbout()
{
    CAboutDlg2 dlg(this, PreProcessorSettings().TmpDir.value());
    dlg.exec();
}

void CPreMainWnd::showSensitivity()
{
    CSensitive dlg(this, m_editor.pickSize);
    if (dlg.exec() == QDialog::Accepted) {
        m_editor.pickSize = static_cast<int16_t>(dlg.radius());
        for (CSubWnd *w : m_steps)
            w->canvas()->update();
    }
}

void CPreMainWnd::showUndoSettings()
{
    UndoDlg dlg(this, m_undo->mode, m_undo->time);
    if (dlg.exec() == QDialog::Accepted) {
        m_undo->mode = dlg.mode();
        m_undo->time = dlg.interval();
        PreProcessorSettings s;
        s.UndoMode.setValue(m_undo->mode);
        s.UndoTime.setValue(m_undo->time);
        wakeUndoTimer(); // a change that undo off left unwritten
    }
}

void CPreMainWnd::showViewRange()
{
    CSubWnd *w = activeModelWindow();
    if (!w)
        return;
    const WorldRange r = w->view().visibleRange();
    CViewRangeDlg dlg(this, r.xMin, r.yMin, r.xMax, r.yMax);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (w->showRange(dlg.GetRange()) && m_trueUpZoomRate)
        SyncViews();
}

void CPreMainWnd::showTempFolder()
{
    PreProcessorSettings s;
    CSetTmpDirDlg dlg(this, s.TmpDir.value());
    if (dlg.exec() == QDialog::Accepted)
        s.TmpDir.setValue(dlg.folder());
}

} // namespace kx::pre::ui
