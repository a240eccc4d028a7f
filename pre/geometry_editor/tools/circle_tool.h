#pragma once
// Command 4005: a full circle. The first click is the centre as clicked (never snapped), the
// second gives the radius; the circle is four quarter arcs whose points are found exactly or
// made (CreateCircleByCentreRadius). A radius under 3 pixels is ignored.

#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// The circle about `centre` through the pointer and its radius line (4005 and 4010).
Preview circlePreview(model::DevicePoint centre, model::DevicePoint pointer);

class CircleTool final : public Tool
{
public:
    int command() const override { return cmd::Circle; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

    model::FPoint centre() const { return m_centre; }

private:
    int m_step = 0;
    model::FPoint m_centre;
    model::DevicePoint m_centreDevice;
};

} // namespace kx::pre::draw
