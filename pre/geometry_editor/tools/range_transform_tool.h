#pragma once
// The range commands that take clicks: move (4016) and copy (4017) of the selection to a target
// point, rotation (4048) about a centre, paste (4022) of clipboard geometry at a point and the
// mirror copy (4037) about an axis through a clicked point. Each shows the selection where the
// next click would put it, with its values (displacement or angle) beside the cursor.
//
// The mirror copy asks two questions between its click and the copy (the axis direction, then
// whether to copy); the tool asks none itself: after its click it waits for setMirrorAxis() and
// then for commitMirror() or back().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/tools/tool.h"

namespace kx::pre::draw {

// A value shown beside the figure: its text and the device point it starts at.
struct Readout
{
    std::string text;
    model::DevicePoint at;
};

// A command on the range that takes clicks in the drawing window. It ends itself when its last
// click is taken; the window then returns to range selection.
class RangeClickTool : public Tool
{
public:
    virtual bool finished() const = 0;
    // The values the figure shows for the cursor at its last move.
    virtual std::vector<Readout> readouts(const model::ModelData &, const DrawEnv &) const
    {
        return {};
    }
};

class RangeTransformTool final : public RangeClickTool
{
public:
    // `selection` is the editor's range; it outlives the tool. `referenceMode`: the drawing
    // mode of move and copy (default reference point or one given by a click).
    RangeTransformTool(int command, Selection &selection, const model::ModelData &model,
                       int referenceMode = mode::RangeDefaultReference);
    // The paste of `clip`.
    RangeTransformTool(ClipGeometry clip, Selection &selection);

    int command() const override { return m_command; }
    int step() const override { return m_step; }
    ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                            const PointInput &p) override;
    void back() override;
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;
    Prompt prompt() const override;

    bool finished() const override { return m_finished; }
    std::vector<Readout> readouts(const model::ModelData &model, const DrawEnv &env) const override;

    // Mirror copy: the axis point is taken and the direction is wanted.
    bool wantsMirrorAxis() const { return m_command == cmd::MirrorCopy && m_step == 1; }
    // 0 when the axis passes through the range (refused with prestr::MirrorAxisInRange and the
    // click forgotten), else the axis is shown and the tool waits for commitMirror().
    int setMirrorAxis(const model::ModelData &model, bool vertical);
    Outcome commitMirror(model::ModelData &model, const DrawEnv &env);

    // Move and copy wait for the target: typed, it may be given from the reference point.
    bool awaitsTarget() const
    {
        return (m_command == cmd::MoveRange || m_command == cmd::CopyRange) && m_step == 1 &&
               !m_finished;
    }
    model::FPoint reference() const { return m_reference; }
    // The rotation waits for its angle: its centre is taken.
    bool awaitsAngle() const { return m_command == cmd::RotateRange && m_step == 1 && !m_finished; }
    // The angle (radians) a typed rotation turns by, taken by its next point instead of the
    // direction of that point.
    void setTypedAngle(double radians) { m_typedAngle = radians; }

    // The rotation the cursor at `world` gives: the angle of the cursor about the centre,
    // normalised to [0, 2 pi).
    double rotationAngle(model::FPoint world) const;

private:
    model::FPoint cursorWorld(const DrawEnv &env) const;
    // The point a click gives as reference or centre: an existing key point within the pick
    // tolerance, else the point itself.
    static model::FPoint snapped(const model::ModelData &model, const DrawEnv &env,
                                 const PointInput &p);

    int m_command;
    Selection *m_sel; ///< Not owned: the editor's selection.
    int m_step = 0;
    int m_firstStep = 0; // the step the command starts at
    bool m_finished = false;
    model::FPoint
        m_reference; // move and copy: the point that lands on the target; rotate: the centre
    ClipGeometry m_clip;
    // The paste: the clip laid out at the origin and all of it, drawn as a selection moved to
    // the cursor.
    std::unique_ptr<model::ModelData> m_clipDrawing;
    Selection m_clipAll;
    bool m_vertical = true;
    bool m_axisShown = false;
    std::optional<double> m_typedAngle;
};

} // namespace kx::pre::draw
