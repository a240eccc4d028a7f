#include "pre/frame/ui/linked_views.h"

#include "pre/core/ui/sub_wnd.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/total_view.h"

#include <QMdiArea>

#include <algorithm>

namespace kx::pre::ui {

LinkedViews::LinkedViews(CPreMainWnd &frame) : m_frame(frame)
{
    m_overviewTimer.setSingleShot(true);
    QObject::connect(&m_overviewTimer, &QTimer::timeout, &frame, [this] { deliverOverview(); });
    m_changedPost.setSingleShot(true);
    m_changedPost.setInterval(0);
    QObject::connect(&m_changedPost, &QTimer::timeout, &frame,
                     [this] { notifyOverview(msg::ViewChanged); });
    m_activatedPost.setSingleShot(true);
    m_activatedPost.setInterval(0);
    QObject::connect(&m_activatedPost, &QTimer::timeout, &frame,
                     [this] { notifyOverview(msg::ViewActivated); });
}

void LinkedViews::postViewChanged()
{
    if (!m_frame.closing() && !m_changedPost.isActive())
        m_changedPost.start();
}

void LinkedViews::postViewActivated()
{
    if (!m_frame.closing() && !m_activatedPost.isActive())
        m_activatedPost.start();
}

void LinkedViews::notifyOverview(int message)
{
    m_overviewDebounce.notify(message, m_frame.clock());
    m_overviewTimer.start(500);
}

void LinkedViews::deliverOverview()
{
    const int64_t now = m_frame.clock();
    if (!m_overviewDebounce.take(now)) {
        if (m_overviewDebounce.pending())
            m_overviewTimer.start(int(std::max<int64_t>(1, m_overviewDebounce.dueMs() - now)));
        return;
    }
    m_overviewTimer.stop();
    if (CTotalView *overview = m_frame.overview())
        overview->refresh();
    if (m_frame.trueUpZoomRate())
        sync();
}

void LinkedViews::sync()
{
    // A step window pushed over the others (the confirmation window) has a view of its own.
    CSubWnd *active = m_frame.activeModelWindow();
    if (!active || m_frame.pushedCount() > 0)
        return;
    for (int i = 0; i < kStepWindowCount; ++i)
        if (CSubWnd *w = m_frame.GetStepWnd(i); w != active)
            giveView(w, *active);
    // The changes just made would otherwise come back as a view notice.
    m_changedPost.stop();
}

void LinkedViews::giveView(CSubWnd *to, const CSubWnd &from)
{
    const auto v = from.view().transform();
    to->ZoomAt(0, 0, v.scale);
    to->SetOrigin(v.originX, v.originY);
    to->SetScrollRanges();
}

QPoint LinkedViews::workspaceInset() const
{
    const QMdiArea *area = m_frame.mdiArea();
    const QPoint topLeft = area->mapTo(&m_frame, QPoint(0, 0));
    return {topLeft.x(), m_frame.height() - topLeft.y() - area->height()};
}

void LinkedViews::keepInPlace()
{
    // The palette shown only with the drawing window changes the workspace's insets; resizing
    // the frame does not.
    const QPoint inset = workspaceInset();
    const QPoint moved = inset - m_workspaceInset;
    CSubWnd *active = m_frame.pushedCount() > 0 ? nullptr : m_frame.activeModelWindow();
    const bool switched = m_insetWindow && active != m_insetWindow;
    m_workspaceInset = inset;
    m_insetWindow = active;
    // A maximised window fills the workspace, so its device origins move with it: linked views
    // take the move back and show the world where the window active before showed it.
    if (!switched || !active || moved.isNull() || !m_frame.trueUpZoomRate() ||
        !active->isMaximized())
        return;
    for (int i = 0; i < kStepWindowCount; ++i) {
        ModelView &view = m_frame.GetStepWnd(i)->view();
        const model::ViewTransform &v = view.transform();
        view.setOrigin(v.originX - moved.x(), v.originY - moved.y());
    }
}

// While a screen covers the workspace its tools come and go and the MDI area may activate another
// window; none of that is a move of the user's views.
void LinkedViews::screensChanged()
{
    if (m_frame.pushedCount() > 0) {
        if (!m_underScreens.saved) {
            m_underScreens.saved = true;
            m_underScreens.model = m_frame.store().doc().path;
            for (int i = 0; i < kStepWindowCount; ++i) {
                const model::ViewTransform &v = m_frame.GetStepWnd(i)->view().transform();
                m_underScreens.origins[i] = {v.originX, v.originY};
            }
        }
        return;
    }
    if (!m_underScreens.saved)
        return;
    const UnderScreens left = m_underScreens;
    m_underScreens = {};
    // Once the frame has laid out its bars and tools again.
    QTimer::singleShot(0, &m_frame, [this, left] { restoreUnderScreens(left); });
}

void LinkedViews::restoreUnderScreens(const UnderScreens &left)
{
    // A model opened under the screen has views of its own.
    if (m_frame.pushedCount() > 0 || m_frame.store().doc().path != left.model)
        return;
    for (int i = 0; i < kStepWindowCount; ++i) {
        CSubWnd *w = m_frame.GetStepWnd(i);
        w->view().setOrigin(left.origins[i].first, left.origins[i].second);
        w->SetScrollRanges();
        w->canvas()->update();
    }
    m_workspaceInset = workspaceInset();
    m_insetWindow = m_frame.activeModelWindow();
}

} // namespace kx::pre::ui
