/*
 * Delays showing a tool window until its owner is on the screen. A show made too early either
 * queues a zero timer or watches the owner for its Show event; both paths end in showWaiting,
 * which acts only while m_waiting is still set.
 */
#include "library/ui/after_owner.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kx::ui {
namespace {
constexpr const char *kFollower = "followOwner";
}

bool ownerOnScreen(const QWidget &tool)
{
    const QWidget *owner = tool.parentWidget();
    const QWindow *handle = owner ? owner->window()->windowHandle() : nullptr;
    return !owner || (handle && handle->isVisible());
}

AfterOwner::AfterOwner(QWidget &tool, std::function<void()> show)
    : QObject(&tool), m_tool(tool), m_show(std::move(show))
{}

void AfterOwner::show()
{
    if (ownerOnScreen(m_tool)) {
        m_waiting = false;
        m_show();
        return;
    }
    if (m_waiting)
        return;
    m_waiting = true;
    // The parent exists here, since ownerOnScreen is true without one.
    QWidget *owner = m_tool.parentWidget()->window();
    if (owner->isVisible())
        // Shown from the owner's own show, which puts the owner on the screen right after.
        QTimer::singleShot(0, this, &AfterOwner::showWaiting);
    else
        owner->installEventFilter(this);
}

void AfterOwner::showWaiting()
{
    // Cancelling clears only the flag; a timer or filter already set up still fires and ends here.
    if (!m_waiting)
        return; // hidden meanwhile
    m_waiting = false;
    m_show();
}

bool AfterOwner::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &AfterOwner::showWaiting);
    }
    return QObject::eventFilter(watched, e);
}

void followOwner(QWidget &tool)
{
    if (!tool.isWindow() || tool.isHidden() || ownerOnScreen(tool))
        return;
    tool.hide();
    // Found again by name, so repeated calls share one follower and its waiting state.
    auto *after = tool.findChild<AfterOwner *>(kFollower, Qt::FindDirectChildrenOnly);
    if (!after) {
        after = new AfterOwner(tool, [&tool] { tool.show(); });
        after->setObjectName(kFollower);
    }
    after->show();
}

} // namespace kx::ui
