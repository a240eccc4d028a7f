#pragma once
// The drawing window's hold on the mouse: the capture that follows an open sequence, the mouse
// given up while a dialog asks, the cursor a tool places, and the copy cursor of a range drag.
// Points are the canvas's, confined to it.

#include "model/view_transform.h"

#include <QPoint>

class QWidget;

namespace kx::pre::ui {

class CanvasMouse
{
public:
    explicit CanvasMouse(QWidget &canvas) : m_canvas(canvas) {}

    // Takes the mouse while `hold`, gives it back otherwise.
    void capture(bool hold);
    // A dialog is about to ask: the mouse is the dialog's while it is open.
    void release();
    // A point of the canvas, confined to it.
    model::DevicePoint clientPoint(QPoint p) const;
    // Where the cursor is now, as a point of the canvas.
    model::DevicePoint cursorPoint() const;
    void moveCursorTo(model::DevicePoint p);
    // The copy cursor while a drag of the range is armed and a copy key is held.
    void dragCursor(bool copy);

private:
    QWidget &m_canvas;
};

} // namespace kx::pre::ui
