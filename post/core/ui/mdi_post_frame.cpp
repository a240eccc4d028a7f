#include "post/core/ui/mdi_post_frame.h"

#include "library/host/host.h"
#include "library/settings/ini_backend.h"
#include "library/strings/string_table.h"
#include "library/ui/frame_placement.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "post/core/result_loader.h"
#include "post/views/post_settings.h"
#include "post/views/ui/post_color.h"
#include "post/views/ui/post_condition.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_ohryoku.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/total_view.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRubberBand>
#include <QSvgGenerator>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <array>

#include <filesystem>
#include <sstream>

namespace kx::post::ui {

using kx::ui::resourceText;
using kx::ui::S;

// The suite's version, as the pre-processor's about box shows it.
#ifndef KX_VERSION
#define KX_VERSION "1.0.0"
#endif

namespace {

// "No mail program" message.
constexpr int kNoMailProgram = 4530;
// "Version %s" in the about box.
constexpr int kVersionText = 749;
// Menu ids of the eight windows, in window order.
constexpr int kMenuIds[ResultWndCount] = {2801, 3600, 2002, 1604, 2401, 3201, 4000, 1201};
constexpr const char *kIniSection = "PostProcesser";

// Values of the application profile live in its section.
std::string app(const char *name)
{
    return std::string(PostProfileSection) + "\\" + name;
}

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
    default:
        // Sections, axis lines and values come later: the base with their title and place.
        return new CPostWnd(doc, 1438 + n, kMenuIds[n], n == WndValue);
    }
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
    setWindowTitle(S(701));
    setWindowIcon(QIcon(":/post/icons/app.svg"));
    resize(1200, 800);
    setAcceptDrops(true);
    m_docStore = std::make_unique<CPostDocStore>(postTempFolder());
    readSettings();
    buildCommands();
    buildMenus();
    buildBars();

    m_overviewTimer.setSingleShot(true);
    m_overviewTimer.setInterval(500);
    connect(&m_overviewTimer, &QTimer::timeout, this, &CMDIPostFrame::deliverOverviewNotice);
    m_overview = new CTotalView(*this, this);

    connect(mdiArea(), &QMdiArea::subWindowActivated, this, &CMDIPostFrame::onSubWindowActivated);
    // At start the deformation window is open and the other seven are icons.
    for (int n = 0; n < ResultWndCount; ++n)
        showResultWnd(n, n != WndHenkei);
    showResultWnd(WndHenkei);
    if (iniBackend().getString(VorizuIni, kIniSection, "MDIMaximized", "") == "TRUE")
        m_wnds[WndHenkei]->showMaximized();
    // The frame where the user left it, inside the screen.
    if (kx::ui::restoreFramePlacement(this, profile(), "WindowPlacement", QSize(1200, 800)))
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

// ---------------------------------------------------------------- commands

QAction *CMDIPostFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMDIPostFrame::command(int id, std::function<void()> run,
                            std::function<void(QAction *)> update)
{
    auto *a = new QAction(this);
    a->setObjectName(QString("cmd%1").arg(id));
    a->setData(id);
    if (run)
        connect(a, &QAction::triggered, this, [run] { run(); });
    if (update)
        m_updates[id] = std::move(update);
    m_actions[id] = a;
    addAction(a);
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

void CMDIPostFrame::updateCommands()
{
    for (auto &[id, update] : m_updates)
        update(m_actions.at(id));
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
            m_stepBox->addItem(QString::fromUtf8("ステップ %1").arg(s), s);
    }
    m_stepBox->setCurrentIndex(isLoaded() ? model().shownStep - 1 : -1);
    m_stepBox->setEnabled(count > 1);
}

void CMDIPostFrame::buildCommands()
{
    const auto loaded = [this](QAction *a) { a->setEnabled(isLoaded()); };
    command(cmd::Open, [this] {
        std::string dir = iniBackend().getString(VorizuIni, "File Select", "CurrentDirectory", ".");
        const QString path = QFileDialog::getOpenFileName(this, {}, QString::fromStdString(dir),
                                                          S(1436) + ";;* (*)");
        if (!path.isEmpty())
            OpenModel(path.toStdString());
    });
    command(
        cmd::Close, [this] { closeModel(); }, loaded);
    command(cmd::Exit, [this] { close(); });
    command(
        cmd::CopyVector, [this] { copyActive(true); },
        [this](QAction *a) { a->setEnabled(isLoaded() && GetActiveResultWnd()); });
    command(
        cmd::CopyBitmap, [this] { copyActive(false); },
        [this](QAction *a) { a->setEnabled(isLoaded() && GetActiveResultWnd()); });
    for (int n = 0; n < ResultWndCount; ++n) {
        command(
            cmd::FirstResultWnd + n, [this, n] { showResultWnd(n); },
            [this, n](QAction *a) {
                a->setCheckable(true);
                a->setChecked(GetActiveResultWnd() &&
                              GetActiveResultWnd() == m_wnds[std::size_t(n)]);
                if (n == WndLCurve)
                    a->setEnabled(!isLoaded() ||
                                  ((model().wireCount > 0 || model().beamCount > 0) &&
                                   model().mode == ResultMode::Stress));
            });
    }
    command(
        cmd::ZoomInMode,
        [this] {
            setZoomMode(m_gesture.mode() == ZoomGesture::Mode::In ? ZoomGesture::Mode::Off
                                                                  : ZoomGesture::Mode::In);
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setEnabled(isLoaded());
            a->setChecked(m_gesture.mode() == ZoomGesture::Mode::In);
        });
    command(
        cmd::ZoomOutMode,
        [this] {
            setZoomMode(m_gesture.mode() == ZoomGesture::Mode::Out ? ZoomGesture::Mode::Off
                                                                   : ZoomGesture::Mode::Out);
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setEnabled(isLoaded());
            a->setChecked(m_gesture.mode() == ZoomGesture::Mode::Out);
        });
    command(cmd::AbortZoom, [this] { setZoomMode(ZoomGesture::Mode::Off); });
    command(
        cmd::LinkViews,
        [this] {
            m_linked = !m_linked;
            if (m_linked)
                SyncViews();
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_linked);
        });
    command(
        cmd::ZoomBack,
        [this] {
            if (CPostWnd *w = GetActiveResultWnd())
                w->ZoomBack();
        },
        [this](QAction *a) {
            a->setEnabled(GetActiveResultWnd() && GetActiveResultWnd()->CanZoomBack());
        });
    command(
        cmd::Overview,
        [this] {
            if (m_overview->isVisible()) {
                m_overview->hide();
            } else {
                m_overview->show();
                m_overview->notice(notice::ViewChanged);
            }
        },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_overview->isVisible());
        });
    command(
        cmd::StatusBar2, [this] { m_modelBar->setVisible(!m_modelBar->isVisible()); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_modelBar->isVisible());
        });
    command(
        cmd::ToolBar, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_toolBar->isVisible());
        });
    command(
        cmd::StatusBar, [this] { m_promptBar->setVisible(!m_promptBar->isVisible()); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_promptBar->isVisible());
        });
    command(
        cmd::ToolTips,
        [this] { m_toolBar->setProperty("kxTips", !m_toolBar->property("kxTips").toBool()); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setChecked(m_toolBar->property("kxTips").toBool());
        });
    command(cmd::PopScreen, [this] { PopModalScreen(); });
    command(
        cmd::StartPre, [this] { startPreProcessor(); }, loaded);
    command(
        cmd::StressMode, [this] { setResultMode(ResultMode::Stress); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setEnabled(isLoaded());
            a->setChecked(model().mode == ResultMode::Stress);
        });
    command(
        cmd::StrainMode, [this] { setResultMode(ResultMode::Strain); },
        [this](QAction *a) {
            a->setCheckable(true);
            a->setEnabled(isLoaded());
            a->setChecked(model().mode == ResultMode::Strain);
        });
    command(cmd::NumericFont, [this] { chooseFont(true); });
    command(cmd::ScaleFont, [this] { chooseFont(false); });
    command(cmd::About, [this] {
        QMessageBox::about(this, S(701),
                           S(701) + "\n" +
                               QString::asprintf(LoadStringFrom(kVersionText).c_str(), KX_VERSION) +
                               "\n" + QString::fromStdString(postTempFolder()));
    });
    // Commands of the active result window.
    for (int id : cmd::WindowCommands)
        command(
            id,
            [this, id] {
                if (CPostWnd *w = GetActiveResultWnd())
                    w->OnCommand(id);
            },
            [this, id](QAction *a) {
                const CPostWnd *w = GetActiveResultWnd();
                const CommandUi ui = w ? w->queryCommand(id) : CommandUi{};
                a->setVisible(ui.handled);
                a->setEnabled(ui.enabled);
                a->setCheckable(ui.checkable);
                a->setChecked(ui.checked);
            });
    command(
        cmd::PreviousStep, [this] { setShownStep(model().shownStep - 1); },
        [this](QAction *a) { a->setEnabled(isLoaded() && model().shownStep > 1); });
    command(
        cmd::NextStep, [this] { setShownStep(model().shownStep + 1); },
        [this](QAction *a) {
            a->setEnabled(isLoaded() && model().shownStep < model().analysedSteps);
        });
    command(
        cmd::ChooseStep,
        [this] {
            QStringList steps;
            for (int s = 1; s <= model().analysedSteps; ++s)
                steps << QString::fromUtf8("ステップ %1").arg(s);
            bool ok = false;
            const QString chosen =
                QInputDialog::getItem(this, S(701), QString::fromUtf8("表示するステップ"), steps,
                                      model().shownStep - 1, false, &ok);
            if (ok && steps.contains(chosen))
                setShownStep(int(steps.indexOf(chosen)) + 1);
        },
        [this](QAction *a) { a->setEnabled(isLoaded() && model().analysedSteps > 1); });
    command(
        cmd::Mail,
        [this] {
            // Without a mail program the user is told why nothing happens.
            if (!m_mail.IsAvailable())
                host().messageBox(LoadStringFrom(kNoMailProgram), LoadStringFrom(701),
                                  mb::Ok | mb::IconExclamation);
            else if (isLoaded())
                m_mail.SendDocument(m_path);
        },
        loaded);
    for (int i = 0; i < 4; ++i)
        command(
            cmd::FirstRecent + i,
            [this, i] {
                RecentFiles files = readRecentFiles();
                const std::string path = files[std::size_t(i)];
                if (!path.empty())
                    OpenModel(path);
            },
            [this, i](QAction *a) {
                const RecentFiles files = readRecentFiles();
                const std::string &path = files[std::size_t(i)];
                a->setVisible(!path.empty());
                a->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(path)));
                a->setStatusTip(S(4500));
            });
    command(
        cmd::SavePrintWork,
        [this] {
            QFileDialog dlg(this, {}, QString::fromStdString(m_path), S(1437));
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setDefaultSuffix("pmx");
            if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
                savePrintWorkAs(dlg.selectedFiles().first().toStdString());
        },
        loaded);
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
    b.beforeItem = [this](QMenu *menu, int id) {
        if (id == cmd::Exit && menu == m_fileMenu)
            for (int i = 0; i < 4; ++i)
                menu->addAction(action(cmd::FirstRecent + i));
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

void CMDIPostFrame::buildBars()
{
    m_toolBar = addToolBar(QString::fromUtf8("ツールバー"));
    m_toolBar->setObjectName("mainToolBar");
    for (int id :
         {cmd::Open, cmd::CopyVector, 0, cmd::FirstResultWnd, cmd::FirstResultWnd + 1,
          cmd::FirstResultWnd + 2, cmd::FirstResultWnd + 3, cmd::FirstResultWnd + 7, 0,
          cmd::ZoomInMode, cmd::ZoomOutMode, cmd::ZoomBack, cmd::LinkViews, cmd::Overview}) {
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
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    setStatusBar(m_promptBar);
    std::vector<int> widths;
    std::string spec = profile().ReadString(app("StatusBarWidth"), "6,8,4,4,8,8,10,11,10");
    for (char &c : spec)
        if (c == ',')
            c = ' ';
    std::istringstream in(spec);
    for (int w; in >> w && widths.size() < 8;)
        widths.push_back(std::clamp(w, 1, 80));
    while (widths.size() < 8)
        widths.push_back(8);
    m_modelBar = new kx::ui::CPDVStatusBar(widths, this);
    m_modelBar->setObjectName("modelStatusBar");
    QWidget *workspace = takeCentralWidget();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(workspace, 1);
    column->addWidget(m_modelBar);
    setCentralWidget(body);
    m_promptBar->setVisible(profile().ReadInt(app("StatusBar"), 1) != 0);
    m_modelBar->setVisible(profile().ReadInt(app("StatuaBar2"), 1) != 0);
}

void CMDIPostFrame::readSettings()
{
    m_linked = profile().ReadInt(app("TrueUpZoomRate"), 1) != 0;
    // Kept as a string; a damaged value falls back to the default.
    const std::string tol = profile().ReadString(app("Sensitive"), "8");
    try {
        m_pickTolerance = std::clamp(std::stoi(tol), 1, 100);
    } catch (...) {
        m_pickTolerance = 8;
    }
}

void CMDIPostFrame::writeSettings()
{
    if (!isMinimized())
        kx::ui::saveFramePlacement(this, profile(), "WindowPlacement");
    if (m_overview)
        kx::ui::saveFramePlacement(m_overview, profile(), "TotalViewWndPlace");
    profile().WriteInt(app("MDIMaximized"),
                       GetActiveResultWnd() && GetActiveResultWnd()->isMaximized());
    profile().WriteInt(app("TrueUpZoomRate"), m_linked);
    profile().WriteInt(app("ToolTips"), m_toolBar->property("kxTips").toBool());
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

// ---------------------------------------------------------------- opening a model

bool CMDIPostFrame::OpenModel(const std::string &path)
{
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    m_path = ec ? path : full;
    RecentFiles files = readRecentFiles();
    UpdateRecentFileIni(files, m_path);
    writeRecentFiles(files);
    for (CPostWnd *w : m_wnds)
        if (w)
            w->ResetForNewFile();
    return loadModel(true, {});
}

bool CMDIPostFrame::setShownStep(int step)
{
    if (!isLoaded() || step == model().shownStep || step < 1 || step > model().analysedSteps)
        return false;
    LoadOptions o;
    o.step = step;
    o.mode = model().mode;
    const int lastGood = model().shownStep;
    if (!loadModel(false, o)) {
        // A damaged step (its message shown) keeps the model open on the step shown before.
        o.step = lastGood;
        loadModel(false, o);
    }
    return true;
}

bool CMDIPostFrame::loadModel(bool newFile, const LoadOptions &options)
{
    model().limits = readLimits();
    // The scale references are derived again, by the reader, from the step now read.
    model().largestDisplacement = 0;
    model().largestPrincipal = -0.0f;
    LoadOutcome outcome;
    try {
        outcome = LoadResultFile(model(), m_path, options);
        ++m_resultReads;
    } catch (const std::exception &) {
        // An unreadable file: the loader's open message, and the program goes on without a model.
        model().loaded = false;
        host().messageBox(messageText(msg::OpenFailed), messageText(msg::Caption),
                          mb::Ok | mb::IconHand);
    }
    if (newFile) {
        // The print page's work state belongs to the file just opened.
        if (outcome.loaded && model().kind == FileKind::Compound) {
            restorePrintWorkOnOpen(*m_docStore, m_path);
        } else {
            m_docStore->Reset();
            m_docStore->setDocumentPath(m_path);
            m_docStore->image().clear();
        }
    }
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
    return outcome.loaded;
}

bool CMDIPostFrame::savePrintWorkAs(const std::string &path)
{
    if (savePrintWorkToFile(*m_docStore, path))
        return true;
    host().messageBox(messageText(msg::OpenFailed), messageText(msg::Caption),
                      mb::Ok | mb::IconHand);
    return false;
}

void CMDIPostFrame::closeModel()
{
    model().loaded = false;
    NotifyOverview(notice::ViewChanged);
    m_promptBar->setPaneText(1, {});
    m_path.clear();
    refreshTitle();
    for (CPostWnd *w : m_wnds)
        if (w) {
            w->canvas()->update();
            w->SetViewTransform(&w->view());
        }
    UpdateStatusBar();
    updateCommands();
}

void CMDIPostFrame::refreshTitle()
{
    if (isLoaded() && !m_path.empty())
        setWindowTitle(QString::fromStdString(m_path) + " - " + S(701));
    else
        setWindowTitle(S(701));
}

bool CMDIPostFrame::setResultMode(ResultMode mode)
{
    if (!isLoaded() || model().mode == mode)
        return false;
    model().largestPrincipal = -1;
    ++m_resultReads;
    if (!changeResultMode(model(), mode))
        model().loaded = false;
    BroadcastToResultWnds(notice::ModeChanged);
    for (CPostWnd *w : m_wnds)
        if (w)
            w->SetViewTransform(&w->view());
    updateCommands();
    return true;
}

RecentFiles CMDIPostFrame::readRecentFiles() const
{
    RecentFiles f;
    for (int i = 0; i < 4; ++i)
        f[std::size_t(i)] =
            iniBackend().getString(VorizuIni, kIniSection, "File" + std::to_string(i + 1), "");
    return f;
}

void CMDIPostFrame::writeRecentFiles(const RecentFiles &files) const
{
    for (int i = 0; i < 4; ++i) {
        const std::string key = "File" + std::to_string(i + 1);
        iniBackend().writeString(VorizuIni, kIniSection, key.c_str(),
                                 files[std::size_t(i)].c_str());
    }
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
    const auto r = m_gesture.release(client.x(), client.y(), clock());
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
    CPostWnd *w = GetActiveResultWnd();
    if (!w || !isLoaded())
        return;
    const QSize size = w->canvas()->size();
    auto *mime = new QMimeData;
    if (vector) {
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        QSvgGenerator gen;
        gen.setOutputDevice(&svg);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(0, 0), size));
        gen.setTitle(w->windowTitle());
        {
            QPainter p(&gen);
            p.setClipRect(QRect(QPoint(0, 0), size));
            w->renderCopy(p, size, DrawTarget::Vector);
        }
        mime->setData("image/svg+xml", svg.data());
    }
    // Both copies offer the picture as an image too, for programs that take no SVG.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        w->renderCopy(p, size, DrawTarget::Bitmap);
    }
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime);
    w->clearFlagsStale();
}

void CMDIPostFrame::startPreProcessor()
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("pre");
    if (!startProgram(program, {QString::fromStdString(m_path)})) {
        // The session stays: the user may start it another way and come back.
        host().messageBox(LoadStringFrom(1498), LoadStringFrom(701), mb::Ok | mb::IconHand);
        return;
    }
    close();
}

void CMDIPostFrame::chooseFont(bool numeric)
{
    bool ok = false;
    QFont &font = numeric ? numericFont : scaleFont;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (!ok)
        return;
    font = chosen;
    // The windows that draw numbers, or those that draw a scale.
    static constexpr std::array<int, 4> kNumeric{2, 5, 6, 7}, kScale{0, 1, 4, 5};
    const std::array<int, 4> &wnds = numeric ? kNumeric : kScale;
    for (int n : wnds)
        if (CPostWnd *w = GetResultWnd(n))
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
    if (profile().readWindowPlacement("TotalViewWndPlace"))
        kx::ui::restoreFramePlacement(m_overview, profile(), "TotalViewWndPlace",
                                      m_overview->size());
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
