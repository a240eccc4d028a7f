// The step windows under the pushed screens (generation, mesh view, page layout): they come back
// as the user left them. While a screen covers the workspace its tools come and go and the MDI
// area may activate another window; none of that is a move of the user's views.
#include "pre/core/ui/pre_main_wnd.h"

#include "pre/core/ui/sub_wnd.h"

#include <QMdiArea>
#include <QTimer>

namespace kx::pre::ui {

QPoint CPreMainWnd::workspaceInset() const
{
    const QPoint topLeft = mdiArea()->mapTo(this, QPoint(0, 0));
    return {topLeft.x(), height() - topLeft.y() - mdiArea()->height()};
}

void CPreMainWnd::onScreensChanged()
{
    applyAccelerators();
    if (pushedCount() > 0) {
        if (!m_underScreens.saved) {
            m_underScreens.saved = true;
            m_underScreens.model = store().doc().path;
            for (int i = 0; i < kStepWindowCount; ++i) {
                const model::ViewTransform &v = m_steps[i]->view().transform();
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
    QTimer::singleShot(0, this, [this, left] { restoreViewsUnderScreens(left); });
}

void CPreMainWnd::restoreViewsUnderScreens(const UnderScreens &left)
{
    // A model opened under the screen has views of its own.
    if (pushedCount() > 0 || store().doc().path != left.model)
        return;
    for (int i = 0; i < kStepWindowCount; ++i) {
        m_steps[i]->view().setOrigin(left.origins[i].first, left.origins[i].second);
        m_steps[i]->SetScrollRanges();
        m_steps[i]->canvas()->update();
    }
    m_workspaceInset = workspaceInset();
    m_insetWindow = activeModelWindow();
}

} // namespace kx::pre::ui
