#pragma once
// Where windows go on the screen: centred on the cursor and kept on the screen, moved beside a
// rectangle they must not cover, centred in another rectangle or on the screen. Rectangles as
// the window system gives them: right and bottom are outside.

namespace kx {

struct PlaceRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool intersects(const PlaceRect &o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    PlaceRect movedTo(int x, int y) const { return {x, y, x + width(), y + height()}; }
    bool operator==(const PlaceRect &) const = default;
};

// The window shifted back onto the screen: top, left, bottom, right in this order, so a window
// larger than the screen keeps its bottom-right corner on it.
PlaceRect keepRectOnScreen(const PlaceRect &window, const PlaceRect &screen);

// The window of its present size centred on the cursor (half sizes rounded toward zero), then
// kept on the screen.
PlaceRect placeRectAtCursor(const PlaceRect &window, int cursorX, int cursorY,
                            const PlaceRect &screen);

// A window that overlaps `avoid` moved beside it: vertically first when `avoid` is at least as
// wide as tall, else horizontally first, the second direction only when it still overlaps.
// Each move takes the side whose shortfall (the move needed minus the move the screen allows)
// is smaller, up or left on a tie.
PlaceRect moveRectOutOfRect(const PlaceRect &window, const PlaceRect &avoid,
                            const PlaceRect &screen);

} // namespace kx
