#include "pre/geometry_editor/tools/crossing_box_tool.h"

#include <cmath>

#include "pre/geometry_editor/crossing_tools.h"

namespace kx::pre::draw {

ToolOutcome CrossingBoxTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                         const PointInput &p)
{
    if (m_step == 0) {
        SnapRecord rec;
        ToolOutcome out = takeStart(model, env, p, rec, m_first);
        m_step = 1;
        m_moved = false;
        return out;
    }
    // The second corner is taken as clicked (on the grid when snapping): the corners find their
    // key points themselves.
    TakenPoint second{p.world, p.device, false};
    if (env.gridSnap)
        SnapToGrid(env, second);
    const model::FPoint at = second.world;
    // A box narrower than the pick tolerance has no inside to cross with.
    const double tol = env.tolerance();
    if (std::fabs(double(at.x) - m_first.x) < tol || std::fabs(double(at.y) - m_first.y) < tol)
        return ToolOutcome::ignored();
    m_step = 0;
    m_finished = true;
    std::array<int, 4> corners{};
    if (!crossingBoxCorners(model, *m_range, env, m_first, at, corners).ok()) {
        // The corners made so far stay; no side is made and range selection follows.
        m_range->clear();
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    if (const Outcome o = crossingBoxSides(model, *m_range, corners, tol); !o.ok())
        return ToolOutcome::refused(o.refusal);
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    out.cursorTo = model::worldToDevice(env.view, model.KeyPointTable[corners[2]].point());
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
