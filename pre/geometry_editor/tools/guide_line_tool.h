#pragma once
// Command 4002 in line-based drawing mode: two clicks pick a guide line; the click that completes
// it asks for a length and an angle relative to the guide line (preset with the distance from the
// guide line's first point to that click and 0) and makes one segment from the first point. The
// guide line is then forgotten: the next segment needs a new one.

#include <functional>
#include <optional>

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// The answer of the length-and-angle question; the angle is in degrees, counter-clockwise from
// the guide line's direction.
struct LengthAngle
{
    double length = 0.0;
    double angle = 0.0;
};
// Asks for length and angle with the length preset; empty when the user cancelled.
using AskLengthAngle = std::function<std::optional<LengthAngle>(double presetLength)>;

// The picked guide line: kind 1 vertical (x = constant), 2 horizontal (y = constant), else 0
// with y = slope * x + constant.
struct GuideLine
{
    model::FPoint first;
    model::FPoint second;
    int kind = 0;
    float slope = 0.0f;
    float constant = 0.0f;
};
// Kind and coefficients of the line through a and b; equal coordinates are compared exactly.
GuideLine makeGuideLine(model::FPoint a, model::FPoint b);

// The guide line being picked: the first point's mark and, once the mouse moved, the line
// through it and the pointer across the window.
Preview guideLinePreview(const DrawEnv &env, model::FPoint first, model::DevicePoint cursor,
                         bool moved);

// A tool whose sequence begins with the two clicks that pick a guide line.
class GuideLinePicking : public Tool
{
public:
    int step() const override { return m_step; }

protected:
    // A click of the two. The first takes the line's first point (step 0 to 1) and a click on it
    // gives no direction: their outcome. The second completes m_guide: nothing.
    std::optional<ToolOutcome> pickGuideLine(const model::ModelData &model, const DrawEnv &env,
                                             const PointInput &p);

    int m_step = 0;
    GuideLine m_guide;
};

class GuideLineTool final : public GuideLinePicking
{
public:
    // `ask` outlives the tool; an empty function answers as a cancel.
    explicit GuideLineTool(const AskLengthAngle &ask) : m_ask(&ask) {}
    // The crossing-line commands (4006, 4007) in line-based mode: the line crosses the segments
    // (those of `range`, not owned, while one is set); after 4007 range selection follows.
    GuideLineTool(const AskLengthAngle &ask, int command, const Selection *range)
        : m_ask(&ask), m_command(command), m_range(range)
    {}

    int command() const override { return m_command; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    Prompt prompt() const override;

private:
    ToolOutcome lineFromGuideLine(model::ModelData &model, const DrawEnv &env, model::FPoint click);

    const AskLengthAngle *m_ask; ///< Not owned.
    int m_command = cmd::Segment;
    const Selection *m_range = nullptr; ///< Not owned.
    bool m_guidePicked = false;         // a guide line was completed
};

} // namespace kx::pre::draw
