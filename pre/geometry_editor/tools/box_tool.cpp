/*
 * Turns two clicks into a rectangle of key points and straight segments. The first click sets the
 * anchor and moves m_step to 1; the second derives four corners, checks them against locked
 * segments, resolves each to a key point and then joins neighbours. The preview puts the pointer
 * through the same secondCorner() as the click, so both agree on the grid.
 */
#include "pre/geometry_editor/tools/box_tool.h"

#include <cmath>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

std::array<model::FPoint, 4> BoxTool::corners(model::FPoint a, model::FPoint b)
{
    // Neighbours in this order share a side: (0, 0) and (4, 3) give (0, 0), (4, 0), (4, 3), (0,
    // 3). The side loop in acceptPoint relies on it.
    return {a, model::FPoint{b.x, a.y}, b, model::FPoint{a.x, b.y}};
}

TakenPoint BoxTool::secondCorner(const DrawEnv &env, TakenPoint p) const
{
    if (env.gridSnap)
        SnapToGrid(env, p);
    return p;
}

ToolOutcome BoxTool::acceptPoint(model::ModelData &model, const DrawEnv &env, const PointInput &p)
{
    m_moved = false;

    if (m_step == 0) {
        m_step = 1;
        return takeStart(model, env, p, m_snap, m_anchor);
    }
    TakenPoint taken{p.world, p.device, false};
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};

    if (p.device == model::worldToDevice(env.view, m_anchor))
        return ToolOutcome::ignored();
    taken = secondCorner(env, taken);
    const double tol = env.tolerance();
    // One short side is enough to ignore the click; m_step stays 1, so the anchor still waits for
    // another second corner.
    if (std::fabs(static_cast<double>(taken.world.x) - m_anchor.x) < tol ||
        std::fabs(static_cast<double>(taken.world.y) - m_anchor.y) < tol)
        return ToolOutcome::ignored();
    // Reset before the checks below, so after a refusal the next click starts a new box.
    m_step = 0;

    const std::array<model::FPoint, 4> c = corners(m_anchor, taken.world);
    // All four corners are tested before the first key point is added, so this refusal leaves the
    // model without a partial box.
    if (const Outcome o =
            PointsAvoidLockedSegments(model, env.view, env.pickSize, {c.begin(), c.end()});
        !o.ok()) {
        beepRefusal(o.refusal);
        return ToolOutcome::refused(o.refusal);
    }

    // Each corner is snapped by itself, so a corner near a key point or a segment goes to it.
    std::array<int, 4> keys{};
    TakenPoint third;
    for (int i = 0; i < 4; ++i) {
        TakenPoint corner{c[i], model::worldToDevice(env.view, c[i]), false};
        SnapRecord rec;
        Refusal refusal;
        if (SnapOrAddKeyPoint(model, env, corner, rec, true, false, false, &refusal) ==
            Take::Refused)
            return ToolOutcome::refused(refusal);
        keys[i] = rec.keyPoint;
        if (i == 2)
            third = corner;
    }
    for (int i = 0; i < 4; ++i) {
        const int a = keys[i];
        const int b = keys[(i + 1) % 4];
        // Two corners may have resolved to the same key point, which leaves no side between them.
        if (a == b || FindSegmentByEnds0(model, a, b) != kNone)
            continue;
        if (const Outcome o = addStraightSegment(model, a, b); !o.ok()) {
            beepRefusal(o.refusal);
            return ToolOutcome::refused(o.refusal);
        }
    }
    out.cursorTo = third.device;
    return out;
}

void BoxTool::cancel()
{
    m_step = 0;
    m_snap.clear();
    m_moved = false;
}

Preview BoxTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || !m_moved)
        return pv;
    const model::DevicePoint s = model::worldToDevice(env.view, m_anchor);
    const TakenPoint end =
        secondCorner(env, {model::deviceToWorld(env.view, m_cursor), m_cursor, false});
    pv.shapes.push_back({PreviewShape::Kind::Rect, s, end.device, brush::KeyPoint});
    return pv;
}

} // namespace kx::pre::draw
