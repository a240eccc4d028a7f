#pragma once
// The frame's zoom modes over the result windows: a press, drag and release on a window's
// client area zooms in at a point or onto a rectangle, or zooms out, by the headless gesture
// rule; a right click offers to go back or to end the mode. While a mode is on, the mouse of the
// whole program is the mode's: only the left and right buttons act, and a press outside the
// active window's client area activates another window or ends the mode, nothing else (on a
// floating tool bar, a table or a sheet as well). A drag stays within the drawing it started on.

#include "post/core/post_frame_logic.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <QtGlobal>

#include <functional>

class QAction;
class QEvent;
class QMouseEvent;
class QWidget;

namespace kx::post::ui {

class CPostWnd;
class ResultWndSet;

class ZoomGestures : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(CPostWnd *)> activate;
        // The frame's commands 145 (back) and 500 (end the mode) for the pop-up menu.
        std::function<QAction *(int id)> action;
        // The mode changed: the frame's commands follow.
        std::function<void()> modeChanged;
        // A top-level window that keeps its own mouse while a mode is on (the overview).
        std::function<bool(const QWidget *)> keepsMouse;
    };
    ZoomGestures(ResultWndSet &wnds, Hooks hooks);
    ~ZoomGestures() override;
    ZoomGestures(const ZoomGestures &) = delete;
    ZoomGestures &operator=(const ZoomGestures &) = delete;

    ZoomGesture::Mode mode() const { return m_gesture.mode(); }
    void setMode(ZoomGesture::Mode m);
    // A left press on `w` (null: outside every window), at a point of its client area or, without
    // `onClient`, elsewhere on it; a move and a release of a drag on it (client points; a corner
    // outside the client area is taken at its edge).
    void press(CPostWnd *w, QPoint client, bool onClient = true);
    void move(CPostWnd *w, QPoint client);
    void release(CPostWnd *w, QPoint client);

    // Milliseconds of the gesture clock (tests set it).
    std::function<qint64()> clock;

protected:
    // The application's mouse events while a mode is on.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool keepsMouse(const QWidget *top) const;
    bool takeMouse(QWidget *on, QMouseEvent *e);
    void rightPress(CPostWnd *w, bool onClient, QPoint global);
    ZoomGesture::Where whereOf(const CPostWnd *w, bool onClient) const;
    void noteMouseFocus(QEvent *e);

    ResultWndSet &m_wnds;
    Hooks m_hooks;
    ZoomGesture m_gesture;
    CPostWnd *m_dragWnd = nullptr;
    // The window active before a press of the window system gave another one the focus (which
    // activates it before the press reaches the filter); the press is judged against it.
    QPointer<CPostWnd> m_activeBeforeFocus;
    bool m_focusMovedByMouse = false;
    // A child of a result window's drawing area, which deletes it when it goes first.
    QPointer<QRubberBand> m_band;
};

} // namespace kx::post::ui
