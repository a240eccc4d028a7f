#pragma once
// Command 4001: every click places one key point (or takes the one there; on a segment the
// segment is split). Each click is a complete sequence.

#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

class EndPointTool final : public Tool
{
public:
    int command() const override { return cmd::EndPoint; }
    int step() const override { return 0; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override {}
    void cancel() override {}
    Preview preview(const model::ModelData &, const DrawEnv &) const override { return {}; }

    model::FPoint anchor() const { return m_anchor; }

private:
    model::FPoint m_anchor;
};

} // namespace kx::pre::draw
