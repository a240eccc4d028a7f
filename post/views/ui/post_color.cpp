/*
 * Fills the model with colour bands of the current component or, when the failure zone applies,
 * draws the outline of that zone in red. The bands and the legend rows take their colours from the
 * same list, so both follow the component, the result mode and the scheme together. The schemes
 * are loaded on construction and saved on destruction. A change of scheme has to reach the
 * document before the window is refreshed, because the band colours are built from the document's
 * palette.
 */
#include "post/views/ui/post_color.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "post/core/iso_geometry.h"
#include "post/core/yield_zone.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/col_div_prop.h"
#include "post/views/ui/result_painter.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QApplication>
#include <QPolygonF>

namespace kx::post::ui {

CPostColor::CPostColor(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CComponentWnd(doc, frame, poststr::ColourTitle, LevelKind::ColourMap,
                    &PostProcessorSettings::ColorSamplePos, LegendStyle::Box, cmd::ColourLegend,
                    parent)
{
    // The stored schemes must be loaded before the current one is read and handed to the document.
    schemes().load();
    document().SetColourScheme(schemes().current());
}

CPostColor::~CPostColor()
{
    schemes().save();
}

bool CPostColor::showsFailureZone() const
{
    const PostModel &m = model();
    return component() == 6 && m.mode == ResultMode::Stress && m.signClass > 0;
}

std::vector<Rgb> CPostColor::currentBandColours() const
{
    // The number of bands is set per component, and the order of the colours may be turned round
    // depending on the component, the result mode and the scheme.
    return bandColours(document().palette(), m_settings.count[std::size_t(component())],
                       bandOrderReversed(component(), model().mode, schemes().current()));
}

QColor CPostColor::rowColour(int k) const
{
    const std::vector<Rgb> c = currentBandColours();
    // A row outside the colour list gives black instead of reading past its end.
    return k >= 0 && k < int(c.size()) ? toQColor(c[std::size_t(k)]) : QColor(Qt::black);
}

int CPostColor::constantRow() const
{
    // The middle of the scheme: a constant value is neither end of a scale.
    return m_settings.count[std::size_t(component())] / 2;
}

bool CPostColor::legendAllowed() const
{
    // The failure zone is drawn as lines without bands, so there would be no colours for a legend
    // to explain.
    return model().continuumCount > 0 && !showsFailureZone();
}

poststr::Id CPostColor::GetStatusTextId() const
{
    if (model().mode == ResultMode::Stress && component() == 6 && model().signClass == 1)
        return poststr::YieldZone;
    return CComponentWnd::GetStatusTextId();
}

bool CPostColor::IsElementVisible(const DrawTarget &t, int element) const
{
    return isSelectedElementVisible(t, element);
}

// An elasto-plastic analysis in stress mode shows the failure zone as its seventh component.
std::vector<std::pair<int, QString>> CPostColor::menuTexts() const
{
    std::vector<std::pair<int, QString>> out = CComponentWnd::menuTexts();
    if (model().mode == ResultMode::Stress && model().signClass == 1)
        for (auto &[id, text] : out)
            if (id == cmd::MisesComponent)
                text = kx::ui::text(poststr::YieldZone);
    return out;
}

void CPostColor::schemesChanged()
{
    document().SetColourScheme(schemes().current());
    SetViewTransform(&view());
}

bool CPostColor::chooseColourScheme()
{
    if (!document().isLoaded() || model().continuumCount == 0)
        return false;
    CColDivProp dlg(this, schemes());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The choice is written into the schemes first, since schemesChanged reads the current scheme
    // from them.
    dlg.choice().apply(schemes());
    schemesChanged();
    return true;
}

bool CPostColor::OnCommand(int id)
{
    if (id == cmd::ColourScheme) {
        chooseColourScheme();
        return true;
    }
    return CComponentWnd::OnCommand(id);
}

void CPostColor::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded() || m.continuumCount == 0)
        return;
    CPostWnd::Draw(p, v, mode);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultPainter rp(p, m, v, document().colourTable());
    if (showsFailureZone()) {
        p.setPen(QPen(QColor(255, 0, 0), 3));
        const YieldOutline o = buildYieldZoneOutline(m);
        // Each chain smoothed: beyond 5 points a B-spline with the points as control points.
        for (const auto &chain : o.chains) {
            QPolygon line;
            for (const WorldPoint &w : smoothCurvePoints(chain))
                line << rp.toScreen(w.x, w.y);
            p.drawPolyline(line);
        }
        // These edges stay straight and unsmoothed; the red pen set above still applies.
        for (const auto &[a, b] : o.boundaryEdges)
            p.drawLine(rp.toScreen(a.x, a.y), rp.toScreen(b.x, b.y));
    } else {
        const std::vector<Rgb> colours = currentBandColours();
        // A constant component is one band, in the colour its legend row shows.
        const bool constant = showsConstant();
        Levels levels = currentLevels();
        // The levels begin at the value itself: a constant 2.5 gives 2.5, 3.5, 1 and 1.
        if (constant)
            levels = {constantValue(), constantValue() + 1, 1, 1};
        // The model functions number the components two higher than the window does, so component
        // 0 is asked for as 2.
        for (const BandPolygon &band :
             colourBands(m, component() + 2, levels, chosenElementFlags())) {
            // With 9 bands a constant component takes colour 4, whatever band number the polygon
            // carries.
            const int k = constant ? constantRow() : band.band;
            if (k < 0 || k >= int(colours.size()))
                continue;
            const QColor c = toQColor(colours[std::size_t(k)]);
            // The outline in the fill colour closes the seams between neighbouring pieces.
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            QPolygon polygon;
            for (const IsoPoint &q : band.points)
                polygon << rp.toScreen(q.x, q.y);
            p.drawPolygon(polygon);
        }
        // The last band's brush would otherwise still be set on the painter when the outline is
        // drawn.
        p.setBrush(Qt::NoBrush);
    }
    rp.DrawOutlineSegments(2);
    QApplication::restoreOverrideCursor();
}

} // namespace kx::post::ui
