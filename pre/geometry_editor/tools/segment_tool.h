#pragma once
// Command 4002 in normal drawing mode: a polyline of straight segments. The first click only
// remembers where the polyline starts; every further click makes the leg from the previous point
// (both ends snapped or created, an end on a segment splits it) unless the two key points are
// joined already. The sequence goes on until it is cancelled.
//
// The crossing-line commands take their points the same way: under 4006 every leg is a crossing
// line (the segments it crosses and the leg itself are cut where they meet); under 4007 the one
// line crosses only the range's segments, and range selection follows.

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

class SegmentTool final : public Tool
{
public:
    SegmentTool() = default;
    // A crossing-line command; `range` (not owned) is the range 4007 crosses.
    SegmentTool(int command, const Selection *range) : m_command(command), m_range(range) {}

    int command() const override { return m_command; }
    bool keepsPartOnRefusal() const override { return m_command == cmd::Segment; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

    model::FPoint anchor() const { return m_anchor; }

private:
    // The end of the leg from the anchor towards a point, held to eight directions with Shift.
    // Both the preview and the click use it, so the click makes what the preview showed.
    TakenPoint legEnd(const DrawEnv &env, TakenPoint p, bool shift) const;

    int m_command = cmd::Segment;
    const Selection *m_range = nullptr; ///< Not owned.
    int m_step = 0;
    model::FPoint m_anchor;
    SnapRecord m_startSnap;
    SnapRecord m_endSnap;
};

} // namespace kx::pre::draw
