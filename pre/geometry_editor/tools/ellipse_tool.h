#pragma once
// Command 4045: a full ellipse (four elliptic quarter arcs) from two clicks, in one of three
// click modes (corners of its box, ends of both semi-axes, centre and a box corner), or an
// ellipse or elliptic arc typed into the ellipse dialog that every click opens in dialog mode.
// Clicks are taken as they are: no grid, key point or segment snapping.

#include <functional>
#include <optional>

#include "pre/geometry_editor/curve_builders.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// Asks for an ellipse with its centre preset to the click; empty when the user cancelled.
using AskEllipse = std::function<std::optional<EllipseInput>(model::FPoint centre)>;

class EllipseTool final : public Tool
{
public:
    // `ask` outlives the tool; an empty function answers as a cancel.
    EllipseTool(int inputMode, const AskEllipse &ask) : m_mode(inputMode), m_ask(&ask) {}

    int command() const override { return cmd::Ellipse; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

private:
    int m_mode;
    const AskEllipse *m_ask; ///< Not owned.
    int m_step = 0;
    model::FPoint m_first;
    model::DevicePoint m_firstDevice;
};

} // namespace kx::pre::draw
