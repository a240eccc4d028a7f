#pragma once
// A drawing tool: the click sequence of one drawing command as a small state machine, fed with
// world points by the drawing window (mouse clicks) or by numeric input (typed points). Both end
// in acceptPoint. Moves only change what preview() shows. The tool never opens a window: it
// answers with an outcome and the window acts on it. Refusals are shown through the host.

#include <optional>

#include "model/model_data.h"
#include "pre/core/refusal.h"
#include "pre/core/window/prompt.h"
#include "pre/geometry_editor/point_taking.h"
#include "pre/geometry_editor/preview.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

// One point given to a tool.
struct PointInput
{
    model::FPoint world;
    model::DevicePoint device;
    bool mouse = true;  // false: typed (never snapped to the grid)
    bool shift = false; // Shift held: lines keep to the eight directions
};

struct ToolOutcome
{
    enum class Result {
        Ignored, // nothing happened (too close, no sequence)
        Taken,   // the point was taken (the model may have changed)
        Refused, // refused (`refusal`), shown with a beep; the model is unchanged
    };
    Result result = Result::Ignored;
    Refusal refusal;
    std::optional<model::DevicePoint> cursorTo; // where the window moves the mouse cursor
    // The command that follows when the tool's work is done (the range cleared, but for the points
    // moved onto a guide line), or none.
    int nextCommand = cmd::None;

    static ToolOutcome ignored() { return {}; }
    static ToolOutcome refused(Refusal id) { return {Result::Refused, id, {}}; }
};

class Tool
{
public:
    virtual ~Tool() = default;

    virtual int command() const = 0;
    // Points taken in the current sequence; 0 while waiting for the first.
    virtual int step() const = 0;
    // A click or a typed point. The model is the open edit's data.
    virtual ToolOutcome acceptPoint(model::ModelData &model, const DrawEnv &env,
                                    const PointInput &p) = 0;
    // The mouse moved (device point; shift as held).
    virtual void move(model::DevicePoint p, bool shift)
    {
        m_cursor = p;
        m_shift = shift;
        m_moved = true;
    }
    // The mouse moved, for tools whose state follows the mouse through world space (the sense
    // of an arc): the window calls this one; by default it is move().
    virtual void moveTo(const DrawEnv &env, model::DevicePoint p, bool shift)
    {
        (void)env;
        move(p, shift);
    }
    // One step back; at the first step this abandons the sequence.
    virtual void back() = 0;
    // Abandons the sequence; the model keeps what earlier clicks made.
    virtual void cancel() = 0;
    // The figure the next click would make, for the mouse at its last move.
    virtual Preview preview(const model::ModelData &model, const DrawEnv &env) const = 0;
    // The status-bar prompt for the current step; by default the command's own.
    virtual Prompt prompt() const { return Prompt::numbered(command()); }
    // A click refused part-way keeps what it had made (the key points of a segment, a box's
    // corners, an arc's first end); other tools' refusals leave the model as it was.
    virtual bool keepsPartOnRefusal() const { return false; }
    // Where the tool holds the pointer after the last move (the window puts it there), if at all.
    virtual std::optional<model::DevicePoint> heldCursor() const { return std::nullopt; }

protected:
    // The first point of a sequence: found (grid, key point, segment) but not created yet, so a
    // sequence abandoned after it leaves nothing behind. `anchor` receives where it landed.
    static ToolOutcome takeStart(const model::ModelData &model, const DrawEnv &env,
                                 const PointInput &p, SnapRecord &rec, model::FPoint &anchor);

    model::DevicePoint m_cursor;
    bool m_shift = false;
    bool m_moved = false; // the mouse moved since the last point was taken: a rubber band shows
};

} // namespace kx::pre::draw
