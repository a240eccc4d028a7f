/*
 * A label that hands its target to the host on a left press, provided the target passes the web
 * address check, and then recolours itself from the visited flag.
 */
#include "library/ui/hp_link.h"

#include "library/host/host.h"

#include <QMouseEvent>

namespace kx::ui {

CHpLink::CHpLink(QWidget *parent) : QLabel(parent)
{
    setObjectName("link");
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    restyle();
}

bool CHpLink::opensTarget(const QString &target)
{
    const QUrl u(target, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

void CHpLink::SetLink(const QString &target)
{
    if (target.isEmpty())
        return;
    m_target = target;
    setText(target);
    setAccessibleName(target);
}

void CHpLink::restyle()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_visited ? QColor(0x80, 0x00, 0x80) : QColor(0, 0, 0xFF));
    setPalette(p);
}

void CHpLink::mousePressEvent(QMouseEvent *e)
{
    // Visited once asked to open, whatever the browser answers.
    if (e->button() == Qt::LeftButton && opensTarget(m_target)) {
        host().openUrl(m_target.toStdString());
        // Set before restyle(), which picks the colour from this flag.
        m_visited = true;
        restyle();
        update();
    }
    QLabel::mousePressEvent(e);
}

} // namespace kx::ui
