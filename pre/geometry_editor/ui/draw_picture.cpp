/*
 * Paints the geometry drawing in two layers: a cached image of the paper, key points and segments,
 * and the running command's figure and readouts painted straight over it. picture() gathers what
 * the image depends on into a byte key and calls paintModel() only when that key differs from the
 * last one. The model itself enters the key as a generation number, so an edit has to be followed
 * by modelChanged() or the old image may stay. paintFigure() and paintReadouts() cache nothing and
 * leave the painter's state as they found it.
 */
#include "pre/geometry_editor/ui/draw_picture.h"

#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/geometry_editor/draw_figures.h"

#include <QPainter>

#include <algorithm>
#include <string>

namespace kx::pre::ui {

using draw::computeGridLines;
using draw::GridLines;

namespace {

// Colour-table entries of the drawing (the pens and brushes of the store).
namespace colour {
constexpr int GridDots = 0;
constexpr int Axes = 1;
constexpr int Segment = 2;
constexpr int Xor = 4;
constexpr int Background = 14;
constexpr int FirstBrush = 15; // brushes 0 to 3 are entries 15 to 18
} // namespace colour

// Both constants carry no alpha bits; QColor ignores the alpha of a QRgb and makes the colour
// opaque.
constexpr QRgb kSelectedSegment = 0xFF0000; // state 10: red
constexpr QRgb kSelectionDots = 0x646464;   // the selection being moved: dark grey

// A value label or readout: opaque, blue on light grey, `at` its upper left corner.
void paintReadout(QPainter &p, model::DevicePoint at, const std::string &text)
{
    const QString t = QString::fromStdString(text);
    // The box is measured in the painter's current font, so a caller that wants another font must
    // set it first. The 2 added pixels keep the text's last column off the edge.
    const QFontMetrics fm = p.fontMetrics();
    const QRect box(at.x, at.y, fm.boundingRect(t).width() + 2, fm.height());
    p.fillRect(box, QColor(200, 200, 200));
    // The pen stays changed on return, which is why the callers wrap this in save() and restore().
    p.setPen(QColor(0, 0, 255));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, t);
}

} // namespace

// With `picture` set, the background, grid, axes and key points are skipped, so the segments land
// on whatever the painter already holds.
void DrawPicture::paintModel(QPainter &p, const model::ViewTransform &v, bool gridOn,
                             bool picture) const
{
    const EditorState &ed = m_editor;
    const model::ModelData &d = m_store.data();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!picture) {
        p.fillRect(QRect(0, 0, v.width, v.height), colourRef(ed.colours[colour::Background]));
        if (gridOn) {
            const GridLines g = computeGridLines(v);
            // Width 0 is a cosmetic pen in Qt: one pixel wide whatever the painter's scale.
            p.setPen(QPen(colourRef(ed.colours[colour::GridDots]), 0, Qt::DotLine));
            for (int32_t x : g.vertical)
                p.drawLine(x, 0, x, v.height);
            for (int32_t y : g.horizontal)
                p.drawLine(0, y, v.width, y);
            // The axes come after the grid so that the solid lines cover the dots where both fall
            // on the same pixels.
            p.setPen(QPen(colourRef(ed.colours[colour::Axes]), 0));
            if (g.yAxis)
                p.drawLine(g.axisX, 0, g.axisX, v.height);
            if (g.xAxis)
                p.drawLine(0, g.axisY, v.width, g.axisY);
        }
        if (ed.showKeyPoints) {
            const int h = ed.pickSize;
            for (int k = 0; k < d.keyPointCount; ++k) {
                const bool selected = IsKeyPointSelected(d, ed.selection, k);
                // An ordinary key point takes brush 0 (entry 15), a selected one brush 1 (entry
                // 16).
                const QColor c = colourRef(ed.colours[colour::FirstBrush + (selected ? 1 : 0)]);
                const model::DevicePoint q = model::worldToDevice(v, d.KeyPointTable[k].point());
                // pickSize is half the side: with 3, a point at (50, 40) fills the 6 by 6 square
                // from (47, 37).
                p.fillRect(QRect(q.x - h, q.y - h, 2 * h, 2 * h), c);
            }
        }
    }
    QtGeometryPainter g(p, ed);
    p.setBrush(Qt::NoBrush);
    // Segments are painted after the key points and so run over their squares. Draw() is passed no
    // colour, so the pen is set on the painter before each call.
    for (int s = 0; s < d.segmentCount; ++s) {
        const bool selected = IsSegmentSelected(ed.selection, s);
        p.setPen(
            QPen(selected ? QColor(kSelectedSegment) : colourRef(ed.colours[colour::Segment]), 0));
        g.Draw(d, model::ObjRef{model::kObjSegment, s}, v);
    }
    p.restore();
}

// The reference is to the member image, which a later call may replace; copy it to keep it.
const QImage &DrawPicture::picture(const model::ViewTransform &v, bool gridOn)
{
    const EditorState &ed = m_editor;
    // Everything the picture depends on besides the model's generation.
    QByteArray key;
    // The view goes in as raw bytes, so a pan, zoom or resize each gives a new key.
    key.append(reinterpret_cast<const char *>(&v), sizeof v);
    key.append(reinterpret_cast<const char *>(&m_modelGeneration), sizeof m_modelGeneration);
    key.append(reinterpret_cast<const char *>(ed.colours.data()),
               int(ed.colours.size() * sizeof ed.colours[0]));
    const char flags[3] = {char(gridOn), char(ed.showKeyPoints), char(ed.pickSize)};
    key.append(flags, 3);
    for (int16_t s : ed.selection.segments)
        key.append(reinterpret_cast<const char *>(&s), sizeof s);
    // The separator tells the two lists apart: segment 5 alone and key point 5 alone would
    // otherwise append the same two bytes.
    key.append('|');
    for (int16_t k : ed.selection.keyPoints)
        key.append(reinterpret_cast<const char *>(&k), sizeof k);
    if (key != m_pictureKey || m_picture.isNull()) {
        // A QImage with a zero side is null and cannot be painted on, so a collapsed window still
        // gets one pixel.
        m_picture = QImage(std::max(1, v.width), std::max(1, v.height), QImage::Format_RGB32);
        QPainter p(&m_picture);
        paintModel(p, v, gridOn, false);
        m_pictureKey = key;
    }
    return m_picture;
}

// The order of the passes matters: segments, markers, wires and labels are painted normally first,
// then the rubber bands invert the finished result.
void DrawPicture::paintFigure(QPainter &p, const draw::Preview &pv,
                              const model::ViewTransform &v) const
{
    if (pv.empty())
        return;
    const EditorState &ed = m_editor;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!pv.selectedSegments.empty()) {
        const model::ModelData &d = m_store.data();
        QtGeometryPainter g(p, ed);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(kSelectedSegment), 0));
        // An index outside the segment table is passed over, so a figure naming a segment the
        // model no longer has draws nothing for it.
        for (int s : pv.selectedSegments)
            if (s >= 0 && s < d.segmentCount)
                g.Draw(d, model::ObjRef{model::kObjSegment, s}, v);
    }
    const int h = ed.pickSize;
    for (const draw::PreviewShape &s : pv.shapes) {
        if (s.kind != draw::PreviewShape::Kind::Marker)
            continue;
        // Clamping keeps the index within the four brushes: a brush of 7 becomes 3, entry 18.
        const QColor c = colourRef(ed.colours[colour::FirstBrush + std::clamp(s.brush, 0, 3)]);
        p.fillRect(QRect(s.a.x - h, s.a.y - h, 2 * h, 2 * h), c);
    }
    // Wires to be placed: solid green.
    for (const draw::PreviewShape &s : pv.shapes) {
        // Wires are chosen by pen, not by kind, and drawn as a line from a to b.
        if (s.pen != draw::PreviewShape::Pen::Wire)
            continue;
        p.setPen(QPen(QColor(0, 255, 0), 0));
        p.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
    }
    for (const draw::PreviewShape &s : pv.shapes)
        if (s.kind == draw::PreviewShape::Kind::Label)
            paintReadout(p, s.a, s.text);
    // Rubber bands invert what lies under them, as the XOR pen did.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setBrush(Qt::NoBrush);
    const QPen rubber(colourRef(ed.colours[colour::Xor]), 0);
    const QPen rangeDots(colourRef(ed.colours[colour::Xor]), 0, Qt::DotLine);
    // XOR makes the visible colour depend on the ground: 0x646464 over white shows as 0x9B9B9B,
    // over black as itself.
    const QPen selectionDots(QColor(kSelectionDots), 0, Qt::DotLine);
    for (const draw::PreviewShape &s : pv.shapes) {
        switch (s.pen) {
        case draw::PreviewShape::Pen::Rubber:
            p.setPen(rubber);
            break;
        case draw::PreviewShape::Pen::RangeDots:
            p.setPen(rangeDots);
            break;
        case draw::PreviewShape::Pen::Selection:
            p.setPen(selectionDots);
            break;
        case draw::PreviewShape::Pen::Wire:
            // Inside the switch this continues the loop, so a wire never reaches the shape switch
            // below, where it would be drawn again inverted.
            continue; // drawn above
        }
        switch (s.kind) {
        case draw::PreviewShape::Kind::Line:
            p.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
            break;
        case draw::PreviewShape::Kind::Rect:
            // Normalizing lets b lie above or to the left of a, as when a box is dragged
            // backwards.
            p.drawRect(QRect(QPoint(s.a.x, s.a.y), QPoint(s.b.x, s.b.y)).normalized());
            break;
        case draw::PreviewShape::Kind::Square:
            p.drawRect(QRect(s.a.x - h, s.a.y - h, 2 * h, 2 * h));
            break;
        case draw::PreviewShape::Kind::Arc: {
            // a is the centre: with a at (100, 80), rx 40 and ry 20, the box starts at (60, 60)
            // and is 80 by 40.
            const QRect box(s.a.x - s.rx, s.a.y - s.ry, 2 * s.rx, 2 * s.ry);
            // Qt takes arc angles in sixteenths of a degree, so a sweep of 90 is passed as 1440. A
            // full turn or more is drawn as a closed ellipse.
            if (s.sweep >= 360.0)
                p.drawEllipse(box);
            else
                p.drawArc(box, qRound(s.start * 16.0), qRound(s.sweep * 16.0));
            break;
        }
        // Already painted in the passes above; inverting them here would spoil them.
        case draw::PreviewShape::Kind::Marker:
        case draw::PreviewShape::Kind::Label:
            break;
        }
    }
    p.restore();
}

void DrawPicture::paintReadouts(QPainter &p, const std::vector<draw::Readout> &readouts)
{
    if (readouts.empty())
        return;
    p.save();
    for (const draw::Readout &r : readouts)
        paintReadout(p, r.at, r.text);
    p.restore();
}

} // namespace kx::pre::ui
