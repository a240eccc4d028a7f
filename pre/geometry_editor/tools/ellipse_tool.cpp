/*
 * Adds an ellipse to the model from two clicks or, in dialog mode, from the answer to a question
 * asked on each click. The first click is kept in world form for the builder and in device form
 * for the repeat test and the preview. m_step goes from 0 to 1 on that click and back only on
 * success or cancel, so a second click that is ignored or refused leaves the first one standing.
 */
#include "pre/geometry_editor/tools/ellipse_tool.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kx::pre::draw {

namespace {

constexpr int kSmallestSidePixels = 2; // a box side of this many pixels or fewer is no ellipse

} // namespace

ToolOutcome EllipseTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                     const PointInput &p)
{
    m_moved = false;
    if (m_mode == mode::EllipseDialog) {
        const std::optional<EllipseInput> in =
            *m_ask ? (*m_ask)(p.world) : std::optional<EllipseInput>{};
        if (!in)
            return ToolOutcome::ignored();
        if (const Outcome o = createEllipseFromInput(model, *in, env.view.scale); !o.ok())
            return ToolOutcome::refused(o.refusal);
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    if (m_step == 0) {
        m_first = p.world;
        m_firstDevice = p.device;
        m_step = 1;
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    if (p.device == m_firstDevice)
        return ToolOutcome::ignored();
    const double scale = env.view.scale;
    const double dx = std::fabs(double(p.world.x) - m_first.x);
    const double dy = std::fabs(double(p.world.y) - m_first.y);
    // The cast drops the fraction: at scale 10 a side of 0.29 is 2.9 pixels, counts as 2 and is
    // ignored, while 0.31 counts as 3. Both sides must pass.
    if (static_cast<int64_t>(dx * scale) <= kSmallestSidePixels ||
        static_cast<int64_t>(dy * scale) <= kSmallestSidePixels)
        return ToolOutcome::ignored();
    const std::optional<model::CEllipse> e = ellipseFromClicks(m_mode, m_first, p.world);
    if (!e)
        return ToolOutcome::ignored();
    if (const Outcome o = CreateFullEllipse(model, *e); !o.ok())
        return ToolOutcome::refused(o.refusal);
    cancel();
    return {ToolOutcome::Result::Taken, {}, {}};
}

void EllipseTool::cancel()
{
    m_step = 0;
    m_moved = false;
}

Preview EllipseTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || !m_moved)
        return pv;
    const model::DevicePoint s = m_firstDevice;
    const model::DevicePoint q = m_cursor;
    // Widened before the subtraction, so coordinates far apart cannot overflow 32 bits there.
    const int w = static_cast<int>(std::llabs(int64_t(q.x) - s.x));
    const int h = static_cast<int>(std::llabs(int64_t(q.y) - s.y));
    PreviewShape shape{PreviewShape::Kind::Arc, s, q};
    shape.sweep = 360.0;
    switch (m_mode) {
    case mode::EllipseCorners:
        // Clicks at x 100 and 200 give the centre 150 and an rx of 50. Without this the centre
        // stays at the first click.
        shape.a = {static_cast<int32_t>((int64_t(s.x) + q.x) / 2),
                   static_cast<int32_t>((int64_t(s.y) + q.y) / 2)};
        shape.rx = w / 2;
        shape.ry = h / 2;
        break;
    case mode::EllipseCentreAxes:
        shape.rx = w;
        shape.ry = h;
        break;
    case mode::EllipseAxisEnds: {
        // The quarter the click would make, about the corner the builder chooses.
        const std::optional<model::CEllipse> e =
            ellipseFromClicks(m_mode, m_first, model::deviceToWorld(env.view, q));
        if (!e || w == 0 || h == 0)
            return pv;
        shape.a = model::worldToDevice(env.view, {e->cx, e->cy});
        shape.rx = w;
        shape.ry = h;
        // The first click lies on one axis of the corner: right, up, left or down of it.
        const bool sideways = e->cy == m_first.y;
        // With the centre at (0, 0) and the first click at (0, -4), sideways is false and the
        // quarter starts at 270.
        shape.start =
            sideways ? (m_first.x > e->cx ? 0.0 : 180.0) : (m_first.y > e->cy ? 90.0 : 270.0);
        shape.sweep = 90.0;
        break;
    }
    // Dialog mode does not get this far, as its clicks leave m_step at 0.
    default:
        return pv;
    }
    pv.shapes.push_back(shape);
    return pv;
}

} // namespace kx::pre::draw
