/*
 * Draws two arrow buttons and emits stepped() on a press and again on timer ticks while the button
 * is held. m_repeat keeps which button is held, whether it looks pressed and the current delay;
 * the mouse handlers and the timer drive it, and painting reads it. Drawing and hit testing take
 * the same client area and orientation, so they must change together.
 */
#include "library/ui/spin_control.h"

#include "library/ui/bmp_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace kx {

CSpin::CSpin(int orientation, QWidget *parent) : QWidget(parent), m_orientation(orientation)
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &CSpin::onTimer);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize CSpin::sizeHint() const
{
    return m_orientation == spin::Vertical ? QSize(16, 22) : QSize(22, 16);
}

void CSpin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto rects = spinButtonRects(client(), m_orientation);
    const auto arrows =
        spinArrows(client(), m_orientation, {m_repeat.isPressed(0), m_repeat.isPressed(1)});
    const QPalette &pal = palette();
    for (int i = 0; i < 2; ++i) {
        // The face's frame lies on the rectangle's right and bottom: the rectangles already
        // leave out the client's last column and row.
        const SpinRect &r = rects[i];
        ui::DrawButtonFace(p, pal, r.left, r.top, r.right, r.bottom, m_repeat.isPressed(i));
        QPolygon tri;
        for (const SpinPoint &pt : arrows[i].points)
            tri << QPoint(pt.x, pt.y);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(tri);
        p.setBrush(Qt::NoBrush);
    }
}

void CSpin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->position().toPoint();
    const int hit = spinHitTest(client(), m_orientation, pt.x(), pt.y());
    // A negative hit is a point on neither button; press() can also refuse, and then no timer
    // starts.
    if (hit < 0 || !m_repeat.press(hit))
        return;
    update();
    m_timer.start(m_repeat.intervalMs());
    emit stepped(hit == 0 ? spin::UpCode : spin::DownCode);
}

void CSpin::mouseMoveEvent(QMouseEvent *event)
{
    const int active = m_repeat.activeButton();
    if (active < 0)
        return;
    const QPoint pt = event->position().toPoint();
    // Only the button first pressed counts: sliding onto the other one releases the look of the
    // first without pressing the second.
    const bool on = spinHitTest(client(), m_orientation, pt.x(), pt.y()) == active;
    if (on != m_repeat.isPressed(active)) {
        m_repeat.pointerOnButton(on);
        update();
    }
}

void CSpin::mouseReleaseEvent(QMouseEvent *)
{
    if (m_repeat.activeButton() < 0)
        return;
    // Ends the hold wherever the pointer is; no step is emitted on release.
    m_repeat.release();
    m_timer.stop();
    update();
}

// Qt sends the second press of a quick pair here instead of to mousePressEvent(), so without this
// fast clicking would lose steps.
void CSpin::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as a second press.
    mousePressEvent(event);
}

void CSpin::onTimer()
{
    const int active = m_repeat.activeButton();
    // Read before tick(), which may move the interval on from the first delay.
    const bool wasFirst = m_repeat.intervalMs() == spin::FirstDelayMs;
    if (m_repeat.tick())
        emit stepped(active == 0 ? spin::UpCode : spin::DownCode);
    // The timer repeats at the interval it was started with, so it is restarted once to take up
    // the repeat interval.
    if (wasFirst && active >= 0)
        m_timer.start(m_repeat.intervalMs());
}

} // namespace kx
