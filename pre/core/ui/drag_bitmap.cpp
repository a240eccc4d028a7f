/*
 * Shows a dragged picture by queuing updates of the owner widget and drawing from its paint event.
 * Begin, Move and End pass positions to the drag state, which hands back the rectangles to
 * refresh. paint() then draws whatever part of the picture lies inside the owner.
 */
#include "pre/core/ui/drag_bitmap.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

namespace kx::pre::ui {

namespace {

constexpr int kCursorSize = 32; // the standard cursor's size, which the work area allows for

model::DevicePoint devicePoint(QPoint p)
{
    return {p.x(), p.y()};
}

} // namespace

bool CDragBitmap::Begin(QWidget *owner, const QPixmap &image, QPoint at)
{
    if (!owner || m_drag.dragging())
        return false;
    const QPoint cursor = owner->mapFromGlobal(QCursor::pos());
    if (!m_drag.begin(devicePoint(at), {image.width(), image.height()}, devicePoint(cursor),
                      {kCursorSize, kCursorSize}))
        return false;
    // Set only once the drag has begun, so a refused call keeps the running drag's picture, and
    // before repaint(), which needs the owner.
    m_owner = owner;
    m_image = image;
    repaint(m_drag.work().area);
    return true;
}

void CDragBitmap::Move(QPoint at)
{
    for (const model::DeviceRect &r : m_drag.move(devicePoint(at)))
        repaint(r);
}

void CDragBitmap::End()
{
    if (const std::optional<model::DeviceRect> r = m_drag.end())
        repaint(*r);
    m_image = QPixmap();
}

void CDragBitmap::repaint(const model::DeviceRect &r) const
{
    // QRect includes both corner points while the right and bottom here are exclusive: columns 20
    // up to 30 become 20 to 29.
    if (m_owner)
        m_owner->update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void CDragBitmap::paint(QPainter &p) const
{
    if (!m_drag.dragging() || !m_owner)
        return;
    const model::DevicePoint at = m_drag.position();
    const model::DeviceRect part = draw::visiblePicturePart(
        at, {m_image.width(), m_image.height()}, {0, 0, m_owner->width(), m_owner->height()});
    if (part.right <= part.left || part.bottom <= part.top)
        return;
    const QRect source(QPoint(part.left, part.top), QPoint(part.right - 1, part.bottom - 1));
    p.drawPixmap(QPoint(at.x + part.left, at.y + part.top), m_image, source);
}

} // namespace kx::pre::ui
