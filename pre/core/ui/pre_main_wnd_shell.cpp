// What the frame's command controllers ask of the window around them: the model file's dialogs
// and windows, the dialogs and the step windows' views.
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

// ---------------------------------------------------------------- model file

void CPreMainWnd::modelReplaced()
{
    UpdateTitle();
    BroadcastToStepWnds(msg::ModelReplaced);
    UpdateModelStatusBar();
    // Last, so that the command states are worked out after the step windows have heard of the new
    // model.
    updateCommands();
}

void CPreMainWnd::modelSaved()
{
    BroadcastToStepWnds(msg::ModelSaved);
}

std::string CPreMainWnd::askFileName(bool forSave)
{
    // The file dialog is a replaceable callback. With none set the answer is an empty name.
    return chooseFile ? chooseFile(forSave) : std::string();
}

model::ViewTransform CPreMainWnd::viewToSave() const
{
    const CSubWnd *w = activeModelWindow();
    // With no model window active, the first step window's view is taken, so there is a transform
    // to save in either case.
    return (w ? w : m_steps[0])->view().transform();
}

void CPreMainWnd::showOpenedModel(const model::SolverView &stored)
{
    // The model fills the window. The stored view was made for another window size (and files
    // written without a window carry the default one, where a small model is a dot in a
    // corner); it is used only when the model has no extent to fit.
    CSubWnd *w = activeModelWindow();
    model::FPoint lo, hi;
    // lo and hi are not used; only whether the model has an extent counts. A stored scale of 0
    // cannot be applied, so an empty model with such a view falls through to fitModel as well.
    if (w && !ModelExtent(m_store.data(), lo, hi) && stored.scale > 0.0f) {
        w->ZoomAt(0, 0, stored.scale);
        // Set after the zoom, so the stored origin has the last word over any shift the zoom made.
        w->SetOrigin(stored.originX, stored.originY);
    } else if (w) {
        w->fitModel();
    }
    // Done once the active window has its final scale and origin.
    if (w && m_zoom.trueUp)
        SyncViews();
    // The grid spacing goes to the first step window whichever window is active, and even when
    // none is.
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
    // A path set in postProgram wins; otherwise the program named Post in this program's own
    // folder is used, for example /opt/kx/bin/Post beside /opt/kx/bin/Pre.
    const QString post = postProgram.isEmpty()
                             ? QDir(QCoreApplication::applicationDirPath()).filePath("Post")
                             : postProgram;
    // True says only that the process was started, not that it could read the model.
    return QProcess::startDetached(post, {QString::fromStdString(path)});
}

void CPreMainWnd::closeFrame()
{
    close();
}

void CPreMainWnd::closeLater()
{
    // A zero timer runs the close from the event loop, after the calling handler has returned.
    // With the frame as context, the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] { close(); });
}

void CPreMainWnd::runLater(int command)
{
    // Deferred in the same way as closeLater; runCommand checks the command's state then, not now,
    // so it may have become unavailable in between.
    QTimer::singleShot(0, this, [this, command] { runCommand(command); });
}

void CPreMainWnd::waitCursor(bool on)
{
    // Qt stacks override cursors, so each call with true must be matched by one with false, on
    // error paths too.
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
    // Anything with URLs is accepted at this stage; dropEvent sorts out which of them are local
    // files.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CPreMainWnd::importDrawing(const std::string &path)
{
    if (drawingImport)
        drawingImport(path);
    else
        FlashStatusText(QString::fromUtf8(prestr::str(prestr::DxfOnlyInDrawWindow)), 3000);
}

void CPreMainWnd::dropEvent(QDropEvent *e)
{
    std::vector<std::string> paths;
    // Web addresses and other remote URLs are left out, so dropFiles may receive an empty list.
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(u.toLocalFile().toStdString());
    e->acceptProposedAction();
    dropFiles(paths);
}

// A close request passes two gates before the frame gives way: a pushed screen, then the question
// about the model. Either one ignores the event and the frame stays open.
void CPreMainWnd::closeEvent(QCloseEvent *e)
{
    // One request closes one screen. With two screens pushed, the frame itself is reached at the
    // third request.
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
    // The settings are written only once the close is certain, and while the overview is still as
    // the user left it.
    SaveSettings();
    m_overview->hide();
    e->accept();
}

// ---------------------------------------------------------------- dialogs and the windows

bool CPreMainWnd::askUndoSettings(int &mode, int &seconds)
{
    // mode and seconds carry the present values in and the chosen ones out. On cancel they are
    // left unchanged.
    UndoDlg dlg(this, mode, seconds);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    mode = dlg.mode();
    seconds = dlg.interval();
    return true;
}

bool CPreMainWnd::benchmarkKeysHeld() const
{
    // This asks the system for the keys held right now, not those known from the last event. Other
    // modifiers held as well do not matter.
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
    // The line codes serve both axes: forward is LineDown whether the window scrolls down or
    // sideways.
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
    // False covers three cases: no active window, a cancelled dialog and a range that showRange
    // refuses.
    return dlg.exec() == QDialog::Accepted && w->showRange(dlg.GetRange());
}

int CPreMainWnd::activeStep() const
{
    const CSubWnd *active = activeModelWindow();
    // The test of active stands in the loop condition because a step slot can be null while the
    // windows are being built, and a null active window must not match it.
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
    // The window is shown and activated before the fit, since fitModel needs the size it has on
    // screen.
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
        // The inner block ends the painter, then the generator, then the buffer, so svg holds the
        // finished document before it is used below.
        QBuffer buf(&svg);
        QSvgGenerator gen;
        gen.setOutputDevice(&buf);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(), size));
        QPainter p(&gen);
        w->OnDraw(p, w->view().transform(), 3);
    }
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and this format has no transparency, so the background
    // must be painted.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // Same transform and same last argument as for the SVG, so both forms show the same
        // picture.
        w->OnDraw(p, w->view().transform(), 3);
    }
    auto *mime = new QMimeData;
    mime->setData("image/svg+xml", svg);
    mime->setImageData(image);
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CPreMainWnd::overviewShown() const
{
    // The null test lets the menu state be asked before the overview exists.
    return m_overview && m_overview->isVisible();
}

void CPreMainWnd::showOverview(bool show)
{
    if (!show) {
        m_overview->hide();
        return;
    }
    // Must be set before show to have an effect: the overview then appears without taking the
    // activation from the window the user works in.
    m_overview->setAttribute(Qt::WA_ShowWithoutActivating);
    m_overview->show();
}

bool CPreMainWnd::modelBarShown() const
{
    // isHidden is false for a bar that was not hidden explicitly, so it counts as shown even while
    // the frame itself is not on screen; isVisible would say no.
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
    // An empty result marks a cancelled dialog, so no radius has to be reserved for that meaning.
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
