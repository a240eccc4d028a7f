/*
 * Turns a command number into an edit of the model or a click tool, and answers what the window
 * does next. The methods that start a tool make their checks first, then select the command, set
 * the tool and call started(), which reads the controller's step. Clicks reach the tool through
 * the controller; afterPoint() then follows with the questions the tool raises. Each edit sits in
 * an inner block so that its EditScope is closed before a refusal is told, since a message box
 * runs the event loop.
 */
#include "pre/geometry_editor/range_commands.h"

#include <span>
#include <string>
#include <utility>

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/strings/string_table.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/range_checks.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/crossing_box_tool.h"
#include "pre/geometry_editor/tools/crossing_curve_tool.h"
#include "pre/geometry_editor/tools/typed_arc_tool.h"
#include "pre/geometry_editor/tools/value_display_tool.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// The room a paste or a mirror copy asks for before it starts: its segments, a key point for
// every free point and segment, a curve record for every curve.
Outcome startRoom(const model::ModelData &s, int segments, int keyPoints, int curves)
{
    // All three checks run; the first to fail, in the order segments, key points, curves, gives
    // the refusal.
    for (const Outcome &o : {CheckSegmentCapacity(s, segments), CheckKeyPointCapacity(s, keyPoints),
                             CheckCircleCapacity(s, curves)})
        if (!o.ok())
            return o;
    return Outcome::Done();
}

// Two segments, one of them a curve, and one free key point ask for 2 segments, 1 + 2 = 3 key
// points and 1 curve. This is an estimate, not an upper bound: two separate lines have four ends
// but ask for two key points, so a copy let through here can still be refused when it is made.
Outcome mirrorRoom(const model::ModelData &s, const Selection &sel)
{
    int curves = 0;
    // Each test adds 0 or 1; the index is checked first, so no record outside the table is read.
    for (int16_t j : sel.segments)
        curves += j >= 0 && j < s.segmentCount && s.SegmentTable[j].type == model::kSegmentCurve;
    const int segments = static_cast<int>(sel.segments.size());
    return startRoom(s, segments, static_cast<int>(sel.keyPoints.size()) + segments, curves);
}

// Counts like mirrorRoom, but from the decoded clip, whose segments carry their own type, so no
// index into the model is needed.
Outcome pasteRoom(const model::ModelData &s, const ClipGeometry &clip)
{
    int curves = 0;
    for (const ClipSegment &g : clip.segments)
        curves += g.type == model::kSegmentCurve;
    const int segments = static_cast<int>(clip.segments.size());
    return startRoom(s, segments, static_cast<int>(clip.points.size()) + segments, curves);
}

} // namespace

RangeCommands::RangeCommands(model::ModelStore &store, EditorState &editor,
                             DrawController &controller, const model::ViewTransform &view,
                             Ports ports)
    : m_store(&store), m_editor(&editor), m_controller(&controller), m_view(&view),
      m_ports(std::move(ports))
{
    // A port not lent does nothing.
    if (!m_ports.putOnClipboard)
        m_ports.putOnClipboard = [](const std::vector<std::byte> &) {};
    // An empty answer makes paste() stay, as if the clipboard held no drawing.
    if (!m_ports.clipboardDrawing)
        m_ports.clipboardDrawing = [] { return std::optional<std::vector<std::byte>>{}; };
    // An empty answer counts as a cancelled dialog, so without a typed direction no mirror copy is
    // made.
    if (!m_ports.askMirrorVertical)
        m_ports.askMirrorVertical = [](bool, model::FPoint) { return std::optional<bool>{}; };
    if (!m_ports.beforeQuestion)
        m_ports.beforeQuestion = [] {};
}

// Runs `change` on the model inside one EditScope and hands back the Outcome it must return. On a
// refusal the scope is rolled back, so callers have nothing to undo in the model.
template <class Change> Outcome RangeCommands::edit(Change &&change)
{
    Outcome o;
    {
        model::EditScope scope(*m_store, model::kRefusable);
        o = change(scope.data());
        if (!o.ok())
            scope.rollback();
    }
    // The beep waits until the scope has closed, so the edit is over before the user is told.
    if (!o.ok())
        beepRefusal(o.refusal);
    return o;
}

RangeCommands::Run RangeCommands::backToRange()
{
    m_controller->endRangeTool();
    return {Next::BackToRange, {}};
}

RangeCommands::Run RangeCommands::run(int id)
{
    const Selection &sel = m_editor->selection;
    switch (id) {
    case cmd::DeleteRange:
    case cmd::DeleteKey:
        return deleteRange();
    case cmd::Cut:
        return cut();
    case cmd::CopyToClipboard:
        // With nothing selected the clipboard keeps what it has, but range selection still becomes
        // current.
        if (!sel.empty())
            m_ports.putOnClipboard(encodeClip(copySelection(m_store->data(), sel)));
        return backToRange();
    case cmd::CollapseRange:
        return collapse();
    case cmd::AutoIntersections:
        return autoIntersections();
    case cmd::MoveRange:
    case cmd::CopyRange:
    case cmd::RotateRange:
    case cmd::MirrorCopy:
        return startTransform(id);
    case cmd::ShowValues:
        // Chosen again while current, it keeps what it shows.
        if (RangeClickTool *t = m_controller->rangeTool(); t && t->command() == id)
            return {Next::Stay, {}};
        m_controller->selectCommand(id);
        m_controller->setRangeTool(
            std::make_unique<ValueDisplayTool>(m_controller->settings().valueDisplayMode));
        return started(id);
    case cmd::CrossingBox:
    case cmd::CrossingArc:
    case cmd::CrossingCircle:
        return startCrossing(id);
    case cmd::Paste:
        return paste();
    default:
        // Any other command ends a click tool that is still waiting; range selection is current
        // again. The drawing modes and the grid settings are chosen for the current command,
        // which stays; the cancel decides by the command's step.
        if (m_controller->rangeTool() && id != cmd::NumericInput && id != cmd::TogglePalette &&
            id != cmd::ToggleGrid && id != cmd::DrawingModes && id != cmd::GridSettings &&
            id != cmd::CancelLastAction)
            m_controller->endRangeTool();
        // A default Run carries NotRange, which leaves the command to the window.
        return {};
    }
}

RangeCommands::Run RangeCommands::deleteRange()
{
    Selection &sel = m_editor->selection;
    if (sel.empty())
        return {Next::Stay, {}};
    // The qualification is needed: inside the class, the member deleteRange hides the free
    // function. The outcome is not looked at, since edit() has already beeped a refusal and range
    // selection follows either way.
    edit([&](model::ModelData &d) { return draw::deleteRange(d, sel); });
    return backToRange();
}

RangeCommands::Run RangeCommands::cut()
{
    Selection &sel = m_editor->selection;
    if (sel.empty())
        return {Next::Stay, {}};
    ClipGeometry clip;
    bool kept = false;
    // cutRange fills the clip while it edits, but the clipboard is written only after the edit has
    // succeeded, so a refused cut leaves the old content there. `kept` asks for a beep about
    // region segments even though the cut went through.
    if (edit([&](model::ModelData &d) { return cutRange(d, sel, clip, kept); }).ok()) {
        m_ports.putOnClipboard(encodeClip(clip));
        sel.clear();
        if (kept)
            BeepMessage(prestr::RegionSegmentUndeletable);
    }
    return backToRange();
}

RangeCommands::Run RangeCommands::collapse()
{
    Selection &sel = m_editor->selection;
    if (sel.empty())
        return {Next::Stay, {}};
    // The centre of the range's rectangle on the screen.
    const SelectionBox box = SelectionExtent(m_store->data(), sel, *m_view);
    // The halving is in whole pixels, so edges at 100 and 201 give 150; the world point is only as
    // fine as the current view.
    const model::FPoint centre =
        model::deviceToWorld(*m_view, model::DevicePoint{(box.rect.left + box.rect.right) / 2,
                                                         (box.rect.top + box.rect.bottom) / 2});
    edit([&](model::ModelData &d) { return gatherRange(d, sel, centre.x, centre.y); });
    return backToRange();
}

RangeCommands::Run RangeCommands::autoIntersections()
{
    Selection &sel = m_editor->selection;
    // Works only from range selection itself: under any other command it does nothing and leaves
    // that command current.
    if (sel.empty() || m_controller->command() != cmd::RangeSelect)
        return {Next::Stay, {}};
    const double tol = model::PickTolerance(*m_view, m_editor->pickSize);
    if (const std::optional<prestr::Id> refusal =
            autoIntersectionsRefusal(m_store->data(), sel, tol)) {
        // A refusal because of a region gets the asterisk icon, every other one the exclamation
        // mark.
        const unsigned icon =
            *refusal == prestr::IntersectionsInRegion ? mb::IconAsterisk : mb::IconExclamation;
        MessageBoxById(*refusal, prestr::AppTitle, mb::Ok | icon, true);
        return {Next::Stay, {}};
    }
    Outcome o;
    {
        // What was cut before a refusal stays: the tables are consistent after every cut.
        model::EditScope scope(*m_store);
        o = generateIntersections(scope.data(), sel, tol).outcome;
    }
    if (!o.ok())
        beepRefusal(o.refusal);
    return {Next::Stay, {}};
}

RangeCommands::Run RangeCommands::startTransform(int id)
{
    Selection &sel = m_editor->selection;
    if (sel.empty())
        return {Next::Stay, {}};
    // Moving and rotating shift the range's own key points, which an unselected curve may share;
    // the two copies leave them in place and skip the test.
    if (id != cmd::CopyRange && id != cmd::MirrorCopy && !CanTransformRange(m_store->data(), sel)) {
        BeepMessage(prestr::RangeArcAttached);
        return {Next::Stay, {}};
    }
    // A copy or a mirror copy that cannot fit is refused before it is placed.
    const Outcome room = id == cmd::CopyRange    ? copyRoom(m_store->data(), sel)
                         : id == cmd::MirrorCopy ? mirrorRoom(m_store->data(), sel)
                                                 : Outcome::Done();
    if (!room.ok()) {
        beepRefusal(room.refusal);
        return {Next::Stay, {}};
    }
    // Nothing above has touched the current command, so a refusal leaves the user in it.
    m_controller->selectCommand(id);
    m_controller->setRangeTool(std::make_unique<RangeTransformTool>(
        id, sel, m_store->data(), m_controller->settings().rangeReferenceMode));
    return started(id);
}

RangeCommands::Run RangeCommands::startCrossing(int id)
{
    Selection &sel = m_editor->selection;
    // Without a range the user is led to select one first.
    if (sel.empty() || sel.segments.empty()) {
        // A range of free key points alone counts as none here, because a crossing figure needs
        // segments to cut.
        backToRange();
        return {Next::SelectFirst, {}};
    }
    // Tested before the tool starts; a segment locked afterwards is still refused when the click
    // comes to cut it.
    if (const Outcome o = SelectionUnlocked(m_store->data(), sel); !o.ok()) {
        beepRefusal(o.refusal);
        return {Next::Stay, {}};
    }
    m_controller->selectCommand(id);
    // The arc mode matters only to the crossing arc. Its two typed modes get TypedArcTool and the
    // centre mode gets ArcTool; the remaining arc modes, like the crossing circle, fall through to
    // CrossingCurveTool.
    const int arcMode = m_controller->settings().arcInputMode;
    std::unique_ptr<RangeClickTool> tool;
    if (id == cmd::CrossingBox)
        tool = std::make_unique<CrossingBoxTool>(sel);
    else if (id == cmd::CrossingArc &&
             (arcMode == mode::ArcTwoAngles || arcMode == mode::ArcGuideLine))
        tool = std::make_unique<TypedArcTool>(arcMode, m_controller->askArc(),
                                              m_controller->askLengthAngle(), &sel);
    else if (id == cmd::CrossingArc && arcMode == mode::ArcCentreEnds)
        tool = std::make_unique<ArcTool>(arcMode, &sel);
    else
        tool = std::make_unique<CrossingCurveTool>(id, sel);
    m_controller->setRangeTool(std::move(tool));
    return started(id);
}

RangeCommands::Run RangeCommands::paste()
{
    // The user pastes: now the owner of the clipboard is asked for its formats.
    const std::optional<std::vector<std::byte>> bytes = m_ports.clipboardDrawing();
    // No drawing on offer is not an error, so nothing is told; only one that cannot be decoded
    // gets a box.
    if (!bytes)
        return {Next::Stay, {}};
    ClipGeometry clip;
    if (!decodeClip(std::span(*bytes), clip).ok()) {
        MessageBoxById(prestr::ClipboardDamaged, prestr::AppTitle, mb::Ok | mb::IconExclamation,
                       true);
        return {Next::Stay, {}};
    }
    if (const Outcome o = pasteRoom(m_store->data(), clip); !o.ok()) {
        beepRefusal(o.refusal);
        return {Next::Stay, {}};
    }
    m_controller->selectCommand(cmd::Paste);
    // The tool takes the clip over by move, so `clip` must not be relied on after this line.
    m_controller->setRangeTool(
        std::make_unique<RangeTransformTool>(std::move(clip), m_editor->selection));
    return started(cmd::Paste);
}

// Call it after the tool is set, because step() must already speak of the new tool. In a 400 by
// 400 view a paste puts the cursor at (200, 200); any other tool still at step 0 leaves the cursor
// where it is.
RangeCommands::Run RangeCommands::started(int id)
{
    Run r{Next::ToolStarted, {}};
    // The mouse starts at the range's reference; a paste in the middle of the window.
    if (id == cmd::Paste)
        r.cursorTo = model::DevicePoint{m_view->width / 2, m_view->height / 2};
    else if (m_controller->step() > 0)
        r.cursorTo =
            model::worldToDevice(*m_view, rangeReference(m_store->data(), m_editor->selection));
    return r;
}

void RangeCommands::afterPoint()
{
    RangeClickTool *tool = m_controller->rangeTool();
    if (auto *t = dynamic_cast<RangeTransformTool *>(tool); t && t->wantsMirrorAxis())
        askMirrorAxis(*t);
    // Asked for again rather than taken from `tool`, because the mirror questions above may have
    // ended that tool. With no tool at all, dynamic_cast of null gives null and nothing happens.
    if (auto *t = dynamic_cast<ValueDisplayTool *>(m_controller->rangeTool())) {
        m_ports.beforeQuestion();
        if (const std::string text = t->takeBoxText(); !text.empty())
            host().messageBox(text, kx::text(prestr::ShowValuesTitle), mb::Ok);
    }
}

// Goes in a fixed order: the direction, typed or asked; setting the axis, where a zero ends it
// with a beep; the copy question; the copy itself as one edit. Leaving at an earlier stage copies
// nothing.
void RangeCommands::askMirrorAxis(RangeTransformTool &tool)
{
    // The mouse belongs to the questions while they are open.
    m_ports.beforeQuestion();
    bool vertical = m_mirrorAxisVertical;
    if (m_typedMirrorVertical) {
        // The exchange uses the typed direction up, so the next axis point asks again unless a new
        // one is typed.
        vertical = *std::exchange(m_typedMirrorVertical, std::nullopt);
    } else {
        // After this call `tool` may refer to a destroyed object, so its address is compared
        // before anything in it is used.
        const std::optional<bool> asked = m_ports.askMirrorVertical(vertical, tool.reference());
        // The dialog's own event loop may have ended the tool.
        if (m_controller->rangeTool() != &tool)
            return;
        if (!asked) {
            tool.back();
            return;
        }
        vertical = *asked;
    }
    // Kept before the copy is confirmed, so a direction followed by a no is still the preset next
    // time.
    m_mirrorAxisVertical = vertical;
    if (tool.setMirrorAxis(m_store->data(), vertical) == 0) {
        BeepMessage(prestr::MirrorAxisInRange);
        return;
    }
    // Called a second time so that the figure is painted with the axis just set before the user is
    // asked about it.
    m_ports.beforeQuestion();
    if (host().messageBox(kx::text(prestr::MirrorAxisQuestion), kx::text(prestr::MirrorAxisCaption),
                          mb::YesNo | mb::IconQuestion) != id::Yes) {
        tool.back();
        return;
    }
    const DrawEnv env{*m_view, m_editor->pickSize, m_editor->showKeyPoints, false, cmd::MirrorCopy};
    Outcome o;
    {
        model::EditScope scope(*m_store);
        // With a horizontal axis at y = 50, a line at y = 100 is copied to y = 2 x 50 - 100 = 0.
        o = tool.commitMirror(scope.data(), env);
    }
    // A point the copy could not take was told by the point taking.
    if (!o.ok() && o.refusal != kRefusedSilently)
        beepRefusal(o.refusal);
}

// Rolls back like edit(), but does not use it, because a refusal that has a text is shown here in
// a box instead of being beeped.
Outcome RangeCommands::divide(const Division &division)
{
    Outcome o;
    {
        model::EditScope edit(*m_store, model::kRefusable);
        o = division.create(edit.data());
        // The box runs the event loop: the edit ends before it.
        if (!o.ok())
            edit.rollback();
    }
    // Success has no text and is ok, so neither branch runs; a refusal without a text falls to the
    // beep.
    if (const auto text = o.refusal.message())
        MessageBoxById(*text, prestr::AppTitle, mb::Ok | mb::IconExclamation, true);
    else if (!o.ok())
        beepRefusal(o.refusal);
    return o;
}

// Anything but a yes returns before the scope opens, so the model, the range and the command stay.
// After a yes the range is cleared, as its indexes may name records that are gone, and range
// selection is made current last.
void RangeCommands::deleteAll()
{
    m_ports.beforeQuestion();
    host().beep(mb::IconExclamation);
    if (host().messageBox(kx::text(prestr::DeleteAllQuestion), kx::text(prestr::WarningCaption),
                          mb::YesNo | mb::IconQuestion) != id::Yes)
        return;
    Selection &sel = m_editor->selection;
    bool kept = false;
    {
        model::EditScope edit(*m_store);
        model::ModelData &d = edit.data();
        DeleteAllFreeData(d, sel);
        // What stays bounds a region: say so, rather than claiming members cannot go (they do).
        kept = d.segmentCount > 0;
        // `kept` is read before this, while the edit that lent `d` is still open; the beep it asks
        // for comes after the edit has ended.
        edit.finish();
    }
    sel.clear();
    if (kept)
        BeepMessage(prestr::RegionSegmentUndeletable);
    m_controller->selectCommand(cmd::RangeSelect);
}

} // namespace kx::pre::draw
