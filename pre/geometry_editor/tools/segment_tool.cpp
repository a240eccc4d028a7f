/*
 * Draws straight lines leg by leg: the first click fixes m_anchor, and each later one that is
 * accepted joins the anchor to the new point and makes that point the next anchor. Plain segments
 * are added directly, while the crossing-line commands hand the leg to CrossNewLine(). legEnd()
 * adjusts the free end for both acceptPoint() and preview(), so grid and Shift act alike on the
 * line shown and the line made.
 */
#include "pre/geometry_editor/tools/segment_tool.h"

#include <cstdint>
#include <cstdlib>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/crossing_lines.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

TakenPoint SegmentTool::legEnd(const DrawEnv &env, TakenPoint p, bool shift) const
{
    if (env.gridSnap)
        SnapToGrid(env, p);
    // Comes after the grid so that the direction from the anchor has the last word, even if that
    // takes the end off the grid. The device point is then recomputed to match the world point.
    if (shift) {
        p.world = ConstrainToOctant(m_anchor.x, m_anchor.y, p.world.x, p.world.y);
        p.device = model::worldToDevice(env.view, p.world);
    }
    return p;
}

ToolOutcome SegmentTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                     const PointInput &p)
{
    m_moved = false;

    if (m_step == 0) {
        // The start's key point is made with the first leg.
        m_endSnap.clear();
        m_step = 1;
        return takeStart(model, env, p, m_startSnap, m_anchor);
    }
    TakenPoint taken{p.world, p.device, false};
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};

    ++m_step;
    taken = legEnd(env, taken, p.shift);
    const model::DevicePoint startDevice = model::worldToDevice(env.view, m_anchor);
    // In 64 bits: device points of far-away points saturate at the ends of the int range.
    const int64_t ddx = static_cast<int64_t>(taken.device.x) - startDevice.x;
    const int64_t ddy = static_cast<int64_t>(taken.device.y) - startDevice.y;
    // Both distances must be below the pick size: with 3 pixels, a leg of (2, 2) is ignored and
    // one of (2, 3) is taken.
    if (std::llabs(ddx) < env.pickSize && std::llabs(ddy) < env.pickSize)
        return ToolOutcome::ignored();

    // Work on copies: a refused click leaves the tool where it was.
    SnapRecord startSnap = m_startSnap;
    SnapRecord endSnap = m_endSnap;
    Refusal refusal;
    TakenPoint start{m_anchor, startDevice, false};
    if (SnapOrAddKeyPoint(model, env, start, startSnap, true, false, false, &refusal) ==
        Take::Refused)
        return ToolOutcome::refused(refusal);
    if (SnapOrAddKeyPoint(model, env, taken, endSnap, true, false, true, &refusal) == Take::Refused)
        return ToolOutcome::refused(refusal);

    const int a = startSnap.keyPoint;
    const int b = endSnap.keyPoint;
    // Both ends on one key point make no segment; the polyline goes on from there.
    if (m_command != cmd::Segment) {
        // Null for the other crossing command, which is given no range.
        const Selection *range = m_command == cmd::CrossingLineInRange ? m_range : nullptr;
        if (const Outcome o = CrossNewLine(model, env, a, b, range); !o.ok())
            return ToolOutcome::refused(o.refusal);
    } else if (a != b && FindSegmentByEnds0(model, a, b) == kNone) {
        // Reached only for two different points not yet joined. If a segment already joins them
        // none is added, but the anchor still moves on to b, so a polyline can run back over
        // existing lines.
        if (const Outcome o = addStraightSegment(model, a, b); !o.ok()) {
            beepRefusal(o.refusal);
            return ToolOutcome::refused(o.refusal);
        }
    }
    // Read back from the table, not from the click: the end may have snapped to an existing key
    // point, and the next leg must start exactly there.
    m_anchor = model.KeyPointTable[b].point();
    m_startSnap = startSnap;
    m_startSnap.keyPoint = b;
    m_endSnap = endSnap;
    if (taken.moveCursor)
        out.cursorTo = taken.device;
    // The crossing line in the range is one line; range selection follows.
    if (m_command == cmd::CrossingLineInRange) {
        // Must follow the assignments above, since it clears the anchor's snap records and returns
        // to step 0.
        cancel();
        out.nextCommand = cmd::RangeSelect;
    }
    return out;
}

void SegmentTool::cancel()
{
    // Drops the pending leg only; legs already made stay in the model.
    m_step = 0;
    m_startSnap.clear();
    m_endSnap.clear();
    m_moved = false;
}

Preview SegmentTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0)
        return pv;
    // Converted from world coordinates at each call, so the start stays in place when the view
    // changes.
    const model::DevicePoint s = model::worldToDevice(env.view, m_anchor);
    if (env.keyPointsVisible)
        pv.shapes.push_back({PreviewShape::Kind::Marker, s, s, brush::KeyPoint});
    if (m_moved) {
        // Works from the raw cursor, so the end shown has grid and Shift applied but not the snap
        // to a key point that the click may add.
        const TakenPoint end =
            legEnd(env, {model::deviceToWorld(env.view, m_cursor), m_cursor, false}, m_shift);
        pv.shapes.push_back({PreviewShape::Kind::Line, s, end.device, brush::KeyPoint});
    }
    return pv;
}

} // namespace kx::pre::draw
