/*
 * Shows the mesh segments with their division counts as labels and lets the user change the counts
 * and move the division centres. Mouse input fills m_selection, by label or by rubber band, and
 * the two menu commands then edit the model through dialogs; dragging a label edits it directly.
 * Edits go through an EditScope, which is told of the change so that it can be announced. m_picked
 * and m_highlight are 1-based with 0 for none, while m_selection holds 0-based segment indices. A
 * drag keeps its state in m_drag from start to end.
 */
#include "pre/mesh/ui/cen_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/step_commands.h"
#include "pre/mesh/division_counts.h"
#include "pre/mesh/ui/dv_num_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace kx::pre::ui {

namespace {

// Colour-table entries of the window.
namespace colour {
constexpr int Segment = 2;
constexpr int Highlight = 19;
constexpr int Label = 22;
constexpr int Selected = 23;
constexpr int Locked = 24;
constexpr int LabelText = 26;
} // namespace colour

bool extendKeys(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

CCenWnd::CCenWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::DivisionsTitle, accel::CenWnd, 0)
{
    buildCommands();
    canvas()->installEventFilter(this);
}

void CCenWnd::buildCommands()
{
    // The window's popup, shown in the frame's menu bar while the window is active.
    const auto rule = [this](int id) {
        // The condition reads the selection and the step count each time it is evaluated, so the
        // mouse handlers and Escape call updateCommands() after changing the selection.
        return enabledWhile([this, r = kx::mesh::divisionRuleOf(id)] {
            return kx::mesh::divisionRuleHolds(
                r, {m_selection.segments().size(), store().data().StepCount});
        });
    };
    constexpr const char *kMenu = "divisionMenu";
    StepCommandTable table;
    table.popup = kMenu;
    table.popupTitle = prestr::DivisionMenu;
    table.rows = {
        {kSetCount, kMenu, prestr::SetDivisionCountItem, [this] { setDivisionCount(); },
         rule(kSetCount)},
        {kOverallLevel, kMenu, prestr::OverallLevelItem, [this] { overallLevel(); },
         rule(kOverallLevel)},
    };
    table.activated = [this] { activated(); };
    installStepCommands(this, table);
}

void CCenWnd::activated()
{
    frame()->SetPrompt(prestr::PromptDivisions);
    // Set by OnNotify() and cleared before the box is queued, so that a further activation, such
    // as one when the box closes, does not bring up a second.
    if (m_densityMessage) {
        m_densityMessage = false;
        canvas()->update();
        // After the activation has finished: the box must not run inside it.
        QTimer::singleShot(0, this, [] {
            host().beep(mb::IconAsterisk);
            host().messageBox(kx::ui::text(prestr::DivisionChangeTooSteep).toStdString(),
                              kx::ui::text(prestr::DivisionsTitle).toStdString(), mb::IconAsterisk);
        });
    }
}

// The same box is used for drawing and for hit testing, so a click counts exactly where a label is
// seen. With an average character 7 wide and a font height of 15 it is 18 by 15 pixels.
kx::mesh::LabelBox CCenWnd::labelBox() const
{
    const QFontMetrics fm(canvas()->font());
    return {2 * fm.averageCharWidth() + 4, fm.height()};
}

int CCenWnd::pickedLabel(QPoint p) const
{
    // The cast is there to reach store() from a const method.
    return kx::mesh::findSegmentLabelAt(const_cast<CCenWnd *>(this)->store().data(),
                                        view().transform(), labelBox(), {p.x(), p.y()});
}

void CCenWnd::refusedLocked()
{
    host().beep(0);
    frame()->FlashStatusText(kx::ui::text(prestr::SegmentFixed), 3000);
}

void CCenWnd::OnLClick(Qt::KeyboardModifiers m, QPoint p)
{
    m_picked = pickedLabel(p);
    // A click beside the labels leaves the selection as it is.
    if (m_picked == 0)
        return;
    if (kx::mesh::isDivisionLocked(store().data().SegmentTable[m_picked - 1])) {
        refusedLocked();
        return;
    }
    frame()->FlashStatusText(kx::ui::text(prestr::PromptMultiSelect), 3000);
    m_selection.toggle(m_picked - 1, extendKeys(m));
    canvas()->update();
    frame()->updateCommands();
}

// Decides what the drag will be. Beside the labels it becomes a rubber band; on a locked label
// m_drag stays None, so the later move and end leave the model alone; on another label the
// division centre is dragged.
void CCenWnd::OnLDragStart(Qt::KeyboardModifiers m, QPoint p)
{
    m_picked = pickedLabel(p);
    if (m_picked == 0) {
        m_drag = Drag::Band;
        m_band = QRect(p, p);
        return;
    }
    if (kx::mesh::isDivisionLocked(store().data().SegmentTable[m_picked - 1])) {
        refusedLocked();
        return;
    }
    // With Shift or Ctrl a selected label leaves the selection though its centre is dragged.
    m_selection.toggle(m_picked - 1, extendKeys(m));
    m_drag = Drag::Centre;
    const model::DevicePoint c =
        kx::mesh::labelCentre(store().data(), m_picked - 1, view().transform());
    // Both start at the label's centre, not at the pointer, because OnLDragEnd() compares them to
    // tell whether the label has moved.
    m_dragAt = m_dragStart = QPoint(c.x, c.y);
    const model::segment &g = store().data().SegmentTable[m_picked - 1];
    // Starts from the stored reference point, so it belongs to this segment before the first move
    // arrives.
    m_dragPoint = model::FPoint{g.refX, g.refY};
    frame()->SetPrompt(prestr::PromptDivisionCentre);
    canvas()->update();
    // The label is dragged as a picture over the drawing, which is not repainted meanwhile.
    const QPixmap mark =
        labelPicture(g.divisionCount, colourRef(editor().colours[colour::Selected]), m_markCorner);
    // labelPicture() sets m_markCorner, so it has to run in a statement of its own before this
    // one; within a single argument list the corner could be read too early.
    m_mark.Begin(canvas(), mark, m_dragAt + m_markCorner);
}

void CCenWnd::OnLDragMove(Qt::KeyboardModifiers, QPoint p)
{
    if (m_drag == Drag::Band) {
        // The band is kept unnormalised: its topLeft() stays the point where the drag began, even
        // when the pointer is above or to the left of it. Normalising here would lose that point.
        m_band = QRect(m_band.topLeft(), p);
        canvas()->update();
    } else if (m_drag == Drag::Centre) {
        const model::ModelData &d = store().data();
        const model::ViewTransform &v = view().transform();
        // The pointer is turned into world coordinates and handed to centreDragPoint(); the label
        // follows the point that returns, which need not be the pointer's own.
        m_dragPoint = kx::mesh::centreDragPoint(
            d, m_picked - 1, model::deviceToWorld(v, model::DevicePoint{p.x(), p.y()}));
        const model::DevicePoint at = model::worldToDevice(v, m_dragPoint);
        m_dragAt = QPoint(at.x, at.y);
        m_mark.Move(m_dragAt + m_markCorner);
    }
}

void CCenWnd::OnLDragEnd(Qt::KeyboardModifiers m, QPoint p)
{
    if (m_drag == Drag::Band) {
        // Without Shift or Ctrl the band replaces the selection; with either of them it adds to
        // it.
        if (!extendKeys(m))
            m_selection.clear();
        const QRect r = QRect(m_band.topLeft(), p).normalized();
        m_selection.addInRect(store().data(), view().transform(),
                              model::DeviceRect{r.left(), r.top(), r.right(), r.bottom()});
        m_band = QRect();
    } else if (m_drag == Drag::Centre) {
        // Applies the release position as a last move, so the result does not depend on a move
        // event having arrived there.
        OnLDragMove(m, p);
        m_mark.End();
        // Released where it started: no change and no notice.
        if (m_dragAt != m_dragStart) {
            model::EditScope edit(store());
            // The change is reported only when the call says that it altered something.
            if (kx::mesh::setDivisionCentre(edit.data(), m_picked - 1, m_dragPoint))
                edit.changed(model::ChangeKind::Divisions);
        }
        frame()->SetPrompt(prestr::PromptDivisions);
    }
    // Reset after a refused drag as well, so the next one starts from a known state.
    m_drag = Drag::None;
    canvas()->update();
    frame()->updateCommands();
}

void CCenWnd::OnRClick(Qt::KeyboardModifiers, QPoint p)
{
    // The menu acts on selected segments, so with none there is nothing to open.
    if (m_selection.empty())
        return;
    const Prompt previous = frame()->SetPrompt(prestr::BlankPrompt);
    frame()->updateCommands();
    // Made for each use over the frame, as the frame's own menus are: so it is a window of the
    // program that screen readers see.
    QMenu menu(window());
    menu.setObjectName("divisionContextMenu");
    // The frame's own action is used, so its enabled state and handler are those of the menu bar;
    // updateCommands() above brings the state up to date first.
    menu.addAction(frame()->action(kSetCount));
    menu.exec(canvas()->mapToGlobal(p));
    // exec() returns when the menu has closed, so the blank prompt lasts as long as the menu does.
    frame()->SetPrompt(previous);
}

void CCenWnd::canvasDoubleClick(QMouseEvent *e)
{
    // With Shift or Ctrl the clicks are building a selection, so the double click is left to the
    // base class and no dialog opens.
    if (extendKeys(e->modifiers())) {
        CSubWnd::canvasDoubleClick(e);
        return;
    }
    // Posted rather than called, so that the modal dialog does not run inside the double-click
    // handler.
    frame()->post([f = frame()] { f->runCommand(kSetCount); });
}

bool CCenWnd::eventFilter(QObject *watched, QEvent *e)
{
    // The constructor installs this filter on the canvas. Returning true consumes Escape, so the
    // canvas does not see it; other events go on to the base class.
    if (watched == canvas() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        clearDivisionSelection();
        return true;
    }
    return CSubWnd::eventFilter(watched, e);
}

void CCenWnd::clearDivisionSelection()
{
    m_selection.clear();
    canvas()->update();
    frame()->updateCommands();
}

int CCenWnd::runDialog(QDialog &dlg)
{
    return dlg.exec();
}

void CCenWnd::setDivisionCount()
{
    // Needed for front() below, which must not be called on an empty list.
    if (m_selection.empty())
        return;
    const Prompt previous = frame()->SetPrompt(m_lastRelative ? prestr::PromptRelativeDivisions
                                                              : prestr::PromptDivisionCount);
    CDvNumDlg dlg(this, *frame(), prestr::DivisionCountTitle);
    dlg.relative = m_lastRelative;
    // A relative entry starts at 0. An absolute one starts at the count of the first selected
    // segment: with counts 8 and 4 selected in that order, the box shows 8.
    dlg.value = m_lastRelative
                    ? 0
                    : store().data().SegmentTable[m_selection.segments().front()].divisionCount;
    if (runDialog(dlg) == QDialog::Accepted) {
        // Remembered only when the dialog is accepted; a cancelled one leaves the mode for next
        // time as it was.
        m_lastRelative = dlg.relative;
        model::EditScope edit(store());
        if (kx::mesh::setDivisionCounts(edit.data(), m_selection.segments(), dlg.value,
                                        dlg.relative))
            edit.changed(model::ChangeKind::Divisions);
    }
    canvas()->update();
    frame()->SetPrompt(previous);
}

// Works without a selection. Unlike setDivisionCount() it reports a change whenever the dialog is
// accepted, because ApplyOverallLevel() is not asked whether anything changed.
void CCenWnd::overallLevel()
{
    const Prompt previous = frame()->SetPrompt(prestr::PromptOverallLevel);
    CDvNumDlg dlg(this, *frame(), prestr::DivisionLevelTitle);
    // Preset relative; the value is a level whatever the box says afterwards.
    dlg.relative = true;
    dlg.value = 0;
    if (runDialog(dlg) == QDialog::Accepted) {
        model::EditScope edit(store());
        kx::mesh::ApplyOverallLevel(edit.data(), float(dlg.value));
        edit.changed(model::ChangeKind::Divisions);
    }
    canvas()->update();
    frame()->SetPrompt(previous);
}

int CCenWnd::OnNotify(int code, int32_t region, int32_t)
{
    // A region number marks that region and leaves a message waiting for the next activation;
    // region 0 removes both.
    if (code == 1) {
        m_highlight = region;
        m_densityMessage = region != 0;
        canvas()->update();
    }
    return 0;
}

void CCenWnd::onModelChanged(int kind)
{
    // kind is a set of bits, and one of these three is enough to drop the selection. The selection
    // holds table indices, which are of no use once they may stand for other segments.
    if (kind & (2 | 4 | 8))
        m_selection.clear();
    CSubWnd::onModelChanged(kind);
}

void CCenWnd::onModelReplaced()
{
    // Everything here refers to the old model by index or belongs to a drag begun on it, so a drag
    // in progress is dropped without an edit. The dialog mode goes back to absolute too.
    m_selection.clear();
    m_highlight = 0;
    m_densityMessage = false;
    m_lastRelative = false;
    m_drag = Drag::None;
    m_mark.End();
    m_picked = 0;
    m_band = QRect();
    CSubWnd::onModelReplaced();
}

void CCenWnd::drawLabel(QPainter &p, QPoint centre, int count, const QColor &fill) const
{
    const kx::mesh::LabelBox box = labelBox();
    const QRect r(centre.x() - box.width / 2, centre.y() - box.height / 2, box.width, box.height);
    p.fillRect(r, fill);
    p.drawText(r, Qt::AlignCenter, QString::number(count));
}

// Draws one label into a pixmap for dragging. corner receives the offset from the label's centre
// to the picture's top left: for a box of 18 by 15 it is (-9, -7), the same integer halves
// drawLabel() uses, so the picture covers the spot where the label would be drawn.
QPixmap CCenWnd::labelPicture(int count, const QColor &fill, QPoint &corner) const
{
    const kx::mesh::LabelBox box = labelBox();
    QPixmap pm(box.width, box.height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A painter on a new pixmap does not take over the canvas font or the label pen, so both are
    // set by hand.
    p.setFont(canvas()->font());
    p.setPen(colourRef(editor().colours[colour::LabelText]));
    drawLabel(p, QPoint(box.width / 2, box.height / 2), count, fill);
    corner = QPoint(-(box.width / 2), -(box.height / 2));
    return pm;
}

// Paints from back to front: the highlighted region, the segment lines, the unselected labels, the
// selected ones, and last the marks of a drag.
void CCenWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    const model::ModelData &d = store().data();
    const EditorState &ed = editor();
    // The number comes from an earlier notification and the model may have fewer regions by now,
    // so it is checked before it is used as an index.
    if (m_highlight > 0 && m_highlight <= d.regionCount) {
        QtGeometryPainter g(p, ed);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(colourRef(ed.colours[colour::Highlight]));
        g.Draw(d, model::ObjRef{model::kObjRegion, m_highlight - 1}, v);
        p.restore();
    }
    {
        // Only the segments that get divisions, each under its label.
        QtGeometryPainter g(p, ed);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colourRef(ed.colours[colour::Segment]), 0));
        p.setBrush(Qt::NoBrush);
        for (int s = 0; s < d.segmentCount; ++s)
            if (kx::mesh::isMeshSegment(d.SegmentTable[s]))
                g.Draw(d, model::ObjRef{model::kObjSegment, s}, v);
        p.restore();
    }
    p.setPen(colourRef(ed.colours[colour::LabelText]));
    for (int s = 0; s < d.segmentCount; ++s) {
        const model::segment &g = d.SegmentTable[s];
        // Selected labels are left to the next loop, so they lie on top where labels overlap.
        if (!kx::mesh::isMeshSegment(g) || m_selection.contains(s))
            continue;
        const model::DevicePoint c = kx::mesh::labelCentre(d, s, v);
        drawLabel(
            p, QPoint(c.x, c.y), g.divisionCount,
            colourRef(ed.colours[kx::mesh::isDivisionLocked(g) ? colour::Locked : colour::Label]));
    }
    // Selected labels on paper too.
    for (int s : m_selection.segments()) {
        const model::DevicePoint c = kx::mesh::labelCentre(d, s, v);
        drawLabel(p, QPoint(c.x, c.y), d.SegmentTable[s].divisionCount,
                  colourRef(ed.colours[colour::Selected]));
    }
    // The band and the dragged label belong to mouse work in progress, so they are painted for
    // target 0 only.
    if (target == 0) {
        if (!m_band.isNull()) {
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_band.normalized());
        }
        m_mark.paint(p);
    }
}

} // namespace kx::pre::ui
