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
class ZoomedScreen;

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
    // Whether the drawing the mode acts on has a view to go back to.
    bool canGoBack() const;

private:
    ZoomTarget targetOf(QWidget *w, CSubWnd **window) const;
    // The screen on top when the zoom acts on its drawing, and the drawing the mode acts on: the
    // active step window's or that screen's.
    ZoomedScreen *zoomedScreen() const;
    QWidget *activeDrawing() const;
    void apply(const ZoomAction &a, QWidget *under);

    CPreMainWnd &m_frame;
    ZoomCommands &m_zoom;
};

} // namespace kx::pre::ui
