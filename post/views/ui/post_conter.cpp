#include "post/views/ui/post_conter.h"

#include "post/core/iso_geometry.h"
#include "post/views/ui/result_painter.h"

#include <QApplication>

namespace kx::post::ui {
namespace {

constexpr int kTitle = 1440, kMenu = 2002;

} // namespace

QColor ContourColour(int k)
{
    static constexpr Rgb kColours[15] = {
        {0, 0, 255},   {255, 0, 0},  {255, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 255, 0}, {128, 128, 128}, {64, 64, 64}, {0, 0, 96},  {96, 0, 0},
        {96, 0, 96},   {0, 96, 0},   {0, 96, 96},   {96, 96, 0},   {96, 96, 96},
    };
    return ToQColor(kColours[std::clamp(k, 0, 14)]);
}

CPostConter::CPostConter(PostDocument &doc, QWidget *parent)
    : CComponentWnd(doc, kTitle, kMenu, LevelKind::Contour, "ConterLevels", "ConterSamplePos",
                    LegendStyle::Line, parent)
{}

void CPostConter::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    const PostModel &m = model();
    if (!document().isLoaded() || m.continuumCount == 0)
        return;
    CPostWnd::Draw(p, v, mode);
    if (componentAbsent())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultPainter rp(p, m, v, document().colourTable());
    rp.DrawOutlineSegments(2);
    for (const IsoSegment &s : ContourLines(m, component() + 2, CurrentLevels(), chosenElementFlags())) {
        p.setPen(QPen(ContourColour(s.level), 1));
        p.drawLine(rp.toScreen(s.from.x, s.from.y), rp.toScreen(s.to.x, s.to.y));
    }
    QApplication::restoreOverrideCursor();
}

} // namespace kx::post::ui
