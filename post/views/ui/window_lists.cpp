#include "post/views/ui/window_lists.h"

#include "post/views/ui/frame_services.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace kx::post::ui {

WindowLists::WindowLists(QMdiSubWindow &window, const PostFrameServices &frame)
    : QObject(&window), m_window(window), m_frame(frame)
{
    // Shown when the window is activated, hidden when another result window is (not when the
    // program loses the focus, e.g. to the list itself).
    connect(&m_window, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (!m_areaHooked && m_window.mdiArea()) {
            m_areaHooked = true;
            connect(m_window.mdiArea(), &QMdiArea::subWindowActivated, this,
                    [this](QMdiSubWindow *w) {
                        if (w)
                            show(w == &m_window && !m_frame.IsModalScreenActive());
                    });
        }
        show(!m_frame.IsModalScreenActive());
    });
}

void WindowLists::add(QWidget *list)
{
    std::erase_if(m_lists, [](const QPointer<QWidget> &l) { return l.isNull(); });
    if (list && std::find(m_lists.begin(), m_lists.end(), list) == m_lists.end())
        m_lists.emplace_back(list);
    place();
}

bool WindowLists::wanted() const
{
    if (m_frame.IsModalScreenActive())
        return false;
    // A window outside a workspace has nothing to give way to.
    return !m_window.mdiArea() || m_window.mdiArea()->activeSubWindow() == &m_window;
}

void WindowLists::place()
{
    show(wanted());
}

void WindowLists::show(bool on)
{
    for (const QPointer<QWidget> &list : m_lists) {
        if (!list)
            continue;
        if (on && !list->isVisible()) {
            list->setAttribute(Qt::WA_ShowWithoutActivating);
            list->show();
        } else if (!on) {
            list->hide();
        }
    }
}

} // namespace kx::post::ui
