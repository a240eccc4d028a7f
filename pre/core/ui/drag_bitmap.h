#pragma once
// CDragBitmap: a small picture dragged over a window with the mouse (the division window of the
// mesh subsystem drags its division-centre mark so). The owner calls Begin on the press, Move on
// every mouse move and End on the release, and paint() at the end of its paintEvent; the picture
// is drawn there (its transparent pixels let the drawing show through), clipped to the owner's
// client area, and only the old and new places are repainted on a move. The cursor stays visible.

#include "pre/core/window/drag_picture.h"

#include <QPixmap>
#include <QPointer>

class QPainter;
class QWidget;

namespace kx::pre::ui {

class CDragBitmap
{
public:
    // Starts the drag with the picture's upper-left corner at `at` (owner client pixels); false
    // while a drag is on.
    bool Begin(QWidget *owner, const QPixmap &image, QPoint at);
    // Moves the picture's corner to `at`; nothing when it is there already.
    void Move(QPoint at);
    // Ends the drag: the owner's drawing shows again where the picture was.
    void End();
    bool dragging() const { return m_drag.dragging(); }

    // Draws the picture at its place, within the owner's client area.
    void paint(QPainter &p) const;

private:
    void repaint(const model::DeviceRect &r) const;

    QPointer<QWidget> m_owner;
    QPixmap m_image;
    draw::DragPicture m_drag;
};

} // namespace kx::pre::ui
