/*
 * Converts between a stored window placement and Qt geometry for a main window, and passes the bar
 * layout through as raw bytes. Saving records the normal rectangle and the state; restoring checks
 * that rectangle against the primary screen, applies it, and tells the caller which state is still
 * to be applied.
 */
#include "library/ui/frame_placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace kx::ui {

QRect placementRect(const std::optional<WindowPlacement> &stored, const QRect &screen,
                    QSize fallback, bool *maximised)
{
    if (maximised)
        *maximised = false;
    QRect r(QPoint(0, 0), fallback.boundedTo(screen.size()));
    r.moveCenter(screen.center());
    if (!stored)
        return r;
    // The stored right and bottom lie one past the window, while QRect's are inclusive: left 100
    // and right 500 give columns 100 to 499, width 400.
    const QRect s(QPoint(stored->left, stored->top), QPoint(stored->right - 1, stored->bottom - 1));
    if (maximised)
        *maximised = stored->showCmd == showcmd::Maximized;
    // Up to 50 pixels may hang over each screen edge: on a screen starting at 0, a left edge of -8
    // stays and one of -200 becomes -50.
    if (s.width() >= 100 && s.height() >= 80 && s.intersects(screen))
        return s.intersected(screen.adjusted(-50, -50, 50, 50));
    return r;
}

RestoredAs restoreFramePlacement(QWidget *w, const BinarySetting &placement, QSize fallback)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    bool maximised = false;
    const std::optional<WindowPlacement> stored =
        placement.profile().readWindowPlacement(placement.name());
    QRect r = placementRect(stored, area, fallback, &maximised);
    // A window without a sizing border keeps its size.
    if (w->minimumSize() == w->maximumSize())
        r.setSize(w->size());
    w->setGeometry(r);
    if (stored && stored->showCmd == showcmd::Hide) {
        w->hide();
        return RestoredAs::Hidden;
    }
    return maximised ? RestoredAs::Maximised : RestoredAs::Normal;
}

void saveFramePlacement(const QWidget *w, const BinarySetting &placement)
{
    WindowPlacement p;
    // For a maximised window this is the rectangle it returns to, not the one filling the screen.
    const QRect r = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    p.left = r.left();
    p.top = r.top();
    p.right = r.right() + 1;
    p.bottom = r.bottom() + 1;
    p.showCmd = w->isMaximized() ? showcmd::Maximized : showcmd::Normal;
    placement.profile().WriteWindowPlacement(placement.name(), p, w->isVisible());
}

void restoreBarState(QMainWindow *w, const BinarySetting &state)
{
    if (auto bytes = state.value())
        w->restoreState(
            QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));
}

void saveBarState(const QMainWindow *w, const BinarySetting &state)
{
    const QByteArray bytes = w->saveState();
    // The span only views `bytes`, which must therefore stay alive through the call.
    state.setValue(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                            std::size_t(bytes.size())));
}

} // namespace kx::ui
