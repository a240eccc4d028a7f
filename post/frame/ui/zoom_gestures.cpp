#include "post/frame/ui/zoom_gestures.h"

#include "post/core/frame_commands.h"
#include "post/frame/ui/result_wnd_set.h"
#include "post/views/ui/post_wnd.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStyleHints>

namespace kx::post::ui {

ZoomGestures::ZoomGestures(ResultWndSet &wnds, Hooks hooks)
    : m_wnds(wnds), m_hooks(std::move(hooks))
{}

ZoomGestures::~ZoomGestures()
{
    delete m_band;
}

void ZoomGestures::setMode(ZoomGesture::Mode m)
{
    m_gesture.setMode(m);
    if (m_band)
        m_band->hide();
    m_wnds.setCursor(m == ZoomGesture::Mode::Off ? Qt::ArrowCursor : Qt::CrossCursor);
    if (m_hooks.modeChanged)
        m_hooks.modeChanged();
}

void ZoomGestures::press(CPostWnd *w, QPoint client)
{
    const int where = !w ? 0 : w == m_wnds.active() ? 2 : 1;
    const auto r = m_gesture.press(where, client.x(), client.y(), clock());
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
        delete m_band;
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

bool ZoomGestures::rightClick(CPostWnd *w, QPoint global)
{
    if (w != m_wnds.active()) {
        m_hooks.activate(w);
    } else if (!m_gesture.dragging()) {
        QMenu popup;
        if (w->CanZoomBack())
            popup.addAction(m_hooks.action(cmd::ZoomBack));
        popup.addAction(m_hooks.action(cmd::AbortZoom));
        popup.exec(global + QPoint(1, 0));
    }
    return true;
}

std::optional<bool> ZoomGestures::filter(QObject *watched, QEvent *e)
{
    if (m_gesture.mode() == ZoomGesture::Mode::Off)
        return std::nullopt;
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return std::nullopt;
    bool onClient = false;
    CPostWnd *w = m_wnds.owning(watched, onClient);
    if (!w) {
        // A left click on the workspace outside every window ends the mode.
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) &&
            m_wnds.isWorkspace(watched) &&
            static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            press(nullptr, {});
            return true;
        }
        return std::nullopt;
    }
    auto *me = static_cast<QMouseEvent *>(e);
    const QPoint p = me->position().toPoint();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        if (me->button() == Qt::RightButton)
            return rightClick(w, me->globalPosition().toPoint());
        // The window frame of the active window is outside its client area: the mode ends.
        if (!onClient && w == m_wnds.active()) {
            setMode(ZoomGesture::Mode::Off);
            return false;
        }
        press(w, onClient ? p : QPoint());
        return true;
    }
    if (!onClient)
        return false;
    if (t == QEvent::MouseMove)
        move(w, p);
    else if (me->button() == Qt::LeftButton)
        release(w, p);
    return true;
}

} // namespace kx::post::ui
