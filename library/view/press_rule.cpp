#include "library/view/press_rule.h"

#include <cstdlib>

namespace kx::view {

bool pressInClient(int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

bool moveStartsDrag(std::int64_t heldMs, int dx, int dy, int dragDistance)
{
    // In 64 bits: a point far outside the client must not wrap round.
    const std::int64_t moved = std::llabs(std::int64_t(dx)) + std::llabs(std::int64_t(dy));
    return heldMs > kDragDelayMs && moved >= dragDistance;
}

void ClickOrDrag::press(int x, int y, std::int64_t timeMs)
{
    m_x = x;
    m_y = y;
    m_time = timeMs;
    m_dragging = false;
}

bool ClickOrDrag::startsDrag(int x, int y, std::int64_t timeMs, int dragDistance)
{
    if (m_dragging || !moveStartsDrag(timeMs - m_time, x - m_x, y - m_y, dragDistance))
        return false;
    m_dragging = true;
    return true;
}

} // namespace kx::view
