#pragma once
// The drawing the result windows share: meshes (undeformed and displaced), outline and member
// segments, region fills, numbers, vector arrows, restraint symbols and load arrows. Every
// routine draws through one QPainter with a view, so the screen, the clipboard copies and
// printing all use it.

#include "post/core/post_model.h"
#include "post/core/view_geometry.h"
#include "post/views/arrow_settings.h"
#include "post/views/condition_symbols.h"
#include "post/views/mesh_colours.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

namespace kx::post::ui {

QColor toQColor(Rgb c);
// The pen style of a stored style number 0-6 (5: no pen; 6, drawn inside a frame, solid).
Qt::PenStyle penStyleOf(int style);
// The brush of a material's display-order entry: 14 colours in 5 patterns, repeating.
QBrush materialBrush(int displayOrder);

class ResultPainter
{
public:
    ResultPainter(QPainter &p, const PostModel &model, const ViewTransform &view,
                  const ColourTable &colours);

    // The window's flag array (elements); none draws every element.
    void setElementFlags(const std::vector<std::uint8_t> *flags) { m_flags = flags; }
    void setArrowHead(const ArrowHeadSettings &a) { m_arrow = a; }

    QPainter &painter() { return m_p; }
    const PostModel &model() const { return m_model; }
    const ViewTransform &view() const { return m_view; }
    QColor colour(int entry) const;
    QPoint toScreen(double x, double y) const;
    QPoint nodeOnScreen(int node) const; // 1-based

    // One element outline through its mapped nodes (8, 6 or 5 points by type).
    void DrawElementPolyline(int type, const QPoint *points);
    // Outlines of the elements [first, end) whose flag is set, then free wires and beams.
    void DrawMesh(int first, int end, int entry, int penStyle);
    // Every element at its displaced nodes, then free wires and beams along theirs.
    void DrawDeformedMesh(int entry, int penStyle, float deformationValue, bool relative);
    // One segment; the highlight (3 pixels, entry 33) lies underneath when asked for or when a
    // member is drawn in its own colour.
    void DrawSegment(int segment, int entry, bool highlight = false);
    // Segments on the outer boundary and member lines.
    void DrawOutlineSegments(int entry);
    void FillRegions(int entry);
    void FillRegion(int region, const QBrush &brush);
    void DrawNumbers(bool nodes, bool elements, bool materials, bool below);
    // Text centred on (x, y), or 2 pixels below it.
    void drawLabel(int x, int y, const QString &text, bool centred);
    // An arrow in model coordinates with the head of the arrow settings, filled with the
    // painter's brush.
    void DrawVectorArrow(WorldPoint from, WorldPoint to);
    // From (x, y) by (vx, vy) x factor; relative: the products are pixels, not model units.
    void DrawScaledArrow(WorldPoint at, double vx, double vy, double factor, bool relative);

    void DrawSupportMark(int x, int y, int entry, int code);
    void DrawSupports();
    // Region fill (entry 14), loaded segments and the load arrows; `entry` colours the
    // distributed-load segments and the point-load squares.
    void DrawLoads(bool regionFill, int entry);
    void DrawLoadArrow(const LoadArrow &a);
    // A filled head at `to` of the line from `from` (16 pixels, +-16 degrees).
    void DrawArrowHead(QPointF from, QPointF to);

private:
    // Outline of element e through its nodes placed by `place` (1-based node -> pixel).
    void outlineElement(int e, const std::function<QPoint(int)> &place);
    std::vector<QPoint> segmentPolyline(int segment) const;

    QPainter &m_p;
    const PostModel &m_model;
    const ViewTransform &m_view;
    const ColourTable &m_colours;
    const std::vector<std::uint8_t> *m_flags = nullptr;
    ArrowHeadSettings m_arrow;
};

} // namespace kx::post::ui
