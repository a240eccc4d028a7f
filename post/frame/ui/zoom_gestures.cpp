#include "post/frame/ui/zoom_gestures.h"

#include "post/core/frame_commands.h"
#include "post/frame/ui/result_wnd_set.h"
#include "post/views/ui/post_wnd.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleHints>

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
    if (w != m_wnds.active())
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

void ZoomGestures::move(CPostWnd *w, QPoint client)
{
    if (w != m_dragWnd || !m_gesture.move(client.x(), client.y(), clock()))
        return;
    if (!m_band || m_band->parentWidget() != w->canvas()) {
        delete m_band.data();
        m_band = new QRubberBand(QRubberBand::Rectangle, w->canvas());
    }
    m_band->setGeometry(
        QRect(QPoint(m_gesture.anchorX(), m_gesture.anchorY()), client).normalized());
    m_band->show();
}

void ZoomGestures::release(CPostWnd *w, QPoint client)
{
    if (w != m_dragWnd)
        return;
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

bool ZoomGestures::eventFilter(QObject *watched, QEvent *e)
{
    const auto t = e->type();
    if (m_gesture.mode() == ZoomGesture::Mode::Off || !watched->isWidgetType() ||
        (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
         t != QEvent::MouseMove && t != QEvent::MouseButtonRelease))
        return false;
    auto *on = static_cast<QWidget *>(watched);
    // Pop-up menus (the mode's own among them), dialogs and the overview keep their mouse.
    if (!m_wnds.inFrame(on))
        return false;
    return takeMouse(on, static_cast<QMouseEvent *>(e));
}

bool ZoomGestures::takeMouse(QWidget *on, QMouseEvent *e)
{
    const bool pressed =
        e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    // A press on the menu bar is one outside the windows: it ends the mode, and its menu opens.
    if (qobject_cast<QMenuBar *>(on)) {
        if (pressed && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
            setMode(ZoomGesture::Mode::Off);
        return false;
    }
    bool onClient = false;
    CPostWnd *w = m_wnds.owning(on, onClient);
    const QPoint p = e->position().toPoint();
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
