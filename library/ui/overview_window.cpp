/*
 * Shows a miniature of the active view and pans that view when its frame is dragged. Painting and
 * pressing first call refit(), which takes the fit from the subclass. A press inside the frame
 * starts the drag, and the fit then stays fixed while m_drag follows the mouse. The release turns
 * the frame's corner into a new origin through that same fit and hands it to the subclass.
 */
#include "library/ui/overview_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace kx::ui {
namespace {

OverviewPoint at(const QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

// Right and bottom are exclusive: edges 10 and 60 give a width of 50.
QRect rectOf(const view::ScreenRect &r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// The callback calls QWidget::setVisible directly, since the override below would only hand the
// request back to m_afterOwner.
OverviewWindow::OverviewWindow(QWidget *owner, view::PixelRule rule)
    : QWidget(owner, Qt::Tool), m_rule(rule),
      m_afterOwner(new AfterOwner(*this, [this] { QWidget::setVisible(true); }))
{
    setObjectName("CTotalView");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
}

bool OverviewWindow::refit()
{
    if (m_dragging)
        return m_valid;
    const std::optional<view::OverviewFit> fit = computeFit();
    m_valid = fit.has_value();
    if (fit)
        m_fit = *fit;
    return m_valid;
}

void OverviewWindow::paintEvent(QPaintEvent *)
{
    if (!refit())
        return;
    view::View miniature = m_fit.miniature;
    QRect frame = rectOf(m_fit.frame);
    // Only local copies are shifted; m_fit must stay as it was for the release to convert the
    // corner.
    if (m_dragging) {
        // Scrolled at the edges while dragging; the frame follows the cursor.
        miniature.originX += m_drag.originShift().x;
        miniature.originY += m_drag.originShift().y;
        frame.moveTopLeft(QPoint(m_drag.frameTopLeft().x, m_drag.frameTopLeft().y));
    }
    QPainter p(this);
    paintMiniature(p, miniature, frame);
}

void OverviewWindow::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !refit() || !canPan())
        return;
    const view::View *active = activeView();
    // Nothing to pan when the window already shows everything.
    if (!active || view::overviewShowsAll(m_fit, *active))
        return;
    const QPoint p = e->position().toPoint();
    const QRect r = rectOf(m_fit.frame);
    // Strictly inside the frame: its border belongs to the miniature.
    if (!(p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() &&
          p.y() < r.top() + r.height()))
        return;
    m_drag.begin({p.x(), p.y()}, {r.left(), r.top()});
    m_dragging = true;
    // Moves and the release must arrive even when the cursor is outside the window.
    grabMouse();
}

void OverviewWindow::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    // One text line (the vertical dialog base unit) per step at an edge.
    const OverviewEdgeStep s = m_drag.move(at(e), width(), height(), fontMetrics().height());
    if (s.atEdge)
        QCursor::setPos(mapToGlobal(QPoint(s.cursor.x, s.cursor.y)));
    update();
}

void OverviewWindow::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    // Cleared first, so that a refit from here on follows the new origin.
    m_dragging = false;
    releaseMouse();
    const view::View *active = activeView();
    if (active && !m_drag.releasedWhereItBegan(at(e))) {
        const OverviewPoint corner = m_drag.cornerInMiniature();
        applyOrigin(view::originForOverviewCorner(m_fit, *active, {corner.x, corner.y}, m_rule));
    }
    update();
}

// Qt's show() and hide() both come through here, so hiding also drops a show still waiting for the
// owner.
void OverviewWindow::setVisible(bool visible)
{
    if (visible) {
        m_afterOwner->show();
    } else {
        m_afterOwner->cancel();
        QWidget::setVisible(false);
    }
}

void OverviewWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

} // namespace kx::ui
