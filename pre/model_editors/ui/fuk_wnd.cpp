/*
 * Turns clicks, drags, keys and menu choices on the canvas into edits of the model's regions and
 * segment members, and paints the outcome. m_mode picks the path: the mouse handlers treat band
 * and click mode themselves and hand the rest to CSubWnd. The selection names objects by table
 * index, so edits copy the indices first, and a change of the model clears the selection. Click
 * mode adds m_shownRegion and m_dragCorner, both -1 for none, which setMode resets. Areas skipped
 * by a click or a band go to report() for the status line.
 */
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/ui/tool_tips.h"
#include "library/ui/ui_text.h"
#include "model/geometry/angles.h"
#include "model/geometry/geometry_object.h"
#include "model/material_table.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/ui/condition_painter.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/window_popup.h"
#include "pre/model_editors/material_library.h"
#include "pre/model_editors/region_edits.h"
#include "pre/model_editors/region_recognition.h"
#include "pre/model_editors/ui/material_dialogs.h"
#include "pre/model_editors/ui/settings_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

namespace kx::pre::ui {

using namespace fukcmd;

CFukWnd::CFukWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::RegionsTitle, accel::FukWnd, paint::Regions | paint::KeyPoints)
{
    buildCommands();
    addFrameCommands();
    // Without this, eventFilter would not see the canvas's key presses, and Escape, Delete and
    // Backspace would not run their commands from there.
    canvas()->installEventFilter(this);
    frame->watchActivation(this, [this](bool active) { activated(active); });
}

CFukWnd::~CFukWnd() = default;

void CFukWnd::activated(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        frame()->SetPrompt(m_mode == SelectMode ? prestr::SelectRegionOrSegmentPrompt
                           : m_mode == BandMode ? prestr::RegionFirstPointPrompt
                                                : prestr::ClickRegionPrompt);
}

// A switch starts from nothing, even to the mode already set. Vertices are dropped while m_mode
// still has its old value, so the first-point prompt that abortVertices may set is replaced by the
// one chosen below.
void CFukWnd::setMode(Mode m)
{
    ClearSelection();
    abortVertices();
    m_shownRegion = -1;
    m_dragCorner = -1;
    m_mode = m;
    view().setPickMask(m == ClickMode ? pick::Regions : pick::Segments | pick::Regions);
    frame()->SetPrompt(m == SelectMode ? prestr::SelectRegionOrSegmentPrompt
                       : m == BandMode ? prestr::RegionFirstPointPrompt
                                       : prestr::ClickRegionPrompt);
    canvas()->setCursor(m == ClickMode ? Qt::CrossCursor : Qt::ArrowCursor);
    frame()->updateCommands();
}

// The result is a copy in selection order, so callers can clear the selection and still use the
// indices.
std::vector<int> CFukWnd::selectedRegions() const
{
    std::vector<int> r;
    for (const model::ObjRef &o : view().selection())
        if (o.kind == model::kObjRegion)
            r.push_back(o.index);
    return r;
}

std::vector<int> CFukWnd::selectedSegments() const
{
    std::vector<int> s;
    for (const model::ObjRef &o : view().selection())
        if (o.kind == model::kObjSegment)
            s.push_back(o.index);
    return s;
}

// ---------------------------------------------------------------- mouse and keys

void CFukWnd::OnLClick(Qt::KeyboardModifiers m, QPoint p)
{
    if (m_mode == BandMode) {
        vertexClick(m, p);
        return;
    }
    if (m_mode == ClickMode) {
        const model::ViewTransform &v = view().transform();
        const model::FPoint w = model::deviceToWorld(v, model::DevicePoint{p.x(), p.y()});
        RecognitionReport rep;
        {
            // The edit closes with this block, before the report. The value returned becomes the
            // shown region, whose vertices OnDraw marks and the drag handlers work on.
            model::EditScope edit(store());
            m_shownRegion =
                recognizeRegionAt(edit.data(), w, model::PickTolerance(v, editor().pickSize), rep);
        }
        std::vector<int> reasons;
        for (SkippedArea s : rep.skipped)
            reasons.push_back(int(s));
        report(reasons);
    }
    CSubWnd::OnLClick(m, p);
}

// Measures in device pixels, by squared distance since only the order matters. There is no limit
// on the distance: a point far from the region still gets its nearest vertex. With no vertices the
// answer is -1.
int CFukWnd::nearestShownVertex(QPoint p) const
{
    const RegionVertices v =
        regionVertices(const_cast<CFukWnd *>(this)->store().data(), m_shownRegion);
    int best = -1;
    double bestDistance = 0;
    for (int k : v.keyPoints) {
        const model::DevicePoint d = model::worldToDevice(
            view().transform(),
            const_cast<CFukWnd *>(this)->store().data().KeyPointTable[k].point());
        const double dx = d.x - p.x(), dy = d.y - p.y();
        // The strict comparison keeps the earlier vertex on a tie: with squared distances 25, 9
        // and 9 the second is returned.
        if (best < 0 || dx * dx + dy * dy < bestDistance) {
            best = k;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

void CFukWnd::OnLDragStart(Qt::KeyboardModifiers m, QPoint p)
{
    if (m_mode != ClickMode) {
        CSubWnd::OnLDragStart(m, p);
        return;
    }
    // A side start of the shown region is dragged to another of its vertices.
    m_dragCorner = -1;
    // The press need not hit a vertex: the nearest one is taken. If that is an intermediate vertex
    // and not a side start, m_dragCorner stays -1 and the release changes nothing.
    const int k = nearestShownVertex(p);
    const RegionVertices v = regionVertices(store().data(), m_shownRegion);
    for (std::size_t i = 0; i < v.keyPoints.size(); ++i)
        if (v.keyPoints[i] == k && v.corners[i])
            m_dragCorner = k;
    m_dragAt = p;
    canvas()->update();
}

void CFukWnd::OnLDragMove(Qt::KeyboardModifiers m, QPoint p)
{
    if (m_mode != ClickMode) {
        CSubWnd::OnLDragMove(m, p);
        return;
    }
    m_dragAt = p;
    canvas()->update();
}

void CFukWnd::OnLDragEnd(Qt::KeyboardModifiers m, QPoint p)
{
    if (m_mode == ClickMode) {
        const int to = nearestShownVertex(p);
        // The corner lands on the vertex nearest the release. With key point 7 dragged and 9
        // nearest, the side start moves from 7 to 9; with 7 still nearest, no edit is opened.
        if (m_dragCorner >= 0 && to >= 0 && to != m_dragCorner) {
            model::EditScope edit(store());
            moveRegionCorner(edit.data(), m_shownRegion, m_dragCorner, to);
        }
        m_dragCorner = -1;
        canvas()->update();
        return;
    }
    if (m_mode != BandMode) {
        CSubWnd::OnLDragEnd(m, p);
        return;
    }
    // The band is read before the base class ends it. normalized() gives a drag up or to the left
    // a positive size, which the test below needs.
    const QRect band = selectionBand().normalized();
    CSubWnd::OnLDragEnd(m, p); // ends the band (and picks nothing new in this mode's look)
    ClearSelection();
    // A band under 5 pixels either way counts as none: 4 by 200 recognises nothing.
    if (band.width() < 5 || band.height() < 5)
        return;
    std::vector<int> segs;
    const model::ModelData &d = store().data();
    for (int i = 0; i < d.segmentCount; ++i) {
        const model::DeviceRect r =
            model::GetDeviceRect(d, model::ObjRef{model::kObjSegment, i}, view().transform(), 0);
        // Both corners of the segment's device rectangle must lie in the band, its edge included,
        // so a segment that only crosses the band is left out.
        if (band.contains(QPoint(r.left, r.top)) && band.contains(QPoint(r.right, r.bottom)))
            segs.push_back(i);
    }
    RecognitionReport rep;
    {
        model::EditScope edit(store());
        recognizeRegionFromSegments(edit.data(), segs, rep);
    }
    std::vector<int> reasons;
    for (SkippedArea s : rep.skipped)
        reasons.push_back(int(s));
    report(reasons);
    canvas()->update();
}

void CFukWnd::canvasPress(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        showContextMenu(e->globalPosition().toPoint());
        return;
    }
    CSubWnd::canvasPress(e);
}

// Runs the keys as frame commands, by the ids the menu uses. Returning true keeps a handled key
// from the canvas; whatever else arrives goes on to the base class.
bool CFukWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            frame()->runCommand(key == Qt::Key_Escape   ? Abort
                                : key == Qt::Key_Delete ? DeleteRegions
                                                        : StepBack);
            return true;
        }
    }
    return CSubWnd::eventFilter(watched, e);
}

// Offers the frame's own actions, chosen by mode and, in select mode, by what is selected. There
// each group brings its own separator, so an absent group leaves no stray line.
void CFukWnd::showContextMenu(QPoint global)
{
    frame()->updateCommands();
    QMenu menu(this);
    menu.setObjectName("regionContextMenu");
    if (m_mode == BandMode && !m_pick.vertices().empty()) {
        if (m_pick.vertices().size() > 1)
            menu.addAction(frame()->action(StepBack));
        menu.addAction(frame()->action(Abort));
    } else if (m_mode == BandMode) {
        menu.addAction(frame()->action(fukcmd::ClickInside));
        menu.addAction(frame()->action(Select));
    } else if (m_mode == ClickMode) {
        menu.addAction(frame()->action(Select));
        menu.addAction(frame()->action(MethodBand));
    } else {
        if (!selectedRegions().empty()) {
            menu.addAction(frame()->action(AssignMaterial));
            menu.addAction(frame()->action(DeleteRegions));
            menu.addSeparator();
        }
        if (!selectedSegments().empty()) {
            menu.addAction(frame()->action(Wire));
            menu.addAction(frame()->action(Beam));
            menu.addAction(frame()->action(CancelMembers));
            menu.addSeparator();
        }
        menu.addAction(frame()->action(MethodBand));
        menu.addAction(frame()->action(fukcmd::ClickInside));
    }
    const Prompt old = frame()->SetPrompt(prestr::BlankPrompt);
    menu.exec(global);
    frame()->SetPrompt(old);
}

// Each entry must be a SkippedArea value cast to int, as it is cast back here. Only the first is
// described: three skipped areas give one beep and one message. An empty list stays silent.
void CFukWnd::report(const std::vector<int> &reasons)
{
    if (reasons.empty())
        return;
    host().beep(0);
    frame()->FlashStatusText(kx::ui::withArgs(kx::ui::text(prestr::UnusableAreasFound),
                                              {QString::fromStdString(describe(
                                                  static_cast<SkippedArea>(reasons.front())))}),
                             3000);
}

// ---------------------------------------------------------------- the edits

void CFukWnd::recognizeAll()
{
    ClearSelection();
    {
        // An area left without a region is not told: the regions drawn show it.
        model::EditScope edit(store());
        recognizeAllRegions(edit.data());
    }
    canvas()->update();
}

void CFukWnd::deleteRegions()
{
    // Taken before ClearSelection, which would leave nothing to delete.
    const std::vector<int> regions = selectedRegions();
    ClearSelection();
    model::EditScope edit(store());
    // The pre:: is needed: the bare name would find this member function, not the free one.
    pre::deleteRegions(edit.data(), regions);
}

void CFukWnd::assignMaterial()
{
    const std::vector<int> regions = selectedRegions();
    if (regions.empty())
        return;
    // Material numbers in the region table start at 1 with 0 for none, while the dialog counts
    // from 0. A region with number 3 presets entry 2, and choosing entry 2 stores number 3 again.
    // The first selected region that has a material decides; with none, entry 0 is preset.
    int preset = 0;
    for (int r : regions)
        if (const int m = store().data().RegionTable[r].materialNumber; m != 0) {
            preset = m - 1;
            break;
        }
    const Prompt old = frame()->SetPrompt(prestr::PromptMaterialName);
    CMatNameDlg dlg(window(), store().data(), preset);
    if (dlg.exec() == QDialog::Accepted) {
        model::EditScope edit(store());
        // Registering comes first and in the same edit, so the chosen material and its assignment
        // make one undo step.
        dlg.registerChosen(edit.data());
        pre::assignMaterial(edit.data(), regions, dlg.chosen() + 1);
    }
    frame()->SetPrompt(old);
    canvas()->update();
}

// The segments are copied before the dialog opens, and the selection is cleared here only after an
// accepted one, so cancelling keeps it.
void CFukWnd::assignMember(uint16_t kind)
{
    const std::vector<int> segs = selectedSegments();
    if (segs.empty())
        return;
    const Prompt old = frame()->SetPrompt(
        kind == model::segflag::Wire ? prestr::PromptWireMaterial : prestr::PromptBeamMaterial);
    CMemberNumberDlg dlg(window());
    if (dlg.exec() == QDialog::Accepted) {
        {
            model::EditScope edit(store());
            pre::assignMember(edit.data(), segs, kind, dlg.number());
        }
        ClearSelection();
    }
    frame()->SetPrompt(old);
}

void CFukWnd::cancelMembers()
{
    const std::vector<int> segs = selectedSegments();
    model::EditScope edit(store());
    pre::cancelMembers(edit.data(), segs);
}

void CFukWnd::materialValues()
{
    // The active window shows the regions by material while the dialog is open.
    frame()->setHighlightMode(highlight::Materials);
    // Declared before the dialog, so the library outlives the pointer the dialog is given.
    const MaterialLibrary library;
    CSetMatVal dlg(window(), store(), &library, 0);
    dlg.exec();
    frame()->setHighlightMode(0);
    canvas()->update();
}

void CFukWnd::memberSets(bool wires)
{
    frame()->setHighlightMode(wires ? highlight::Wires : highlight::Beams);
    CMemberSetDlg dlg(window(), store(), wires ? CMemberSetDlg::Wires : CMemberSetDlg::Beams);
    dlg.exec();
    frame()->setHighlightMode(0);
}

// ---------------------------------------------------------------- painting and notices

void CFukWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    const model::ModelData &d = store().data();
    const EditorState &ed = editor();
    // Target 0 is the screen. Other targets get the fills, members and marked squares alone,
    // without the selection, end marks, shown region or picked vertices.
    const bool screen = target == 0;
    const bool keyPoints = screen && ed.showKeyPoints;
    QtGeometryPainter g(p, ed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    fillRegions(p, d, ed, v);
    if (screen) {
        p.setPen(Qt::NoPen);
        for (const model::ObjRef &o : view().selection())
            if (o.kind == model::kObjRegion)
                g.DrawHighlighted(d, o, v);
    }
    // The end points that a region's outline can be picked by.
    if (keyPoints)
        for (int i = 0; i < d.segmentCount; ++i)
            if (d.SegmentTable[i].regionUse <= 1)
                drawSegmentEndMarks(p, d, ed, i, v, 15);
    paintSegments(p, d, ed, v, paint::Members);
    const model::DeviceRect clip{0, 0, v.width, v.height};
    paintMarkedSquares(p, ed, drawing::markedSquares(d, v, clip));
    if (screen && m_mode == ClickMode && m_shownRegion >= 0) {
        // The shown region's vertices: side starts large and red, the others small.
        const RegionVertices rv = regionVertices(d, m_shownRegion);
        // Half sizes follow the pick size. For 4, h is 5: corners take 6 and so a 12 by 12 square,
        // the others 4 and 8 by 8, the drag square 5 and 10 by 10.
        const int h = ed.pickSize + 1;
        for (std::size_t i = 0; i < rv.keyPoints.size(); ++i) {
            const model::DevicePoint dp =
                model::worldToDevice(v, d.KeyPointTable[rv.keyPoints[i]].point());
            const int r = rv.corners[i] ? h + 1 : h - 1;
            p.setPen(Qt::black);
            p.setBrush(rv.corners[i] ? QColor(255, 0, 0) : QColor(0, 128, 128));
            p.drawRect(dp.x - r, dp.y - r, 2 * r, 2 * r);
        }
        if (m_dragCorner >= 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colourRef(ed.colours[16]), 1));
            p.drawRect(m_dragAt.x() - h, m_dragAt.y() - h, 2 * h, 2 * h);
        }
    }
    if (screen) {
        paintVertices(p, v);
        p.setBrush(Qt::NoBrush);
        for (const model::ObjRef &o : view().selection()) {
            if (o.kind != model::kObjSegment)
                continue;
            // The black line is 4 wide and the coloured one over it 2, which leaves a black edge
            // of one pixel on each side.
            p.setPen(QPen(Qt::black, 4));
            g.Draw(d, o, v);
            p.setPen(QPen(colourRef(ed.colours[3]), 2));
            g.Draw(d, o, v);
            if (keyPoints)
                drawSegmentEndMarks(p, d, ed, o.index, v, 16);
        }
    }
    p.restore();
}

void CFukWnd::onModelChanged(int kind)
{
    ClearSelection();
    // The shown region stays while its index still exists: with 3 regions left, 2 is kept and 3
    // dropped.
    if (m_shownRegion >= store().data().regionCount)
        m_shownRegion = -1;
    CSubWnd::onModelChanged(kind);
    canvas()->update();
}

void CFukWnd::ToggleToolTips(bool show)
{
    if (m_toolBar)
        kx::ui::setToolTipsShown(m_toolBar, show);
}

void CFukWnd::onModelReplaced()
{
    ClearSelection();
    // Dropped even when in range, since the index would name an unrelated region of the new model.
    m_shownRegion = -1;
    CSubWnd::onModelReplaced();
}

} // namespace kx::pre::ui
