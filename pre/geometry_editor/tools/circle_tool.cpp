/*
 * Makes a circle from a centre click and a rim click, with m_step telling which is due. Distances
 * are compared in pixels for acceptance, while the radius handed to the model is in world units.
 */
#include "pre/geometry_editor/tools/circle_tool.h"

#include <cmath>
#include <cstdint>

#include "model/geometry/angles.h"
#include "pre/geometry_editor/curve_builders.h"

namespace kx::pre::draw {

namespace {

constexpr int kSmallestRadiusPixels = 3;

} // namespace

ToolOutcome CircleTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                    const PointInput &p)
{
    m_moved = false;
    if (m_step == 0) {
        m_centre = p.world;
        m_centreDevice = p.device;
        m_step = 1;
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    if (p.device == m_centreDevice)
        return ToolOutcome::ignored();
    const double r = model::distance(m_centre, p.world);
    // The cast drops the fraction: at scale 2 a radius of 1.4 gives 2.8, so 2, and is ignored,
    // while 1.5 gives 3 and passes.
    if (!(static_cast<int64_t>(env.view.scale * r) >= kSmallestRadiusPixels))
        return ToolOutcome::ignored();
    if (const Outcome o = CreateCircleByCentreRadius(model, m_centre.x, m_centre.y, float(r));
        !o.ok())
        return ToolOutcome::refused(o.refusal);
    // Reached only on success, so the next click is a new centre; a refusal returns earlier with
    // m_step still 1.
    cancel();
    return {ToolOutcome::Result::Taken, {}, {}};
}

void CircleTool::cancel()
{
    m_step = 0;
    m_moved = false;
}

Preview circlePreview(model::DevicePoint centre, model::DevicePoint pointer)
{
    Preview pv;
    pv.shapes.push_back({PreviewShape::Kind::Line, centre, pointer});
    PreviewShape circle{PreviewShape::Kind::Arc, centre, pointer};
    const double dx = double(pointer.x) - centre.x;
    const double dy = double(pointer.y) - centre.y;
    // Rounded down to whole pixels: offsets 2 and 2 give 2.83, drawn as 2.
    circle.rx = circle.ry = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    circle.sweep = 360.0;
    pv.shapes.push_back(circle);
    return pv;
}

Preview CircleTool::preview(const model::ModelData &, const DrawEnv &) const
{
    // Each click clears m_moved, so nothing is drawn from a pointer position older than the
    // centre.
    if (m_step == 0 || !m_moved)
        return {};
    return circlePreview(m_centreDevice, m_cursor);
}

} // namespace kx::pre::draw
