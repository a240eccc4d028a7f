/*
 * Turns button presses, moves and releases in window pixels into clicks and drags on the page
 * layout. A press only records where and when it happened; the move that passes the drag delay
 * picks a track from the button, the tool and what lies under the press point, and later moves
 * update the tracked rectangle. The layout's objects keep their rectangles until release, which
 * applies the track or hands the window an action to carry out. A right drag needs one more step:
 * the window's answer comes back through drop().
 */
#include "library/layout/page_gestures.h"

#include <algorithm>
#include <cmath>

namespace kx::layout {

void PageGestures::press(MouseButton b, int x, int y, std::int64_t timeMs)
{
    // The other button during a gesture starts anew from its own press.
    m_down = true;
    m_button = b;
    m_press.press(x, y, timeMs);
    m_track = Track::None;
}

bool PageGestures::move(int x, int y, std::int64_t timeMs)
{
    if (!m_down)
        return false;
    // Must come before the dragging() test, since this call is what can turn the press into a
    // drag.
    const bool started = m_press.startsDrag(timeMs);
    if (!m_press.dragging())
        return false;
    if (started)
        startDrag();
    follow(snapToGrid(at(x, y), m_grid));
    return started;
}

void PageGestures::startDrag()
{
    // Works from the press point, not from where the mouse is now, so the object grabbed is the
    // one under the original press. The unsnapped point finds the object; the snapped one becomes
    // the reference for offsets.
    const LayoutPoint p = at(m_press.pressX(), m_press.pressY());
    const LayoutPoint s = snapToGrid(p, m_grid);
    m_last = s;
    if (m_button == MouseButton::Right) {
        if (m_tool != tool::Select)
            return;
        // The current object keeps the grab if the press lies inside it; otherwise the selection
        // changes first.
        if (!m_layout.current() || !m_layout.current()->rect.contains(p))
            m_layout.selectAt(p);
        if (m_layout.current() && m_layout.current()->rect.contains(p)) {
            m_track = Track::RightDrag;
            m_trackRect = m_layout.current()->rect;
        }
    } else if (m_tool == tool::Select) {
        startSelectDrag(p, s);
    } else if (m_tool == tool::Trim) {
        startTrim(s);
    } else {
        m_track = Track::Create;
        // Starts empty at the press; follow() moves only the right and bottom, so the band may be
        // inverted until it is normalised.
        m_trackRect = {s.x, s.y, s.x, s.y};
    }
}

void PageGestures::startSelectDrag(LayoutPoint p, LayoutPoint s)
{
    if (!m_layout.current())
        m_layout.selectAt(p);
    const std::int32_t hs = handleUnits();
    // The current object is tested first, so its handles can be grabbed even where they stick out
    // beyond its rectangle. Only a miss selects anew and tests again.
    int h = m_layout.current() ? m_layout.current()->hitTest(p, hs, hs) : 0;
    if (h == 0) {
        m_layout.selectAt(p);
        h = m_layout.current() ? m_layout.current()->hitTest(p, hs, hs) : 0;
    }
    if (h >= 1 && h <= 8) {
        m_track = Track::Resize;
        m_handle = h;
        m_trackRect = m_layout.current()->rect;
        if (m_grid.snap)
            m_trackRect = grabbedEdgesAt(m_trackRect, h, s);
    } else if (h == kHitInside) {
        m_track = Track::Move;
        m_trackRect = m_layout.current()->rect;
    }
}

std::int32_t PageGestures::handleUnits() const
{
    // Zooming out makes a handle larger in layout units: at 0.5 pixels per unit, 8 pixels are 16
    // units.
    return static_cast<std::int32_t>(std::lround(8 / m_mapping.pixelsPerUnit()));
}

PointerShape PageGestures::pointerAt(int x, int y) const
{
    if (m_tool != tool::Select)
        return PointerShape::Tool;
    // Only the current object is tested, so other objects under the pointer leave the frame's
    // shape.
    const PageObject *c = m_layout.current();
    if (!c)
        return PointerShape::Frame;
    switch (c->hitTest(at(x, y), handleUnits(), handleUnits())) {
    case 1:
    case 5:
        return PointerShape::SizeVertical;
    case 2:
    case 6:
        return PointerShape::SizeRising;
    case 3:
    case 7:
        return PointerShape::SizeHorizontal;
    case 4:
    case 8:
        return PointerShape::SizeFalling;
    case kHitInside:
        return PointerShape::Arrow;
    default:
        return PointerShape::Frame;
    }
}

void PageGestures::startTrim(LayoutPoint s)
{
    if (!m_layout.current() || !m_layout.current()->rect.contains(s))
        m_layout.selectAt(s);
    const PageObject *c = m_layout.current();
    if (c && c->rect.contains(s) && (c->kind() & kindbit::Trim)) {
        m_track = Track::Trim;
        m_trackRect = {s.x, s.y, s.x, s.y};
    } else {
        // With nothing to trim here the track stays None, so the rest of the drag changes no
        // object.
        m_tool = tool::Select;
    }
}

void PageGestures::follow(LayoutPoint s)
{
    switch (m_track) {
    case Track::Move:
    case Track::RightDrag:
        // Measured from the object's unchanged rectangle and the fixed press point, so moves don't
        // accumulate: pressed at x 200 and now at 250, a left edge of 100 is shown at 150.
        m_trackRect = m_layout.current()->rect.moved(s.x - m_last.x, s.y - m_last.y);
        break;
    case Track::Resize:
        m_trackRect = resizeTrack(*m_layout.current(), m_trackRect, m_handle, m_last, s);
        // Unlike a move, a resize builds on the previous rectangle, so the reference point must
        // advance each time.
        m_last = s;
        break;
    case Track::Trim: {
        const LayoutRect bounds = m_layout.current()->rect;
        // Only the moving corner needs clamping; startTrim() has already checked that the fixed
        // one lies inside the object.
        m_trackRect.right = std::clamp(s.x, bounds.left, bounds.right);
        m_trackRect.bottom = std::clamp(s.y, bounds.top, bounds.bottom);
        break;
    }
    case Track::Create:
        m_trackRect.right = s.x;
        m_trackRect.bottom = s.y;
        break;
    case Track::None:
        break;
    }
}

GestureAction PageGestures::release(MouseButton b, int x, int y, bool copy)
{
    // Also reached after abandon() or the other button's release, so the late release of a
    // finished gesture does nothing.
    if (!m_down)
        return {};
    m_down = false;
    // The other button's release ends the gesture and does nothing.
    if (b != m_button) {
        m_track = Track::None;
        m_press = {};
        return {};
    }
    if (!m_press.dragging()) {
        // A click counts where the button went down.
        const LayoutPoint p = at(m_press.pressX(), m_press.pressY());
        if (b == MouseButton::Right) {
            GestureAction a;
            a.kind = m_layout.current() ? GestureAction::ContextMenu : GestureAction::Nothing;
            return a;
        }
        return click(p);
    }
    // The release point counts too, even if no move reported it.
    follow(snapToGrid(at(x, y), m_grid));
    GestureAction a = endDrag(copy);
    m_track = Track::None;
    m_press = {};
    return a;
}

GestureAction PageGestures::click(LayoutPoint p)
{
    GestureAction a;
    a.kind = GestureAction::Changed;
    if (m_tool == tool::Select) {
        m_layout.selectAt(p);
        return a;
    }
    a.tool = m_tool;
    a.rect = {p.x, p.y, p.x + kClickWidth, p.y + kClickHeight};
    a.byClick = true;
    if (m_tool == tool::Paste)
        a.kind = GestureAction::Paste;
    else if (m_tool != tool::Trim)
        a.kind = GestureAction::Create;
    // The making and trimming tools are one-shot.
    m_tool = tool::Select;
    return a;
}

GestureAction PageGestures::endDrag(bool copy)
{
    GestureAction a;
    a.kind = GestureAction::Changed;
    switch (m_track) {
    case Track::Move:
        if (copy)
            copyCurrentTo(m_trackRect);
        else
            m_layout.moveCurrent(MoveCode::Moved, m_trackRect);
        break;
    case Track::Resize:
        // Even handles are corners and odd ones edges: 2 gives CornerResize, 3 gives EdgeResize.
        // Normalising covers an edge dragged past its opposite.
        m_layout.moveCurrent(m_handle % 2 == 0 ? MoveCode::CornerResize : MoveCode::EdgeResize,
                             m_trackRect.normalized());
        break;
    case Track::Trim:
        // A band without width or height leaves the object as it was, though the tool still goes
        // back to Select.
        if (m_trackRect.normalized().width() > 0 && m_trackRect.normalized().height() > 0)
            m_layout.moveCurrent(MoveCode::Trimmed, m_trackRect.normalized());
        m_tool = tool::Select;
        break;
    case Track::Create:
        // Kind and tool must be read before the tool is reset below.
        a.kind = m_tool == tool::Paste ? GestureAction::Paste : GestureAction::Create;
        a.tool = m_tool;
        a.rect = m_trackRect.normalized();
        m_tool = tool::Select;
        break;
    case Track::RightDrag:
        a.kind = GestureAction::AskDrop;
        a.rect = m_trackRect;
        break;
    case Track::None:
        break;
    }
    return a;
}

void PageGestures::drop(DropChoice choice, const LayoutRect &to)
{
    // Cancel matches neither branch and leaves the layout alone.
    if (choice == DropChoice::Move)
        m_layout.moveCurrent(MoveCode::Moved, to);
    else if (choice == DropChoice::Copy)
        copyCurrentTo(to);
}

void PageGestures::copyCurrentTo(const LayoutRect &to)
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    m_layout.add(c->copy());
    // The added copy is now the current object, so this moves the copy and the original stays in
    // place.
    m_layout.moveCurrent(MoveCode::Moved, to);
}

} // namespace kx::layout
