/*
 * Turns the canvas's mouse and key events and the drawing commands into calls on the headless
 * controller and the range commands, and carries their outcomes back to the screen. A press or
 * move is first classified by the pointer rules from fresh facts about the controller, then passed
 * on as a device point; the outcome then sets cursor, capture, prompt and repaint. A command id is
 * offered to the range commands first and handled here only if they decline it. Capture is derived
 * from the controller's state, so code that frees the mouse for a dialog must call updateCapture
 * afterwards.
 */
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/settings/pre_processor_settings.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/geometry_editor/edge_scroll.h"
#include "pre/geometry_editor/point_taking.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/ui/canvas_mouse.h"
#include "pre/geometry_editor/ui/coor_show_dlg.h"
#include "pre/geometry_editor/ui/draw_clipboard.h"
#include "pre/geometry_editor/ui/draw_dialogs.h"
#include "pre/geometry_editor/ui/draw_menus.h"
#include "pre/geometry_editor/ui/draw_picture.h"
#include "pre/resources/pre_string_ids.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace kx::pre::ui {

namespace {

// The drawing window's own values under the pre-processor's key.
class DrawWindowSettings : public SettingsGroup
{
public:
    DrawWindowSettings() : SettingsGroup(RegRoot::CurrentUser, PreProcessorKey) {}

    BoolSetting DrawGrid{this, "DrawGrid", true};
    BoolSetting DrawPalette{this, "DrawPalette", true};
};

} // namespace

// The order of creation matters. The dialogs and range commands are handed the controller by
// reference, and the dialogs the mouse too, so those come first. The clipboard must exist before
// the menus, because building them may ask for commandFacts, which reads m_clipboard.
CDrawWnd::CDrawWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::DrawCaption, accel::DrawWnd, 0)
{
    m_controller =
        std::make_unique<draw::DrawController>(store, frame->editor(), view().transform());
    m_controller->settings().gridSnapEnabled = PreProcessorSettings().EnableOnGrid.value();
    m_mouse = std::make_unique<CanvasMouse>(*canvas());
    m_dialogs = std::make_unique<DrawDialogs>(*this, *canvas(), *m_mouse, *m_controller);
    // rangePorts only builds callbacks that capture this, so it may be called while m_clipboard is
    // still null.
    m_rangeCommands = std::make_unique<draw::RangeCommands>(store, frame->editor(), *m_controller,
                                                            view().transform(), rangePorts());
    m_picture = std::make_unique<DrawPicture>(store, frame->editor());
    DrawWindowSettings s;
    m_gridOn = s.DrawGrid.value();
    // The overview draws the geometry while the drawing window's marker is set.
    frame->editor().cadCommand = kCadViewMarker;
    m_clipboard =
        std::make_unique<DrawClipboard>(*this, [this] { this->frame()->updateCommands(); });
    m_menus = std::make_unique<DrawMenus>(*this);
    m_menus->setPaletteShown(s.DrawPalette.value());
    // The window's accelerator keys reach the canvas, which has the focus while drawing.
    canvas()->installEventFilter(this);
    frame->watchActivation(this, [this](bool active) { activated(active); });
}

// Defined here, where the classes the header only forward-declares are complete, as the unique_ptr
// members need them to delete what they own.
CDrawWnd::~CDrawWnd() = default;

// ---------------------------------------------------------------- commands

bool CDrawWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Either key changes the cursor of a drag at once, without waiting for the next mouse
        // move.
        if (k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift)
            updateDragCursor(k->modifiers());
    }
    // The filter sees the paint event before the canvas handles it, so showing the palette is put
    // off to the event loop. The window may be deactivated in between, hence the second test of
    // m_active; with this as context the call is dropped if the window is gone.
    if (watched == canvas() && e->type() == QEvent::Paint && m_active && m_menus->waitsForDrawing())
        // The palette waits for the drawing to be on the screen to float over it.
        QTimer::singleShot(0, this, [this] {
            if (m_active)
                ShowPalette();
        });
    if (watched == canvas() && e->type() == QEvent::KeyPress &&
        m_menus->runKey(QKeySequence(static_cast<QKeyEvent *>(e)->keyCombination())))
        return true;
    return CSubWnd::eventFilter(watched, e);
}

QAction *CDrawWnd::commandAction(int id) const
{
    return m_menus->action(id);
}

QDockWidget *CDrawWnd::palette() const
{
    return m_menus ? m_menus->palette() : nullptr;
}

void CDrawWnd::ShowPalette()
{
    m_menus->showPalette();
}

void CDrawWnd::activated(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        // A palette toggled by hand returns to the stored setting.
        m_menus->setPaletteShown(DrawWindowSettings().DrawPalette.value());
        ShowPalette();
        frame()->SetPrompt(prestr::Ready);
    } else {
        m_menus->hidePalette();
    }
}

// Collected anew at each call from the selection, the store and the window. A selection of two
// segments and one free key point gives rangeSet true, selectedSegments 2 and
// selectedFreeKeyPoints 1.
draw::CommandFacts CDrawWnd::commandFacts() const
{
    const model::ModelData &d = const_cast<CDrawWnd *>(this)->store().data();
    const Selection &sel = editor().selection;
    draw::CommandFacts f;
    f.current = m_controller->command();
    f.rangeSet = !sel.empty();
    f.selectedSegments = int(sel.segments.size());
    f.selectedFreeKeyPoints = int(sel.keyPoints.size());
    f.keyPoints = d.keyPointCount;
    f.segments = d.segmentCount;
    // The commands' rules may run while the window builds its menus and palette.
    f.paletteVisible = m_menus && m_menus->paletteVisible();
    f.gridOn = m_gridOn;
    f.clipboardHasDrawing = m_clipboard->hasDrawing();
    return f;
}

// An id missing from the command table is ignored. A range command is done once runRangeCommand
// has taken it; the others have a case of their own or fall to the default and become the current
// command. Both ways end in updateCommands, so the commands' states follow the change.
void CDrawWnd::runDrawCommand(int id)
{
    if (!draw::findDrawCommand(id))
        return;
    if (runRangeCommand(id)) {
        frame()->updateCommands();
        return;
    }
    switch (id) {
    case draw::cmd::CancelLastAction:
        cancelLastAction();
        break;
    case draw::cmd::DeleteAll:
        deleteAll();
        break;
    case draw::cmd::ToggleGrid:
        m_gridOn = !m_gridOn;
        canvas()->update();
        break;
    case draw::cmd::TogglePalette:
        m_menus->setPaletteShown(!m_menus->paletteShown());
        ShowPalette();
        break;
    case draw::cmd::GridSettings:
        showGridSettings();
        break;
    case draw::cmd::DrawingModes:
        showDrawingModes();
        break;
    case draw::cmd::NumericInput:
        numericInput();
        break;
    case draw::cmd::DivideOrWire:
        divideOrWire();
        break;
    case draw::cmd::ReleaseRange:
        m_controller->releaseRange();
        updateCapture();
        frame()->SetPrompt(Prompt::numbered(draw::cmd::RangeSelect));
        canvas()->update();
        break;
    default:
        // The line crossing the range cuts its segments: a range it may not cut refuses it, as it
        // refuses the other crossing figures, and the current command stays.
        if (id == draw::cmd::CrossingLineInRange)
            if (const Outcome o = SelectionUnlocked(store().data(), editor().selection); !o.ok()) {
                draw::beepRefusal(o.refusal);
                break;
            }
        selectCommand(id);
        break;
    }
    frame()->updateCommands();
}

void CDrawWnd::selectCommand(int id)
{
    m_controller->selectCommand(id);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt() ? m_controller->prompt() : Prompt::numbered(id));
    canvas()->update();
}

void CDrawWnd::cancelLastAction()
{
    // A range command goes back to the range once it has taken a point; before that only the
    // mouse is freed and the command stays. The value display stays chosen with nothing shown.
    if (const draw::RangeClickTool *t = m_controller->rangeTool();
        t && t->command() != draw::cmd::ShowValues) {
        // A rotation with its centre picked is at step 1 and ends here, which leads back to range
        // selection; at step 0 it stays chosen.
        if (t->step() > 0)
            endRangeTool();
        else
            updateCapture();
        return;
    }
    // A picked end point is given up with the cursor back on it.
    const draw::ToolOutcome abandoned = m_controller->abandonEndPointEdit();
    // The end point edit is abandoned before the cancel, while its outcome can still be had. That
    // outcome is applied last, so capture and prompt are set from the state after the cancel.
    m_controller->cancel();
    afterInput(abandoned);
}

void CDrawWnd::deleteAll()
{
    // Answered no, the current command stays chosen.
    clearRangeKeepingCommand();
    m_rangeCommands->deleteAll();
    updateCapture();
    canvas()->update();
}

// ---------------------------------------------------------------- mouse

void CDrawWnd::updateCapture()
{
    m_mouse->capture(m_controller->holdsMouse());
}

draw::PointerFacts CDrawWnd::pointerFacts() const
{
    return {m_controller->rangeTool() != nullptr, m_controller->takesPressAndRelease(),
            m_controller->sequenceOpen()};
}

// The cursor is put where the tool wants it first; capture, prompt and repaint then follow the
// controller's new state. An outcome without cursorTo leaves the pointer alone. Clicks of a range
// tool go through rangeToolPoint instead, which also notices when the tool has finished.
void CDrawWnd::afterInput(const draw::ToolOutcome &o)
{
    if (o.cursorTo)
        m_mouse->moveCursorTo(*o.cursorTo);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt());
    canvas()->update();
}

void CDrawWnd::typedPoint(double x, double y)
{
    // A typed point goes where a click would (never snapped to the grid).
    if (m_controller->rangeTool()) {
        rangeToolPoint(m_controller->typedPoint(x, y));
        return;
    }
    const draw::ToolOutcome out = m_controller->typedPoint(x, y);
    afterInput(out);
    noticePointOnArcs(out, {static_cast<float>(x), static_cast<float>(y)});
}

void CDrawWnd::noticePointOnArcs(const draw::ToolOutcome &o, model::FPoint at)
{
    // The refusal was beeped and told in the status bar; the notice says where.
    if (o.result != draw::ToolOutcome::Result::Refused || o.refusal != prestr::PointOnArcs)
        return;
    // A captured mouse would keep its clicks from the dialog, so it is released first and taken
    // back afterwards if the controller still holds it.
    m_mouse->release();
    CCoorShow notice(this, at);
    notice.exec();
    updateCapture();
}

namespace {

draw::DrawPointer::Button buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return draw::DrawPointer::Button::Left;
    case Qt::RightButton:
        return draw::DrawPointer::Button::Right;
    default:
        return draw::DrawPointer::Button::Other;
    }
}

} // namespace

// The pointer rules choose one meaning for the press from the button and the controller's state.
// Whatever they choose, the point is kept in m_lastPress for numeric input, and gesturePress runs
// last, matching the gestureRelease that ends canvasRelease.
void CDrawWnd::canvasPress(QMouseEvent *e)
{
    const model::DevicePoint d = m_mouse->clientPoint(e->position().toPoint());
    m_lastPress = d;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (m_pointer.press(buttonOf(e->button()), pointerFacts())) {
    case draw::DrawPointer::Press::RangeToolPoint:
        rangeToolPoint(m_controller->click(d, shift));
        break;
    case draw::DrawPointer::Press::RangeStart:
        // A range rectangle, or a drag of the selection when the press hits it.
        m_controller->rangePress(d);
        updateCapture();
        updateDragCursor(e->modifiers());
        canvas()->update();
        break;
    case draw::DrawPointer::Press::ToolPoint: {
        const draw::ToolOutcome out = m_controller->click(d, shift, int64_t(e->timestamp()));
        afterInput(out);
        noticePointOnArcs(out, model::deviceToWorld(view().transform(), d));
        break;
    }
    case draw::DrawPointer::Press::RightMenu:
        showRightMenu(e->position().toPoint());
        break;
    case draw::DrawPointer::Press::Nothing:
        break;
    }
    gesturePress(e);
}

void CDrawWnd::canvasMove(QMouseEvent *e)
{
    CSubWnd::canvasMove(e);
    const QPoint p = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (m_pointer.move(pointerFacts(), e->buttons() & Qt::LeftButton)) {
    case draw::DrawPointer::Move::FollowRangeTool:
        m_controller->move(m_mouse->clientPoint(p), shift);
        holdCursor();
        canvas()->update();
        break;
    case draw::DrawPointer::Move::DragRange:
        // A true result means the controller has already followed to a point inside the canvas;
        // going on with p would send it back to the edge.
        if (edgeScroll(p))
            return;
        m_controller->move(m_mouse->clientPoint(p), false);
        updateDragCursor(e->modifiers());
        canvas()->update();
        break;
    case draw::DrawPointer::Move::FollowSequence:
        m_lastMove = m_mouse->clientPoint(p);
        if (edgeScroll(p))
            return;
        m_controller->move(m_lastMove, shift, int64_t(e->timestamp()));
        holdCursor();
        canvas()->update();
        break;
    case draw::DrawPointer::Move::Nothing:
        break;
    }
}

void CDrawWnd::holdCursor()
{
    // An arc's centre stays on the chord's bisector, its end on the circle.
    if (const std::optional<model::DevicePoint> held = m_controller->heldCursor())
        m_mouse->moveCursorTo(*held);
}

// Scrolls by one line for each move event in an edge zone: at the left edge one LineUp of the
// horizontal scroll, at the right one LineDown. The scroll comes first, then the pointer is put at
// the inside point and the controller told of it, so the figure follows in the scrolled view.
bool CDrawWnd::edgeScroll(QPoint p)
{
    const draw::EdgeScroll e =
        draw::edgeScrollAt(model::DevicePoint{p.x(), p.y()}, canvas()->width(), canvas()->height());
    switch (e.way) {
    case draw::EdgeScroll::Way::None:
        return false;
    case draw::EdgeScroll::Way::Left:
        hScroll(scroll::LineUp);
        break;
    case draw::EdgeScroll::Way::Right:
        hScroll(scroll::LineDown);
        break;
    case draw::EdgeScroll::Way::Up:
        vScroll(scroll::LineUp);
        break;
    case draw::EdgeScroll::Way::Down:
        vScroll(scroll::LineDown);
        break;
    }
    m_mouse->moveCursorTo(e.inside);
    m_controller->move(e.inside, false);
    canvas()->update();
    return true;
}

void CDrawWnd::canvasRelease(QMouseEvent *e)
{
    if (m_pointer.release(buttonOf(e->button()))) {
        // Copy or move is decided by the keys held at the release, not at the press: Ctrl pressed
        // halfway through a drag makes it a copy.
        const bool copy = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        const draw::RangeRelease r =
            m_controller->rangeRelease(m_mouse->clientPoint(e->position().toPoint()), copy);
        m_mouse->dragCursor(false);
        updateCapture();
        if (r.result == draw::RangeRelease::Result::Moved ||
            r.result == draw::RangeRelease::Result::Copied) {
            SetScrollRanges();
            frame()->SetPrompt(prestr::Ready);
        }
        canvas()->update();
        frame()->updateCommands();
    }
    gestureRelease(e);
}

// Tests the same two modifiers as canvasRelease, so the copy cursor shows what letting go now
// would do; the two masks must change together.
void CDrawWnd::updateDragCursor(Qt::KeyboardModifiers mods)
{
    m_mouse->dragCursor(m_controller->rangeDragArmed() &&
                        (mods & (Qt::ShiftModifier | Qt::ControlModifier)));
}

void CDrawWnd::canvasDoubleClick(QMouseEvent *e)
{
    // The second press of a double click is no click of its own.
    if (e->button() != Qt::LeftButton)
        return;
    const model::DevicePoint d = m_mouse->clientPoint(e->position().toPoint());
    const draw::DrawController::DoubleClick dc = m_controller->doubleClick(d);
    if (!dc.editPoint) {
        afterInput(dc.outcome);
        noticePointOnArcs(dc.outcome, model::deviceToWorld(view().transform(), d));
        return;
    }
    // The end point picked for its coordinates: typed in the dialog, preset with where it is.
    afterInput(dc.outcome);
    const NumericAnswer a = m_dialogs->askPoint(*dc.editPoint);
    if (a.kind == NumericAnswer::Kind::Point) {
        afterInput(m_controller->typedEndPoint(a.x, a.y));
    } else {
        m_controller->cancel();
        // An empty outcome moves no cursor; it only brings capture, prompt and canvas in line with
        // the cancelled tool.
        afterInput({});
    }
}

// The commands are updated before the menu opens, so its items show what is allowed now. It opens
// one average character to the right of the click: with characters 7 pixels wide, a click at x =
// 100 puts it at 107.
void CDrawWnd::showRightMenu(QPoint p)
{
    frame()->updateCommands();
    const int w = fontMetrics().averageCharWidth();
    m_menus->popupRightMenu(canvas()->mapToGlobal(p + QPoint(w, 0)));
    m_pointer.rightMenuShown();
}

// ---------------------------------------------------------------- frame messages

void CDrawWnd::onModelChanged(int kind)
{
    m_picture->modelChanged();
    // The picture is told of each change, the base class only of kinds with one of the three
    // lowest bits set: kind 6 passes (6 & 7 = 6), kind 8 stops here.
    if (kind & (1 | 2 | 4))
        CSubWnd::onModelChanged(kind);
}

void CDrawWnd::onModelReplaced()
{
    m_picture->modelChanged();
    frame()->editor().cadCommand = kCadViewMarker;
    m_controller->reset();
    // Assigned through a DrawingModes reference, so just that part of the settings returns to its
    // defaults; what the settings hold beside it is kept.
    static_cast<draw::DrawingModes &>(m_controller->settings()) = {};
    m_dialogs->reset();
    m_rangeCommands->reset();
    updateCapture();
    CSubWnd::onModelReplaced();
}

bool CDrawWnd::SaveSettings()
{
    DrawWindowSettings s;
    s.DrawPalette.setValue(m_menus->paletteShown());
    s.DrawGrid.setValue(m_gridOn);
    // After the frame's own values: the grid dialog may have changed it since the start.
    PreProcessorSettings().EnableOnGrid.setValue(m_controller->settings().gridSnapEnabled);
    return true;
}

// ---------------------------------------------------------------- painting

void CDrawWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    if (target != 0) {
        m_picture->paintModel(p, v, m_gridOn, true);
        return;
    }
    // The cached picture is used just for the window's own view. The comparison is by bytes, so a
    // difference that means nothing costs a direct painting but does not show a picture made for
    // another view.
    if (std::memcmp(&v, &view().transform(), sizeof v) == 0)
        p.drawImage(0, 0, m_picture->picture(v, m_gridOn));
    else
        m_picture->paintModel(p, v, m_gridOn, false);
    PaintCommandFeedback(p, v);
    DrawPicture::paintReadouts(p, m_controller->readouts());
}

void CDrawWnd::PaintCommandFeedback(QPainter &p, const model::ViewTransform &) const
{
    draw::Preview pv = m_controller->preview();
    // Set only while divideOrWire runs its dialog; the overlay is added to a local copy of the
    // controller's preview.
    if (m_division) {
        const draw::Preview d = m_division->overlay(view().transform());
        pv.shapes.insert(pv.shapes.end(), d.shapes.begin(), d.shapes.end());
    }
    // The figure is in the window's own view, as the controller computed it.
    m_picture->paintFigure(p, pv, view().transform());
}

} // namespace kx::pre::ui
