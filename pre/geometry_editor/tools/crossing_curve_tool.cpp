#include "pre/geometry_editor/tools/crossing_curve_tool.h"

#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/circle_tool.h"

namespace kx::pre::draw {

ToolOutcome CrossingCurveTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                           const PointInput &p)
{
    SnapRecord rec;
    model::FPoint at;
    ToolOutcome out = takeStart(model, env, p, rec, at);
    const int last = m_command == cmd::CrossingCircle ? 1 : 2;
    if (m_step < last) {
        // A second point on the first one's pixel is no point.
        if (m_step == 1 &&
            model::worldToDevice(env.view, at) == model::worldToDevice(env.view, m_points[0]))
            return ToolOutcome::ignored();
        m_points[m_step++] = at;
        m_moved = false;
        return out;
    }
    const Outcome o =
        m_command == cmd::CrossingCircle
            ? crossingCircle(model, *m_range, m_points[0], at, env.tolerance())
            : crossingArc(model, *m_range, m_points[0], m_points[1], at, env.tolerance());
    if (o.refusal == kRefusedDegenerate)
        return ToolOutcome::ignored();
    if (!o.ok())
        return ToolOutcome::refused(o.refusal);
    m_step = 0;
    m_finished = true;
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
