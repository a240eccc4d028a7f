#include "pre/core/ui/condition_painter.h"

#include "library/view/label_placement.h"
#include "pre/core/ui/qt_geometry_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::pre::ui {

namespace {

namespace colour {
constexpr int Normal = 6;
constexpr int Shear = 7;
constexpr int RestraintFill = 8;
constexpr int MarkFill = 15;
constexpr int MarkSelected = 16;
constexpr int MarkText = 25;
} // namespace colour

QPointF q(drawing::DeviceF p)
{
    return {p.x, p.y};
}

void paintArrows(QPainter &p, const std::vector<drawing::Arrow> &arrows, const QColor &c)
{
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    for (const drawing::Arrow &a : arrows) {
        QPolygonF poly;
        for (const drawing::DeviceF &pt : drawing::arrowOutline(a))
            poly << q(pt);
        if (!poly.isEmpty())
            p.drawPolygon(poly);
    }
}

// The pixels an arrow's outline inks (the 1-pixel pen on its corners), as a box.
view::LabelBox inkBox(const std::vector<drawing::DeviceF> &outline)
{
    double x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
    for (const drawing::DeviceF &pt : outline) {
        x0 = std::min(x0, pt.x);
        x1 = std::max(x1, pt.x);
        y0 = std::min(y0, pt.y);
        y1 = std::max(y1, pt.y);
    }
    return {int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::floor(x1)) + 2,
            int(std::floor(y1)) + 2};
}

// The drawn arrows and point-load squares the labels keep off.
std::vector<view::LabelBox> loadMarks(const drawing::LoadDrawing &l, int half)
{
    std::vector<view::LabelBox> marks;
    for (const auto *arrows : {&l.normal, &l.shear, &l.point})
        for (const drawing::Arrow &a : *arrows)
            if (const std::vector<drawing::DeviceF> outline = drawing::arrowOutline(a);
                !outline.empty())
                marks.push_back(inkBox(outline));
    for (const drawing::DeviceF &s : l.squares)
        marks.push_back({int(std::floor(s.x)) - half, int(std::floor(s.y)) - half,
                         int(std::floor(s.x)) + half + 1, int(std::floor(s.y)) + half + 1});
    return marks;
}

} // namespace

void paintRestraintMark(QPainter &p, model::DevicePoint at, unsigned flags)
{
    const int r = drawing::kMarkRadius;
    const int x = at.x, y = at.y;
    if (flags & 3)
        p.drawEllipse(QRect(x - r + 1, y - r + 1, 2 * r - 1, 2 * r - 1));
    if (flags & 1) {
        p.drawLine(x - r, y - r, x - r, y + r);
        p.drawLine(x + r, y - r, x + r, y + r);
    }
    if (flags & 2) {
        p.drawLine(x - r, y - r, x + r, y - r);
        p.drawLine(x - r, y + r, x + r, y + r);
    }
    if (flags & drawing::kMarkedSquare) {
        const int h = r / 2;
        const QPolygon square({QPoint(x - h, y - h), QPoint(x - h, y + h), QPoint(x + h, y + h),
                               QPoint(x + h, y - h), QPoint(x - h, y - h)});
        const QPen pen = p.pen();
        p.setPen(QPen(Qt::black, 1));
        p.drawPolyline(square.translated(1, 1));
        p.setPen(pen);
        p.drawPolyline(square);
    }
}

void paintMarkedSquares(QPainter &p, const EditorState &editor,
                        const std::vector<drawing::RestraintMark> &marks)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colourRef(editor.colours[colour::RestraintFill]), 1));
    p.setBrush(Qt::NoBrush);
    for (const drawing::RestraintMark &m : marks)
        paintRestraintMark(p, m.p, m.flags);
    p.restore();
}

void paintRestraints(QPainter &p, const EditorState &editor, const drawing::RestraintDrawing &r,
                     int penEntry)
{
    p.save();
    p.setPen(QPen(colourRef(editor.colours[penEntry]), 1));
    p.setBrush(colourRef(editor.colours[colour::RestraintFill]));
    for (const drawing::RestraintMark &m : r.marks)
        paintRestraintMark(p, m.p, m.flags);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 0));
    for (const drawing::Triangle &t : r.pins)
        p.drawPolygon(QPolygonF({q(t.corners[0]), q(t.corners[1]), q(t.corners[2])}));
    p.restore();
}

void paintLoads(QPainter &p, const EditorState &editor, const drawing::LoadDrawing &l,
                const QRect &area)
{
    p.save();
    // Point loads of the list: square and arrows in the colour of the normal arrows.
    const QColor pointColour = colourRef(editor.colours[colour::Normal]);
    const int half = editor.pickSize;
    for (const drawing::DeviceF &s : l.squares)
        p.fillRect(
            QRect(int(std::floor(s.x)) - half, int(std::floor(s.y)) - half, 2 * half, 2 * half),
            pointColour);
    paintArrows(p, l.normal, colourRef(editor.colours[colour::Normal]));
    paintArrows(p, l.shear, colourRef(editor.colours[colour::Shear]));
    paintArrows(p, l.point, pointColour);
    p.setPen(Qt::black);
    const QFontMetrics fm = p.fontMetrics();
    const int step = int(fm.height() * 1.1 + 1.0);
    // The labels' room: the picture, cut to the painter's clip (a picture on the page layout is
    // a part of the page); a blank apart, so that neighbours never run into one string; off the
    // arrows, whose ink would run through the digits, within a few arrow lengths of the point.
    QRect room = area;
    if (p.hasClipping())
        room &= p.clipBoundingRect().toAlignedRect();
    const view::LabelRoom labelRoom{
        view::LabelBox{room.left(), room.top(), room.right() + 1, room.bottom() + 1},
        std::max(2, fm.horizontalAdvance(QLatin1Char(' '))), loadMarks(l, half),
        int(3 * drawing::kLabelLift)};
    // Labels of neighbouring points would overprint: a later one stacks above those it covers.
    std::vector<view::LabelBox> placed;
    for (const drawing::Label &lab : l.labels) {
        // A label's point lies below it, under the arrows; one of a point outside the picture is
        // not shown.
        if (!room.contains(
                QPoint(view::toPixel(lab.p.x), view::toPixel(lab.p.y + drawing::kLabelLift))))
            continue;
        int width = 0;
        for (const std::string &line : lab.lines)
            width = std::max(width, fm.horizontalAdvance(QString::fromStdString(line)));
        const int height = step * int(lab.lines.size());
        const int left = view::toPixel(lab.p.x - width / 2.0);
        const int bottom = view::toPixel(lab.p.y);
        const view::LabelBox box = view::placeLabelApart(
            {left, bottom - height, left + width, bottom}, placed, view::LabelStack::Up, labelRoom);
        double y = box.top;
        const double centre = (box.left + box.right) / 2.0;
        for (const std::string &line : lab.lines) {
            const QString t = QString::fromStdString(line);
            p.drawText(QPointF(centre - fm.horizontalAdvance(t) / 2.0, y + fm.ascent()), t);
            y += step;
        }
    }
    p.restore();
}

void paintNumberedMark(QPainter &p, const EditorState &editor, drawing::DeviceF at, int number,
                       bool selected)
{
    p.save();
    const QFontMetrics fm = p.fontMetrics();
    const double r = fm.height() / 2.0 + 1;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colourRef(editor.colours[selected ? colour::MarkSelected : colour::MarkFill]));
    p.drawEllipse(q(at), r, r);
    p.setPen(colourRef(editor.colours[colour::MarkText]));
    p.drawText(QRectF(at.x - r, at.y - r, 2 * r, 2 * r), Qt::AlignCenter, QString::number(number));
    p.restore();
}

} // namespace kx::pre::ui
