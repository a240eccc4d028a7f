#pragma once
// The drawing window's mouse buttons: what a press, a move and a release do, from the button
// held and what the controller has open. The window carries the answers out (clicks, the range
// rectangle or drag, the right-button menu); the held button is remembered here by name.

#include "model/view_transform.h"

namespace kx::pre::draw {

// The controller's side of a mouse event.
struct PointerFacts
{
    bool rangeTool = false;            // a click tool of a range command runs
    bool takesPressAndRelease = false; // the range selection: a rectangle or a drag
    bool sequenceOpen = false;         // a command's points are being taken
};

class DrawPointer
{
public:
    enum class Button { Left, Right, Other };
    // The button held since its press, and what it was pressed for.
    enum class Held { Nothing, DrawingClick, RightMenu, RangeRectangleOrDrag };
    enum class Press { RangeToolPoint, RangeStart, ToolPoint, RightMenu, Nothing };
    enum class Move {
        FollowRangeTool, // the click tool follows the mouse (Shift constrains), no edge scroll
        DragRange,       // the rectangle or drag follows, edge scroll, never constrained
        FollowSequence,  // the open sequence follows (Shift constrains), edge scroll
        Nothing
    };

    Press press(Button b, const PointerFacts &f);
    Move move(const PointerFacts &f, bool leftHeld) const;
    // True when the release ends a range rectangle or drag.
    bool release(Button b);
    // The right-button menu is shown without waiting for it: nothing stays held.
    void rightMenuShown() { m_held = Held::Nothing; }
    Held held() const { return m_held; }

private:
    Held m_held = Held::Nothing;
};

// The mouse is confined to the client area of `width` by `height` pixels while a sequence is
// open: a point outside counts as the nearest pixel inside.
model::DevicePoint confinedPoint(model::DevicePoint p, int width, int height);

} // namespace kx::pre::draw
