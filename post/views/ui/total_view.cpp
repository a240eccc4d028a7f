#include "post/views/ui/total_view.h"

#include "library/strings/string_table.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_document.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_painter.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace kx::post::ui {
namespace {

// Colour-table entry of the undeformed mesh.
constexpr int kMeshEntry = 17;

OverviewPoint At(const QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

CTotalView::CTotalView(PostDocument &doc, QWidget *owner) : QWidget(owner, Qt::Tool), m_doc(doc)
{
    setObjectName("CTotalView");
    setWindowTitle(QString::fromStdString(LoadStringFrom(poststr::OverviewTitle)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    resize(200, 200);
}

void CTotalView::notice(int /*message*/)
{
    ++m_notices;
    // A drag keeps the miniature it began with.
    if (!m_dragging)
        recompute();
    update();
}

bool CTotalView::recompute()
{
    CPostWnd *w = m_doc.GetActiveResultWnd();
    const auto e = GetModelExtents(m_doc.model());
    m_valid = w && m_doc.isLoaded() && e && w->view().scale > 0;
    if (!m_valid)
        return false;
    m_layout = computeOverview(w->view(), *e, m_doc.model().elementCount > 0, width(), height());
    return true;
}

void CTotalView::paintEvent(QPaintEvent *)
{
    if (!m_dragging)
        recompute();
    if (!m_valid)
        return;
    QPainter p(this);
    const PostModel &m = m_doc.model();
    PostViewTransform v;
    static_cast<view::View &>(v) = m_layout.miniature;
    if (m_dragging) {
        // Scrolled at the edges while dragging.
        v.originX += m_drag.originShift().x;
        v.originY += m_drag.originShift().y;
    }
    ResultPainter rp(p, m, v, m_doc.colourTable());
    p.setPen(Qt::NoPen);
    for (int r = 0; r < int(m.regions.size()); ++r) {
        const int mat = m.regions[std::size_t(r)].material;
        const int order = mat >= 1 && mat <= int(m.materialOrder.size())
                              ? m.materialOrder[std::size_t(mat - 1)]
                              : mat;
        rp.FillRegion(r, materialBrush(order));
    }
    // Members that belong to no region.
    for (int s = 0; s < int(m.segments.size()); ++s) {
        const Segment &g = m.segments[std::size_t(s)];
        if (g.useCount == 0 && (g.memberKind == 6 || g.memberKind == 8))
            rp.DrawSegment(s, 33);
    }
    // Solver input without a drawing has no regions: its mesh stands for them.
    if (m.regions.empty())
        rp.DrawMesh(0, m.continuumCount, kMeshEntry, Qt::SolidLine);
    // The visible part, inverted so that it shows over any fill.
    QRect frame(QPoint(m_layout.frame.left, m_layout.frame.top),
                QPoint(m_layout.frame.right - 1, m_layout.frame.bottom - 1));
    if (m_dragging)
        frame.moveTopLeft(QPoint(m_drag.frameTopLeft().x, m_drag.frameTopLeft().y));
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(frame, QColor(128, 128, 128));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(100, 100, 100), 1));
    const int x0 = WorldToScreenX(0, v), y0 = WorldToScreenY(0, v);
    p.drawLine(x0, 0, x0, height());
    p.drawLine(0, y0, width(), y0);
}

void CTotalView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !recompute())
        return;
    CPostWnd *w = m_doc.GetActiveResultWnd();
    // Nothing to pan when the window already shows everything.
    if (m_layout.unionWidth <= w->view().width && m_layout.unionHeight <= w->view().height)
        return;
    const QPoint at = e->position().toPoint();
    const QRect frame(QPoint(m_layout.frame.left, m_layout.frame.top),
                      QPoint(m_layout.frame.right, m_layout.frame.bottom));
    if (!frame.contains(at))
        return;
    m_drag.begin({at.x(), at.y()}, {frame.left(), frame.top()});
    m_dragging = true;
    grabMouse();
}

void CTotalView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    // The vertical dialog base unit: one text line.
    const int step = fontMetrics().height();
    const OverviewEdgeStep s = m_drag.move(At(e), width(), height(), step);
    if (s.atEdge)
        QCursor::setPos(mapToGlobal(QPoint(s.cursor.x, s.cursor.y)));
    update();
}

void CTotalView::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    releaseMouse();
    CPostWnd *w = m_doc.GetActiveResultWnd();
    if (w && !m_drag.releasedWhereItBegan(At(e))) {
        const OverviewPoint corner = m_drag.cornerInMiniature();
        const view::ScreenPoint o =
            view::originForOverviewCorner(m_layout, w->view(), {corner.x, corner.y}, kPixelRule);
        w->SetZoom(o.x, o.y, w->view().scale);
    }
    update();
}

void CTotalView::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

} // namespace kx::post::ui
