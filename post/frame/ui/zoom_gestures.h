#pragma once
// The frame's zoom modes over the result windows: a press, drag and release on a window's
// client area zooms in at a point or onto a rectangle, or zooms out, by the headless gesture
// rule; a right click offers to go back or to end the mode.

#include "post/core/post_frame_logic.h"

#include <QPoint>
#include <QtGlobal>

#include <functional>
#include <optional>

class QAction;
class QEvent;
class QObject;
class QRubberBand;

namespace kx::post::ui {

class CPostWnd;
class ResultWndSet;

class ZoomGestures
{
public:
    struct Hooks
    {
        std::function<void(CPostWnd *)> activate;
        // The frame's commands 145 (back) and 500 (end the mode) for the pop-up menu.
        std::function<QAction *(int id)> action;
        // The mode changed: the frame's commands follow.
        std::function<void()> modeChanged;
    };
    ZoomGestures(ResultWndSet &wnds, Hooks hooks);
    ~ZoomGestures();
    ZoomGestures(const ZoomGestures &) = delete;
    ZoomGestures &operator=(const ZoomGestures &) = delete;

    ZoomGesture::Mode mode() const { return m_gesture.mode(); }
    void setMode(ZoomGesture::Mode m);
    // What the gesture does on a press, move and release over `w`'s client area (client points).
    void press(CPostWnd *w, QPoint client);
    void move(CPostWnd *w, QPoint client);
    void release(CPostWnd *w, QPoint client);
    // A mouse event on a result window while a mode is on: true when the gesture took it.
    std::optional<bool> filter(QObject *watched, QEvent *e);

    // Milliseconds of the gesture clock (tests set it).
    std::function<qint64()> clock;

private:
    bool rightClick(CPostWnd *w, QPoint global);

    ResultWndSet &m_wnds;
    Hooks m_hooks;
    ZoomGesture m_gesture;
    CPostWnd *m_dragWnd = nullptr;
    QRubberBand *m_band = nullptr;
};

} // namespace kx::post::ui
