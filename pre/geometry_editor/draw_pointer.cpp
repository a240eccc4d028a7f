/*
 * Answers button and mouse events from the facts passed in and one remembered value, m_held, which
 * says what the held button was pressed for. A press may set it, a move reads it to tell a range
 * drag from an open sequence, and a left release clears it and reports whether a range ended.
 */
#include "pre/geometry_editor/draw_pointer.h"

#include <algorithm>

namespace kx::pre::draw {

DrawPointer::Press DrawPointer::press(Button b, const PointerFacts &f)
{
    if (b == Button::Left && f.rangeTool)
        return Press::RangeToolPoint;
    if (b == Button::Left && f.takesPressAndRelease) {
        m_held = Held::RangeRectangleOrDrag;
        return Press::RangeStart;
    }
    if (b == Button::Left) {
        m_held = Held::DrawingClick;
        return Press::ToolPoint;
    }
    if (b == Button::Right) {
        m_held = Held::RightMenu;
        return Press::RightMenu;
    }
    return Press::Nothing;
}

DrawPointer::Move DrawPointer::move(const PointerFacts &f, bool leftHeld) const
{
    if (f.rangeTool)
        return Move::FollowRangeTool;
    if (m_held == Held::RangeRectangleOrDrag)
        return f.sequenceOpen ? Move::DragRange : Move::Nothing;
    // A held left button under a drawing command moves nothing: its click is taken.
    if (!f.sequenceOpen || leftHeld)
        return Move::Nothing;
    return Move::FollowSequence;
}

bool DrawPointer::release(Button b)
{
    if (b != Button::Left)
        return false;
    const bool range = m_held == Held::RangeRectangleOrDrag;
    m_held = Held::Nothing;
    return range;
}

model::DevicePoint confinedPoint(model::DevicePoint p, int width, int height)
{
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires low not above high:
    // width 0 would otherwise give -1.
    return model::DevicePoint{std::clamp(p.x, 0, std::max(0, width - 1)),
                              std::clamp(p.y, 0, std::max(0, height - 1))};
}

} // namespace kx::pre::draw
