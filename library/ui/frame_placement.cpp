#include "library/ui/frame_placement.h"

#include <QGuiApplication>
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
    const QRect s(QPoint(stored->left, stored->top), QPoint(stored->right - 1, stored->bottom - 1));
    if (maximised)
        *maximised = stored->showCmd == showcmd::Maximized;
    if (s.width() >= 100 && s.height() >= 80 && s.intersects(screen))
        return s.intersected(screen.adjusted(-50, -50, 50, 50));
    return r;
}

bool restoreFramePlacement(QWidget *w, const CRegProfile &profile, const char *name, QSize fallback)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    bool maximised = false;
    w->setGeometry(placementRect(profile.readWindowPlacement(name), area, fallback, &maximised));
    return maximised;
}

void saveFramePlacement(const QWidget *w, const CRegProfile &profile, const char *name)
{
    WindowPlacement p;
    const QRect r = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    p.left = r.left();
    p.top = r.top();
    p.right = r.right() + 1;
    p.bottom = r.bottom() + 1;
    p.showCmd = w->isMaximized() ? showcmd::Maximized : showcmd::Normal;
    profile.WriteWindowPlacement(name, p, w->isVisible());
}

} // namespace kx::ui
