/*
 * Takes and gives back Qt's mouse grab for the canvas and converts between global cursor positions
 * and canvas points. Points read from the mouse are confined to the canvas; a point the cursor is
 * sent to is passed on unchanged.
 */
#include "pre/geometry_editor/ui/canvas_mouse.h"

#include "pre/geometry_editor/draw_pointer.h"

#include <QCursor>
#include <QWidget>

namespace kx::pre::ui {

void CanvasMouse::capture(bool hold)
{
    if (hold) {
        if (QWidget::mouseGrabber() != &m_canvas)
            m_canvas.grabMouse();
    } else {
        release();
    }
}

void CanvasMouse::release()
{
    // The grab can belong to another widget or to none; only the canvas's own is given up, so
    // calling this twice is harmless.
    if (QWidget::mouseGrabber() == &m_canvas)
        m_canvas.releaseMouse();
}

model::DevicePoint CanvasMouse::clientPoint(QPoint p) const
{
    return draw::confinedPoint(model::DevicePoint{p.x(), p.y()}, m_canvas.width(),
                               m_canvas.height());
}

model::DevicePoint CanvasMouse::cursorPoint() const
{
    return clientPoint(m_canvas.mapFromGlobal(QCursor::pos()));
}

void CanvasMouse::moveCursorTo(model::DevicePoint p)
{
    QCursor::setPos(m_canvas.mapToGlobal(QPoint(p.x, p.y)));
}

void CanvasMouse::dragCursor(bool copy)
{
    if (copy)
        m_canvas.setCursor(Qt::DragCopyCursor);
    else
        m_canvas.unsetCursor();
}

} // namespace kx::pre::ui
