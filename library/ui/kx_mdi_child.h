#pragma once
// The MDI child base with mouse gestures: a press and release without movement is a click; a
// press followed by a move beyond the drag distance starts a drag, further moves continue it and
// the release ends it. Subclasses override the gesture hooks they need.

#include <QMdiSubWindow>
#include <QPoint>

class QMouseEvent;

namespace kx::ui {

class CKXMDIChild : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CKXMDIChild(QWidget *parent = nullptr);

    // Gestures are off until a subclass switches them on.
    void setGesturesEnabled(bool on) { m_gestures = on; }

    // Feeds the mouse events of the child's view widget (client coordinates).
    void gesturePress(QMouseEvent *e);
    void gestureMove(QMouseEvent *e);
    void gestureRelease(QMouseEvent *e);

protected:
    virtual void OnLClick(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnLDragStart(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnLDragMove(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnLDragEnd(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnRClick(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnRDragStart(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnRDragMove(Qt::KeyboardModifiers, QPoint) {}
    virtual void OnRDragEnd(Qt::KeyboardModifiers, QPoint) {}

private:
    bool m_gestures = false;
    Qt::MouseButton m_button = Qt::NoButton; // the button of the gesture in progress
    QPoint m_down;
    bool m_dragging = false;
};

} // namespace kx::ui
