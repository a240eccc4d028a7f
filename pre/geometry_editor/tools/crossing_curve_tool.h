#pragma once
// Commands 4009 and 4010, the crossing arc and the crossing circle: the curve is drawn as its
// clicks give it and then crossed with the range (crossing_tools.h). The arc takes its two ends
// and then a point choosing its centre on the chord's bisector, and runs counter-clockwise from
// the first end to the second; the circle takes its centre and a point of its rim.

#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

class CrossingCurveTool final : public RangeClickTool
{
public:
    // `command`: cmd::CrossingArc or cmd::CrossingCircle. `range` outlives the tool.
    CrossingCurveTool(int command, Selection &range) : m_command(command), m_range(&range) {}

    int command() const override { return m_command; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override;
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    bool finished() const override { return m_finished; }
    // The circle's centre once it is taken.
    model::FPoint centre() const { return m_points[0]; }

private:
    int m_command;
    Selection *m_range; ///< Not owned.
    int m_step = 0;
    bool m_finished = false;
    model::FPoint m_points[2]; // the circle's centre; the arc's two ends
};

} // namespace kx::pre::draw
