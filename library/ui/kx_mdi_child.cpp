#include "library/ui/kx_mdi_child.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace kx::ui {

CKXMDIChild::CKXMDIChild(QWidget *parent) : QMdiSubWindow(parent) {}

bool CKXMDIChild::passOutsidePress(QWidget *client, QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    QWidget *under = QApplication::widgetAt(global);
    const bool held = QWidget::mouseGrabber() == client;
    // A window of the program lying over the client (a floating tool palette) gets its press.
    const bool overClient = held && under && under->window() != client->window();
    if (view::pressInClient(p.x(), p.y(), client->width(), client->height()) && !overClient)
        return false;
    if (held)
        client->releaseMouse();
    if (overClient) {
        // Through its window, as the window system gives it: the release that follows goes to
        // the same widget, so a button there is clicked.
        QWidget *top = under->window();
        QMouseEvent press(e->type(), QPointF(top->mapFromGlobal(global)), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers());
        press.setTimestamp(e->timestamp());
        if (QWindow *w = top->windowHandle())
            QApplication::sendEvent(w, &press);
        return true;
    }
    if (under && under != client) {
        QMouseEvent press(e->type(), QPointF(under->mapFromGlobal(global)), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers());
        press.setTimestamp(e->timestamp());
        QApplication::sendEvent(under, &press);
    }
    return true;
}

void CKXMDIChild::gesturePress(QMouseEvent *e)
{
    if (!m_gestures)
        return;
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    // A press during a gesture (the other button, or a double click's second press) starts anew.
    m_button = e->button();
    const QPoint p = e->position().toPoint();
    m_press.press(p.x(), p.y(), std::int64_t(e->timestamp()));
}

void CKXMDIChild::gestureMove(QMouseEvent *e)
{
    if (m_button == Qt::NoButton)
        return;
    const QPoint p = e->position().toPoint();
    const bool left = m_button == Qt::LeftButton;
    const QPoint down(m_press.pressX(), m_press.pressY());
    if (!m_press.dragging()) {
        // A move after the drag delay starts the drag; a quick flick is still a click.
        if (!m_press.startsDrag(std::int64_t(e->timestamp())))
            return;
        left ? OnLDragStart(e->modifiers(), down) : OnRDragStart(e->modifiers(), down);
    }
    left ? OnLDragMove(e->modifiers(), p) : OnRDragMove(e->modifiers(), p);
}

void CKXMDIChild::gestureRelease(QMouseEvent *e)
{
    if (m_button == Qt::NoButton)
        return;
    // The other button's release ends the gesture without a click or a drag's end.
    if (e->button() != m_button) {
        m_button = Qt::NoButton;
        m_press = {};
        return;
    }
    const QPoint p = e->position().toPoint();
    const bool left = m_button == Qt::LeftButton;
    const QPoint down(m_press.pressX(), m_press.pressY());
    if (m_press.dragging())
        left ? OnLDragEnd(e->modifiers(), p) : OnRDragEnd(e->modifiers(), p);
    else
        left ? OnLClick(e->modifiers(), down) : OnRClick(e->modifiers(), down);
    m_button = Qt::NoButton;
    m_press = {};
}

} // namespace kx::ui
