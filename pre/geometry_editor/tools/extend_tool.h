#pragma once
// Command 4019: the one segment of the range is lengthened or shortened at a clicked end, by a
// typed length (a straight segment) or angle in degrees (an arc), the end moving as the end-point
// modification moves it. An end that other arcs also reach (for a straight segment any arc, for
// an arc another arc) cannot be moved (prestr::CannotMoveOntoExisting). The command stays for
// further clicks.

#include <functional>
#include <optional>

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// Asks for the increment of a segment of this type (1 straight: a length, 2 curved: an angle in
// degrees), preset 0; empty when the user cancelled.
using AskIncrement = std::function<std::optional<double>(int segmentType)>;

class ExtendTool final : public Tool
{
public:
    // Both outlive the tool: the range whose one segment is extended, and the question.
    ExtendTool(const Selection &range, const AskIncrement &ask) : m_range(&range), m_ask(&ask) {}

    int command() const override { return cmd::Extend; }
    int step() const override { return 1; } // the command waits for clicks until another one
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override {}
    void cancel() override {}
    // The value label of the segment, which shows what each extension made of it.
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

private:
    const Selection *m_range;  ///< Not owned.
    const AskIncrement *m_ask; ///< Not owned.
};

} // namespace kx::pre::draw
