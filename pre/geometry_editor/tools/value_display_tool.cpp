/*
 * Finds the object under a click, keeps only its kind and index, and turns them into texts and
 * preview shapes. acceptPoint() sets the selection; preview() and readouts() look the object up in
 * the model again at each call, so they follow later changes of the model and the view. The two
 * display modes part at the texts: on the drawing readouts() builds them from the selection, while
 * in the box mode acceptPoint() builds one text that takeBoxText() hands over.
 */
#include "pre/geometry_editor/tools/value_display_tool.h"

#include "library/strings/string_table.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.1415929794311523;
constexpr const char *kPointLabel = "[%.2f %.2f]";

// Length and angle (direction of a line, sweep of an arc, radians) as the display shows them.
void measures(const model::ModelData &s, int j, double &length, double &angle)
{
    if (s.SegmentTable[j].isCurve()) {
        double radius = 0;
        // Both lookups take the angle before the length, the reverse of this function's own
        // parameters. All are doubles, so a swap would compile unnoticed.
        GetArcSegmentInfo(s, j, radius, angle, length);
    } else {
        int kind = 0;
        double slope = 0, constant = 0;
        GetLineSegmentInfo(s, j, kind, slope, constant, angle, length);
    }
}

model::DevicePoint offset(model::DevicePoint p, int dx, int dy)
{
    return {p.x + dx, p.y + dy};
}

} // namespace

bool ValueDisplayTool::valid(const model::ModelData &s) const
{
    // The selection is a bare index, so it can lie past the end once the model has fewer objects.
    // This test must come before the tables are read; Kind::None fails whatever the index is.
    if (m_kind == Kind::KeyPoint)
        return m_index >= 0 && m_index < s.keyPointCount;
    if (m_kind == Kind::Segment)
        return m_index >= 0 && m_index < s.segmentCount;
    return false;
}

ToolOutcome ValueDisplayTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                          const PointInput &p)
{
    // Key points are tried before segments, because a click on a segment's end can hit both and
    // the segment would hide the point.
    const int k = HitKeyPoint(model, p.device.x, p.device.y, env.view, env.pickSize, 0);
    int j = kNone;
    if (k == kNone) {
        model::FPoint q = p.world;
        j = HitSegment(model, 0, model.segmentCount, q, env.view, env.pickSize, 0);
        // A miss returns before the selection is touched, so the display of the last click stays
        // up.
        if (j == kNone)
            return ToolOutcome::ignored();
    }
    const Kind kind = k != kNone ? Kind::KeyPoint : Kind::Segment;
    const int index = k != kNone ? k : j;
    // The same segment again on the drawing shows nothing new; in a box it shows the box again.
    if (m_mode == mode::ValuesOnDrawing && kind == Kind::Segment && m_kind == kind &&
        m_index == index)
        return ToolOutcome::ignored();
    m_kind = kind;
    m_index = index;
    // Drops a text that was not taken, so a box can't show the values of an earlier click.
    m_box.clear();
    if (m_mode == mode::ValuesInDialog) {
        if (kind == Kind::KeyPoint) {
            const model::CKeyPoint &kp = model.KeyPointTable[index];
            m_box = formatValues(prestr::KeyPointBox, kp.x, kp.y);
        } else {
            double length = 0, angle = 0;
            measures(model, index, length, angle);
            angle *= kDegreesPerRadian; // the box shows degrees, as the drawing does
            const model::SegmentGeom g(model, index);
            const auto a = g.A(), b = g.B();
            // The values fill the format's fields in order, so both strings must ask for length,
            // angle, then x and y of each end.
            m_box = g.isCurve() ? formatValues(prestr::ArcBox, length, angle, a.x, a.y, b.x, b.y)
                                : formatValues(prestr::LineBox, length, angle, a.x, a.y, b.x, b.y);
        }
    }
    return {ToolOutcome::Result::Taken, {}, {}};
}

std::string ValueDisplayTool::takeBoxText()
{
    // The exchange empties the member, so one click gives its text once and a second call gets an
    // empty string.
    return std::exchange(m_box, {});
}

Preview ValueDisplayTool::preview(const model::ModelData &model, const DrawEnv &env) const
{
    Preview pv;
    if (!valid(model))
        return pv;
    if (m_kind == Kind::KeyPoint) {
        const model::DevicePoint d =
            model::worldToDevice(env.view, model.KeyPointTable[m_index].point());
        pv.shapes.push_back({PreviewShape::Kind::Marker, d, d, 1, PreviewShape::Pen::Rubber});
        return pv;
    }
    pv.selectedSegments.push_back(m_index);
    const model::SegmentGeom g(model, m_index);
    const model::DevicePoint a = model::worldToDevice(env.view, g.A()),
                             b = model::worldToDevice(env.view, g.B());
    pv.shapes.push_back(
        {PreviewShape::Kind::Marker, a, a, brush::GuidePoint, PreviewShape::Pen::Rubber});
    pv.shapes.push_back({PreviewShape::Kind::Marker, b, b, 1, PreviewShape::Pen::Rubber});
    // In the box mode an arc gets its end markers and the selection but no radii.
    if (g.isCurve() && m_mode == mode::ValuesOnDrawing) {
        // The radii to both ends show the arc's sweep.
        const model::DevicePoint c = model::worldToDevice(env.view, g.curve().centre());
        pv.shapes.push_back(
            {PreviewShape::Kind::Line, c, a, brush::KeyPoint, PreviewShape::Pen::Rubber});
        pv.shapes.push_back(
            {PreviewShape::Kind::Line, c, b, brush::KeyPoint, PreviewShape::Pen::Rubber});
    }
    return pv;
}

std::vector<Readout> ValueDisplayTool::readouts(const model::ModelData &model,
                                                const DrawEnv &env) const
{
    std::vector<Readout> out;
    if (m_mode != mode::ValuesOnDrawing || !valid(model))
        return out;
    if (m_kind == Kind::KeyPoint) {
        const model::FPoint p = model.KeyPointTable[m_index].point();
        out.push_back({formatValues(kPointLabel, {p.x, p.y}),
                       offset(model::worldToDevice(env.view, p), -30, 5)});
        return out;
    }
    double length = 0, angle = 0;
    measures(model, m_index, length, angle);
    const model::SegmentGeom g(model, m_index);
    const model::DevicePoint ref = model::worldToDevice(env.view, g.GetReferencePoint());
    // Both labels hang on the same point, 20 device units apart in y to keep them from
    // overlapping. A line from (100, 100) to (130, 140) gives length 50 and angle atan(40/30) =
    // 0.9273 radians, shown as 53.13 degrees.
    out.push_back({formatValues(prestr::LengthLabel, length), offset(ref, -30, -20)});
    out.push_back(
        {formatValues(prestr::AngleLabel, angle * kDegreesPerRadian), offset(ref, -30, 0)});
    out.push_back({formatValues(kPointLabel, {g.A().x, g.A().y}),
                   offset(model::worldToDevice(env.view, g.A()), -30, 5)});
    out.push_back({formatValues(kPointLabel, {g.B().x, g.B().y}),
                   offset(model::worldToDevice(env.view, g.B()), -30, 5)});
    return out;
}

} // namespace kx::pre::draw
