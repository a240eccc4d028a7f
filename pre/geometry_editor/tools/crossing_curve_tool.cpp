#include "pre/geometry_editor/tools/crossing_curve_tool.h"

#include <cmath>

#include "model/geometry/angles.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

constexpr int kChords = 32;

// Chords along the counter-clockwise arc about c from angle `from` through `sweep` radians.
void addArcChords(Preview &pv, const DrawEnv &env, model::FPoint c, double r, double from,
                  double sweep)
{
    auto at = [&](double a) {
        return model::worldToDevice(env.view,
                                    model::FPoint{static_cast<float>(c.x + r * std::cos(a)),
                                                  static_cast<float>(c.y + r * std::sin(a))});
    };
    model::DevicePoint prev = at(from);
    for (int i = 1; i <= kChords; ++i) {
        const model::DevicePoint next = at(from + sweep * i / kChords);
        pv.shapes.push_back(
            {PreviewShape::Kind::Line, prev, next, brush::KeyPoint, PreviewShape::Pen::Rubber});
        prev = next;
    }
}

} // namespace

ToolOutcome CrossingCurveTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                           const PointInput &p)
{
    const bool circle = m_command == cmd::CrossingCircle;
    const model::DevicePoint first = model::worldToDevice(env.view, m_points[0]);
    // A second point on the first one's pixel is no point.
    if (m_step == 1 && p.device == first)
        return ToolOutcome::ignored();
    // The circle takes its centre and rim as clicked, the arc its centre as the pointer gives it;
    // the chord's ends are found as the plain arc finds them.
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    model::FPoint at = p.world;
    SnapRecord rec;
    if (!circle && m_step < 2)
        out = takeStart(model, env, p, rec, at);
    if (!circle && m_step == 1) {
        if (model::distance(at, m_points[0]) < env.tolerance())
            return ToolOutcome::ignored();
        TakenPoint start{m_points[0], first, false};
        SnapRecord startRec;
        SnapClickPoint(model, env, start, startRec, false, false);
        if (chordJoined(model, startRec, rec)) {
            m_step = 0;
            m_moved = false;
            return ToolOutcome::refused(prestr::DuplicateSegment);
        }
        if (chordTooShort(first, model::worldToDevice(env.view, at)))
            return ToolOutcome::ignored();
    }
    if (m_step < (circle ? 1 : 2)) {
        m_points[m_step++] = at;
        m_moved = false;
        return out;
    }
    std::optional<model::DevicePoint> cursorTo;
    const Outcome o =
        circle ? crossingCircle(model, *m_range, m_points[0], at, env.tolerance())
               : crossingArc(model, *m_range, env, m_points[0], m_points[1], at, &cursorTo);
    if (o.refusal == kRefusedDegenerate)
        return ToolOutcome::ignored();
    if (!o.ok())
        return ToolOutcome::refused(o.refusal);
    m_step = 0;
    m_finished = true;
    out.cursorTo = cursorTo;
    return out;
}

void CrossingCurveTool::back()
{
    if (m_step == 0) {
        cancel();
        return;
    }
    --m_step;
    m_moved = false;
}

void CrossingCurveTool::cancel()
{
    m_step = 0;
    m_finished = true;
}

Preview CrossingCurveTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || !m_moved)
        return pv;
    const model::FPoint cursor = model::deviceToWorld(env.view, m_cursor);
    if (m_command == cmd::CrossingCircle) {
        const double r =
            std::hypot(double(cursor.x) - m_points[0].x, double(cursor.y) - m_points[0].y);
        addArcChords(pv, env, m_points[0], r, 0.0, 2.0 * 3.14159265358979);
        return pv;
    }
    if (m_step == 1) {
        pv.shapes.push_back({PreviewShape::Kind::Line, model::worldToDevice(env.view, m_points[0]),
                             m_cursor, brush::KeyPoint, PreviewShape::Pen::Rubber});
        return pv;
    }
    model::FPoint c;
    float r = 0.0f;
    if (!crossingArcCircle(m_points[0], m_points[1], cursor, c, r))
        return pv;
    const double from = model::VectorAngle(m_points[0].x - c.x, m_points[0].y - c.y);
    double to = model::VectorAngle(m_points[1].x - c.x, m_points[1].y - c.y);
    if (to <= from)
        to += 2.0 * 3.14159265358979;
    addArcChords(pv, env, c, r, from, to - from);
    return pv;
}

} // namespace kx::pre::draw
