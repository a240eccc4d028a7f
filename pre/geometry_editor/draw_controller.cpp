/*
 * Turns mouse presses, moves and typed values in the drawing window into edits of the model
 * through one current tool. Choosing a command replaces the tool; clicks and typed points then
 * become the same kind of input and pass through dispatch, which checks room and locks before the
 * tool edits the model inside an edit scope. The range and range click pointers point into the
 * owned tool, so they have to change together with it. The selection lives in the editor state and
 * is shared with the tools, outside what a model rollback restores. Range selection by dragging
 * has its own press and release path.
 */
#include "pre/geometry_editor/draw_controller.h"

#include <cmath>

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/range_checks.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/box_tool.h"
#include "pre/geometry_editor/tools/circle_tool.h"
#include "pre/geometry_editor/tools/crossing_curve_tool.h"
#include "pre/geometry_editor/tools/end_point_tool.h"
#include "pre/geometry_editor/tools/extend_tool.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/tools/onto_guide_line_tool.h"
#include "pre/geometry_editor/tools/segment_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// Room a press of a command may need in the tables: segments, key points, curve records.
struct ClickNeeds
{
    int segments = 0;
    int keyPoints = 0;
    int curves = 0;
};

ClickNeeds needsOf(int command)
{
    switch (command) {
    case cmd::EndPoint:
        // The order is segments, key points, curve records: a lone point takes one key point and
        // nothing else.
        return {0, 1, 0};
    case cmd::Segment:
    case cmd::CrossingLine:
    case cmd::CrossingLineInRange:
        return {1, 2, 0};
    case cmd::Box:
    case cmd::CrossingBox:
        // Four sides and four corners, counted as if no corner fell on an existing key point.
        return {4, 4, 0};
    case cmd::Arc:
    case cmd::CrossingArc:
        return {1, 2, 1};
    case cmd::Circle:
    case cmd::CrossingCircle:
    case cmd::Ellipse:
        return {4, 4, 4};
    default:
        // Zeros make checkClick skip the room checks, so for these commands a full table can show
        // up only once the tool runs.
        return {};
    }
}

// Commands whose range and selection survive choosing them.
bool keepsRange(int id)
{
    // A command missing here starts with an empty selection. CrossingLine is missing while
    // CrossingLineInRange is listed, which is what separates the two on selection, as they share
    // their tools.
    switch (id) {
    case cmd::CrossingLineInRange:
    case cmd::CrossingBox:
    case cmd::CrossingArc:
    case cmd::CrossingCircle:
    case cmd::DivideOrWire:
    case cmd::DeleteRange:
    case cmd::ReleaseRange:
    case cmd::Extend:
    case cmd::MirrorCopy:
    case cmd::MoveOntoGuideLine:
    case cmd::RangeSelect:
    case cmd::MoveRange:
    case cmd::CopyRange:
    case cmd::RotateRange:
        return true;
    default:
        return false;
    }
}

} // namespace

// Keeps plain pointers and owns none of the three, so the store, editor state and view must
// outlive the controller.
DrawController::DrawController(model::ModelStore &store, EditorState &editor,
                               const model::ViewTransform &view)
    : m_store(&store), m_editor(&editor), m_view(&view)
{}

DrawController::~DrawController() = default;

// Snapping needs both the caller's consent and the setting. Mouse points in dispatch and range
// dragging ask for it; typed points, moves and previews pass false.
DrawEnv DrawController::env(bool gridSnapActive) const
{
    // A range click tool names its own phase (the crossing arc's centre).
    const int command = m_rangeClick ? m_rangeClick->command() : m_command;
    return DrawEnv{*m_view, m_editor->pickSize, m_editor->showKeyPoints,
                   gridSnapActive && m_settings.gridSnapEnabled, command};
}

void DrawController::selectCommand(int id)
{
    // Releasing the range is done at once; range selection goes on.
    if (id == cmd::ReleaseRange) {
        // Comes back into selectCommand with RangeSelect, so the recursion ends after one level
        // and the current command becomes RangeSelect, not ReleaseRange.
        releaseRange();
        return;
    }
    // The arc's centre phases are not commands of their own.
    if (id == cmd::ArcCentrePhase)
        id = cmd::Arc;
    else if (id == cmd::CrossingArcCentrePhase)
        id = cmd::CrossingArc;
    // Leaving the extend command for range selection starts a new range; the crossing tools
    // and the move onto a guide line take over the range it had.
    if (!keepsRange(id) || (m_command == cmd::Extend && id == cmd::RangeSelect))
        m_editor->selection.clear();
    // Points joined to arcs outside the range, or arcs in it, cannot be moved onto a line.
    if (id == cmd::MoveOntoGuideLine && !rangeMayMoveOntoLine()) {
        // Leaves before the command or tool is touched, so a refused choice keeps the previous
        // command running with the selection it had.
        BeepMessage(prestr::RangeArcAttached);
        return;
    }
    // Both raw pointers are cleared before m_tool is replaced, because they may point into the
    // tool about to be destroyed. Only RangeSelect sets m_range again below; a range click tool is
    // installed by setRangeTool, which therefore has to be called after this method.
    m_command = id;
    m_shift = false;
    m_range = nullptr;
    m_rangeClick = nullptr;
    switch (id) {
    case cmd::EndPoint:
        m_tool = std::make_unique<EndPointTool>();
        break;
    case cmd::CrossingLine:
    case cmd::CrossingLineInRange:
        // The id and the selection let one tool class serve both crossing commands. With a mode
        // that is neither of the two, the command is current but has no tool, and dispatch ignores
        // its points.
        if (m_settings.lineInputMode == mode::LineNormal)
            m_tool = std::make_unique<SegmentTool>(id, &m_editor->selection);
        else if (m_settings.lineInputMode == mode::LineGuideLine)
            m_tool = std::make_unique<GuideLineTool>(m_askLengthAngle, id, &m_editor->selection);
        else
            m_tool.reset();
        break;
    case cmd::Segment:
        if (m_settings.lineInputMode == mode::LineNormal)
            m_tool = std::make_unique<SegmentTool>();
        else if (m_settings.lineInputMode == mode::LineGuideLine)
            m_tool = std::make_unique<GuideLineTool>(m_askLengthAngle);
        else
            m_tool.reset();
        break;
    case cmd::RangeSelect: {
        auto range = std::make_unique<RangeTool>();
        // The pointer is taken before the move, after which the local unique_ptr is empty.
        m_range = range.get();
        m_tool = std::move(range);
        break;
    }
    case cmd::Box:
        m_tool = std::make_unique<BoxTool>();
        break;
    case cmd::Arc:
        // These two modes are drawn by clicking points; any other value goes to the tool that asks
        // for its values through the callbacks.
        if (m_settings.arcInputMode == mode::ArcTwoPointsCentre ||
            m_settings.arcInputMode == mode::ArcCentreEnds)
            m_tool = std::make_unique<ArcTool>(m_settings.arcInputMode);
        else
            m_tool =
                std::make_unique<TypedArcTool>(m_settings.arcInputMode, m_askArc, m_askLengthAngle);
        break;
    case cmd::Circle:
        m_tool = std::make_unique<CircleTool>();
        break;
    case cmd::ModifyEndPoint:
        m_tool = std::make_unique<ModifyEndPointTool>(m_settings.pointEditDisplayMode);
        break;
    case cmd::Extend:
        m_tool = std::make_unique<ExtendTool>(m_editor->selection, m_askIncrement);
        break;
    case cmd::MoveOntoGuideLine:
        m_tool = std::make_unique<OntoGuideLineTool>(m_editor->selection,
                                                     m_settings.onLineMoveDirection, m_askConfirm);
        break;
    case cmd::Ellipse:
        m_tool = std::make_unique<EllipseTool>(m_settings.ellipseInputMode, m_askEllipse);
        break;
    default:
        // Commands without a tool of their own here, such as MoveRange or CrossingBox, stay
        // current with no tool until setRangeTool supplies one; until then their points are
        // ignored.
        m_tool.reset();
        break;
    }
}

bool DrawController::rangeMayMoveOntoLine() const
{
    const model::ModelData &s = m_store->data();
    const Selection &sel = m_editor->selection;
    // A selected segment with a curve rules the move out at once. Numbers outside the table are
    // passed over instead of being used as an index. What remains is decided by CanTransformRange.
    for (int16_t g : sel.segments)
        if (g >= 0 && g < s.segmentCount && !s.SegmentTable[g].curve.empty())
            return false;
    return CanTransformRange(s, sel);
}

int DrawController::step() const
{
    return m_tool ? m_tool->step() : 0;
}

bool DrawController::holdsMouse() const
{
    // The value display and the extend command wait for clicks without holding the mouse.
    return sequenceOpen() && m_command != cmd::Extend &&
           !(m_rangeClick && m_rangeClick->command() == cmd::ShowValues);
}

Prompt DrawController::prompt() const
{
    // Without a tool the prompt falls back to the text numbered like the command.
    return m_tool ? m_tool->prompt() : Prompt::numbered(m_command);
}

// Decides whether a point may go to the tool, without opening an edit. Taken here means only that
// nothing stands against it. A refusal has already beeped, so dispatch hands it back without
// another beep.
ToolOutcome DrawController::checkClick(const model::ModelData &s, model::FPoint world) const
{
    auto refuse = [](const Outcome &o) {
        beepRefusal(o.refusal);
        return ToolOutcome::refused(o.refusal);
    };
    // Asked again at each point of a sequence, and for the whole shape: a box needs room for four
    // segments at its first corner as well as its last.
    const ClickNeeds need = needsOf(m_command);
    if (need.segments > 0)
        if (const Outcome o = CheckSegmentCapacity(s, need.segments); !o.ok())
            return refuse(o);
    if (need.keyPoints > 0)
        if (const Outcome o = CheckKeyPointCapacity(s, need.keyPoints); !o.ok())
            return refuse(o);
    if (need.curves > 0)
        if (const Outcome o = CheckCircleCapacity(s, need.curves); !o.ok())
            return refuse(o);
    // Ellipses have their own table, whose room was never checked before.
    if (m_command == cmd::Ellipse)
        if (const Outcome o = checkEllipseCapacity(s, need.curves); !o.ok())
            return refuse(o);

    switch (m_command) {
    case cmd::EndPoint:
    case cmd::Segment:
    case cmd::Box:
    case cmd::CrossingLine:
    case cmd::CrossingLineInRange:
    case cmd::CrossingBox:
        break;
    case cmd::Arc:
        // The chord ends of a two-point arc; its centre click is free.
        if (m_settings.arcInputMode == mode::ArcTwoPointsCentre && step() < 2)
            break;
        return {ToolOutcome::Result::Taken, {}, {}};
    default:
        return {ToolOutcome::Result::Taken, {}, {}};
    }
    const model::DevicePoint d = model::worldToDevice(*m_view, world);
    // A key point under the cursor wins over the segments there, so a click on the end of a locked
    // segment passes; the lock counts only when the segment itself is hit.
    if (HitKeyPoint(s, d.x, d.y, *m_view, m_editor->pickSize, 0) != kNone)
        return {ToolOutcome::Result::Taken, {}, {}};
    model::FPoint q = world;
    const int seg = HitSegment(s, 0, s.segmentCount, q, *m_view, m_editor->pickSize, 0);
    if (seg != kNone)
        if (const Outcome o = IsSegmentUnlocked(s, seg); !o.ok())
            return refuse(o);
    return {ToolOutcome::Result::Taken, {}, {}};
}

ToolOutcome DrawController::dispatch(const PointInput &p)
{
    if (m_command == cmd::None)
        return ToolOutcome::ignored();
    // Range click tools take their points along their own path, past checkClick, and a refusal
    // there also has to deal with the selection.
    if (m_rangeClick)
        return rangeToolPoint(p);
    if (const ToolOutcome pre = checkClick(m_store->data(), p.world);
        pre.result == ToolOutcome::Result::Refused)
        return pre;
    if (!m_tool)
        return ToolOutcome::ignored();
    // The inner block closes the edit scope before a next command is chosen, because selectCommand
    // replaces the tool and may read the model.
    ToolOutcome out;
    {
        // A refusal part-way (a full table) keeps the corners or the start key point that the
        // click had made, where the command's rules say so; otherwise the model is put back.
        model::EditScope edit(*m_store, model::kRefusable);
        // Only mouse points may snap to the grid; typed coordinates go in as given.
        out = m_tool->acceptPoint(edit.data(), env(p.mouse), p);
        if (out.result == ToolOutcome::Result::Refused && !m_tool->keepsPartOnRefusal())
            edit.rollback();
    }
    // Finishing a tool can lead straight to another command. The selection is cleared here even if
    // that command would keep it, except after a move onto a guide line. The outcome is a value,
    // so it outlives the tool that selectCommand destroys.
    if (out.nextCommand != cmd::None) {
        // The points moved onto a guide line stay the range, for the next command on them.
        if (m_command != cmd::MoveOntoGuideLine)
            m_editor->selection.clear();
        selectCommand(out.nextCommand);
    }
    return out;
}

ToolOutcome DrawController::rangeToolPoint(const PointInput &p)
{
    Selection &sel = m_editor->selection;
    // Rolling back the edit restores the model but not the selection, which belongs to the editor
    // state, so a copy is kept to put back by hand.
    const Selection selectionBefore = sel;
    ToolOutcome out;
    {
        // A refusal takes the whole command back, the range included; a tool that ends with its
        // refusal leaves range selection with the range cleared.
        model::EditScope edit(*m_store, model::kRefusable);
        out = m_tool->acceptPoint(edit.data(), env(false), p);
        if (out.result == ToolOutcome::Result::Refused) {
            edit.rollback();
            sel = m_rangeClick->finished() ? Selection{} : selectionBefore;
        }
    }
    if (out.result == ToolOutcome::Result::Refused)
        beepRefusal(out.refusal);
    return out;
}

// Example: with the pick at 1000 ms, an event at 1399 is dropped and one at 1400 goes through. If
// either time is missing, nothing is held back.
bool DrawController::soonAfterPick(std::optional<int64_t> timeMs) const
{
    // The hand is still settling on the point it picked.
    constexpr int64_t kHoldMs = 400;
    return m_command == cmd::ModifyEndPoint && step() == 1 && timeMs && m_pickTime &&
           *timeMs - *m_pickTime < kHoldMs;
}

ToolOutcome DrawController::click(model::DevicePoint device, bool shift,
                                  std::optional<int64_t> timeMs)
{
    // Tested before anything is stored, so an ignored click leaves the shift state as it was.
    if (soonAfterPick(timeMs))
        return ToolOutcome::ignored();
    m_shift = shift;
    // The step is compared before and after, so the time is noted only for the click that picks
    // the point, not for the one that places it. A click without a time empties m_pickTime and so
    // switches the hold off.
    const int before = step();
    const ToolOutcome out = dispatch({model::deviceToWorld(*m_view, device), device, true, shift});
    if (m_command == cmd::ModifyEndPoint && before == 0 && step() == 1)
        m_pickTime = timeMs;
    return out;
}

ToolOutcome DrawController::typedPoint(double x, double y)
{
    // Checked as doubles, before the narrowing casts: converting a value beyond the range of float
    // is undefined.
    if (!model::isStorableFloat(x) || !model::isStorableFloat(y)) {
        host().beep(0);
        return ToolOutcome::refused(kRefusedBadValue);
    }
    const model::FPoint world{static_cast<float>(x), static_cast<float>(y)};
    return dispatch({world, model::worldToDevice(*m_view, world), false, false});
}

bool DrawController::asksForRadius() const
{
    // A circle or a crossing circle after its centre.
    const int command = m_rangeClick ? m_rangeClick->command() : m_command;
    return (command == cmd::Circle || command == cmd::CrossingCircle) && step() > 0;
}

model::FPoint DrawController::circleCentre() const
{
    // The casts below rest on this test. CircleTool is the tool selectCommand makes for Circle; a
    // range click tool that reports a circle command must be a CrossingCurveTool.
    if (!asksForRadius())
        return {};
    if (m_rangeClick)
        return static_cast<const CrossingCurveTool &>(*m_rangeClick).centre();
    return static_cast<const CircleTool &>(*m_tool).centre();
}

ToolOutcome DrawController::typedRadius(double r)
{
    if (!asksForRadius() || r == 0.0)
        return ToolOutcome::ignored();
    const model::FPoint centre = circleCentre();
    // The radius becomes a point on the circle level with the centre: centre (10, 5) and radius 3
    // give (13, 5). A negative radius gives the point on the other side at the same distance.
    return typedPoint(double(centre.x) + r, double(centre.y));
}

ToolOutcome DrawController::typedRotation(double degrees)
{
    // The cast of a null pointer is null too, so this also covers having no range click tool.
    auto *t = dynamic_cast<RangeTransformTool *>(m_rangeClick);
    if (!t || !t->awaitsAngle())
        return ToolOutcome::ignored();
    if (!std::isfinite(degrees)) {
        host().beep(0);
        return ToolOutcome::refused(kRefusedBadValue);
    }
    const double a = degrees * model::kPiF / 180.0;
    // Handed over before the point, since the point gives only a direction: 90 and 450 degrees
    // about (2, 3) both lead to (2, 4), and the number of turns would be lost.
    t->setTypedAngle(a);
    // The point one unit away in that direction stands for the click the angle replaces.
    const model::FPoint c = t->reference();
    return typedPoint(double(c.x) + std::cos(a), double(c.y) + std::sin(a));
}

void DrawController::move(model::DevicePoint device, bool shift, std::optional<int64_t> timeMs)
{
    if (soonAfterPick(timeMs))
        return;
    m_shift = shift;
    // Ordinary tools follow the mouse once their first point is set; range click tools follow it
    // from the start.
    if (m_tool && (m_rangeClick || m_tool->step() > 0))
        m_tool->moveTo(env(false), device, shift);
}

DrawController::DoubleClick DrawController::doubleClick(model::DevicePoint device)
{
    // For line drawing the double click ends the running sequence; the command itself stays
    // current.
    if (m_command == cmd::Segment || m_command == cmd::CrossingLine)
        cancel();
    auto *edit = dynamic_cast<ModifyEndPointTool *>(m_tool.get());
    if (m_command != cmd::ModifyEndPoint || !edit)
        return {};
    const model::ModelData &s = m_store->data();
    if (HitKeyPoint(s, device.x, device.y, *m_view, m_editor->pickSize, 0) == kNone)
        return {};
    DoubleClick out;
    // The double click's first press has picked the point already, as a click does.
    if (edit->step() == 0) {
        // Passes no time, so the hold after a pick cannot swallow this press.
        out.outcome = click(device);
        if (out.outcome.result != ToolOutcome::Result::Taken)
            return out;
    }
    if (edit->keyPoint() >= 0)
        out.editPoint = s.KeyPointTable[edit->keyPoint()].point();
    return out;
}

ToolOutcome DrawController::typedEndPoint(double x, double y)
{
    auto *edit = dynamic_cast<ModifyEndPointTool *>(m_tool.get());
    if (!edit || edit->step() == 0)
        return ToolOutcome::ignored();
    if (!model::isStorableFloat(x) || !model::isStorableFloat(y)) {
        // Unlike typedPoint, a bad value here ends the edit, and the point has to be picked again.
        edit->cancel();
        host().beep(0);
        return ToolOutcome::refused(kRefusedBadValue);
    }
    const model::FPoint to{static_cast<float>(x), static_cast<float>(y)};
    ToolOutcome out;
    {
        // This path bypasses dispatch, so checkClick does not run, and a refusal is rolled back
        // without asking the tool whether to keep a part.
        model::EditScope scope(*m_store, model::kRefusable);
        out = edit->typedEdit(scope.data(), env(false), to);
        if (out.result == ToolOutcome::Result::Refused)
            scope.rollback();
    }
    return out;
}

ToolOutcome DrawController::abandonEndPointEdit()
{
    auto *edit = dynamic_cast<ModifyEndPointTool *>(m_tool.get());
    if (!edit || edit->keyPoint() < 0)
        return ToolOutcome::ignored();
    ToolOutcome out = ToolOutcome::ignored();
    // The position is read before cancel, which ends the edit that knows the key point. The result
    // stays Ignored, so a caller must look at cursorTo as well.
    out.cursorTo =
        model::worldToDevice(*m_view, m_store->data().KeyPointTable[edit->keyPoint()].point());
    edit->cancel();
    return out;
}

void DrawController::back()
{
    if (m_tool)
        m_tool->back();
}

void DrawController::cancel()
{
    // Ends the sequence but keeps tool and command, whereas reset drops both.
    if (m_tool)
        m_tool->cancel();
}

// Leaves the selection alone; a caller that wants it empty must clear it.
void DrawController::reset()
{
    m_command = cmd::None;
    m_tool.reset();
    m_range = nullptr;
    m_rangeClick = nullptr;
    m_shift = false;
}

void DrawController::setRangeTool(std::unique_ptr<RangeClickTool> tool)
{
    // Taken before the move empties the parameter. m_command is not changed: while this tool is
    // set, env reports the tool's own command instead.
    m_rangeClick = tool.get();
    m_range = nullptr;
    m_tool = std::move(tool);
}

void DrawController::rangePress(model::DevicePoint device)
{
    if (m_range)
        m_range->press(m_store->data(), env(true), m_editor->selection, device);
}

RangeRelease DrawController::rangeRelease(model::DevicePoint device, bool copy)
{
    // Step 0 means no press came first, so a stray release does nothing.
    if (!m_range || m_range->step() == 0)
        return {};
    Selection &sel = m_editor->selection;
    // The first pass runs on the model without an edit scope and only tells what the release
    // means. Just a drag opens an edit, with the distance found here.
    const RangeRelease pending = m_range->release(m_store->data(), env(true), sel, device, copy);
    if (pending.result != RangeRelease::Result::Drag)
        return pending; // only the selection changed: no edit of the model
    model::EditScope edit(*m_store, model::kRefusable);
    const RangeRelease out = dropSelection(edit.data(), sel, copy, pending.dx, pending.dy);
    if (out.result == RangeRelease::Result::Refused) {
        // The box runs the event loop (timers, file commands): no edit may stay open under it.
        edit.rollback();
        // A drag that would tear an arc is told in a box as well; a full table only beeps.
        if (out.refusal == prestr::EndPointOnArc)
            MessageBoxById(prestr::EndPointOnArc, prestr::AppTitle, mb::Ok | mb::IconExclamation,
                           true);
        beepRefusal(out.refusal);
    }
    return out;
}

bool DrawController::rangeDragArmed() const
{
    return m_range && m_range->dragArmed();
}

void DrawController::releaseRange()
{
    // RangeSelect keeps the selection unless it follows Extend, hence the explicit clear
    // afterwards. Choosing the command again also replaces a half-finished range tool.
    selectCommand(cmd::RangeSelect);
    m_editor->selection.clear();
}

Preview DrawController::preview() const
{
    if (!m_tool)
        return {};
    // Drawn from the model as it stands, with no edit open and without grid snapping.
    return m_tool->preview(m_store->data(), env(false));
}

std::vector<Readout> DrawController::readouts() const
{
    if (!m_rangeClick)
        return {};
    return m_rangeClick->readouts(m_store->data(), env(false));
}

} // namespace kx::pre::draw
