#pragma once
// Command 4013: the key points of the range (its free points and the ends of its segments) are
// moved onto a guide line picked with two clicks, along x, along y or the shortest way as the
// drawing-mode setting says. The targets are shown and the move is confirmed first; a point
// whose target would leave the model's area and the view keeps its place. Range selection
// follows.

#include "pre/resources/pre_string_ids.h"
#include <functional>
#include <optional>
#include <vector>

#include "pre/core/editor_state.h"
#include "pre/core/window/model_view.h"
#include "pre/geometry_editor/tools/guide_line_tool.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// The point of the guide line that p moves to in `direction` (1046 along x, 1047 along y, 1048
// the shortest way); empty when that direction never meets the line or the point would leave
// `allowed` (bounds included).
std::optional<model::FPoint> projectOntoGuideLine(model::FPoint p, const GuideLine &line,
                                                  int direction, const WorldRange &allowed);

// Asks whether the points are to be moved as shown.
using AskConfirm = std::function<bool()>;

class OntoGuideLineTool final : public GuideLinePicking
{
public:
    // All outlive the tool.
    OntoGuideLineTool(const Selection &range, const int &direction, const AskConfirm &confirm)
        : m_range(&range), m_direction(&direction), m_confirm(&confirm)
    {}

    int command() const override { return cmd::MoveOntoGuideLine; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    Prompt prompt() const override;

private:
    const Selection *m_range;
    const int *m_direction;
    const AskConfirm *m_confirm;
    std::vector<std::pair<int, model::FPoint>> m_targets; // while the move is being confirmed
};

} // namespace kx::pre::draw
