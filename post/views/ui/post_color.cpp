#include "post/views/ui/post_color.h"

#include "post/core/iso_geometry.h"
#include "post/core/yield_zone.h"
#include "post/views/ui/result_painter.h"
#include "post/views/window_rules.h"

#include <QApplication>
#include <QPolygonF>

namespace kx::post::ui {
namespace {

constexpr int kTitle = 1441, kMenu = 1604;

} // namespace

CPostColor::CPostColor(PostDocument &doc, QWidget *parent)
    : CComponentWnd(doc, kTitle, kMenu, LevelKind::ColourMap, "ColorLevels", "ColorSamplePos",
                    LegendStyle::Box, parent)
{
    m_schemes.load();
}

CPostColor::~CPostColor()
{
    m_schemes.save();
}

bool CPostColor::ShowsFailureZone() const
{
    const PostModel &m = model();
    return component() == 6 && m.mode == ResultMode::Stress && m.signClass > 0;
}

std::vector<Rgb> CPostColor::CurrentBandColours() const
{
    return BandColours(m_schemes.currentColours(), m_settings.count[std::size_t(component())],
                       BandOrderReversed(component(), model().mode, m_schemes.current()));
}

QColor CPostColor::RowColour(int k) const
{
    const std::vector<Rgb> c = CurrentBandColours();
    return k >= 0 && k < int(c.size()) ? ToQColor(c[std::size_t(k)]) : QColor(Qt::black);
}

bool CPostColor::LegendAllowed() const
{
    return model().continuumCount > 0 && !ShowsFailureZone();
}

int CPostColor::GetStatusTextId() const
{
    if (model().mode == ResultMode::Stress && component() == 6 && model().signClass == 1)
        return 832;
    return CComponentWnd::GetStatusTextId();
}

bool CPostColor::IsElementVisible(const DrawTarget &t, int element) const
{
    const auto &ef = const_cast<PostDocument &>(document()).elementFlags();
    return CPostWnd::IsElementVisible(t, element) && element < int(ef.size()) &&
           ef[std::size_t(element)] != 0;
}

void CPostColor::SchemesChanged()
{
    SetViewTransform(&view());
}

void CPostColor::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded() || m.continuumCount == 0)
        return;
    CPostWnd::Draw(p, v, mode);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultPainter rp(p, m, v, document().colourTable());
    if (ShowsFailureZone()) {
        p.setPen(QPen(QColor(255, 0, 0), 3));
        const YieldOutline o = BuildYieldZoneOutline(m);
        for (const auto &chain : o.chains) {
            QPolygon line;
            for (const WorldPoint &w : chain)
                line << rp.toScreen(w.x, w.y);
            p.drawPolyline(line);
        }
        for (const auto &[a, b] : o.boundaryEdges)
            p.drawLine(rp.toScreen(a.x, a.y), rp.toScreen(b.x, b.y));
    } else {
        const std::vector<Rgb> colours = CurrentBandColours();
        for (const BandPolygon &band : ColourBands(m, component() + 2, CurrentLevels(), chosenElementFlags())) {
            if (band.band < 0 || band.band >= int(colours.size()))
                continue;
            const QColor c = ToQColor(colours[std::size_t(band.band)]);
            // The outline in the fill colour closes the seams between neighbouring pieces.
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            QPolygon polygon;
            for (const IsoPoint &q : band.points)
                polygon << rp.toScreen(q.x, q.y);
            p.drawPolygon(polygon);
        }
        p.setBrush(Qt::NoBrush);
    }
    rp.DrawOutlineSegments(2);
    QApplication::restoreOverrideCursor();
}

} // namespace kx::post::ui
