#pragma once
// The MDI child base with mouse gestures: a press and its release are a click at the press
// point; a move that comes after the button has been held longer than the drag delay and lies
// beyond the drag distance starts a drag, further moves continue it and the release ends it
// (library/view/press_rule.h). A second button pressed during a gesture starts a new one.
// Subclasses override the gesture hooks they need.

#include "library/view/press_rule.h"

#include <QMdiSubWindow>
#include <QPoint>

#include <cstdint>

class QMouseEvent;

namespace kx::ui {

class CKXMDIChild : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CKXMDIChild(QWidget *parent = nullptr);

    // Gestures are off until a subclass switches them on.
    void setGesturesEnabled(bool on) { m_gestures = on; }
    // How long a button is held before a move drags (milliseconds of the events' time stamps).
    static constexpr uint64_t kDragDelayMs = view::kDragDelayMs;

    // A press reaches the client from outside it only while the client holds the mouse (a
    // drawing sequence): it is no gesture of the window. The client lets the mouse go and the
    // press goes on to the widget under it, so a menu bar opens its menu as usual. So does a
    // press on another window of the program that lies over the client (a floating palette),
    // whose button is then clicked. True when the press was outside and has been passed on.
    static bool passOutsidePress(QWidget *client, QMouseEvent *e);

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
    view::ClickOrDrag m_press;
};

} // namespace kx::ui
