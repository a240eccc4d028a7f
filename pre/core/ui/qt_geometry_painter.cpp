/*
 * Draws the model through QPainter: region fills, mesh, segments, member marks and key points,
 * along with the looks of highlighted and marked objects. PaintModel lays the picture down in
 * layers and paintMemberSets draws a simpler one that brings out chosen members; both hand single
 * objects to QtGeometryPainter, which turns them into device points with the view transform and
 * draws them in the painter's current pen and brush. Callers therefore set pen and brush before
 * Draw. Nothing is kept between calls: model, editor colours and view come in as arguments.
 * Functions that change the painter's state for a whole pass save and restore it.
 */
#include "pre/core/ui/qt_geometry_painter.h"

#include "model/element_outline.h"
#include "model/geometry/segment_geometry.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <vector>

namespace kx::pre::ui {

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255. The
// top byte is ignored.
QColor colourRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QBrush materialQBrush(const model::MaterialBrush &b)
{
    // The pattern number is the index into this table, so the order must match the pattern values
    // and b.pattern must lie within 0 to 4.
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::HorPattern,
                                                 Qt::DiagCrossPattern, Qt::CrossPattern};
    return QBrush(colourRef(b.colorRef), kStyles[b.pattern]);
}

namespace {

QPolygon devicePolygon(const model::ModelData &store, const model::ObjRef &obj,
                       const model::ViewTransform &v)
{
    std::vector<model::FPoint> pts;
    // The index is checked before SegmentGeom reads the segment, so an index out of range goes the
    // GetPoints way.
    const bool arc = obj.kind == model::kObjSegment && obj.index >= 0 &&
                     obj.index < store.segmentCount &&
                     model::SegmentGeom(store, obj.index).isCurve();
    if (arc) {
        // An arc is drawn in chords that shorten as it grows on screen.
        const model::SegmentGeom g(store, obj.index);
        // The scale goes in because the number of chords depends on the size on screen; the points
        // must be made anew for each zoom.
        g.curve().arcDrawingPoints(pts, v.scale, g.A(), g.B(), 0.0f);
    } else {
        model::GetPoints(store, obj, pts, 0);
    }
    QPolygon poly;
    poly.reserve(int(pts.size()));
    for (const model::FPoint &f : pts) {
        const model::DevicePoint d = model::worldToDevice(v, f);
        poly << QPoint(d.x, d.y);
    }
    return poly;
}

void keyPointMark(QPainter &p, const model::ModelData &store, int k, const model::ViewTransform &v,
                  int h)
{
    const model::DevicePoint d = model::worldToDevice(v, store.KeyPointTable[k].point());
    // A pen one pixel wide adds a pixel to the right and bottom. For a point at 10 and h = 3 the
    // outline runs from 7 to 13, seven pixels centred on the point.
    p.drawRect(d.x - h, d.y - h, 2 * h, 2 * h);
}

} // namespace

void QtGeometryPainter::outline(const model::ModelData &store, const model::ObjRef &obj,
                                const model::ViewTransform &v)
{
    // A key point has no outline to trace; its mark has a fixed size in pixels and does not grow
    // with the zoom.
    if (obj.kind == model::kObjKeyPoint) {
        keyPointMark(m_p, store, obj.index, v, m_editor.pickSize);
        return;
    }
    const QPolygon poly = devicePolygon(store, obj, v);
    // Only a region is closed and filled with the current brush. Segments stay open lines, so a
    // brush left set does not fill an arc.
    if (obj.kind == model::kObjRegion)
        m_p.drawPolygon(poly);
    else
        m_p.drawPolyline(poly);
}

void QtGeometryPainter::Draw(const model::ModelData &store, const model::ObjRef &obj,
                             const model::ViewTransform &v)
{
    outline(store, obj, v);
}

namespace {

// Positions in the editor's colour table, used directly as zero-based indices.
constexpr int kSelectedPointColour = 16;
constexpr int kPointColour = 15;
constexpr int kSelectedSegmentColour = 3;
constexpr int kBoundaryColour = 2;

// The key-point mark: a square of half side pickSize filled in one colour (its right and bottom
// edges left out, as a filled rectangle is).
void pointMark(QPainter &p, model::FPoint f, const model::ViewTransform &v, int r, const QColor &c)
{
    const model::DevicePoint d = model::worldToDevice(v, f);
    p.fillRect(QRect(d.x - r, d.y - r, 2 * r, 2 * r), c);
}

// The selection hatch of a region: a checker of 2 x 2 squares, black where it darkens.
QBrush checkerBrush()
{
    // Pixel (2, 0) gives 1 + 0, odd, so black; (2, 2) gives 1 + 1, even, so white. The pattern
    // repeats every 4 pixels and both sides of the image are multiples of 4, so the tiles join
    // without a seam.
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, ((x / 2 + y / 2) % 2) ? 0xFF000000u : 0xFFFFFFFFu);
    return QBrush(image);
}

// One region filled with its material's brush and the painter's pen.
void fillRegion(QPainter &p, const model::ModelData &store, const EditorState &editor, int r,
                const model::ViewTransform &v)
{
    QtGeometryPainter g(p, editor);
    // Material numbers count from 1, the names from 0: material 3 uses entry 2.
    const model::MaterialBrush b =
        model::brushOfMaterial(store.MaterialNames, store.RegionTable[r].materialNumber - 1);
    // A hatched brush is drawn over the background, as an opaque hatch would be.
    if (b.pattern != model::MaterialBrush::Solid) {
        // Qt paints only the lines of a pattern brush and leaves the gaps as they were. This first
        // pass fills the gaps, and the pass below adds the lines.
        p.setBrush(colourRef(editor.colours[14]));
        g.Draw(store, model::ObjRef{model::kObjRegion, r}, v);
    }
    p.setBrush(materialQBrush(b));
    g.Draw(store, model::ObjRef{model::kObjRegion, r}, v);
}

} // namespace

void QtGeometryPainter::DrawHighlighted(const model::ModelData &store, const model::ObjRef &obj,
                                        const model::ViewTransform &v)
{
    // The composition mode set for regions would spoil everything drawn later if it were not
    // restored.
    m_p.save();
    switch (obj.kind) {
    case model::kObjKeyPoint:
        pointMark(m_p, store.KeyPointTable[obj.index].point(), v, m_editor.pickSize,
                  colourRef(m_editor.colours[kSelectedPointColour]));
        break;
    case model::kObjSegment:
        // An outlined line: black under the selection colour.
        m_p.setBrush(Qt::NoBrush);
        // A 4-pixel black line under a 2-pixel coloured one leaves a black pixel showing on each
        // side, so the selection stands out on any fill.
        m_p.setPen(QPen(Qt::black, 4));
        outline(store, obj, v);
        m_p.setPen(QPen(colourRef(m_editor.colours[kSelectedSegmentColour]), 2));
        outline(store, obj, v);
        if (m_editor.showKeyPoints)
            drawSegmentEndMarks(m_p, store, m_editor, obj.index, v, kSelectedPointColour);
        break;
    default:
        // The hatch darkens what lies under it, so the region's fill stays visible.
        m_p.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Multiplying by the white squares leaves the fill as it is, and multiplying by the black
        // ones gives black.
        m_p.setBrush(checkerBrush());
        outline(store, obj, v);
        break;
    }
    m_p.restore();
}

void QtGeometryPainter::DrawMarked(const model::ModelData &store, const model::ObjRef &obj,
                                   const model::ViewTransform &v)
{
    m_p.save();
    switch (obj.kind) {
    case model::kObjKeyPoint:
        pointMark(m_p, store.KeyPointTable[obj.index].point(), v, m_editor.pickSize,
                  colourRef(m_editor.colours[kPointColour]));
        break;
    case model::kObjSegment:
        m_p.setPen(QPen(colourRef(m_editor.colours[kBoundaryColour]), 1));
        outline(store, obj, v);
        if (m_editor.showKeyPoints)
            drawSegmentEndMarks(m_p, store, m_editor, obj.index, v, kPointColour);
        break;
    default:
        // The region is painted with its normal material fill; without this the painter's current
        // pen would draw its outline as well.
        m_p.setPen(Qt::NoPen);
        fillRegion(m_p, store, m_editor, obj.index, v);
        break;
    }
    m_p.restore();
}

namespace {

// The model drawing's small font: 10 pixels, sans serif.
QFont modelFont()
{
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(10);
    return f;
}

QColor memberColour(const EditorState &editor, const model::segment &s)
{
    // Set numbers count from 1. Clamping comes before the subtraction, so a set of 0 takes the
    // first colour and one above the maximum the last, and the index stays inside the table.
    return colourRef(
        editor.memberSetColours[std::clamp<int>(s.memberSet, 1, kx::kMaxMemberSets) - 1]);
}

const char *memberLetter(uint16_t flags)
{
    // The order decides when several flags are set: beam wins over wire, and J stands for whatever
    // is left.
    if (flags & model::segflag::Beam)
        return "M";
    if (flags & model::segflag::Wire)
        return "T";
    return "J";
}

} // namespace

void fillRegions(QPainter &p, const model::ModelData &store, const EditorState &editor,
                 const model::ViewTransform &v)
{
    p.save();
    // No outlines here; PaintModel draws the segments afterwards, over the fills.
    p.setPen(Qt::NoPen);
    for (int r = 0; r < store.regionCount; ++r)
        fillRegion(p, store, editor, r, v);
    p.restore();
}

void drawMemberSegment(QPainter &p, const model::ModelData &store, const EditorState &editor,
                       int seg, const model::ViewTransform &v, bool ownFont)
{
    QtGeometryPainter g(p, editor);
    const model::ObjRef obj{model::kObjSegment, seg};
    const model::segment &s = store.SegmentTable[seg];
    // A segment that is no member is drawn in the pen the caller has set, so that pen must be
    // ready before the call.
    if (!(s.flags & model::segflag::MemberMask)) {
        g.Draw(store, obj, v);
        return;
    }
    const QColor colour = memberColour(editor, s);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    g.Draw(store, obj, v);
    p.setPen(QPen(colour, 2));
    g.Draw(store, obj, v);
    if (editor.showSupportMarks) {
        // The mark sits at the segment's own reference point, not at a middle worked out here.
        const model::DevicePoint c = model::worldToDevice(v, model::FPoint{s.refX, s.refY});
        const QRect box(c.x - 5, c.y - 5, 10, 10); // 11 pixels with its 1-pixel outline
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour);
        p.drawRect(box);
        // A caller that draws many segments sets the font once and passes false, as paintSegments
        // does; others pass true.
        if (ownFont)
            p.setFont(modelFont());
        // Centred on the box, free to run past it.
        p.drawText(QRect(c.x - 50, c.y - 50, 101, 101), Qt::AlignCenter | Qt::TextDontClip,
                   QString::fromLatin1(memberLetter(s.flags)));
    }
    p.restore();
}

void drawSegmentEndMarks(QPainter &p, const model::ModelData &store, const EditorState &editor,
                         int seg, const model::ViewTransform &v, int colourEntry)
{
    const model::segment &s = store.SegmentTable[seg];
    const QColor colour = colourRef(editor.colours[colourEntry]);
    // Key-point numbers count from 1, so number 5 reads entry 4. A number of 0 becomes -1 and,
    // like one past the end, gets no mark.
    for (int k : {s.startKeyPoint - 1, s.endKeyPoint - 1})
        if (k >= 0 && k < store.keyPointCount)
            pointMark(p, store.KeyPointTable[k].point(), v, editor.pickSize, colour);
}

void paintSegments(QPainter &p, const model::ModelData &store, const EditorState &editor,
                   const model::ViewTransform &v, unsigned what)
{
    QtGeometryPainter g(p, editor);
    p.save();
    // Width 0 is Qt's cosmetic pen: one pixel wide whatever the painter's transform.
    p.setPen(QPen(colourRef(editor.colours[kBoundaryColour]), 0));
    p.setBrush(Qt::NoBrush);
    p.setFont(modelFont());
    for (int i = 0; i < store.segmentCount; ++i) {
        const model::segment &s = store.SegmentTable[i];
        const bool member = s.flags & model::segflag::MemberMask;
        // With Boundaries set, a plain segment is drawn only if its regionUse is 1; with 0 or 2 it
        // is skipped. Members pass in either case.
        if ((what & paint::Boundaries) && !member && s.regionUse != 1)
            continue;
        // A member without the Members bit is drawn as a plain line. drawMemberSegment restores
        // the painter, so the pen set above still holds for the next segment.
        if (member && (what & paint::Members))
            drawMemberSegment(p, store, editor, i, v, false);
        else
            g.Draw(store, model::ObjRef{model::kObjSegment, i}, v);
    }
    p.restore();
}

// The layers go from back to front: fills, mesh, segments, key points. Changing the order would
// let the fills cover the lines.
void PaintModel(QPainter &p, const model::ModelData &store, const EditorState &editor,
                const model::ViewTransform &v, unsigned what)
{
    QtGeometryPainter g(p, editor);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (what & paint::Regions)
        fillRegions(p, store, editor, v);
    if ((what & paint::Mesh) && store.elementCount > 0) {
        p.setPen(QPen(colourRef(editor.colours[6]), 0));
        p.setBrush(Qt::NoBrush);
        for (int e = 0; e < store.elementCount; ++e) {
            // Unused columns hold 1, a valid node: the element's type says which columns count.
            QPolygon poly;
            for (int c : model::elementOutlineColumns(store.elementAt(e, 9))) {
                const int n = store.elementAt(e, c);
                // Node numbers count from 1. One outside the table is left out, and the outline
                // joins its neighbours directly.
                if (n < 1 || n > store.nodeCount)
                    continue;
                // The table holds all x values first and the y values from kMaxNodes on: node 5
                // has x at 4 and y at kMaxNodes + 4.
                const model::FPoint f{store.NodeCoordTable[n - 1],
                                      store.NodeCoordTable[kMaxNodes + n - 1]};
                const model::DevicePoint d = model::worldToDevice(v, f);
                poly << QPoint(d.x, d.y);
            }
            // The line is drawn through the columns as listed and is not closed here. A single
            // point left over gives no line.
            if (poly.size() >= 2)
                p.drawPolyline(poly);
        }
    }
    paintSegments(p, store, editor, v, what);
    // Both the caller's bit and the editor's own setting must be on. With no brush the marks are
    // hollow squares, and coming last they stay visible.
    if ((what & paint::KeyPoints) && editor.showKeyPoints) {
        p.setPen(QPen(colourRef(editor.colours[3]), 0));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < store.keyPointCount; ++k)
            g.Draw(store, model::ObjRef{model::kObjKeyPoint, k}, v);
    }
    p.restore();
}

void paintMemberSets(QPainter &p, const model::ModelData &store, const EditorState &editor,
                     const model::ViewTransform &v, uint16_t members)
{
    constexpr int kRegionFill = 19, kBoundary = 2;
    QtGeometryPainter g(p, editor);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // One colour for all regions, whatever their material, so that the member colours stand out.
    p.setBrush(colourRef(editor.colours[kRegionFill]));
    for (int r = 0; r < store.regionCount; ++r)
        g.Draw(store, model::ObjRef{model::kObjRegion, r}, v);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < store.segmentCount; ++i) {
        const model::segment &s = store.SegmentTable[i];
        // The chosen members are tested first, so one lying on a boundary gets its set's colour. A
        // member of another kind is drawn as plain boundary if its regionUse is 1 and is otherwise
        // left out.
        if (s.flags & members) {
            const int set = std::clamp<int>(s.memberSet, 1, kx::kMaxMemberSets) - 1;
            p.setPen(QPen(colourRef(editor.memberSetColours[set]), 3));
        } else if (s.regionUse == 1) {
            p.setPen(QPen(colourRef(editor.colours[kBoundary]), 1));
        } else {
            continue;
        }
        g.Draw(store, model::ObjRef{model::kObjSegment, i}, v);
    }
    p.restore();
}

} // namespace kx::pre::ui
