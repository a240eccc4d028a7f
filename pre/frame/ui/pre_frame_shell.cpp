/*
 * Turns the requests of the command controllers into calls on the frame, its step windows and its
 * dialogs. Requests about the view go to the active model window; when a pushed screen covers the
 * workspace, that is the top screen or nothing, so the window underneath is not touched. Some
 * requests then turn to the screen itself, others do nothing. Questions to the user run a modal
 * dialog and report a cancel apart from an answer. Apart from the undo timer the object holds only
 * references, so the frame and the zoom mouse must outlive it.
 */
#include "pre/frame/ui/pre_frame_shell.h"

#include "driver/ui/analysis_run.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/mdi_arrange.h"
#include "library/ui/path_text.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/tool_tips.h"
#include "library/ui/ui_text.h"
#include "post/core/result_model_check.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/zoomed_screen.h"
#include "pre/frame/ui/about_dlg2.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/sensitive_dlg.h"
#include "pre/frame/ui/set_tmp_dir_dlg.h"
#include "pre/frame/ui/total_view.h"
#include "pre/frame/ui/undo_dlg.h"
#include "pre/frame/ui/view_range_dlg.h"
#include "pre/frame/ui/zoom_mouse.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QSvgGenerator>
#include <QToolBar>
#include <QUrl>

#include <cmath>

namespace kx::pre::ui {

PreFrameShell::PreFrameShell(CPreMainWnd &frame, ZoomMouse &zoomMouse)
    : m_frame(frame), m_zoomMouse(zoomMouse)
{
    // The frame is the context object, so the connection ends with it. The timer stays idle until
    // startUndoTimer().
    QObject::connect(&m_undoTimer, &QTimer::timeout, &frame, [&frame] { frame.OnUndoTimer(); });
}

// ---------------------------------------------------------------- shared

Prompt PreFrameShell::showPrompt(Prompt prompt)
{
    // Returns the prompt shown before, so a caller can put it back. An empty prompt changes
    // nothing and just reads the current one.
    return m_frame.SetPrompt(prompt);
}

Prompt PreFrameShell::shownPrompt() const
{
    return m_frame.currentPrompt();
}

void PreFrameShell::refreshTitle()
{
    m_frame.UpdateTitle();
}

void PreFrameShell::refreshCommands()
{
    m_frame.updateCommands();
}

void PreFrameShell::flashStatus(const std::string &text, int ms)
{
    m_frame.FlashStatusText(QString::fromStdString(text), ms);
}

// For work that keeps the event loop busy: repaint() paints the bar before returning, where an
// update would wait until the work was over.
Prompt PreFrameShell::showPromptNow(Prompt prompt)
{
    const Prompt previous = m_frame.SetPrompt(prompt);
    if (kx::ui::CPDVStatusBar *bar = m_frame.promptBar())
        bar->repaint();
    return previous;
}

// Qt stacks override cursors, so each call with true needs its own call with false. One missing
// leaves the wait cursor standing.
void PreFrameShell::waitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void PreFrameShell::modelReplaced()
{
    m_frame.UpdateTitle();
    // Reaches onModelReplaced() of the step windows and refreshes the overview. The command states
    // come last, when the windows already know the new model.
    m_frame.BroadcastToStepWnds(msg::ModelReplaced);
    m_frame.UpdateModelStatusBar();
    m_frame.updateCommands();
}

int64_t PreFrameShell::now() const
{
    // The clock is a replaceable function of the frame; its constructor sets one that gives
    // milliseconds since the epoch.
    return m_frame.clock();
}

// ---------------------------------------------------------------- model file

void PreFrameShell::modelSaved()
{
    // The broadcast calls no step window for this message and leaves the overview alone: it only
    // emits modelChangeBroadcast with the negated message number.
    m_frame.BroadcastToStepWnds(msg::ModelSaved);
}

void PreFrameShell::modelRewritten(model::ChangeSet changed)
{
    // Sent even for an empty change set, unlike the frame's OnModelChange(), which skips the
    // broadcast when no bit is set. The title is not touched here.
    m_frame.BroadcastToStepWnds(msg::ModelChanged, int(changed.bits()));
    m_frame.UpdateModelStatusBar();
    m_frame.updateCommands();
}

void PreFrameShell::saveFrameSettings()
{
    m_frame.SaveSettings();
}

void PreFrameShell::closeFrame()
{
    // A request, not a certainty: closeEvent() pops a pushed screen instead of closing, and the
    // user may refuse when asked about the model.
    m_frame.close();
}

void PreFrameShell::closeLater()
{
    // Runs once the calling handler has returned to the event loop, so the frame does not close
    // underneath it. With the frame as context, the call is dropped if the frame goes first.
    QTimer::singleShot(0, &m_frame, [this] { m_frame.close(); });
}

std::string PreFrameShell::askFileName(bool forSave)
{
    // Without a chooser the answer is an empty name.
    return m_frame.chooseFile ? m_frame.chooseFile(forSave) : std::string();
}

model::ViewTransform PreFrameShell::viewToSave() const
{
    // Where the active window looks, and the grid spacing of the drawing window, the only one
    // whose grid dialog edits it; nothing else of a window's record is kept.
    const CSubWnd *drawing = m_frame.GetStepWnd(0);
    const CSubWnd *active = m_frame.activeModelWindow();
    // With no active model window, as under a pushed screen that is not a step window, the drawing
    // window's view is saved. Looking at the loads at scale 2 with a drawing grid of 5 saves scale
    // 2 and spacing 5.
    const model::ViewTransform &looking = (active ? active : drawing)->view().transform();
    const model::ViewTransform &grid = drawing->view().transform();
    model::ViewTransform v;
    static_cast<view::View &>(v) = {looking.originX, looking.originY, 0, 0, looking.scale};
    v.grid1[0] = v.grid1[1] = v.grid2[0] = v.grid2[1] = 0.0f;
    v.gridSpacingX = grid.gridSpacingX;
    v.gridSpacingY = grid.gridSpacingY;
    return v;
}

void PreFrameShell::showOpenedModel(const model::SolverView &stored)
{
    // The view the model was saved with, in every step window. A view that shows none of the
    // model or has no usable scale (a damaged record, a window far larger than this one) would
    // leave the user before an empty window: the model is fitted instead.
    if (CSubWnd *w = m_frame.activeModelWindow()) {
        const model::ModelData &m = m_frame.store().data();
        // The stored view is tried on a copy, so a rejected one never reaches the window.
        ModelView restored = w->view();
        // The comparison already fails for NaN; isfinite() turns away infinity.
        const bool usable = stored.scale > 0.0f && std::isfinite(stored.scale);
        if (usable) {
            restored.boundBy(m);
            restored.zoomAt(0, 0, stored.scale);
            restored.setOrigin(stored.originX, stored.originY);
        }
        model::FPoint lo, hi;
        // A model without an extent has nothing that could be out of sight, so a usable stored
        // view is taken as it is.
        if (usable && (!ModelExtent(m, lo, hi) || model::viewShowsModel(restored.transform(), m))) {
            w->ZoomAt(0, 0, stored.scale);
            w->SetOrigin(stored.originX, stored.originY);
        } else {
            w->fitModel();
        }
        // Only the active window has been set so far; the others get the view through this.
        m_frame.views().sync();
    }
    // A file without a grid spacing (both values are needed) leaves the drawing window's own.
    if (stored.spacingX != 0.0f && stored.spacingY != 0.0f) {
        model::ViewTransform &first = m_frame.GetStepWnd(0)->view().transform();
        first.gridSpacingX = stored.spacingX;
        first.gridSpacingY = stored.spacingY;
    }
    // The views stored so far were of the model this one replaced: going back starts here.
    for (int i = 0; i < kStepWindowCount; ++i)
        m_frame.GetStepWnd(i)->view().clearHistory();
}

// Started detached, the copy lives on when this program closes. The path is one element of the
// argument list, so blanks in it need no quoting.
void PreFrameShell::openInNewCopy(const std::string &path)
{
    // A model file beside a named model opens in another copy of the program.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {kx::ui::pathText(path)});
}

void PreFrameShell::importDrawing(const std::string &path)
{
    if (!m_frame.importDrawing(path))
        m_frame.FlashStatusText(kx::ui::text(prestr::DxfOnlyInDrawWindow), 3000);
}

bool PreFrameShell::startPost(const std::string &path)
{
    const QString post = m_frame.postProgram.isEmpty()
                             ? QDir(QCoreApplication::applicationDirPath()).filePath("Post")
                             : m_frame.postProgram;
    // True means the process started, not that it could read the file.
    return QProcess::startDetached(post, {kx::ui::pathText(path)});
}

// ---------------------------------------------------------------- undo and analysis

bool PreFrameShell::askUndoSettings(int &mode, int &seconds)
{
    UndoDlg dlg(&m_frame, mode, seconds);
    // On a cancel both arguments keep the values they came with.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    mode = dlg.mode();
    seconds = dlg.interval();
    return true;
}

void PreFrameShell::runLater(int command)
{
    // Deferred to the event loop, so the command starts after the present one has finished.
    QTimer::singleShot(0, &m_frame, [this, command] { m_frame.runCommand(command); });
}

bool PreFrameShell::benchmarkKeysHeld() const
{
    // Asks the system for the keys held at this moment; keyboardModifiers() would give the state
    // as of the last event received.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    return (keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier);
}

std::optional<AnalysisRunEnd> PreFrameShell::runAnalysis(const std::string &path,
                                                         bool &openPostAfter)
{
    const std::optional<run::RunResult> r = kx::ui::runAnalysisDialogs(
        &m_frame, path, openPostAfter, kx::ui::text(prestr::AppTitle).toStdString(),
        post::resultModelRefusal);
    // No result at all is kept apart from a run that failed, which returns a value whose first
    // member is false.
    if (!r)
        return std::nullopt;
    return AnalysisRunEnd{r->succeeded(), r->storedBack};
}

void PreFrameShell::generateMesh()
{
    m_frame.showMeshGeneration();
}

void PreFrameShell::exportMesh()
{
    m_frame.showMeshExport();
}

// ---------------------------------------------------------------- zoom

void PreFrameShell::zoomModeStarted(int cursorId)
{
    m_zoomMouse.started(cursorId);
}

void PreFrameShell::zoomCursorChanged(int cursorId)
{
    ZoomMouse::cursorChanged(cursorId);
}

void PreFrameShell::zoomModeEnded()
{
    m_zoomMouse.ended();
}

void PreFrameShell::keysChanged()
{
    // The table depends on the zoom mode as well as the window in front, so this must follow a
    // change of the mode.
    m_frame.applyAccelerators();
}

bool PreFrameShell::canGoBack() const
{
    return m_zoomMouse.canGoBack();
}

void PreFrameShell::goBack()
{
    if (CSubWnd *w = m_frame.activeModelWindow())
        w->GoBack();
    else if (auto *screen = dynamic_cast<ZoomedScreen *>(m_frame.topScreen()))
        screen->goBack();
}

void PreFrameShell::scrollActive(bool horizontal, bool forward)
{
    CSubWnd *w = m_frame.activeModelWindow();
    if (!w)
        return;
    // One pair of codes serves both directions: forward is LineDown for horizontal scrolling too.
    const int code = forward ? scroll::LineDown : scroll::LineUp;
    if (horizontal)
        w->hScroll(code, 0);
    else
        w->vScroll(code, 0);
}

void PreFrameShell::zoomActiveAtCentre(bool in)
{
    CSubWnd *w = m_frame.activeModelWindow();
    if (!w)
        return;
    if (in)
        w->zoomInAt(w->canvas()->rect().center());
    else
        w->zoomOutAt(w->canvas()->rect().center());
}

void PreFrameShell::redrawActive()
{
    if (CSubWnd *w = m_frame.activeModelWindow())
        w->canvas()->update();
    else if (auto *screen = dynamic_cast<ZoomedScreen *>(m_frame.topScreen()))
        screen->drawingArea()->update();
}

void PreFrameShell::alignViews()
{
    m_frame.views().sync();
}

bool PreFrameShell::askViewRange()
{
    CSubWnd *w = m_frame.activeModelWindow();
    if (!w)
        return false;
    const WorldRange r = w->view().visibleRange();
    CViewRangeDlg dlg(&m_frame, r.xMin, r.yMin, r.xMax, r.yMax);
    // A cancel never reaches showRange(), and a range the window refuses also returns false.
    return dlg.exec() == QDialog::Accepted && w->showRange(dlg.GetRange());
}

// ---------------------------------------------------------------- windows, bars and settings

int PreFrameShell::activeStep() const
{
    // While the confirmation window is pushed it counts as the active one, so its index is
    // returned. -1 means no step window is in front.
    const CSubWnd *active = m_frame.activeModelWindow();
    for (int i = 0; active && i < kStepWindowCount; ++i)
        if (m_frame.GetStepWnd(i) == active)
            return i;
    return -1;
}

void PreFrameShell::showStep(int index)
{
    // Also shows a hidden window and restores a minimised one; with linked views it takes over the
    // view of the window being left.
    m_frame.ActivateStepWnd(index);
}

void PreFrameShell::showConfirmation()
{
    // Pushed once, and never over another screen's work.
    if (m_frame.pushedCount() > 0)
        return;
    CSubWnd *conf = m_frame.GetStepWnd(kConfirmationStep);
    // At the scale of the window the user looks at, about the point in its middle: the screen is
    // larger, and that window's origin would put the model in its lower left corner.
    if (const CSubWnd *active = m_frame.activeModelWindow())
        conf->view().takeView(active->view().transform());
    // The view must be taken before this: once pushed, the confirmation window is itself the
    // active model window.
    m_frame.pushStepWindow(conf);
}

void PreFrameShell::copyPicture()
{
    CSubWnd *w = m_frame.activeModelWindow();
    if (!w) {
        if (auto *screen = dynamic_cast<kx::ui::PushedScreen *>(m_frame.topScreen()))
            screen->copyDrawing();
        return;
    }
    // The picture goes to the clipboard as SVG, with a bitmap beside it.
    const QSize size = w->canvas()->size();
    QByteArray svg;
    {
        // The order of these declarations matters: the painter is destroyed first and finishes the
        // SVG while generator and buffer still exist. The block ends before the bytes are used.
        QBuffer buf(&svg);
        QSvgGenerator gen;
        gen.setOutputDevice(&buf);
        gen.setSize(size);
        // One SVG unit is one canvas pixel: a canvas of 800 by 600 gets the view box 0 0 800 600.
        gen.setViewBox(QRect(QPoint(), size));
        QPainter p(&gen);
        w->OnDraw(p, w->view().transform(), 3);
    }
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background must be filled before drawing.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        w->OnDraw(p, w->view().transform(), 3);
    }
    auto *mime = new QMimeData;
    mime->setData("image/svg+xml", svg);
    mime->setImageData(image);
    // The clipboard takes ownership of the data; it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool PreFrameShell::overviewShown() const
{
    return m_frame.overview() && m_frame.overview()->isVisible();
}

void PreFrameShell::showOverview(bool show)
{
    CTotalView *overview = m_frame.overview();
    if (!show) {
        overview->hide();
        return;
    }
    // Must be set before show(): the overview then appears without taking the activation from the
    // frame.
    overview->setAttribute(Qt::WA_ShowWithoutActivating);
    overview->show();
}

bool PreFrameShell::modelBarShown() const
{
    // isHidden() rather than isVisible(), which is also false while the frame itself is not shown.
    return m_frame.modelBar() && !m_frame.modelBar()->isHidden();
}

void PreFrameShell::showModelBar(bool show)
{
    m_frame.modelBar()->setVisible(show);
}

bool PreFrameShell::toolTipsShown() const
{
    return kx::ui::toolTipsShown(m_frame.mainToolBar());
}

void PreFrameShell::showToolTips(bool show)
{
    // The tool bar holds the state: toolTipsShown() reads it back, for the saved settings and for
    // step windows being built.
    kx::ui::setToolTipsShown(m_frame.mainToolBar(), show);
    for (int i = 0; i < kStepWindowCount; ++i)
        if (CSubWnd *w = m_frame.GetStepWnd(i)) // the step windows follow at their construction
            w->ToggleToolTips(show);
}

void PreFrameShell::redrawSteps()
{
    for (int i = 0; i < kStepWindowCount; ++i)
        m_frame.GetStepWnd(i)->canvas()->update();
}

// The frame clamps the stored size to 2 to 6 at start, so a stored 9 arrives as 6.
std::optional<int> PreFrameShell::askPickSize(int current)
{
    CSensitive dlg(&m_frame, current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.radius();
}

std::optional<std::string> PreFrameShell::askTempFolder(const std::string &current)
{
    CSetTmpDirDlg dlg(&m_frame, current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.folder();
}

int PreFrameShell::pushedScreens() const
{
    return m_frame.pushedCount();
}

void PreFrameShell::popScreen()
{
    // A screen may refuse to go; pushedScreens() tells whether it did.
    m_frame.PopModalScreen();
}

void PreFrameShell::arrangeWindows(Arrangement how)
{
    QMdiArea &area = *m_frame.mdiArea();
    switch (how) {
    case Arrangement::Cascade:
        kx::ui::cascadeWindows(area);
        break;
    case Arrangement::TileRows:
        kx::ui::tileWindows(area, false);
        break;
    case Arrangement::TileSideBySide:
        kx::ui::tileWindows(area, true);
        break;
    case Arrangement::Icons:
        kx::ui::arrangeIcons(area);
        break;
    }
}

void PreFrameShell::openUrl(const std::string &url)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void PreFrameShell::showAbout()
{
    CAboutDlg2 dlg(&m_frame, PreProcessorSettings().TmpDir.value());
    dlg.exec();
}

} // namespace kx::pre::ui
