/*
 * Draws a line whose length and angle are typed relative to a guide line picked with two clicks.
 * pickGuideLine handles both clicks and fills m_guide; on the second one acceptPoint goes straight
 * on to lineFromGuideLine, which asks, computes the end point, takes or adds the two key points
 * and joins them or runs the crossing. The guide line itself is not stored in the model. The
 * sequence returns to step 0 as soon as the question is answered, so a refused value also needs a
 * new guide line.
 */
#include "pre/geometry_editor/tools/guide_line_tool.h"

#include <cmath>

#include "library/host/host.h"
#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/crossing_lines.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

ToolOutcome refuseBadValue()
{
    host().beep(0);
    return ToolOutcome::refused(kRefusedBadValue);
}

} // namespace

GuideLine makeGuideLine(model::FPoint a, model::FPoint b)
{
    GuideLine g{a, b};
    if (a.x == b.x) {
        g.kind = 1;
        g.constant = a.x;
    } else if (a.y == b.y) {
        g.kind = 2;
        g.constant = a.y;
    } else {
        // The vertical case is handled first, so dx is not zero here. For (0, 1) and (2, 5) dx is
        // -2, the slope is -4 / -2 = 2 and the constant is (0 * 5 - 1 * 2) / -2 = 1, which is y =
        // 2x + 1.
        const double dx = double(a.x) - b.x;
        g.slope = static_cast<float>((double(a.y) - b.y) / dx);
        g.constant = static_cast<float>((double(a.x) * b.y - double(a.y) * b.x) / dx);
    }
    return g;
}

// The model is const here: picking adds no key points. The line's ends enter the model only in
// lineFromGuideLine, once the typed values have been checked.
std::optional<ToolOutcome> GuideLinePicking::pickGuideLine(const model::ModelData &model,
                                                           const DrawEnv &env, const PointInput &p)
{
    if (m_step == 0) {
        m_step = 1;
        SnapRecord rec;
        return takeStart(model, env, p, rec, m_guide.first);
    }
    // A second point on the first gives no direction.
    if (model::distance(p.world, m_guide.first) < env.tolerance())
        return ToolOutcome::ignored();
    TakenPoint second{p.world, p.device, false};
    SnapRecord rec;
    SnapClickPoint(model, env, second, rec, true, false);
    m_guide = makeGuideLine(m_guide.first, second.world);
    // m_step is still 1 at this point. The caller has to reset it, or the next click would be
    // taken as another second point; GuideLineTool does so through cancel.
    return std::nullopt;
}

ToolOutcome GuideLineTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                       const PointInput &p)
{
    m_moved = false;
    if (const std::optional<ToolOutcome> picking = pickGuideLine(model, env, p))
        return *picking;
    m_guidePicked = true;
    // The click that completes the guide line is also the line's own click.
    return lineFromGuideLine(model, env, p.world);
}

ToolOutcome GuideLineTool::lineFromGuideLine(model::ModelData &model, const DrawEnv &env,
                                             model::FPoint click)
{
    const GuideLine g = m_guide;
    // The click arrives as it was made, before snapping, so the preset can differ from the
    // distance to g.second. A first point (0, 0) and a click at (3, 4) preset 5.
    const double preset =
        std::hypot(std::fabs(double(g.first.y) - click.y), std::fabs(double(g.first.x) - click.x));
    const std::optional<LengthAngle> answer =
        *m_ask ? (*m_ask)(preset) : std::optional<LengthAngle>{};
    // Whatever the answer, the guide line is used up.
    cancel();
    if (!answer || answer->length == 0.0)
        return ToolOutcome::ignored();
    // The length is narrowed to float below and must fit; the angle only has to be finite, as it
    // is wrapped into one turn.
    if (!model::isStorableFloat(answer->length) || !std::isfinite(answer->angle))
        return refuseBadValue();

    // With the guide line at 90 degrees, a typed 300 gives 390 and wraps to 30, while a typed -120
    // gives -30 and becomes 330.
    double a = model::VectorAngle(g.second.x - g.first.x, g.second.y - g.first.y) +
               answer->angle * model::kPiF / 180.0;
    // Any typed angle, not only one turn either way, lands in [0, 2 pi).
    a = std::fmod(a, model::kTwoPiF);
    if (a < 0)
        a += model::kTwoPiF;
    model::FPoint end;
    PointAtDistanceAngle(end.x, end.y, g.first.x, g.first.y, static_cast<float>(answer->length), a);
    // A length that fits a float can still carry the end out of range from a distant first point.
    // This is the last check of the typed values before the model is changed.
    if (!model::isStorableFloat(end.x) || !model::isStorableFloat(end.y))
        return refuseBadValue();

    // Computed points: never moved to the grid.
    const DrawEnv noGrid{env.view, env.pickSize, env.keyPointsVisible, false, env.command};
    Refusal refusal;
    TakenPoint start{g.first, model::worldToDevice(env.view, g.first), false};
    SnapRecord startSnap;
    if (SnapOrAddKeyPoint(model, noGrid, start, startSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    TakenPoint stop{end, model::worldToDevice(env.view, end), false};
    SnapRecord endSnap;
    if (SnapOrAddKeyPoint(model, noGrid, stop, endSnap, false, false, true, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    // Both ends may land on one key point, for instance with a very short length. In plain segment
    // mode nothing is then added, nor when the two are already joined, and the click still counts
    // as taken.
    const int ka = startSnap.keyPoint;
    const int kb = endSnap.keyPoint;
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    if (m_command != cmd::Segment) {
        const Selection *range = m_range && !m_range->empty() ? m_range : nullptr;
        if (const Outcome o = CrossNewLine(model, noGrid, ka, kb, range); !o.ok())
            return ToolOutcome::refused(o.refusal);
        if (m_command == cmd::CrossingLineInRange)
            out.nextCommand = cmd::RangeSelect;
    } else if (ka != kb && FindSegmentByEnds0(model, ka, kb) == kNone) {
        if (const Outcome o = addStraightSegment(model, ka, kb); !o.ok()) {
            beepRefusal(o.refusal);
            return ToolOutcome::refused(o.refusal);
        }
    }
    if (stop.moveCursor)
        out.cursorTo = stop.device;
    return out;
}

void GuideLineTool::cancel()
{
    // m_guidePicked is left set on purpose: prompt reads it after the sequence has ended. m_guide
    // also keeps its old points, which the next two clicks overwrite.
    m_step = 0;
    m_moved = false;
}

Prompt GuideLineTool::prompt() const
{
    if (m_step == 1)
        return prestr::GuideLineSecondPoint;
    // Once a guide line was picked its prompt stays until the next one is begun.
    return m_guidePicked ? Prompt(prestr::GuideLinePicked) : Prompt::numbered(command());
}

Preview GuideLineTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    if (m_step == 0)
        return {};
    return guideLinePreview(env, m_guide.first, m_cursor, m_moved);
}

Preview guideLinePreview(const DrawEnv &env, model::FPoint first, model::DevicePoint cursor,
                         bool moved)
{
    Preview pv;
    const model::DevicePoint s = model::worldToDevice(env.view, first);
    // Hidden key points hide only this mark; the line below is shown either way.
    if (env.keyPointsVisible)
        pv.shapes.push_back({PreviewShape::Kind::Marker, s, s, brush::GuidePoint});
    if (moved) {
        const model::FPoint p = model::deviceToWorld(env.view, cursor);
        // Through the pointer itself: a pointer on the first point gives no line.
        if (!(p == first)) {
            const DeviceLine l = guideLineAcross(env.view, first, p);
            pv.shapes.push_back(
                {PreviewShape::Kind::Line, {l.x1, l.y1}, {l.x2, l.y2}, brush::GuidePoint});
        }
    }
    return pv;
}

} // namespace kx::pre::draw
