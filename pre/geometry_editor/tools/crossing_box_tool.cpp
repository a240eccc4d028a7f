#include "pre/geometry_editor/tools/crossing_box_tool.h"

#include "pre/geometry_editor/crossing_tools.h"

namespace kx::pre::draw {

ToolOutcome CrossingBoxTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                         const PointInput &p)
{
    SnapRecord rec;
    model::FPoint at;
    ToolOutcome out = takeStart(model, env, p, rec, at);
    if (m_step == 0) {
        m_first = at;
        m_step = 1;
        m_moved = false;
        return out;
    }
    // A box without width or height has no inside to cross with.
    const model::DevicePoint a = model::worldToDevice(env.view, m_first),
                             b = model::worldToDevice(env.view, at);
    if (a.x == b.x || a.y == b.y)
        return ToolOutcome::ignored();
    if (const Outcome o = crossingBox(model, *m_range, m_first, at, env.tolerance()); !o.ok())
        return ToolOutcome::refused(o.messageId);
    m_step = 0;
    m_finished = true;
    return out;
}

void CrossingBoxTool::back()
{
    if (m_step == 0) {
        cancel();
        return;
    }
    m_step = 0;
    m_moved = false;
}

void CrossingBoxTool::cancel()
{
    m_step = 0;
    m_finished = true;
}

Preview CrossingBoxTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || !m_moved)
        return pv;
    pv.shapes.push_back({PreviewShape::Kind::Rect, model::worldToDevice(env.view, m_first),
                         m_cursor, brush::KeyPoint, PreviewShape::Pen::Rubber});
    return pv;
}

} // namespace kx::pre::draw
