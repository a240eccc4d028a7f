/*
 * Turns mouse events into zoom steps while a zoom mode is active. filter() picks out the events
 * that belong to the frame's own widgets, mouse() classifies the widget hit and converts the
 * point, and ZoomMode answers with a ZoomAction that apply() carries out. The action goes to the
 * active step window or, when there is none, to a zoomed screen on top. started() and ended() must
 * be paired, because they install and remove the application's event filter and push and pop the
 * override cursor.
 */
#include "pre/frame/ui/zoom_mouse.h"

#include "library/ui/ui_text.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/zoomed_screen.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/zoom_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace kx::pre::ui {

ZoomMouse::ZoomMouse(CPreMainWnd &frame, ZoomCommands &zoom) : m_frame(frame), m_zoom(zoom) {}

bool ZoomMouse::filter(QObject *watched, QEvent *e)
{
    if (!m_zoom.mode().active())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *w = qobject_cast<QWidget *>(watched);
        // Events of other top-level windows, such as an open dialog, pass through untouched.
        if (!w || !w->isWidgetType() || w->window() != &m_frame)
            return false;
        // Popup menus (the mode's own) stay usable. A press on the menu bar is a click outside
        // the step windows: it ends the mode, and the menu it asked for opens.
        if (qobject_cast<QMenu *>(w))
            return false;
        if (qobject_cast<QMenuBar *>(w)) {
            if (e->type() == QEvent::MouseButtonPress)
                m_zoom.end();
            return false;
        }
        auto *me = static_cast<QMouseEvent *>(e);
        return mouse(e->type(), me->button(), w, me->position().toPoint(),
                     int64_t(me->timestamp()));
    }
    default:
        return false;
    }
}

ZoomedScreen *ZoomMouse::zoomedScreen() const
{
    return dynamic_cast<ZoomedScreen *>(m_frame.topScreen());
}

bool ZoomMouse::canGoBack() const
{
    // An active step window takes precedence over a zoomed screen; activeDrawing() and apply()
    // choose in the same order, so the history, the coordinates and the zoom concern one view.
    if (const CSubWnd *active = m_frame.activeModelWindow())
        return active->CanGoBack();
    const ZoomedScreen *screen = zoomedScreen();
    return screen && screen->canGoBack();
}

QWidget *ZoomMouse::activeDrawing() const
{
    if (CSubWnd *active = m_frame.activeModelWindow())
        return active->canvas();
    if (ZoomedScreen *screen = zoomedScreen())
        return screen->drawingArea();
    return nullptr;
}

// Walks up the parents of the widget hit, because the event may arrive at a nested child. Anything
// inside a zoomed screen's drawing area counts as client, but in a step window only the canvas
// itself does; its other parts give ActiveNonClient. The window result stays null unless a step
// window was found.
ZoomTarget ZoomMouse::targetOf(QWidget *w, CSubWnd **window) const
{
    *window = nullptr;
    if (ZoomedScreen *screen = zoomedScreen()) {
        QWidget *area = screen->drawingArea();
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p == area)
                return ZoomTarget::ActiveClient;
    }
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = dynamic_cast<CSubWnd *>(p)) {
            *window = sub;
            if (sub != m_frame.activeModelWindow())
                return ZoomTarget::OtherWindow;
            return w == sub->canvas() ? ZoomTarget::ActiveClient : ZoomTarget::ActiveNonClient;
        }
    }
    return ZoomTarget::None;
}

bool ZoomMouse::mouse(QEvent::Type type, Qt::MouseButton button, QWidget *under, QPoint local,
                      int64_t timeMs)
{
    ZoomMode &zoom = m_zoom.mode();
    if (!zoom.active())
        return false;
    CSubWnd *window = nullptr;
    const ZoomTarget target = targetOf(under, &window);
    QWidget *active = activeDrawing();
    // Points in the active drawing's coordinates.
    QPoint p = local;
    // A click at (5, 5) on a widget lying 100 right of and 40 below the drawing's corner becomes
    // (105, 45). With no active drawing the point stays local to the widget hit.
    if (active && under && under != active)
        p = active->mapFromGlobal(under->mapToGlobal(local));
    const model::DevicePoint d{p.x(), p.y()};
    switch (type) {
    case QEvent::MouseButtonPress:
    // Qt sends a double-click event in place of the second press, so it is handled as a press;
    // otherwise every second click of a fast series would be lost.
    case QEvent::MouseButtonDblClick:
        if (button == Qt::LeftButton)
            apply(zoom.buttonDown(target, d, timeMs), window);
        else if (button == Qt::RightButton)
            apply(zoom.rightDown(target, canGoBack()), window);
        return true;
    case QEvent::MouseMove:
        zoom.move(d, timeMs);
        if (active && zoom.bandVisible())
            active->update();
        // Moves are consumed only during a press or a band drag; at other times they are reported
        // as unhandled.
        return zoom.mode() == ZoomMode::InDown || zoom.mode() == ZoomMode::Band;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) {
            const int dist = QGuiApplication::styleHints()->mouseDoubleClickDistance();
            apply(zoom.buttonUp(d, timeMs, dist, dist), window);
            if (active)
                active->update();
        }
        return true;
    default:
        return false;
    }
}

// The widget passed in matters only for Activate and may be null, in which case no window is
// activated. At most one of the two zoom receivers is set, and with neither the zoom kinds do
// nothing.
void ZoomMouse::apply(const ZoomAction &a, QWidget *under)
{
    CSubWnd *active = m_frame.activeModelWindow();
    ZoomedScreen *screen = active ? nullptr : zoomedScreen();
    const QPoint at(a.point.x, a.point.y);
    switch (a.kind) {
    case ZoomAction::Nothing:
        break;
    case ZoomAction::Ended:
        m_zoom.end();
        break;
    case ZoomAction::Activate:
        if (auto *w = dynamic_cast<CSubWnd *>(under))
            m_frame.mdiArea()->setActiveSubWindow(w);
        // The activated window has shown its prompt: the end of the mode gives that one back.
        m_zoom.mode().activated(m_frame.SetPrompt(a.prompt));
        break;
    case ZoomAction::ZoomInAt:
        if (active)
            active->zoomInAt(at);
        else if (screen)
            screen->zoomInAt(at);
        break;
    case ZoomAction::ZoomInRect:
        if (active)
            active->zoomToRect(a.rect);
        else if (screen)
            screen->zoomToRect(a.rect);
        break;
    case ZoomAction::ZoomOutAt:
        if (active)
            active->zoomOutAt(at);
        else if (screen)
            screen->zoomOutAt(at);
        break;
    case ZoomAction::Menu: {
        QMenu menu(&m_frame);
        if (a.withBack)
            menu.addAction(kx::ui::text(prestr::ZoomBackItem), &m_frame,
                           [this] { m_frame.runCommand(cmd::ZoomBack); });
        menu.addAction(kx::ui::text(prestr::AbortItem), &m_frame, [this] { m_zoom.end(); });
        // Blocks until the menu closes, so the chosen item has already run when the commands are
        // updated below.
        menu.exec(QCursor::pos() + QPoint(8, 0));
        break;
    }
    }
    m_frame.updateCommands();
}

void ZoomMouse::started(int cursorId)
{
    // Installed on the application, since a filter on the frame alone would not see events sent to
    // the canvases inside it.
    qApp->installEventFilter(&m_frame);
    QApplication::setOverrideCursor(cursor(cursorId));
}

void ZoomMouse::cursorChanged(int cursorId)
{
    // Replaces the top of the cursor stack instead of pushing, so the single restore in ended()
    // still suffices.
    QApplication::changeOverrideCursor(cursor(cursorId));
}

void ZoomMouse::ended()
{
    qApp->removeEventFilter(&m_frame);
    QApplication::restoreOverrideCursor();
}

QCursor ZoomMouse::cursor(int id)
{
    // A magnifier with a plus (zoom in) or a minus (zoom out); the hot spot is the lens centre.
    QPixmap pix(32, 32);
    // A new pixmap has undefined content, so it must be cleared before drawing.
    pix.fill(Qt::transparent);
    {
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        // A white outline under the black strokes keeps the cursor visible on dark drawings.
        const std::pair<QColor, double> strokes[] = {{QColor(Qt::white), 4.0},
                                                     {QColor(Qt::black), 2.0}};
        // The order matters: the black stroke, 2 wide, covers the middle of the white one, 4 wide,
        // and leaves a white edge of 1 on each side.
        for (const auto &[colour, width] : strokes) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(18, 18), QPointF(28, 28));
        }
        // The lens is filled after the ring and before the sign, with radius 7 inside the ring's
        // 8, so it covers neither the ring's outer part nor the sign.
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        // The vertical stroke makes the minus a plus; an id other than kCursorZoomIn keeps the
        // minus.
        if (id == kCursorZoomIn)
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    // The hot spot repeats the circle's centre (12, 12), so both must move together.
    return QCursor(pix, 12, 12);
}

} // namespace kx::pre::ui
