#pragma once
// Command 4002 in normal drawing mode: a polyline of straight segments. The first click only
// remembers where the polyline starts; every further click makes the leg from the previous point
// (both ends snapped or created, an end on a segment splits it) unless the two key points are
// joined already. The sequence goes on until it is cancelled.

#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

class SegmentTool final : public Tool
{
public:
    int command() const override { return cmd::Segment; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(ModelData &model, const DrawEnv &env, const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const ModelData &model, const DrawEnv &env) const override;

    FPoint anchor() const { return m_anchor; }

private:
    // The end of the leg from the anchor towards a point, held to eight directions with Shift.
    // Both the preview and the click use it, so the click makes what the preview showed.
    TakenPoint legEnd(const DrawEnv &env, TakenPoint p, bool shift) const;

    int m_step = 0;
    FPoint m_anchor;
    SnapRecord m_startSnap;
    SnapRecord m_endSnap;
};

} // namespace kx::pre::draw
