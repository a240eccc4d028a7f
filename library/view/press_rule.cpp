/*
 * `press` must come before `startsDrag`, which measures from the stored time and returns true at
 * most once per press.
 */
#include "library/view/press_rule.h"

namespace kx::view {

bool pressInClient(int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

bool moveStartsDrag(std::int64_t heldMs)
{
    // Strict: a move at exactly 200 ms does not start a drag.
    return heldMs > kDragDelayMs;
}

void ClickOrDrag::press(int x, int y, std::int64_t timeMs)
{
    m_x = x;
    m_y = y;
    m_time = timeMs;
    m_dragging = false;
}

bool ClickOrDrag::startsDrag(std::int64_t timeMs)
{
    if (m_dragging || !moveStartsDrag(timeMs - m_time))
        return false;
    m_dragging = true;
    return true;
}

} // namespace kx::view
