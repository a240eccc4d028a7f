#pragma once
// The drawing window's command and click state without the window: the current drawing command
// and its tool, the capacity and lock check of a press, the routing of clicks, typed points,
// moves, double clicks and cancel, and the preview to paint. The window turns its mouse and key
// events into these calls (device coordinates) and paints preview() in its overlay.
//
// Every call that may change the model is one command: one edit scope, so one undo step and one
// change notice, and none when nothing changed. A refused click leaves the model as it was (the
// edit is refusable and rolled back), but for the segment, box and arc commands, whose click
// keeps the key points and sides it made before the refusal.
//
// The controller owns the one tool of the current command, the click tools of the range commands
// (range_commands.h starts them) included.

#include <cstdint>
#include <memory>
#include <optional>

#include "model/model_store.h"
#include "pre/core/editor_state.h"
#include "pre/geometry_editor/tools/ellipse_tool.h"
#include "pre/geometry_editor/tools/extend_tool.h"
#include "pre/geometry_editor/tools/guide_line_tool.h"
#include "pre/geometry_editor/tools/onto_guide_line_tool.h"
#include "pre/geometry_editor/tools/range_tool.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"
#include "pre/geometry_editor/tools/tool.h"
#include "pre/geometry_editor/tools/typed_arc_tool.h"

namespace kx::pre::draw {

// The drawing modes are the ids of the radio buttons that choose them; they start at their
// defaults whenever a model is opened.
struct DrawingModes
{
    int lineInputMode = mode::LineNormal;
    int arcInputMode = mode::ArcTwoPointsCentre;
    int ellipseInputMode = mode::EllipseCorners;
    int valueDisplayMode = mode::ValuesOnDrawing;
    int pointEditDisplayMode = mode::PointEditShowAll;
    int onLineMoveDirection = mode::OnLineMoveAlongX;
    int rangeReferenceMode = mode::RangeDefaultReference;
    friend bool operator==(const DrawingModes &, const DrawingModes &) = default;
};

struct DrawSettings : DrawingModes
{
    bool gridSnapEnabled = false; // settings "EnableOnGrid": clicks go to the grid
};

class DrawController
{
public:
    // All three outlive the controller (the window owns the view, the program the rest).
    DrawController(model::ModelStore &store, EditorState &editor, const model::ViewTransform &view);
    ~DrawController();
    DrawController(const DrawController &) = delete;
    DrawController &operator=(const DrawController &) = delete;

    DrawSettings &settings() { return m_settings; }
    const DrawSettings &settings() const { return m_settings; }

    // Makes a drawing command current (its click state starts empty). A command without a click
    // tool of its own becomes current too; clicks then do nothing. 4018 releases the range at once.
    void selectCommand(int id);
    int command() const { return m_command; }
    // Points taken in the current sequence (0: waiting for the first).
    int step() const;
    // A sequence is open: the window keeps the mouse captured and confined.
    bool sequenceOpen() const { return step() > 0; }
    // The window holds the mouse: a sequence is open, but for the value display, which holds
    // none while it shows its values, and the extend command, which waits for clicks.
    bool holdsMouse() const;
    // The status-bar prompt (none when no command is chosen).
    Prompt prompt() const;

    // A left press at a device point of the window. Under a range click tool a refusal takes
    // the whole command back, the range included, and beeps with its message. `timeMs`: the
    // press's time, when known: the end-point edit takes no drop within 400 ms of its pick.
    ToolOutcome click(model::DevicePoint device, bool shift = false,
                      std::optional<int64_t> timeMs = std::nullopt);
    // A typed point (numeric input): never snapped to the grid; refused unless finite.
    ToolOutcome typedPoint(double x, double y);
    // After the centre of a circle or a crossing circle, numeric input asks for the radius
    // rather than a point.
    bool asksForRadius() const;
    // The centre of the circle being drawn (valid while asksForRadius()).
    model::FPoint circleCentre() const;
    // A typed radius: the point that far to the right of the centre is taken; 0 does nothing.
    ToolOutcome typedRadius(double r);
    // A typed rotation (degrees, counter-clockwise) after the centre: the range turns by it.
    ToolOutcome typedRotation(double degrees);
    // The mouse moved: only the preview changes. A range click tool follows the mouse from its
    // start; the others once their sequence is open.
    // Under the end-point edit the moves within 400 ms of the pick show nothing.
    void move(model::DevicePoint device, bool shift = false,
              std::optional<int64_t> timeMs = std::nullopt);
    // Where the current tool holds the pointer after the last move (the window puts it there).
    std::optional<model::DevicePoint> heldCursor() const
    {
        return m_tool ? m_tool->heldCursor() : std::nullopt;
    }
    // A double click: under the line commands it abandons the leg its first click began. Under
    // the end-point edit (4012) on a key point it picks the point (unless its first click did)
    // for a typed position: `editPoint` is where the point stands, the dialog's preset.
    struct DoubleClick
    {
        ToolOutcome outcome; // of the pick, when the double click made it
        std::optional<model::FPoint> editPoint;
    };
    DoubleClick doubleClick(model::DevicePoint device);
    // The position typed for the point the double click picked (typedEdit of the tool); the edit
    // ends either way. Ignored when no point is picked.
    ToolOutcome typedEndPoint(double x, double y);
    // A position for the picked end point was not given: the edit is abandoned and the cursor
    // goes back onto the point. Ignored when no point is picked.
    ToolOutcome abandonEndPointEdit();
    // One step back (right click on a tool).
    void back();
    // Command 4027: abandons the sequence; what earlier clicks made stays.
    void cancel();
    // The model was replaced (new or opened file): no command, nothing pending.
    void reset();

    // Range selection (4014) takes the left button as press and release; the moves between them
    // go to move(). `copy`: Shift or Ctrl held at the release.
    bool takesPressAndRelease() const { return m_command == cmd::RangeSelect; }
    void rangePress(model::DevicePoint device);
    RangeRelease rangeRelease(model::DevicePoint device, bool copy);
    // The press hit the selection, so dragging moves (or copies) it.
    bool rangeDragArmed() const;
    // Command 4018: the range is dropped and range selection goes on.
    void releaseRange();

    // The length-and-angle question of the line-based segment mode (the window's dialog).
    void setAskLengthAngle(AskLengthAngle ask) { m_askLengthAngle = std::move(ask); }
    // The arc dialog of the two-angle arc mode (the window's dialog).
    void setAskArc(AskArc ask) { m_askArc = std::move(ask); }
    // The questions as set, for the crossing arc the window runs over its range.
    const AskArc &askArc() const { return m_askArc; }
    const AskLengthAngle &askLengthAngle() const { return m_askLengthAngle; }
    // The ellipse dialog of the ellipse command's dialog mode (the window's dialog).
    void setAskEllipse(AskEllipse ask) { m_askEllipse = std::move(ask); }
    // The increment question of the extend command (the window's dialog).
    void setAskIncrement(AskIncrement ask) { m_askIncrement = std::move(ask); }
    // The confirmation of the move onto a guide line (the window's box).
    void setAskConfirm(AskConfirm ask) { m_askConfirm = std::move(ask); }

    // The click tool of a range command, made current after selectCommand() of its command.
    void setRangeTool(std::unique_ptr<RangeClickTool> tool);
    // The range command's click tool while it runs, else null.
    RangeClickTool *rangeTool() const { return m_rangeClick; }
    // It has taken its last click: the window returns to range selection (endRangeTool).
    bool rangeToolFinished() const { return m_rangeClick && m_rangeClick->finished(); }
    // Ends the range click tool; range selection is current again.
    void endRangeTool() { selectCommand(cmd::RangeSelect); }

    // The figure the next click would make; empty when no sequence is open.
    Preview preview() const;
    // The values a range click tool shows beside its figure.
    std::vector<Readout> readouts() const;

private:
    DrawEnv env(bool gridSnapActive) const;
    // Capacity and lock pre-check of a press; refusals beep with their message.
    ToolOutcome checkClick(const model::ModelData &s, model::FPoint world) const;
    ToolOutcome dispatch(const PointInput &p);
    ToolOutcome rangeToolPoint(const PointInput &p);
    // The range has no arc and touches none: its points may move onto a line.
    bool rangeMayMoveOntoLine() const;

    model::ModelStore *m_store;         ///< Not owned.
    EditorState *m_editor;              ///< Not owned.
    const model::ViewTransform *m_view; ///< Not owned: the window's view.
    DrawSettings m_settings;
    int m_command = cmd::None;
    std::unique_ptr<Tool> m_tool;           // null for commands without a click tool
    RangeTool *m_range = nullptr;           // m_tool while range selection is current
    RangeClickTool *m_rangeClick = nullptr; // m_tool while a range command takes clicks
    AskLengthAngle m_askLengthAngle;
    AskEllipse m_askEllipse;
    AskArc m_askArc;
    AskIncrement m_askIncrement;
    AskConfirm m_askConfirm;
    bool m_shift = false;
    // When the end-point edit picked its point (the press's time), if known.
    std::optional<int64_t> m_pickTime;
    // The press or move at `timeMs` comes too soon after the end-point edit's pick.
    bool soonAfterPick(std::optional<int64_t> timeMs) const;
};

} // namespace kx::pre::draw
