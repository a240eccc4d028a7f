#pragma once
// The zoom mode under the mouse: while it is armed, clicks and moves anywhere in the frame go to
// the headless zoom mode, whose answers this carries out on the step windows, with its cursor.

#include "pre/core/window/zoom_mode.h"

#include <QCursor>
#include <QEvent>
#include <QPoint>

class QWidget;

namespace kx::pre {
class ZoomCommands;
}

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

class ZoomMouse
{
public:
    ZoomMouse(CPreMainWnd &frame, ZoomCommands &zoom);

    // A mouse event seen by the frame's filter; true when the zoom mode took it.
    bool filter(QObject *watched, QEvent *e);
    // Mouse events while the zoom mode is armed (the widget under the point, its position in
    // that widget, the event time).
    bool mouse(QEvent::Type type, Qt::MouseButton button, QWidget *under, QPoint local,
               int64_t timeMs);
    // The mode took the mouse / changed its cursor / gave the mouse back.
    void started(int cursorId);
    static void cursorChanged(int cursorId);
    void ended();
    // The cursor of a zoom cursor id (kCursorZoomIn, kCursorZoomOut).
    static QCursor cursor(int id);

private:
    ZoomTarget targetOf(QWidget *w, CSubWnd **window) const;
    void apply(const ZoomAction &a, QWidget *under);

    CPreMainWnd &m_frame;
    ZoomCommands &m_zoom;
};

} // namespace kx::pre::ui
