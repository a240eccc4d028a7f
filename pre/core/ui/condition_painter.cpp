/*
 * Paints restraint marks, loads and numbered marks from drawings whose places are already worked
 * out in device coordinates. Colours are looked up in the editor's table by entry number. The
 * public functions that set pens and brushes for a whole drawing save and restore the painter;
 * paintRestraintMark instead draws with the pen and brush its caller has set. Load labels are the
 * exception to ready-made places: they are measured with the painter's font and placed here.
 */
#include "pre/core/ui/condition_painter.h"

#include "pre/core/loads/label_places.h"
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
// These are indices into the editor's colours, so they must stay in step with the order of that
// table.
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

// Leaves its pen and brush set on the painter; paintLoads restores them at its end.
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

} // namespace

// Bit 1 adds the two upright lines and bit 2 the two level ones, either with the circle. Flags of
// 3 therefore give a circle in a full box.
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
        // The first corner is repeated at the end because a polyline does not close itself.
        const QPolygon square({QPoint(x - h, y - h), QPoint(x - h, y + h), QPoint(x + h, y + h),
                               QPoint(x + h, y - h), QPoint(x - h, y - h)});
        const QPen pen = p.pen();
        p.setPen(QPen(Qt::black, 1));
        // The black copy, one pixel right and down, goes first so that the coloured square lies
        // over it like a raised edge. The caller's pen is put back in between.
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
    // Without a brush the circles of these marks stay outlines, unlike those of paintRestraints.
    p.setBrush(Qt::NoBrush);
    for (const drawing::RestraintMark &m : marks)
        paintRestraintMark(p, m.p, m.flags);
    p.restore();
}

// The caller chooses the outline colour by its table entry, while the fill is fixed. Pins are
// drawn last and so cover marks they overlap.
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
    // The labels' room: the picture, cut to the painter's clip (a picture on the page layout is
    // a part of the page), with a blank between a label and its neighbours.
    QRect room = area;
    if (p.hasClipping())
        room &= p.clipBoundingRect().toAlignedRect();
    drawing::LabelLayout layout;
    // QRect's right and bottom name the last pixel inside, so one is added to get the outer edge:
    // a room from 0 with width 100 has right() 99 and bound 100.
    layout.bounds = {room.left(), room.top(), room.right() + 1, room.bottom() + 1};
    layout.lineStep = int(fm.height() * 1.1 + 1.0);
    layout.gap = std::max(2, fm.horizontalAdvance(QLatin1Char(' ')));
    layout.squareHalf = half;
    std::vector<int> widths;
    widths.reserve(l.labels.size());
    // One width per label, that of its widest line, in the order of the labels, since the placing
    // matches them by index.
    for (const drawing::Label &lab : l.labels) {
        int width = 0;
        for (const std::string &line : lab.lines)
            width = std::max(width, fm.horizontalAdvance(QString::fromStdString(line)));
        widths.push_back(width);
    }
    const std::vector<std::optional<view::LabelBox>> boxes =
        drawing::placeLoadLabels(l, widths, layout);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A label without a box found no place and is left out.
        if (!boxes[i])
            continue;
        double y = boxes[i]->top;
        const double centre = (boxes[i]->left + boxes[i]->right) / 2.0;
        for (const std::string &line : l.labels[i].lines) {
            const QString t = QString::fromStdString(line);
            p.drawText(QPointF(centre - fm.horizontalAdvance(t) / 2.0, y + fm.ascent()), t);
            y += layout.lineStep;
        }
    }
    p.restore();
}

void paintNumberedMark(QPainter &p, const EditorState &editor, drawing::DeviceF at, int number,
                       bool selected)
{
    p.save();
    const QFontMetrics fm = p.fontMetrics();
    // The radius follows the font's height, not the number's width: a height of 16 gives 9.
    const double r = fm.height() / 2.0 + 1;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colourRef(editor.colours[selected ? colour::MarkSelected : colour::MarkFill]));
    p.drawEllipse(q(at), r, r);
    p.setPen(colourRef(editor.colours[colour::MarkText]));
    p.drawText(QRectF(at.x - r, at.y - r, 2 * r, 2 * r), Qt::AlignCenter, QString::number(number));
    p.restore();
}

} // namespace kx::pre::ui
