/*
 * Draws the whole model in one read-only view and drives it through on/off bits held in the
 * frame's editor state. A bar button runs its row of m_rows, the row flips a bit, and OnDraw
 * paints the layers whose bits are set. The shrunken outlines and the list of suspicious key
 * points are cached: outlines are rebuilt at a push and at each model change, while the key point
 * check is only marked stale there and runs in the next paint that shows it. Leaving goes through
 * back(), which posts the pop to the frame.
 */
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/ui/bmp_button.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/ui/condition_painter.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/mesh/ui/mesh_painting.h"
#include "pre/mesh/ui/screen_bar.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTimer>

namespace kx::pre::ui {

namespace {

constexpr float kShrinkFactor = 0.8f;
constexpr int kBar = 4300;

} // namespace

CConfWnd::CConfWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::ConfirmTitle, accel::ConfWnd, paint::Regions | paint::Mesh)
{
    // Each rule is evaluated anew whenever it is called, so a button's state follows the current
    // flags and whether the mesh has any elements.
    const auto rule = [this](int id) {
        return [this, id] {
            return kx::mesh::confirmCommandState(id, flags(),
                                                 this->store().data().elementCount > 0);
        };
    };
    const auto flip = [this](unsigned bit) { return [this, bit] { toggle(bit); }; };
    using S = StatusText;
    // The order of the rows is the order of the buttons, because prepareToPush walks this list to
    // fill the bar.
    m_rows = {
        {kx::mesh::confirmcmd::Mesh, nullptr, prestr::ConfirmMeshButton, flip(kMesh),
         rule(kx::mesh::confirmcmd::Mesh), S::None},
        {kx::mesh::confirmcmd::Conditions, nullptr, prestr::ConfirmConditionsButton,
         flip(kConditions), rule(kx::mesh::confirmcmd::Conditions), S::None},
        {kx::mesh::confirmcmd::Check, nullptr, prestr::ConfirmCheckButton, flip(kCheck),
         rule(kx::mesh::confirmcmd::Check), S::None},
        {kx::mesh::confirmcmd::Shrink, nullptr, prestr::ConfirmShrinkButton, flip(kShrink),
         rule(kx::mesh::confirmcmd::Shrink), S::None},
        {kx::mesh::confirmcmd::Back, nullptr, prestr::ConfirmBackButton, [this] { back(); },
         rule(kx::mesh::confirmcmd::Back), S::None},
    };
    // The commands are the frame's too, without items: the bar is their place.
    StepCommandTable table;
    // m_rows keeps its own copy, which prepareToPush, refreshButtons and button() lookups by id
    // still need after the table is gone.
    table.rows = m_rows;
    installStepCommands(this, table);
}

unsigned CConfWnd::flags() const
{
    return editor().confirmFlags;
}

kx::ui::CBmpButton *CConfWnd::button(int id) const
{
    // m_bar becomes null by itself when the frame deletes the bar, so callers must expect a null
    // button while the window is not pushed.
    return m_bar ? qobject_cast<kx::ui::CBmpButton *>(m_bar->control(id)) : nullptr;
}

void CConfWnd::refreshButtons()
{
    for (const StepCommand &row : m_rows) {
        kx::ui::CBmpButton *w = button(row.id);
        // A missing button means there is no bar to update. This happens when the model changes
        // while the window is not on screen.
        if (!w)
            return;
        const CommandState state = row.rule();
        if (state.checkable)
            w->SetCheck(state.checked ? 1 : 0);
        w->setEnabled(state.enabled);
    }
}

QToolBar *CConfWnd::prepareToPush()
{
    buildOutlines();
    m_checkDone = false;
    using kx::ui::BarControl;
    std::vector<ScreenBarItem> items;
    for (const StepCommand &row : m_rows)
        items.push_back({{BarControl::PushButton, row.id, kx::ui::text(*row.text)}, row.run});
    // The frame's buttons act on the window in front, this one.
    items.push_back({{BarControl::Separator, 0, {}}});
    for (int id : {cmd::Print, cmd::Copy, cmd::ZoomIn, cmd::ZoomOut})
        items.push_back(framePicture(id));
    m_bar = buildScreenBar(frame(), kBar, items);
    // Must follow the assignment of m_bar, since the buttons are found through it.
    refreshButtons();
    return m_bar;
}

void CConfWnd::onPushed()
{
    frame()->SetPrompt(prestr::PromptConfirm);
}

kx::ui::PopAnswer CConfWnd::queryPop()
{
    // The screen's prompt goes with it.
    frame()->SetPrompt(prestr::Ready);
    return CSubWnd::queryPop();
}

void CConfWnd::buildOutlines()
{
    m_outlines = kx::mesh::buildOutlines(store().data(), kShrinkFactor);
}

void CConfWnd::toggle(unsigned bit)
{
    // Exclusive or flips one bit and leaves the others: with mesh and conditions on, toggling mesh
    // leaves conditions alone. The check result is not discarded, so switching the check off and
    // on again reuses it.
    frame()->editor().confirmFlags ^= uint16_t(bit);
    refreshButtons();
    canvas()->update();
}

void CConfWnd::closeEvent(QCloseEvent *e)
{
    // The close is refused here so that the window stays until the frame pops it, the same path
    // the back button takes.
    e->ignore();
    back();
}

void CConfWnd::back()
{
    // Only the check bit is cleared; the other display options are kept for the next push.
    frame()->editor().confirmFlags &= uint16_t(~kCheck);
    refreshButtons();
    // Posted: the button that asked is not deleted with the bar under its own click.
    frame()->post([f = frame()] { f->runCommand(cmd::PopScreen); });
}

void CConfWnd::onModelChanged(int kind)
{
    buildOutlines();
    // The old list of key points stays until the next check, which empties it before searching
    // again.
    m_checkDone = false;
    refreshButtons();
    CSubWnd::onModelChanged(kind);
}

void CConfWnd::onModelReplaced()
{
    buildOutlines();
    m_checkDone = false;
    // The entries are indices into the former model's key point table and mean nothing in the new
    // one.
    m_suspicious.clear();
    refreshButtons();
    CSubWnd::onModelReplaced();
}

// Compares each key point with the segments until one is hit, so the time grows with the product
// of both counts; m_checkDone spares the later paints.
void CConfWnd::checkDrawingData(const model::ViewTransform &v)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const model::ModelData &d = store().data();
    // The pick size is turned into a model distance through this view, so what counts as lying on
    // a segment depends on the scale at the time of the check.
    const double tolerance = model::PickTolerance(v, editor().pickSize);
    m_suspicious.clear();
    for (int k = 0; k < d.keyPointCount; ++k) {
        for (int s = 0; s < d.segmentCount; ++s) {
            // Segments refer to key points from 1, the table is indexed from 0: for k = 3 the
            // question is whether the segment ends at key point 4. Its own ends would otherwise
            // always be hits.
            if (d.SegmentTable[s].endsAt(k + 1))
                continue;
            model::FPoint p = d.KeyPointTable[k].point();
            if (model::SegmentGeom(d, s).HitTest(p, tolerance)) {
                m_suspicious.push_back(k);
                // One hit is enough, and stopping here keeps each key point in the list at most
                // once.
                break;
            }
        }
    }
    QApplication::restoreOverrideCursor();
    // Set before the message is queued, so repaints caused by the message box do not start the
    // check again.
    m_checkDone = true;
    // The check runs inside a paint, where a modal box must not open; the zero timer shows it once
    // control is back in the event loop.
    if (!m_suspicious.empty())
        QTimer::singleShot(0, this, [] {
            host().messageBox(kx::ui::text(prestr::SegmentsMayOverlap).toStdString(), std::string(),
                              mb::IconExclamation);
        });
}

void CConfWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    const model::ModelData &d = store().data();
    const EditorState &ed = editor();
    const unsigned shown = flags();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fills come first because they would cover the mesh and outlines drawn after them.
    if (shown & kConditions)
        fillRegions(p, d, ed, v);
    // Width 0 is a cosmetic pen: one pixel wide at any scale.
    const QPen black(Qt::black, 0);
    p.setBrush(Qt::NoBrush);
    if ((shown & kMesh) && d.elementCount > 0) {
        p.setPen(black);
        drawMeshOutline(p, d, v);
    }
    if ((shown & kShrink) && d.elementCount > 0) {
        p.setPen(black);
        drawOutlines(p, m_outlines, v);
    }
    if (shown & kConditions) {
        // Over the mesh: the region boundaries and the members, then the loads and restraints as
        // the load and boundary-condition windows draw them, then the marked segments and key
        // points.
        paintSegments(p, d, ed, v, paint::Members | paint::Boundaries);
        const model::DeviceRect clip{0, 0, v.width, v.height};
        paintLoads(p, ed, drawing::loadDrawing(d, v, clip), QRect(0, 0, v.width, v.height));
        paintRestraints(p, ed, drawing::restraintDrawing(d, v, clip), 8);
        paintMarkedSquares(p, ed, drawing::markedSquares(d, v, clip));
    }
    if (shown & kCheck) {
        // Has to run before the loop over m_suspicious below, which draws its result.
        if (!m_checkDone)
            checkDrawingData(v);
        QtGeometryPainter g(p, ed);
        p.setPen(black);
        p.setBrush(Qt::NoBrush);
        for (int s = 0; s < d.segmentCount; ++s)
            g.DrawMarked(d, model::ObjRef{model::kObjSegment, s}, v);
        // Drawn after the segments so that the highlighted points stay on top of them.
        for (int k : m_suspicious)
            g.DrawHighlighted(d, model::ObjRef{model::kObjKeyPoint, k}, v);
    }
    p.restore();
}

} // namespace kx::pre::ui
