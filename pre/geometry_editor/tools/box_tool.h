#pragma once
// Command 4003: a box from two opposite corners. Each corner is snapped by itself (a corner near
// a key point or on a segment is drawn to it), the four sides are made where no segment joins
// the corners yet.

#include <array>

#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

class BoxTool final : public Tool
{
public:
    int command() const override { return cmd::Box; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    bool keepsPartOnRefusal() const override { return true; }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

private:
    // The second corner the box would take for a point: grid-snapped like the click.
    TakenPoint secondCorner(const DrawEnv &env, TakenPoint p) const;
    // The corners in creation order: first, (x2, y1), second, (x1, y2).
    static std::array<model::FPoint, 4> corners(model::FPoint a, model::FPoint b);

    int m_step = 0;
    model::FPoint m_anchor;
    SnapRecord m_snap;
};

} // namespace kx::pre::draw
