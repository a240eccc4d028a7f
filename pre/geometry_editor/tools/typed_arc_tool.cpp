#include "pre/geometry_editor/tools/typed_arc_tool.h"

#include <cmath>

#include "library/host/host.h"
#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/crossing_tools.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

bool storable(model::FPoint p)
{
    return model::isStorableFloat(p.x) && model::isStorableFloat(p.y);
}

// The arc about `centre` from the direction `from` to `to` (radians), or none when its ends
// coincide within the tolerance or leave the float range.
std::optional<ArcEnds> arcBetween(model::FPoint centre, double radius, double from, double to,
                                  double tolerance)
{
    if (!storable(centre) || !model::isStorableFloat(radius))
        return std::nullopt;
    ArcEnds arc{centre, static_cast<float>(std::fabs(radius)), {}, {}};
    const float r = static_cast<float>(radius);
    PointAtDistanceAngle(arc.from.x, arc.from.y, centre.x, centre.y, r, from);
    PointAtDistanceAngle(arc.to.x, arc.to.y, centre.x, centre.y, r, to);
    if (!storable(arc.from) || !storable(arc.to) ||
        !(model::distance(arc.from, arc.to) >= tolerance))
        return std::nullopt;
    return arc;
}

} // namespace

std::optional<ArcEnds> arcFromAngles(const ArcByAngles &in, double tolerance)
{
    if (in.radius == 0.0 || in.startAngle == in.endAngle || !std::isfinite(in.startAngle) ||
        !std::isfinite(in.endAngle))
        return std::nullopt;
    const model::FPoint centre{static_cast<float>(in.cx), static_cast<float>(in.cy)};
    if (!model::isStorableFloat(in.cx) || !model::isStorableFloat(in.cy))
        return std::nullopt;
    return arcBetween(centre, in.radius, std::fmod(in.startAngle, 360.0) * model::kPiF / 180.0,
                      std::fmod(in.endAngle, 360.0) * model::kPiF / 180.0, tolerance);
}

std::optional<ArcEnds> arcFromGuideLine(const GuideLine &g, double radius, double angle,
                                        double tolerance)
{
    if (!(radius > 0.0) || angle == 0.0 || !std::isfinite(angle))
        return std::nullopt;
    const double base = model::VectorAngle(g.second.x - g.first.x, g.second.y - g.first.y);
    // Any typed angle, not only one turn either way, stays within a turn of the guide line.
    const double end = base + std::fmod(angle, 360.0) * model::kPiF / 180.0;
    // A negative angle sweeps clockwise from the guide line: counter-clockwise from its end.
    return angle > 0.0 ? arcBetween(g.first, radius, base, end, tolerance)
                       : arcBetween(g.first, radius, end, base, tolerance);
}

ToolOutcome TypedArcTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                      const PointInput &p)
{
    m_moved = false;
    std::optional<ArcEnds> arc;
    if (m_mode == mode::ArcTwoAngles) {
        const std::optional<ArcByAngles> answer =
            *m_askArc ? (*m_askArc)() : std::optional<ArcByAngles>{};
        if (!answer)
            return ToolOutcome::ignored();
        arc = arcFromAngles(*answer, env.tolerance());
    } else {
        if (m_step == 0) {
            m_step = 1;
            SnapRecord rec;
            return takeStart(model, env, p, rec, m_first);
        }
        // A second point on the first gives no direction.
        if (model::distance(p.world, m_first) < env.tolerance())
            return ToolOutcome::ignored();
        TakenPoint second{p.world, p.device, false};
        SnapRecord rec;
        SnapClickPoint(model, env, second, rec, true, false);
        const GuideLine g = makeGuideLine(m_first, second.world);
        m_guidePicked = true;
        const double preset = std::hypot(std::fabs(double(g.first.y) - p.world.y),
                                         std::fabs(double(g.first.x) - p.world.x));
        const std::optional<LengthAngle> answer =
            *m_askRadiusAngle ? (*m_askRadiusAngle)(preset) : std::optional<LengthAngle>{};
        // Whatever the answer, the guide line is used up.
        m_step = 0;
        // No radius or no sweep asks for no arc: nothing is made, and nothing is said.
        if (!answer || !(answer->length > 0.0) || answer->angle == 0.0)
            return ToolOutcome::ignored();
        arc = arcFromGuideLine(g, answer->length, answer->angle, env.tolerance());
    }
    if (!arc) {
        host().beep(mb::IconAsterisk);
        return ToolOutcome::ignored();
    }
    return makeArc(model, env, *arc);
}

ToolOutcome TypedArcTool::makeArc(model::ModelData &model, const DrawEnv &env, const ArcEnds &arc)
{
    if (const Outcome o =
            PointsAvoidLockedSegments(model, env.view, env.pickSize, {arc.from, arc.to});
        !o.ok()) {
        // The crossing arc's refusal is told by the range's click handling.
        if (!m_range)
            beepRefusal(o.refusal);
        return ToolOutcome::refused(o.refusal);
    }
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    if (m_range) {
        // Typed ends already joined make nothing, as they do for the plain arc.
        const Outcome o = crossingArcAbout(model, *m_range, env, arc.centre, arc.from, arc.to,
                                           false, &out.cursorTo);
        if (o.refusal == kRefusedDegenerate)
            return ToolOutcome::ignored();
        if (!o.ok())
            return ToolOutcome::refused(o.refusal);
        m_finished = true;
        return out;
    }
    // Computed points: never moved to the grid.
    const DrawEnv noGrid{env.view, env.pickSize, env.keyPointsVisible, false, env.command};
    Refusal refusal;
    TakenPoint start{arc.from, model::worldToDevice(env.view, arc.from), false};
    SnapRecord startSnap;
    if (SnapOrAddKeyPoint(model, noGrid, start, startSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    TakenPoint stop{arc.to, model::worldToDevice(env.view, arc.to), false};
    SnapRecord endSnap;
    if (SnapOrAddKeyPoint(model, noGrid, stop, endSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    const int a = startSnap.keyPoint;
    const int b = endSnap.keyPoint;
    // Both ends on one point, or already joined: an arc there would be no new segment.
    if (a == b || FindSegmentByEnds0(model, a, b) != kNone)
        return ToolOutcome::refused(kRefusedDegenerate);
    if (const Outcome o = AddArcSegment(model, arc.centre.x, arc.centre.y, a, b); !o.ok()) {
        if (o.refusal.hasMessage())
            beepRefusal(o.refusal);
        return ToolOutcome::refused(o.refusal);
    }
    if (stop.moveCursor)
        out.cursorTo = stop.device;
    return out;
}

void TypedArcTool::cancel()
{
    m_step = 0;
    m_moved = false;
    m_finished = true;
}

Prompt TypedArcTool::prompt() const
{
    if (m_step == 1)
        return prestr::GuideLineSecondPoint;
    return m_guidePicked ? Prompt(prestr::GuideLinePicked) : Prompt::numbered(command());
}

Preview TypedArcTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    if (m_step == 0)
        return {};
    return guideLinePreview(env, m_first, m_cursor, m_moved);
}

} // namespace kx::pre::draw
