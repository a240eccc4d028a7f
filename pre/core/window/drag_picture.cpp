/*
 * Works out the rectangles for dragging a picture together with its cursor. DragPicture::begin
 * stores the combined area from dragWorkArea, move shifts it and returns the old and new places,
 * and end hands back the last one. The size and the offsets stay fixed during a drag, since only
 * the area's place changes. visiblePicturePart is separate and keeps no state.
 */
#include "pre/core/window/drag_picture.h"

#include <algorithm>

namespace kx::pre::draw {

DragWork dragWorkArea(model::DevicePoint cursor, model::DevicePoint position,
                      model::DevicePoint imageSize, model::DevicePoint cursorSize)
{
    DragWork w;
    // A negative offset moves to the picture: cursor (90, 95) and position (100, 100) give (-10,
    // -5), which becomes imageOffset (10, 5) and cursorOffset (0, 0).
    w.cursorOffset = {cursor.x - position.x, cursor.y - position.y};
    if (w.cursorOffset.x < 0) {
        w.imageOffset.x = -w.cursorOffset.x;
        w.cursorOffset.x = 0;
    }
    if (w.cursorOffset.y < 0) {
        w.imageOffset.y = -w.cursorOffset.y;
        w.cursorOffset.y = 0;
    }
    const int32_t left = std::min(cursor.x, position.x);
    const int32_t top = std::min(cursor.y, position.y);
    const int32_t right = std::max(cursor.x + cursorSize.x, position.x + imageSize.x);
    const int32_t bottom = std::max(cursor.y + cursorSize.y, position.y + imageSize.y);
    w.area = {left, top, right, bottom};
    return w;
}

model::DeviceRect visiblePicturePart(model::DevicePoint position, model::DevicePoint imageSize,
                                     model::DeviceRect client)
{
    model::DeviceRect r{0, 0, imageSize.x, imageSize.y};
    // Each edge moves inwards by the part that lies outside the client area.
    r.left += std::max(0, client.left - position.x);
    r.top += std::max(0, client.top - position.y);
    // A 16 x 8 picture at (-6, 95) in a 200 x 100 client loses 6 on the left and 3 at the bottom,
    // leaving {6, 0, 16, 5}.
    r.right -= std::max(0, position.x + imageSize.x - client.right);
    r.bottom -= std::max(0, position.y + imageSize.y - client.bottom);
    // A picture wholly outside would give crossed edges, so they collapse to an empty rectangle.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

model::DeviceRect DragPicture::areaAt(model::DevicePoint p) const
{
    const model::DeviceRect &a = m_work.area;
    const int32_t dx = p.x - m_position.x, dy = p.y - m_position.y;
    return {a.left + dx, a.top + dy, a.right + dx, a.bottom + dy};
}

bool DragPicture::begin(model::DevicePoint position, model::DevicePoint imageSize,
                        model::DevicePoint cursor, model::DevicePoint cursorSize)
{
    if (m_dragging)
        return false;
    m_dragging = true;
    m_position = position;
    m_work = dragWorkArea(cursor, position, imageSize, cursorSize);
    return true;
}

std::vector<model::DeviceRect> DragPicture::move(model::DevicePoint position)
{
    if (!m_dragging || position == m_position)
        return {};
    const model::DeviceRect before = m_work.area;
    // areaAt measures the shift from m_position, so the area must be computed before the position
    // is overwritten.
    m_work.area = areaAt(position);
    m_position = position;
    return {before, m_work.area};
}

std::optional<model::DeviceRect> DragPicture::end()
{
    if (!m_dragging)
        return std::nullopt;
    m_dragging = false;
    return m_work.area;
}

} // namespace kx::pre::draw
