#include "post/frame/ui/zoom_gestures.h"

#include "post/core/frame_commands.h"
#include "post/frame/ui/result_wnd_set.h"
#include "post/views/ui/post_wnd.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>

namespace kx::post::ui {

ZoomGestures::ZoomGestures(ResultWndSet &wnds, Hooks hooks)
    : m_wnds(wnds), m_hooks(std::move(hooks))
{}

ZoomGestures::~ZoomGestures()
{
    qApp->removeEventFilter(this);
    delete m_band.data();
}

void ZoomGestures::setMode(ZoomGesture::Mode m)
{
    m_gesture.setMode(m);
    m_focusMovedByMouse = false;
    if (m_band)
        m_band->hide();
    // The mode holds the frame's mouse as long as it is on.
    if (m == ZoomGesture::Mode::Off)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
    m_wnds.setCursor(m == ZoomGesture::Mode::Off ? Qt::ArrowCursor : Qt::CrossCursor);
    if (m_hooks.modeChanged)
        m_hooks.modeChanged();
}

ZoomGesture::Where ZoomGestures::whereOf(const CPostWnd *w, bool onClient) const
{
    if (!w)
        return ZoomGesture::Where::None;
    const CPostWnd *active = m_focusMovedByMouse ? m_activeBeforeFocus.data() : m_wnds.active();
    if (w != active)
        return ZoomGesture::Where::OtherWindow;
    return onClient ? ZoomGesture::Where::ActiveClient : ZoomGesture::Where::ActiveNonClient;
}

void ZoomGestures::press(CPostWnd *w, QPoint client, bool onClient)
{
    const auto r = m_gesture.press(whereOf(w, onClient), client.x(), client.y(), clock());
    switch (r.action) {
    case ZoomGesture::Action::Activate:
        m_hooks.activate(w);
        break;
    case ZoomGesture::Action::ZoomOut:
        w->ZoomOutAt(client);
        break;
    case ZoomGesture::Action::EndMode:
        setMode(ZoomGesture::Mode::Off);
        break;
    default:
        break;
    }
    if (m_gesture.dragging())
        m_dragWnd = w;
}

namespace {

// The drag's corner held within the drawing, as a cursor clipped to it would be.
QPoint withinDrawing(const CPostWnd *w, QPoint client)
{
    const QRect r = w->canvas()->rect();
    return {std::clamp(client.x(), r.left(), std::max(r.left(), r.right())),
            std::clamp(client.y(), r.top(), std::max(r.top(), r.bottom()))};
}

} // namespace

void ZoomGestures::move(CPostWnd *w, QPoint at)
{
    if (w != m_dragWnd)
        return;
    const QPoint client = withinDrawing(w, at);
    if (!m_gesture.move(client.x(), client.y(), clock()))
        return;
    if (!m_band || m_band->parentWidget() != w->canvas()) {
        delete m_band.data();
        m_band = new QRubberBand(QRubberBand::Rectangle, w->canvas());
    }
    m_band->setGeometry(
        QRect(QPoint(m_gesture.anchorX(), m_gesture.anchorY()), client).normalized());
    m_band->show();
}

void ZoomGestures::release(CPostWnd *w, QPoint at)
{
    if (w != m_dragWnd)
        return;
    const QPoint client = withinDrawing(w, at);
    const auto r = m_gesture.release(client.x(), client.y(), clock(),
                                     QGuiApplication::styleHints()->mouseDoubleClickDistance());
    if (m_band)
        m_band->hide();
    m_dragWnd = nullptr;
    if (r.action == ZoomGesture::Action::ZoomAt)
        w->ZoomInAt({r.x, r.y});
    else if (r.action == ZoomGesture::Action::ZoomRect)
        w->ZoomInRect(QRect(QPoint(r.x, r.y), QSize(r.right - r.x, r.bottom - r.y)));
}

void ZoomGestures::rightPress(CPostWnd *w, bool onClient, QPoint global)
{
    const auto r = m_gesture.rightPress(whereOf(w, onClient), w && w->CanZoomBack());
    switch (r.action) {
    case ZoomGesture::Action::Activate:
        m_hooks.activate(w);
        break;
    case ZoomGesture::Action::EndMode:
        setMode(ZoomGesture::Mode::Off);
        break;
    case ZoomGesture::Action::Menu: {
        QMenu popup;
        if (r.withBack)
            popup.addAction(m_hooks.action(cmd::ZoomBack));
        popup.addAction(m_hooks.action(cmd::AbortZoom));
        popup.exec(global + QPoint(1, 0));
        break;
    }
    default:
        break;
    }
}

void ZoomGestures::noteMouseFocus(QEvent *e)
{
    // The focus a press gives comes first, and the result window it enters becomes active
    // before the press itself is delivered; the first such focus of a press keeps which one
    // was active.
    if (e->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason && !m_focusMovedByMouse) {
        m_activeBeforeFocus = m_wnds.active();
        m_focusMovedByMouse = true;
    }
}

bool ZoomGestures::eventFilter(QObject *watched, QEvent *e)
{
    const auto t = e->type();
    if (m_gesture.mode() == ZoomGesture::Mode::Off)
        return false;
    noteMouseFocus(e);
    const bool mouseEvent = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
                            t == QEvent::MouseMove || t == QEvent::MouseButtonRelease;
    if (!mouseEvent || !watched->isWidgetType()) {
        // The focus moved by a wheel turn lasts until that event alone.
        if (t == QEvent::Wheel)
            m_focusMovedByMouse = false;
        return false;
    }
    auto *on = static_cast<QWidget *>(watched);
    const bool taken = !keepsMouse(on->window()) && takeMouse(on, static_cast<QMouseEvent *>(e));
    m_focusMovedByMouse = false;
    return taken;
}

bool ZoomGestures::keepsMouse(const QWidget *top) const
{
    // Pop-up menus (the mode's own among them), dialogs that hold the program and the overview.
    return top->windowType() == Qt::Popup || top->isModal() ||
           (m_hooks.keepsMouse && m_hooks.keepsMouse(top));
}

bool ZoomGestures::takeMouse(QWidget *on, QMouseEvent *e)
{
    const bool pressed =
        e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    const bool inFrame = m_wnds.inFrame(on);
    // A press on the menu bar is one outside the windows: it ends the mode, and its menu opens.
    if (inFrame && qobject_cast<QMenuBar *>(on)) {
        if (pressed && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
            setMode(ZoomGesture::Mode::Off);
        return false;
    }
    // Another window of the program (a floating tool bar, a table, a sheet) lies outside every
    // result window, even one a result window owns.
    bool onClient = false;
    CPostWnd *w = inFrame ? m_wnds.owning(on, onClient) : nullptr;
    // A point on the drawing area counts in its coordinates, also over a legend lying on it.
    const QPoint p =
        onClient ? on->mapTo(w->canvas(), e->position().toPoint()) : e->position().toPoint();
    if (pressed) {
        // A press outside every window does not reach what lies there (a tool bar button); the
        // other buttons do nothing.
        if (e->button() == Qt::LeftButton)
            press(w, p, onClient);
        else if (e->button() == Qt::RightButton)
            rightPress(w, onClient, e->globalPosition().toPoint());
        return true;
    }
    if (!w || !onClient)
        return e->type() == QEvent::MouseButtonRelease;
    if (e->type() == QEvent::MouseMove)
        move(w, p);
    else if (e->button() == Qt::LeftButton)
        release(w, p);
    return true;
}

} // namespace kx::post::ui
