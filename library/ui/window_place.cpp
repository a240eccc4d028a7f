/*
 * Fits a window to its contents, centres it on the pointer and clamps it to the screen's available
 * area.
 */
#include "library/ui/window_place.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kx {

void PlaceWindowAtCursor(QWidget *window)
{
    window->adjustSize();
    QRect r = window->frameGeometry();
    r.moveCenter(QCursor::pos());
    const QScreen *s = QGuiApplication::screenAt(QCursor::pos());
    if (!s)
        s = window->screen();
    if (s) {
        const QRect avail = s->availableGeometry();
        // Without std::max, a window wider than the area would give clamp an upper bound below its
        // lower, which is undefined.
        r.moveLeft(
            std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
        r.moveTop(
            std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    }
    window->move(r.topLeft());
}

} // namespace kx
