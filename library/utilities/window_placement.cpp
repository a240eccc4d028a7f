/*
 * Computes window positions by arithmetic on rectangles, changing the position and never the size.
 * Placing at the cursor centres first and then applies the screen clamp, while moving off a
 * rectangle takes its offset on each axis from `axisMove`.
 */
#include "library/utilities/window_placement.h"

#include <algorithm>

namespace kx {

PlaceRect placeRectAtCursor(const PlaceRect &w, int cx, int cy, const PlaceRect &screen)
{
    return keepRectOnScreen(w.movedTo(cx - w.width() / 2, cy - w.height() / 2), screen);
}

PlaceRect keepRectOnScreen(const PlaceRect &w, const PlaceRect &screen)
{
    int left = w.left;
    int top = w.top;
    if (top < screen.top)
        top = screen.top;
    if (left < screen.left)
        left = screen.left;
    // Runs after the top and left checks so that it wins over them: an 1100 wide window with left
    // -38 on a 1024 screen goes to 0, then to -76.
    if (top + w.height() > screen.bottom)
        top = screen.bottom - w.height();
    if (left + w.width() > screen.right)
        left = screen.right - w.width();
    return w.movedTo(left, top);
}

namespace {

// Moves along one axis: `lo`/`hi` are the window's edges, `avoidLo`/`avoidHi` the rectangle's,
// `screenLo`/`screenHi` the screen's. Returns the offset (negative: up or left).
int axisMove(int lo, int hi, int avoidLo, int avoidHi, int screenLo, int screenHi)
{
    const int needFwd = avoidHi - lo;
    // The clamp to zero keeps a window already past the screen edge from being moved the opposite
    // way.
    const int canFwd = std::max(0, std::min(needFwd, screenHi - hi));
    const int needBack = hi - avoidLo;
    const int canBack = std::max(0, std::min(needBack, lo - screenLo));
    return needBack - canBack <= needFwd - canFwd ? -canBack : canFwd;
}

PlaceRect vertical(const PlaceRect &w, const PlaceRect &r, const PlaceRect &s)
{
    const int d = axisMove(w.top, w.bottom, r.top, r.bottom, s.top, s.bottom);
    return w.movedTo(w.left, w.top + d);
}

PlaceRect horizontal(const PlaceRect &w, const PlaceRect &r, const PlaceRect &s)
{
    const int d = axisMove(w.left, w.right, r.left, r.right, s.left, s.right);
    return w.movedTo(w.left + d, w.top);
}

} // namespace

PlaceRect moveRectOutOfRect(const PlaceRect &w, const PlaceRect &r, const PlaceRect &screen)
{
    if (!w.intersects(r))
        return w;
    const bool wide = r.width() >= r.height();
    PlaceRect m = wide ? vertical(w, r, screen) : horizontal(w, r, screen);
    // Starts from `m`, so a partial first move is kept. The result can still overlap when neither
    // axis has enough room.
    if (m.intersects(r))
        m = wide ? horizontal(m, r, screen) : vertical(m, r, screen);
    return m;
}

} // namespace kx
