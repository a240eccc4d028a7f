#pragma once
// Command 4008, the crossing box: two corners, then the box's sides and the range's segments are
// cut where they meet (crossing_tools.h).

#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

class CrossingBoxTool final : public RangeClickTool
{
public:
    // `range` is the editor's selection; it outlives the tool.
    explicit CrossingBoxTool(Selection &range) : m_range(&range) {}

    int command() const override { return cmd::CrossingBox; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override;
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    bool finished() const override { return m_finished; }

private:
    Selection *m_range; ///< Not owned.
    int m_step = 0;
    bool m_finished = false;
    model::FPoint m_first;
};

} // namespace kx::pre::draw
