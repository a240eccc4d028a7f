#pragma once
// What a mouse press on a window becomes, for every window that tells clicks from drags: a press
// outside the client area belongs to what lies there (a menu bar, a tool bar), never to the
// window; a press inside becomes a drag only on a move after the button has been held longer than
// the drag delay, and a move within the drag distance of the press is still a click.

#include <cstdint>

namespace kx::view {

inline constexpr std::int64_t kDragDelayMs = 200;

// (x, y) in the client's own pixels; a client of no size holds no point.
bool pressInClient(int x, int y, int width, int height);

// `heldMs`: time since the press; (dx, dy): the move from the press point; `dragDistance`: the
// pixels (Manhattan) a hand may stray during a click.
bool moveStartsDrag(std::int64_t heldMs, int dx, int dy, int dragDistance);

} // namespace kx::view
