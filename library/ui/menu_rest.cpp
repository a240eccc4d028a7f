/*
 * Filters the whole application's events to note where the pointer stood when one of the frame's
 * menus was hidden, and drops that note at the first hover move elsewhere; uncovered() compares
 * the note with the present pointer position.
 */
#include "library/ui/menu_rest.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStatusTipEvent>

namespace kx::ui {

MenuRest::MenuRest(QWidget &frame) : QObject(&frame), m_frame(frame)
{
    // The filter sits on the application because menus are windows of their own, whose events do
    // not pass through the frame.
    qApp->installEventFilter(this);
}

MenuRest::~MenuRest()
{
    qApp->removeEventFilter(this);
}

bool MenuRest::uncovered() const
{
    return m_resting && !QApplication::activePopupWidget() && QCursor::pos() == m_closedAt;
}

bool MenuRest::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Hide) {
        const auto *menu = qobject_cast<QMenu *>(watched);
        if (menu && menu->parentWidget() && menu->parentWidget()->window() == &m_frame) {
            m_resting = true;
            m_closedAt = QCursor::pos();
        }
    } else if (e->type() == QEvent::HoverMove && m_resting && QCursor::pos() != m_closedAt) {
        // Moved on the button the menu uncovered: its prompt, as a move onto it shows.
        m_resting = false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == &m_frame && !w->statusTip().isEmpty()) {
            // m_resting is already false here, so uncovered() answers false while this tip is
            // handled.
            QStatusTipEvent tip(w->statusTip());
            QCoreApplication::sendEvent(w, &tip);
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace kx::ui
