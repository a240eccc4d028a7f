/*
 * Moves one end of the single selected segment by a typed amount. A click is checked against the
 * range, the key point hit and the arcs meeting there before the question is asked, so no value is
 * typed for an end these rule out. The new end is computed from the far end of a straight segment
 * or about the centre of a curve, and ModifyEndPointTool then makes the move. The tool keeps no
 * state between clicks.
 */
#include "pre/geometry_editor/tools/extend_tool.h"

#include <cmath>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// kTwoPi is twice this value, so a typed 360 degrees wraps back to the same angle.
constexpr double kProgramPi = 3.1415929794311523;
constexpr double kTwoPi = 6.283185958862305;

ToolOutcome refuse(prestr::Id id)
{
    BeepMessage(id);
    return ToolOutcome::refused(id);
}

} // namespace

ToolOutcome ExtendTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                    const PointInput &p)
{
    if (m_range->segments.size() != 1)
        return ToolOutcome::ignored();
    const int seg = m_range->segments[0];
    if (seg < 0 || seg >= model.segmentCount)
        return ToolOutcome::ignored();
    const model::segment &g = model.SegmentTable[seg];
    const int k = HitKeyPoint(model, p.device.x, p.device.y, env.view, env.pickSize, 0);
    // Segments number their key points from 1, while k counts from 0.
    if (k == kNone || (g.startKeyPoint - 1 != k && g.endKeyPoint - 1 != k))
        return ToolOutcome::ignored();
    const bool curved = g.type == model::kSegmentCurve && !g.curve.empty();
    for (const int i : segmentsWithKeyPoint(model, k + 1)) {
        const model::segment &o = model.SegmentTable[i];
        if (i != seg && o.type == model::kSegmentCurve && !o.curve.empty())
            return refuse(prestr::CannotMoveOntoExisting);
    }
    const std::optional<double> value = *m_ask ? (*m_ask)(curved ? 2 : 1) : std::optional<double>{};
    if (!value || *value == 0.0)
        return ToolOutcome::ignored();
    // NaN is not equal to 0.0, so it passes the test above and is stopped here.
    if (!std::isfinite(*value))
        return refuse(prestr::CannotMoveOntoExisting);

    const model::FPoint kp = model.KeyPointTable[k].point();
    model::FPoint to;
    if (!curved) {
        const int other = g.otherEnd(k + 1) - 1;
        const model::FPoint o = model.KeyPointTable[other].point();
        // Measured from the far end: a segment from (0, 0) to (10, 0), clicked at (10, 0) with -3
        // typed, gets length 7 and ends at (7, 0).
        const double length = model::distance(kp, o) + *value;
        PointAtDistanceAngle(to.x, to.y, o.x, o.y, static_cast<float>(length),
                             model::VectorAngle(kp.x - o.x, kp.y - o.y));
    } else {
        const model::CCirEll c(model, g.curve);
        const model::FPoint centre = c.centre();
        double a =
            model::VectorAngle(kp.x - centre.x, kp.y - centre.y) + *value * kProgramPi / 180.0;
        // An end at 350 degrees turned by 20 gives 370 and wraps to 10; one at 10 turned by -30
        // gives -20 and becomes 340.
        a = std::fmod(a, kTwoPi);
        if (a < 0)
            a += kTwoPi;
        if (c.isCircle())
            PointAtDistanceAngle(to.x, to.y, centre.x, centre.y, static_cast<float>(c.Radius()), a);
        else
            to = c.PointAtAngle(c.ParamOfAngle(a), 0.0f);
    }
    ModifyEndPointTool move;
    return move.moveKeyPoint(model, env, k, to);
}

Preview ExtendTool::preview(const model::ModelData &model, const DrawEnv &env) const
{
    Preview pv;
    if (m_range->segments.size() == 1 && m_range->segments[0] >= 0 &&
        m_range->segments[0] < model.segmentCount)
        pv.shapes.push_back(segmentValueLabelShape(model, m_range->segments[0], env.view));
    return pv;
}

} // namespace kx::pre::draw
