#include "pre/geometry_editor/tools/crossing_curve_tool.h"

#include "model/geometry/angles.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/circle_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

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
    // The feedback of the plain arc and circle: a crossing curve is drawn as they are.
    if (m_step == 0)
        return {};
    const model::DevicePoint first = model::worldToDevice(env.view, m_points[0]);
    if (m_command != cmd::CrossingCircle && m_step == 1)
        return arcChordPreview(env, first, m_cursor, m_moved);
    if (!m_moved)
        return {};
    if (m_command == cmd::CrossingCircle)
        return circlePreview(first, m_cursor);
    return arcCentrePreview(env, m_points[0], first, m_points[1],
                            model::worldToDevice(env.view, m_points[1]), m_cursor);
}

} // namespace kx::pre::draw
