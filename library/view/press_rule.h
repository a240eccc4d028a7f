#pragma once
// What a mouse press on a window becomes, for every window that tells clicks from drags: a press
// outside the client area belongs to what lies there (a menu bar, a tool bar), never to the
// window; a press inside becomes a drag on the first move after the button has been held longer
// than the drag delay, however small the move; a press released before such a move is a click,
// however far the mouse went.

#include <cstdint>

namespace kx::view {

inline constexpr std::int64_t kDragDelayMs = 200;

// (x, y) in the client's own pixels; a client of no size holds no point.
bool pressInClient(int x, int y, int width, int height);

// `heldMs`: time since the press of a move.
bool moveStartsDrag(std::int64_t heldMs);

// One press followed to its release: a click until a move makes it a drag by the rule above.
// The window base, the zoom gesture and the page layout all decide through it.
class ClickOrDrag
{
public:
    void press(int x, int y, std::int64_t timeMs);
    // A move with the button down: true on the one move that turns the press into a drag.
    bool startsDrag(std::int64_t timeMs);
    bool dragging() const { return m_dragging; }
    int pressX() const { return m_x; }
    int pressY() const { return m_y; }

private:
    int m_x = 0, m_y = 0;
    std::int64_t m_time = 0;
    bool m_dragging = false;
};

} // namespace kx::view
