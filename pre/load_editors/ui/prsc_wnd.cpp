/*
 * Turns the selection into restraints, pins and releases, and paints them with the selected
 * objects on top. The handlers collect their input, through a dialog where single values are
 * needed, and pass one operation to apply(), which is where the window changes the model and
 * reports a refusal. While a dialog for one segment is open, m_editedSegment and m_highlightedEnd
 * make OnDraw number its two ends. These two fields are reset after a command, on Cancel and
 * whenever the model changes, so that no mark stays on a segment that is no longer being edited.
 */
#include "pre/load_editors/ui/prsc_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/ui/ui_text.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/ui/condition_painter.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/step_commands.h"
#include "pre/load_editors/ui/condition_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace kx::pre::ui {

namespace {

// These three are indices into editor().colours, not colours themselves.
constexpr int kSelectedColour = 3;
constexpr int kSelectedPointColour = 16;
constexpr int kRestrainedPointColour = 15;

} // namespace

CPrscWnd::CPrscWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::RestraintsTitle, accel::PrscWnd, paint::AnalysisModel)
{
    buildCommands();
}

void CPrscWnd::buildCommands()
{
    using namespace conditions;
    // The rule for an id is looked up once, when the table is built. The model, the selection and
    // the Ctrl+Shift state are read anew at each evaluation.
    const auto rule = [this](int id) {
        return enabledWhile([this, r = restraintRuleOf(id)] {
            return restraintRuleHolds(r, {store().data(), view().selection(), ctrlShiftHeld()});
        });
    };
    // surface and point each return a second function bound to one direction code, so the three
    // directions of a group share one handler.
    const auto surface = [this](int code) { return [this, code] { setSurfaceRestraint(code); }; };
    const auto point = [this](int code) { return [this, code] { setPointRestraint(code); }; };
    constexpr const char *kMenu = "prscMenu";
    using S = StatusText;
    StepCommandTable table;
    table.popup = kMenu;
    table.popupTitle = prestr::RestraintMenu;
    // The surface and the point directions each form a group; the status text of an item
    // without one of its own is its text without the ellipsis.
    table.rows = {
        {prsc::SurfaceX, kMenu, prestr::SurfaceRestraintXItem, surface(kRestrainX),
         rule(prsc::SurfaceX), S::MenuText},
        {prsc::SurfaceY, kMenu, prestr::SurfaceRestraintYItem, surface(kRestrainY),
         rule(prsc::SurfaceY), S::MenuText},
        {prsc::SurfaceXY, kMenu, prestr::SurfaceRestraintXYItem, surface(kRestrainXY),
         rule(prsc::SurfaceXY), S::MenuText},
        separatorIn(kMenu),
        {prsc::PointX, kMenu, prestr::PointRestraintXItem, point(kRestrainX), rule(prsc::PointX),
         S::MenuText},
        {prsc::PointY, kMenu, prestr::PointRestraintYItem, point(kRestrainY), rule(prsc::PointY),
         S::MenuText},
        {prsc::PointXY, kMenu, prestr::PointRestraintXYItem, point(kRestrainXY),
         rule(prsc::PointXY), S::MenuText},
        separatorIn(kMenu),
        {prsc::Pin, kMenu, prestr::PinItem, [this] { pinConnection(); }, rule(prsc::Pin), S::Named,
         prestr::PinCaption},
        {prsc::Release, kMenu, prestr::ReleaseRestraintItem, [this] { release(); },
         rule(prsc::Release), S::Named, prestr::ReleaseRestraintButton},
        {prsc::Auto, kMenu, prestr::AutoRestraintItem, [this] { autoRestraint(); },
         rule(prsc::Auto), S::Named, prestr::AutoRestraintButton},
        // The Esc key's command, without an item.
        {prsc::Escape,
         nullptr,
         prestr::ReleaseSelectionButton,
         [this] { ClearSelection(); },
         {},
         S::None},
    };
    table.activated = [this] { frame()->SetPrompt(prestr::PromptRestraintSelect); };
    installStepCommands(this, table);
}

// Unlike the load window's pick test, this one refuses without a beep or a message.
bool CPrscWnd::CanPick(const model::ObjRef &o)
{
    return conditions::canPickForRestraint(store().data(), o, ctrlShiftHeld());
}

void CPrscWnd::resetEndLabels()
{
    // -1 is what hides the end marks, since OnDraw draws them only for an index of 0 or more. The
    // highlighted end has no effect until a segment is set again.
    m_editedSegment = -1;
    m_highlightedEnd = 0;
}

// Runs op inside one EditScope, then reports a refusal and brings the drawing and the commands up
// to date. op is called before this returns, so callers may capture their locals by reference. The
// clean-up runs after a refusal as well.
void CPrscWnd::apply(const std::function<conditions::Result(model::ModelData &)> &op)
{
    // Declared outside the block so that the result outlives the edit: the scope is closed before
    // a message box can start its own event loop.
    conditions::Result r;
    {
        model::EditScope edit(store());
        r = op(edit.data());
    }
    // As in the load window, a full table needs confirming in a box, while other refusals only
    // beep with their text.
    if (r.refusal == prestr::RestraintTableFull) {
        host().beep(mb::IconExclamation);
        host().messageBox(prestr::RestraintTableFull, prestr::RestraintsTitle,
                          mb::Ok | mb::IconExclamation);
    } else if (const auto text = r.refusal.message()) {
        BeepMessage(*text);
    }
    resetEndLabels();
    canvas()->update();
    frame()->updateCommands();
}

void CPrscWnd::setPointRestraint(int code)
{
    const Prompt previous = frame()->SetPrompt(prestr::PromptPointRestraint);
    // A copy, so the objects restrained are those selected when the command began, whatever
    // happens to the selection while the dialog is open.
    const std::vector<model::ObjRef> sel = view().selection();
    const model::ModelData &d = store().data();
    // Values can be typed only if no segment is among the selected objects. For an empty selection
    // std::all_of returns true, so that case takes the dialog path too.
    const bool onlyKeyPoints = std::all_of(sel.begin(), sel.end(), [](const model::ObjRef &o) {
        return o.kind == model::kObjKeyPoint;
    });
    std::optional<conditions::PointValues> values;
    if (onlyKeyPoints) {
        CPrsc0Dlg dlg(this, code, conditions::initialPointValues(d, sel));
        // Cancel leaves before apply(), so the prompt, the labels and the drawing are put back
        // here.
        if (dlg.exec() != QDialog::Accepted) {
            frame()->SetPrompt(previous);
            resetEndLabels();
            canvas()->update();
            return;
        }
        values = dlg.values();
    }
    // With a segment in the selection no dialog was shown and values is empty; the operation then
    // has just the objects and the direction code to go by.
    apply([&](model::ModelData &m) { return conditions::setPointRestraint(m, sel, code, values); });
    frame()->SetPrompt(previous);
}

void CPrscWnd::setSurfaceRestraint(int code)
{
    const Prompt previous = frame()->SetPrompt(prestr::PromptSurfaceRestraint);
    const std::vector<model::ObjRef> sel = view().selection();
    // Read before the dialog opens: by the time it closes the user will have let go of the keys,
    // and the operation must know how the command was started.
    const bool ctrlShift = ctrlShiftHeld();
    std::optional<conditions::SurfaceValues> values;
    // Only a single segment has two definite ends to ask values for. Several objects, or one that
    // is not a segment, go straight to apply() with no values.
    if (sel.size() == 1 && sel[0].kind == model::kObjSegment) {
        // Set before the dialog runs so that the drawing numbers the ends 1 and 2 while the values
        // are typed. The highlight starts on the first end and then follows the focus through
        // endFocused.
        m_editedSegment = sel[0].index;
        m_highlightedEnd = 0;
        canvas()->update();
        CPrsc1Dlg dlg(this, code, conditions::initialSurfaceValues(store().data(), sel[0].index));
        connect(&dlg, &CPrsc1Dlg::endFocused, this, [this](int end) { OnNotify(2032, end, 0); });
        if (dlg.exec() != QDialog::Accepted) {
            frame()->SetPrompt(previous);
            resetEndLabels();
            canvas()->update();
            return;
        }
        values = dlg.values();
    }
    apply([&](model::ModelData &m) {
        return conditions::setSurfaceRestraint(m, sel, code, values, ctrlShift);
    });
    frame()->SetPrompt(previous);
}

void CPrscWnd::pinConnection()
{
    const model::ModelData &d = store().data();
    // The command's own rule: enabled by any beam, it pins the only one.
    const int beam = conditions::chosenBeams(d, view().selection()).only();
    if (beam < 0)
        return;
    const model::segment &g = d.SegmentTable[beam];
    // A key point's pin flag counts only if this beam is pinned itself. If the flag is set at an
    // end but the beam has no Pin flag, the dialog opens with that end clear.
    const bool pinned = g.flags & model::segflag::Pin;
    // Key point numbers in a segment count from 1 and the table from 0: start key point 5 is read
    // at index 4.
    const bool start = pinned && (d.KeyPointTable[g.startKeyPoint - 1].flags & model::kpflag::Pin);
    const bool end = pinned && (d.KeyPointTable[g.endKeyPoint - 1].flags & model::kpflag::Pin);
    m_editedSegment = beam;
    // Neither end is highlighted here, as this dialog is not connected to report a focused end.
    m_highlightedEnd = -1;
    canvas()->update();
    CPinPrscDlg dlg(this, start, end);
    if (dlg.exec() != QDialog::Accepted) {
        resetEndLabels();
        canvas()->update();
        return;
    }
    // The box only informs. The operation below runs all the same, with false for both ends.
    if (!dlg.pinStart() && !dlg.pinEnd()) {
        host().beep(mb::IconAsterisk);
        host().messageBox(prestr::PinBothClear, prestr::PinCaption, mb::Ok | mb::IconAsterisk);
    }
    apply([&](model::ModelData &m) {
        return conditions::setPin(m, beam, dlg.pinStart(), dlg.pinEnd());
    });
}

void CPrscWnd::release()
{
    // Copied because the operation changes the model the selection refers to.
    const std::vector<model::ObjRef> sel = view().selection();
    apply([&](model::ModelData &m) { return conditions::releaseRestraints(m, sel); });
}

// Works on the whole model; the selection plays no part.
void CPrscWnd::autoRestraint()
{
    apply([](model::ModelData &m) { return conditions::autoRestrain(m); });
}

// Returns a menu for every selection, unlike the load window, which may return null. It is made
// anew with this window as parent, and the caller deletes it.
QMenu *CPrscWnd::buildContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName("prscContextMenu");
    const unsigned bits = conditions::restraintMenuBits(store().data(), view().selection());
    // Refreshes the enabled states of the frame's shared actions before they appear in the menu.
    frame()->updateCommands();
    auto add = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            menu->addAction(frame()->action(id));
    };
    if (view().selection().empty())
        add({prsc::Auto});
    // Groups are added by the bits found, so a mixed selection gets several. A beam together with
    // a restrained key point gives the surface items and the pin, then the point items, then the
    // release.
    if (bits & conditions::menubit::Segment) {
        add({prsc::SurfaceX, prsc::SurfaceY, prsc::SurfaceXY});
        if (bits & conditions::menubit::Beam)
            add({prsc::Pin});
    }
    if (bits & conditions::menubit::KeyPoint) {
        // No separator is put at the top when the key point group comes first.
        if (!menu->isEmpty())
            menu->addSeparator();
        add({prsc::PointX, prsc::PointY, prsc::PointXY});
    }
    if (bits & conditions::menubit::Restrained) {
        menu->addSeparator();
        add({prsc::Release});
    }
    return menu;
}

void CPrscWnd::OnRClick(Qt::KeyboardModifiers, QPoint p)
{
    // The menu belongs to this window and could be destroyed while exec() runs its event loop. The
    // pointer would then turn null, and deleting null does nothing.
    QPointer<QMenu> menu = buildContextMenu();
    const Prompt previous = frame()->SetPrompt(prestr::BlankPrompt);
    menu->exec(canvas()->mapToGlobal(p));
    frame()->SetPrompt(previous);
    delete menu;
}

int CPrscWnd::OnNotify(int code, int32_t a, int32_t)
{
    if (code != 2032)
        return 0;
    // 0 stands for the end labelled 1 and 1 for the end labelled 2; any other value highlights
    // neither.
    m_highlightedEnd = a;
    canvas()->update();
    return 0;
}

void CPrscWnd::onModelChanged(int kind)
{
    // Resets for every kind of change, since any of them might leave m_editedSegment pointing at a
    // different segment.
    resetEndLabels();
    CSubWnd::onModelChanged(kind);
}

void CPrscWnd::onModelReplaced()
{
    resetEndLabels();
    CSubWnd::onModelReplaced();
}

void CPrscWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    CSubWnd::OnDraw(p, v, target);
    const model::ModelData &d = store().data();
    // The end points that can be picked.
    if (target == 0 && editor().showKeyPoints)
        for (int i = 0; i < d.segmentCount; ++i)
            if (const model::segment &g = d.SegmentTable[i];
                g.regionUse == 1 || (g.flags & model::segflag::MemberMask))
                drawSegmentEndMarks(p, d, editor(), i, v, 15);
    const model::DeviceRect clip{0, 0, v.width, v.height};
    // Painted for every target; the end marks before it and all that follows the next test belong
    // to target 0 alone.
    paintRestraints(p, editor(), drawing::restraintDrawing(d, v, clip), 8);
    if (target != 0)
        return;
    // The selected objects' own marks in the selection colour, over the restraints.
    p.save();
    const QColor sel = colourRef(editor().colours[kSelectedColour]);
    // A selected key point: its mark (entry 15 when it has a point restraint, else 16) and its
    // restraint mark.
    const auto selectedKeyPoint = [&](int k) {
        // Indices outside the table are skipped. This also covers the callers below that subtract
        // 1: a key point number of 0 arrives as -1.
        if (k < 0 || k >= d.keyPointCount)
            return;
        const unsigned flags = d.KeyPointTable[k].flags & model::kpflag::Restraint;
        const model::DevicePoint at = model::worldToDevice(v, d.KeyPointTable[k].point());
        // pickSize is half the side of the square: a value of 4 gives a mark 8 pixels wide,
        // starting 4 to the left of the point and 4 above it.
        const int h = editor().pickSize;
        p.fillRect(
            QRect(at.x - h, at.y - h, 2 * h, 2 * h),
            colourRef(editor().colours[flags ? kRestrainedPointColour : kSelectedPointColour]));
        // Set after the fill, because the restraint mark is drawn in the selection colour on top
        // of the square.
        p.setPen(QPen(sel, 1));
        p.setBrush(sel);
        paintRestraintMark(p, at, flags);
    };
    for (const model::ObjRef &o : view().selection()) {
        if (o.kind == model::kObjKeyPoint) {
            selectedKeyPoint(o.index);
        } else if (o.kind == model::kObjSegment && o.index < d.segmentCount) {
            const model::segment &g = d.SegmentTable[o.index];
            // With key points hidden, a selected segment shows no end squares, but a key point
            // selected by itself is still marked.
            if (editor().showKeyPoints)
                for (int k : {g.startKeyPoint - 1, g.endKeyPoint - 1})
                    selectedKeyPoint(k);
            // Set again here because selectedKeyPoint, which also sets them, does not run when key
            // points are hidden.
            p.setPen(QPen(sel, 1));
            p.setBrush(sel);
            // A restrained or pinned segment's marks from its own flags: a marked one also
            // shows its squares.
            if (g.flags & (model::segflag::Restraint | model::segflag::Pin))
                for (const drawing::Station &s : drawing::segmentStations(
                         d, o.index, v, clip, drawing::StationRule::RestraintMarks))
                    paintRestraintMark(p, {int(s.p.x), int(s.p.y)},
                                       g.flags &
                                           (model::segflag::Restraint | drawing::kMarkedSquare));
        }
    }
    // Gives back the pen and brush from before the selection marks, so the numbered marks do not
    // inherit the selection colour.
    p.restore();
    // The index is checked against the current count, as a repaint can come at any time while the
    // dialog is open. Labels 1 and 2 answer to highlight values 0 and 1, and -1 leaves both plain.
    if (m_editedSegment >= 0 && m_editedSegment < d.segmentCount) {
        const model::SegmentGeom g(d, m_editedSegment);
        const model::DevicePoint a = model::worldToDevice(v, g.A()),
                                 b = model::worldToDevice(v, g.B());
        paintNumberedMark(p, editor(), {double(a.x), double(a.y)}, 1, m_highlightedEnd == 0);
        paintNumberedMark(p, editor(), {double(b.x), double(b.y)}, 2, m_highlightedEnd == 1);
    }
}

} // namespace kx::pre::ui
