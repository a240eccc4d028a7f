#pragma once
// Command 4014, range selection, driven by the left button's press, drag and release rather than
// by clicks. A press on something selected arms a drag of the whole selection; released there, the
// selection moves (or, with Shift or Ctrl, is copied) by the distance dragged. Otherwise a release
// near the press toggles the object pressed on, and a wider drag selects what lies in its
// rectangle; without Shift or Ctrl the old selection is dropped first.

#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/tool.h"
#include "pre/resources/pre_string_ids.h"

#include <functional>

namespace kx::pre::draw {

// "端点は円弧とつながっているので、移動できません。": a drag would tear an arc off the range.

// What a release did.
struct RangeRelease
{
    enum class Result {
        None,      // the button was not pressed under this tool
        Selection, // the selection changed (or stayed), the model did not
        Drag,      // the selection was dragged by (dx, dy): dropSelection carries it out
        Moved,     // the selection was moved
        Copied,    // a displaced copy of the selection was appended
        Refused,   // the drag was refused (`refusal`); nothing changed
    };
    Result result = Result::None;
    Refusal refusal;
    float dx = 0.0f; // world displacement of a drag
    float dy = 0.0f;
};

class RangeTool final : public Tool
{
public:
    int command() const override { return cmd::RangeSelect; }
    // 1 while the button is held (a rectangle or a drag is under way).
    int step() const override { return m_step; }
    // Clicks reach the tool as press and release.
    ToolOutcome acceptPoint(model::ModelData &, const DrawEnv &, const PointInput &) override
    {
        return ToolOutcome::ignored();
    }
    void back() override { cancel(); }
    void cancel() override;
    Preview preview(const model::ModelData &model, const DrawEnv &env) const override;

    void press(const model::ModelData &model, const DrawEnv &env, const Selection &sel,
               model::DevicePoint d);
    // Changes the selection, or answers Drag for a drag of the selection. `copy`: Shift or Ctrl
    // held.
    RangeRelease release(const model::ModelData &model, const DrawEnv &env, Selection &sel,
                         model::DevicePoint d, bool copy);
    // The press hit the selection: moving the mouse drags it.
    bool dragArmed() const { return m_step > 0 && m_armed; }

private:
    // The object under the press: a key point or a segment (0-based), or none.
    enum class Pressed { None, KeyPoint, Segment };

    int m_step = 0;
    model::DevicePoint m_pressDevice;
    model::FPoint m_anchor; // world point the drag is measured from
    Pressed m_pressedKind = Pressed::None;
    int m_pressed = -1;
    bool m_armed = false;
    Selection m_dragged; // the selection being dragged, for the preview
};

// Carries out a drag of the selection by (dx, dy): moves it or appends a displaced copy. A move
// that would tear an arc outside the range off it is refused (prestr::EndPointOnArc), a copy
// without room in the tables too (prestr::CapacityExceeded); a refusal may leave the model
// part-changed, so the caller runs this in an edit it can take back.
RangeRelease dropSelection(model::ModelData &model, const Selection &sel, bool copy, float dx,
                           float dy);

// The selection drawn through `map` (world to world) as the preview draws it: a square about
// every selected free key point, every selected segment as its line or, for a curve, as short
// chords along it.
void addMappedSelection(Preview &pv, const model::ModelData &model, const DrawEnv &env,
                        const Selection &sel,
                        const std::function<model::FPoint(model::FPoint)> &map);
// The same displaced by (dx, dy) world units.
void addMovedSelection(Preview &pv, const model::ModelData &model, const DrawEnv &env,
                       const Selection &sel, float dx, float dy);

} // namespace kx::pre::draw
