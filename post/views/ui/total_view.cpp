/*
 * Supplies the model-specific part of an overview window: the fit, the miniature drawing and the
 * transfer of a new origin to the active result window. A notice triggers a refit and a repaint.
 * The active window is asked from the frame at each use and never stored, so it may change or be
 * absent between calls.
 */
#include "post/views/ui/total_view.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_document.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_painter.h"

#include <QPainter>

namespace kx::post::ui {
CTotalView::CTotalView(PostDocument &doc, PostFrameServices &frame, QWidget *owner)
    : OverviewWindow(owner, kPixelRule), m_doc(doc), m_frame(frame)
{
    setWindowTitle(kx::ui::text(poststr::OverviewTitle));
    resize(200, 200);
}

// The kind of message makes no difference: each one is counted and leads to the same full refit
// and repaint.
void CTotalView::notice(int /*message*/)
{
    ++m_notices;
    recompute();
    update();
}

std::optional<view::OverviewFit> CTotalView::computeFit()
{
    CPostWnd *w = m_frame.GetActiveResultWnd();
    const auto e = GetModelExtents(m_doc.model());
    // The null test comes first because the last condition uses w. Writing !(scale > 0) also
    // rejects NaN, which scale <= 0 would let through.
    if (!w || !m_doc.isLoaded() || !e || !(w->view().scale > 0))
        return std::nullopt;
    return computeOverview(w->view(), *e, m_doc.model().elementCount > 0, width(), height());
}

const view::View *CTotalView::activeView() const
{
    CPostWnd *w = m_frame.GetActiveResultWnd();
    return w ? &w->view() : nullptr;
}

void CTotalView::applyOrigin(view::ScreenPoint origin)
{
    // The scale is passed back unchanged, so the window pans without zooming.
    if (CPostWnd *w = m_frame.GetActiveResultWnd())
        w->SetZoom(origin.x, origin.y, w->view().scale);
}

void CTotalView::paintMiniature(QPainter &p, const view::View &miniature, const QRect &frame)
{
    const PostModel &m = m_doc.model();
    PostViewTransform v;
    // Only the View base part is overwritten; the other members of the transform keep their
    // initial values.
    static_cast<view::View &>(v) = miniature;
    ResultPainter rp(p, m, v, m_doc.colourTable());
    p.setPen(Qt::NoPen);
    for (int r = 0; r < int(m.regions.size()); ++r) {
        const int mat = m.regions[std::size_t(r)].material;
        // Materials count from 1 and the table from 0, so material 3 reads entry 2. A number
        // outside the table serves as its own order.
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
    // The visible part, inverted so that it shows over any fill.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with 128 flips the top bit of each channel: white 255 becomes 127, black 0 becomes 128.
    p.fillRect(frame, QColor(128, 128, 128));
    // Back to normal painting, or the axis lines would be combined by XOR as well.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(100, 100, 100), 1));
    // Screen position of the world origin; the two axes through it span the whole widget.
    const int x0 = WorldToScreenX(0, v), y0 = WorldToScreenY(0, v);
    p.drawLine(x0, 0, x0, height());
    p.drawLine(0, y0, width(), y0);
}

} // namespace kx::post::ui
