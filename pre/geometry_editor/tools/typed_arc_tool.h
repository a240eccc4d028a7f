#pragma once
// Command 4004, and the crossing arc 4009, in the two arc modes whose arc is typed.
//
// Two angles and a centre (1035): any click asks for the centre, the radius and the start and
// end angles (degrees); the arc runs counter-clockwise from the start angle to the end angle.
//
// Guide line, radius and rotation angle (1036): two clicks pick a guide line; the click that
// completes it asks for a radius (preset with the distance from the guide line's first point to
// that click) and an angle. The arc about the first point starts on the guide line and sweeps
// the angle from there, counter-clockwise for a positive angle.
//
// The crossing arc is then crossed with the range as the clicked crossing arc is. Either way the
// arc is made whole or not at all.

#include <functional>
#include <optional>

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/guide_line_tool.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"

namespace kx::pre::draw {

// The values of the arc dialog; angles in degrees, as typed.
struct ArcByAngles
{
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};
// Asks for an arc; empty when the user cancelled.
using AskArc = std::function<std::optional<ArcByAngles>()>;

// A circular arc counter-clockwise from `from` to `to` about `centre`.
struct ArcEnds
{
    model::FPoint centre;
    float radius = 0.0f;
    model::FPoint from;
    model::FPoint to;
};

// The arc the dialog's values give. Empty for a radius of 0, equal angles, ends closer than
// `tolerance` or a value that is not finite or out of range. A negative radius puts both ends
// on the far side of the centre.
std::optional<ArcEnds> arcFromAngles(const ArcByAngles &in, double tolerance);

// The arc about the guide line's first point that starts on the guide line and sweeps `angle`
// degrees. Empty for a radius not above 0, an angle of 0, ends closer than `tolerance` or a
// value that is not finite or out of range.
std::optional<ArcEnds> arcFromGuideLine(const GuideLine &g, double radius, double angle,
                                        double tolerance);

class TypedArcTool final : public RangeClickTool
{
public:
    // `askArc` and `askRadiusAngle` outlive the tool; an empty function answers as a cancel.
    // With `range` (not owned, outliving the tool) the tool is the crossing arc 4009.
    TypedArcTool(int inputMode, const AskArc &askArc, const AskLengthAngle &askRadiusAngle,
                 Selection *range = nullptr)
        : m_mode(inputMode), m_askArc(&askArc), m_askRadiusAngle(&askRadiusAngle), m_range(range)
    {}

    int command() const override { return m_range ? cmd::CrossingArc : cmd::Arc; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    Prompt prompt() const override;
    bool finished() const override { return m_finished; }

private:
    ToolOutcome makeArc(model::ModelData &model, const DrawEnv &env, const ArcEnds &arc);

    int m_mode;
    const AskArc *m_askArc;                 ///< Not owned.
    const AskLengthAngle *m_askRadiusAngle; ///< Not owned.
    Selection *m_range;                     ///< Not owned.
    int m_step = 0;
    bool m_guidePicked = false; // a guide line was completed
    bool m_finished = false;
    model::FPoint m_first; // the guide line's first point: the centre
};

} // namespace kx::pre::draw
