/*
 * Draws a post-processing model in layers on a painter it is handed: meshes, segments, filled
 * regions, numbers, arrows, supports and loads. World coordinates are turned into whole pixels by
 * toScreen, and table entries into colours by colour. The painter's pen and brush are shared
 * state: some methods set them, some restore them, and others draw with whatever the caller has
 * set, so the order of calls matters. Node and key point numbers count from 1, while element,
 * segment and region indices count from 0.
 */
#include "post/views/ui/result_painter.h"

#include "post/core/nodal_values.h"
#include "post/views/window_rules.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::post::ui {
namespace {

constexpr int kHighlightEntry = 33;
constexpr int kBodyEntry = 14;

// Picks the segments that both mesh methods draw after the elements. Kind 7 is left out, though
// DrawSegment does treat it as a member.
bool isFreeWireOrBeam(const Segment &s)
{
    return s.useCount == 0 && (s.memberKind == 6 || s.memberKind == 8);
}

int outlinedNodes(int type)
{
    return nodesOfType(std::abs(type));
}

} // namespace

QColor toQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

Qt::PenStyle penStyleOf(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QBrush materialBrush(int displayOrder)
{
    static constexpr Rgb kColours[14] = {
        {0, 0, 255},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 255}, {128, 0, 0},   {128, 128, 0},   {0, 128, 0},   {0, 128, 128},
        {0, 0, 128},   {128, 0, 128}, {128, 255, 255}, {0, 128, 255},
    };
    static constexpr Qt::BrushStyle kStyles[5] = {
        Qt::SolidPattern, Qt::BDiagPattern, Qt::HorPattern, Qt::DiagCrossPattern, Qt::CrossPattern};
    const int i = materialBrushIndex(displayOrder);
    // The index must lie in 0 to 69, as it is not checked here: 14 colours times 5 patterns. Index
    // 26 gives colour 12 with pattern 1, the case that takes the paler cyan below.
    const int colour = i % 14, style = i / 14;
    // The light cyan is paler when hatched, so that the pattern stays visible.
    const QColor c = colour == 12 && style > 0 ? QColor(164, 200, 240) : toQColor(kColours[colour]);
    return QBrush(c, kStyles[style]);
}

// A QPainter cannot be copied, so m_p is the caller's own painter: it must outlive this object,
// and pen or brush changes remain visible to the caller.
ResultPainter::ResultPainter(QPainter &p, const PostModel &model, const ViewTransform &view,
                             const ColourTable &colours)
    : m_p(p), m_model(model), m_view(view), m_colours(colours)
{}

QColor ResultPainter::colour(int entry) const
{
    return entry >= 0 && entry < kColourEntries ? toQColor(m_colours[std::size_t(entry)])
                                                : QColor(Qt::black);
}

QPoint ResultPainter::toScreen(double x, double y) const
{
    return {WorldToScreenX(x, m_view), WorldToScreenY(y, m_view)};
}

QPoint ResultPainter::nodeOnScreen(int node) const
{
    // The number must be at least 1; a 0 would wrap round to a huge index, so callers filter it
    // out first.
    const auto i = std::size_t(node - 1);
    return toScreen(m_model.x[i], m_model.y[i]);
}

// Points come with the corners first and the midside nodes after them, so the outline alternates
// between the two groups and repeats q[0] to close. The sign of the type is ignored, and types
// without a case draw nothing.
void ResultPainter::DrawElementPolyline(int type, const QPoint *q)
{
    switch (std::abs(type)) {
    case Quad8: {
        const QPoint line[] = {q[0], q[4], q[1], q[5], q[2], q[6], q[3], q[7], q[0]};
        m_p.drawPolyline(line, 9);
        break;
    }
    case Tri6: {
        const QPoint line[] = {q[0], q[3], q[1], q[4], q[2], q[5], q[0]};
        m_p.drawPolyline(line, 7);
        break;
    }
    case Infinite5: {
        // The sides towards infinity are drawn only for their first fifteenth.
        auto near = [](QPoint a, QPoint b) {
            // Each coordinate is 14/15 of a plus 1/15 of b, cut to a whole pixel: from 100 towards
            // 260 gives 110.
            return QPoint(int(0.9333333333333333 * a.x() + 0.06666666666666667 * b.x()),
                          int(0.9333333333333333 * a.y() + 0.06666666666666667 * b.y()));
        };
        const QPoint line[] = {near(q[0], q[3]), q[0], q[1], q[2], near(q[2], q[4])};
        m_p.drawPolyline(line, 5);
        break;
    }
    default:
        break;
    }
}

// The caller's place function maps a node number to a pixel, which lets the plain and the deformed
// mesh share this code. One missing node drops the whole element, and no type may have more than
// the 8 nodes q holds.
void ResultPainter::outlineElement(int e, const std::function<QPoint(int)> &place)
{
    const int type = m_model.element(e).type, n = outlinedNodes(type);
    QPoint q[8];
    for (int r = 0; r < n; ++r) {
        const int node = m_model.node(e, r);
        if (node <= 0)
            return;
        q[r] = place(node);
    }
    if (n > 0)
        DrawElementPolyline(type, q);
}

// Elements from first up to but not including end are drawn, with the range cut to the list. When
// flags are set, an element without a true flag, or beyond their end, is skipped. The free
// segments follow whatever the range and flags, in the solid pen that DrawSegment sets.
void ResultPainter::DrawMesh(int first, int end, int entry, int penStyle)
{
    m_p.setPen(QPen(colour(entry), 1, penStyleOf(penStyle)));
    m_p.setBrush(Qt::NoBrush);
    end = std::min(end, int(m_model.elements.size()));
    for (int e = std::max(0, first); e < end; ++e)
        if (!m_flags || (e < int(m_flags->size()) && (*m_flags)[std::size_t(e)]))
            outlineElement(e, [this](int node) { return nodeOnScreen(node); });
    for (int s = 0; s < int(m_model.segments.size()); ++s)
        if (isFreeWireOrBeam(m_model.segments[std::size_t(s)]))
            DrawSegment(s, entry);
}

// The factor is worked out once, so elements and free segments are displaced alike. Free segments
// run from node to node here, not through segmentPoints, because the displaced position is looked
// up by node number.
void ResultPainter::DrawDeformedMesh(int entry, int penStyle, float deformationValue, bool relative)
{
    const double c = deformationFactor(deformationValue, relative);
    auto displaced = [&](int node) {
        const PixelPoint p = deformedNodeOnScreen(m_model, node, c, relative, m_view);
        return QPoint(p.x, p.y);
    };
    const QPen pen(colour(entry), 1, penStyleOf(penStyle));
    m_p.setPen(pen);
    m_p.setBrush(Qt::NoBrush);
    for (int e = 0; e < m_model.continuumCount && e < int(m_model.elements.size()); ++e)
        outlineElement(e, displaced);
    for (const Segment &s : m_model.segments) {
        if (!isFreeWireOrBeam(s) || s.nodes.empty())
            continue;
        QPolygon line;
        for (std::int16_t node : s.nodes)
            if (node >= 1 && node <= m_model.nodeCount)
                line << displaced(node);
        m_p.drawPolyline(line);
    }
}

std::vector<QPoint> ResultPainter::segmentPolyline(int segment) const
{
    std::vector<QPoint> out;
    for (const WorldPoint &w : segmentPoints(m_model, segment))
        out.push_back(toScreen(w.x, w.y));
    if (out.size() > 2) {
        // An arc whose ends lie within 5 pixels of each other is drawn straight.
        const QPoint d = out.back() - out.front();
        // Ends at (100, 100) and (104, 97) differ by 4 and 3, so the points between are dropped.
        // The braces copy both ends before out is replaced.
        if (std::abs(d.x()) <= 5 && std::abs(d.y()) <= 5)
            out = {out.front(), out.back()};
    }
    return out;
}

// An index out of range or a line of fewer than two points draws nothing. The caller's pen is put
// back at the end, so this can be called between other drawing steps.
void ResultPainter::DrawSegment(int segment, int entry, bool highlight)
{
    if (segment < 0 || segment >= int(m_model.segments.size()))
        return;
    const Segment &g = m_model.segments[std::size_t(segment)];
    const std::vector<QPoint> line = segmentPolyline(segment);
    if (line.size() < 2)
        return;
    const bool member = (entry == 29 && g.memberKind == 6) || (entry == 28 && g.memberKind == 8) ||
                        (entry == 27 && g.memberKind == 7);
    const QPen keep = m_p.pen();
    if (highlight || member) {
        // The wide line must go first: the 1-pixel line drawn over it then leaves a rim of the
        // highlight colour on either side. The flat cap keeps the wide line from running past the
        // ends.
        m_p.setPen(QPen(colour(kHighlightEntry), 3, Qt::SolidLine, Qt::FlatCap));
        m_p.drawPolyline(line.data(), int(line.size()));
    }
    m_p.setPen(QPen(colour(entry), 1));
    m_p.drawPolyline(line.data(), int(line.size()));
    m_p.setPen(keep);
}

void ResultPainter::DrawOutlineSegments(int entry)
{
    for (int s = 0; s < int(m_model.segments.size()); ++s) {
        const Segment &g = m_model.segments[std::size_t(s)];
        // A segment with a count of 1 or -1 is drawn, as is one of nonzero kind; one with a count
        // of 2 and kind 0 is not.
        if (std::abs(g.useCount) == 1 || g.memberKind != 0)
            DrawSegment(s, entry);
    }
}

// The border uses the pen already set, and the brush stays set afterwards; FillRegions takes care
// of both for its own loop.
void ResultPainter::FillRegion(int region, const QBrush &brush)
{
    QPolygon polygon;
    for (const WorldPoint &w : BuildRegionPolygon(m_model, region))
        polygon << toScreen(w.x, w.y);
    if (polygon.size() < 3)
        return;
    m_p.setBrush(brush);
    m_p.drawPolygon(polygon);
}

void ResultPainter::FillRegions(int entry)
{
    const QPen keep = m_p.pen();
    m_p.setPen(QPen(colour(entry), 1));
    for (int r = 0; r < int(m_model.regions.size()); ++r)
        FillRegion(r, QBrush(colour(entry)));
    m_p.setPen(keep);
    m_p.setBrush(Qt::NoBrush);
}

void ResultPainter::drawLabel(int x, int y, const QString &text, bool centred)
{
    const QFontMetrics fm(m_p.font());
    // drawText wants the baseline. With height 16 and ascent 12, y = 100 gives 104, so the text
    // spans 92 to 108. The other branch puts its top 2 pixels under y and its left edge at x.
    if (centred)
        m_p.drawText(x - fm.horizontalAdvance(text) / 2, y - fm.height() / 2 + fm.ascent(), text);
    else
        m_p.drawText(x, y + 2 + fm.ascent(), text);
}

void ResultPainter::DrawNumbers(bool nodes, bool elements, bool materials, bool below)
{
    if (nodes)
        for (int n = 1; n <= m_model.nodeCount; ++n) {
            const QPoint p = nodeOnScreen(n);
            drawLabel(p.x(), p.y(), QString::number(n), !below);
        }
    if (!elements && !materials)
        return;
    for (int e = 0; e < int(m_model.elements.size()); ++e) {
        const Element &el = m_model.element(e);
        const int n = outlinedNodes(el.type);
        if (n == 0)
            continue;
        long sx = 0, sy = 0;
        int used = 0;
        // The label goes at the mean pixel of the nodes present. Empty slots, numbered 0, are
        // passed over here, whereas outlineElement drops such an element.
        for (int r = 0; r < n; ++r)
            if (const int node = m_model.node(e, r)) {
                const QPoint p = nodeOnScreen(node);
                sx += p.x();
                sy += p.y();
                ++used;
            }
        if (used == 0)
            continue;
        const int x = int(sx / used), y = int(sy / used);
        if (elements)
            drawLabel(x, y, QString::number(e + 1), !below);
        if (materials)
            drawLabel(x, y, QString::number(el.material), !below);
    }
}

// Works in world units with the caller's pen and brush; a zero vector has no direction and is
// skipped. The head is a percentage of the length, and the angle is its full opening in degrees,
// hence the 360: length 20 and angle 30 on a vector of 50 give sides of 10, each 15 degrees off
// the shaft.
void ResultPainter::DrawVectorArrow(WorldPoint from, WorldPoint to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return;
    const double head = len * m_arrow.length / 100.0;
    const double half = m_arrow.angle * std::numbers::pi / 360.0;
    const double theta = VectorAngle(dx, dy);
    const QPoint tip = toScreen(to.x, to.y);
    m_p.drawLine(toScreen(from.x, from.y), tip);
    const double a1 = theta + std::numbers::pi - half, a2 = theta + std::numbers::pi + half;
    const QPoint corners[] = {tip, toScreen(to.x + head * std::cos(a1), to.y + head * std::sin(a1)),
                              toScreen(to.x + head * std::cos(a2), to.y + head * std::sin(a2))};
    m_p.drawPolygon(corners, 3);
}

void ResultPainter::DrawScaledArrow(WorldPoint at, double vx, double vy, double factor,
                                    bool relative)
{
    double ex = vx * factor, ey = vy * factor;
    // With vx 3, factor 2 and scale 4, a relative arrow spans 1.5 world units instead of 6. A
    // scale of 0 is left out to avoid dividing by it.
    if (relative && m_view.scale != 0) {
        ex /= m_view.scale;
        ey /= m_view.scale;
    }
    DrawVectorArrow(at, {at.x + ex, at.y + ey});
}

void ResultPainter::DrawSupportMark(int x, int y, int entry, int code)
{
    m_p.setPen(QPen(colour(entry), 1));
    m_p.setBrush(QBrush(colour(entry)));
    if (code == 5) {
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(QRect(QPoint(x - 3, y - 3), QPoint(x + 3, y + 3)));
        return;
    }
    m_p.drawEllipse(QRect(x - 5, y - 5, 10, 10));
    // The circle keeps its fill, but the square of code 3 must not be filled, or it would cover
    // the circle.
    m_p.setBrush(Qt::NoBrush);
    switch (code) {
    case 1:
        m_p.drawLine(x - 6, y - 6, x - 6, y + 5);
        m_p.drawLine(x + 5, y - 6, x + 5, y + 5);
        break;
    case 2:
        m_p.drawLine(x - 6, y - 6, x + 5, y - 6);
        m_p.drawLine(x - 6, y + 5, x + 5, y + 5);
        break;
    case 3:
        m_p.drawRect(QRect(QPoint(x - 6, y - 6), QPoint(x + 5, y + 5)));
        break;
    default:
        break;
    }
}

// Takes pixels and draws a head of fixed size, 16 long and about 16 degrees to each side, however
// long the line is. Equal points give no direction and draw nothing.
void ResultPainter::DrawArrowHead(QPointF from, QPointF to)
{
    if (from == to)
        return;
    const double back = std::atan2(from.y() - to.y(), from.x() - to.x());
    constexpr double wing = 16, half = 0.27925247;
    const QPointF corners[] = {
        to, to + QPointF(wing * std::cos(back + half), wing * std::sin(back + half)),
        to + QPointF(wing * std::cos(back - half), wing * std::sin(back - half))};
    m_p.drawPolygon(corners, 3);
}

void ResultPainter::DrawSupports()
{
    const SupportSymbols s = supportSymbolsOf(m_model, m_view);
    for (const MemberLine &line : s.lines)
        DrawSegment(line.segment, line.entry);
    for (const SupportMark &mark : s.marks)
        DrawSupportMark(mark.x, mark.y, kRestraintEntry, mark.code);
    m_p.setPen(QPen(Qt::black, 1));
    m_p.setBrush(QBrush(QColor(255, 255, 0)));
    for (int segment : s.endArrowSegments) {
        const std::vector<QPoint> line = segmentPolyline(segment);
        const Segment &g = m_model.segments[std::size_t(segment)];
        if (line.size() < 2)
            continue;
        // The neighbouring point of the polyline gives the direction, so on an arc the head
        // follows its last stretch. Only ends whose key point has flag 0x20 get one.
        if (m_model.keyPoints[std::size_t(g.startKeyPoint - 1)].flags & 0x20)
            DrawArrowHead(line[1], line[0]);
        if (m_model.keyPoints[std::size_t(g.endKeyPoint - 1)].flags & 0x20)
            DrawArrowHead(line[line.size() - 2], line.back());
    }
    m_p.setBrush(Qt::NoBrush);
}

void ResultPainter::DrawLoadArrow(const LoadArrow &a)
{
    const double dx = a.tip.x - a.tail.x, dy = a.tip.y - a.tail.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-6)
        return;
    // Backwards from the tip and across: a head 9 long and 6 wide, a shaft 2 wide.
    const double bx = -dx / len, by = -dy / len, nx = -by, ny = bx;
    const QPointF t(a.tip.x, a.tip.y), tail(a.tail.x, a.tail.y);
    // For a tail at (0, 0) and a tip at (0, 30) the outline runs (0, 30), (3, 21), (1, 21), (1,
    // 0), (-1, 0), (-1, 21), (-3, 21).
    const QPointF outline[] = {t,
                               t + QPointF(9 * bx + 3 * nx, 9 * by + 3 * ny),
                               t + QPointF(9 * bx + nx, 9 * by + ny),
                               tail + QPointF(nx, ny),
                               tail - QPointF(nx, ny),
                               t + QPointF(9 * bx - nx, 9 * by - ny),
                               t + QPointF(9 * bx - 3 * nx, 9 * by - 3 * ny)};
    m_p.setPen(QPen(colour(a.entry), 1));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPolygon(outline, 7);
}

// The region fill comes first, since it would cover the symbols. Distributed segments follow the
// loaded ones, so a segment in both lists ends up in the colour of entry.
void ResultPainter::DrawLoads(bool regionFill, int entry)
{
    if (regionFill)
        FillRegions(kBodyEntry);
    const LoadSymbols s = loadSymbolsOf(m_model, m_view, regionFill);
    for (int segment : s.loadedSegments)
        DrawSegment(segment, kLoadedSegmentEntry);
    for (int segment : s.distributedSegments)
        DrawSegment(segment, entry);
    m_p.setPen(QPen(colour(entry), 1));
    m_p.setBrush(QBrush(colour(entry)));
    // The squares need the brush set above and so come before the arrows, as DrawLoadArrow
    // switches it off.
    for (const SymbolPoint &p : s.pointSquares)
        m_p.drawRect(QRect(QPoint(int(p.x) - 3, int(p.y) - 3), QPoint(int(p.x) + 3, int(p.y) + 3)));
    for (const LoadArrow &a : s.arrows)
        DrawLoadArrow(a);
    m_p.setBrush(Qt::NoBrush);
}

} // namespace kx::post::ui
