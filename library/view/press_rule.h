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

// One press followed to its release: a click until a move makes it a drag by the rule above.
// The window base, the zoom gesture and the page layout all decide through it.
class ClickOrDrag
{
public:
    void press(int x, int y, std::int64_t timeMs);
    // A move with the button down: true on the one move that turns the press into a drag.
    bool startsDrag(int x, int y, std::int64_t timeMs, int dragDistance);
    bool dragging() const { return m_dragging; }
    int pressX() const { return m_x; }
    int pressY() const { return m_y; }

private:
    int m_x = 0, m_y = 0;
    std::int64_t m_time = 0;
    bool m_dragging = false;
};

} // namespace kx::view
