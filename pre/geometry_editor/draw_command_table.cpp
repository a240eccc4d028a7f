/*
 * Keeps the drawing commands as one constant table and works out how each should appear in menus
 * and on the palette. A row ties a command id to its popup, its item text and an update rule. A
 * caller takes the rows from the table or finds one by id, then passes it with the current facts
 * of the editor to the evaluation, which returns the enabled, checkable and checked flags. The
 * palette is a separate list of ids that lead back to rows of the same table. Nothing is stored
 * between calls, so the state has to be evaluated again whenever the facts change.
 */
#include "pre/geometry_editor/draw_command_table.h"

#include "library/strings/string_table.h"
#include "pre/resources/pre_string_ids.h"

#include <array>

namespace kx::pre::draw {

namespace {

using R = UpdateRule;
// The popups by object name: the window's own, and the frame's that its edit, settings and
// window items join.
constexpr const char *kDraw = "drawMenu";
constexpr const char *kEdit = "editMenu";
constexpr const char *kSettings = "settingsMenu";
constexpr const char *kWindow = "windowMenu";

// Ids must stay unique, because the lookup stops at the first match. A null popup name means the
// row belongs to none of the four popups above; such rows are a key, an item of another menu or a
// toggle. Rows without an item text have std::nullopt in its place.
const std::array kCommands = {
    DrawCommand{cmd::EndPoint, kDraw, prestr::EndPointItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::Segment, kDraw, prestr::SegmentItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::Box, kDraw, prestr::BoxItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::Arc, kDraw, prestr::ArcItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::Circle, kDraw, prestr::CircleItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::Ellipse, kDraw, prestr::EllipseItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::CrossingLine, kDraw, prestr::CrossingLineItem, nullptr, true, R::CheckCurrent},
    DrawCommand{cmd::CrossingLineInRange, kDraw, prestr::CrossingLineInRangeItem, nullptr, true,
                R::InRange},
    DrawCommand{cmd::CrossingBox, kDraw, prestr::CrossingBoxItem, nullptr, true, R::InRange},
    DrawCommand{cmd::CrossingArc, kDraw, prestr::CrossingArcItem, nullptr, true, R::InRange},
    DrawCommand{cmd::CrossingCircle, kDraw, prestr::CrossingCircleItem, nullptr, true, R::InRange},
    DrawCommand{cmd::DivideOrWire, kDraw, prestr::DivideOrWireItem, nullptr, true, R::InRange},
    DrawCommand{cmd::ModifyEndPoint, kDraw, prestr::ModifyEndPointItem, nullptr, true,
                R::KeyPointsExist},
    DrawCommand{cmd::Extend, kDraw, prestr::ExtendItem, nullptr, true, R::Extend},
    DrawCommand{cmd::MoveOntoGuideLine, kDraw, prestr::MoveOntoGuideLineItem, nullptr, true,
                R::OntoGuideLine},
    DrawCommand{cmd::RangeSelect, kDraw, prestr::RangeSelectItem, nullptr, true, R::KeyPointsExist},
    DrawCommand{cmd::ShowValues, kDraw, prestr::ShowValuesItem, nullptr, true, R::SegmentsExist},
    DrawCommand{cmd::MoveRange, kEdit, prestr::MoveRangeItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::CopyRange, kEdit, prestr::CopyRangeItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::MirrorCopy, kEdit, prestr::MirrorCopyItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::RotateRange, kEdit, prestr::RotateRangeItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::CollapseRange, kEdit, prestr::CollapseRangeItem, nullptr, true, R::Collapse},
    DrawCommand{cmd::DeleteRange, kEdit, prestr::DeleteRangeItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::CopyToClipboard, kEdit, prestr::CopyToClipboardItem, nullptr, true,
                R::RangeOps},
    DrawCommand{cmd::Cut, kEdit, prestr::CutItem, nullptr, true, R::RangeOps},
    DrawCommand{cmd::Paste, kEdit, prestr::PasteItem, nullptr, true, R::Paste},
    DrawCommand{cmd::ReleaseRange, kEdit, prestr::ReleaseRangeItem, nullptr, false, R::RangeOps},
    DrawCommand{cmd::DeleteAll, kEdit, prestr::DeleteAllItem, nullptr, false, R::KeyPointsOnly},
    DrawCommand{cmd::AutoIntersections, kEdit, prestr::AutoIntersectionsItem, nullptr, false,
                R::RangeSet},
    DrawCommand{cmd::DeleteKey, nullptr, std::nullopt, "Del", false, R::None},
    DrawCommand{cmd::CancelLastAction, nullptr, std::nullopt, "Esc", false, R::None},
    // An item of the right-button menu only.
    DrawCommand{cmd::NumericInput, nullptr, prestr::NumericInputItem, nullptr, false, R::None},
    DrawCommand{cmd::GridSettings, kSettings, prestr::GridSettingsItem, nullptr, false, R::None},
    DrawCommand{cmd::DrawingModes, kSettings, prestr::DrawingModesItem, nullptr, true, R::None},
    DrawCommand{cmd::TogglePalette, kWindow, prestr::ToolPaletteItem, nullptr, false,
                R::PaletteShown},
    DrawCommand{cmd::ToggleGrid, nullptr, std::nullopt, nullptr, false, R::GridShown},
    DrawCommand{cmd::DxfImport, kDraw, prestr::DxfImportItem, nullptr, false, R::None},
};

// The order here is its own and differs from the table's. The ids are exactly those whose fifth
// field is true in kCommands, so a change to one list concerns the other.
constexpr std::array kPalette = {
    cmd::EndPoint,
    cmd::Segment,
    cmd::Box,
    cmd::Arc,
    cmd::Circle,
    cmd::Ellipse,
    cmd::CrossingLine,
    cmd::CrossingLineInRange,
    cmd::CrossingBox,
    cmd::CrossingArc,
    cmd::CrossingCircle,
    cmd::DivideOrWire,
    cmd::ModifyEndPoint,
    cmd::MoveOntoGuideLine,
    cmd::Extend,
    cmd::RangeSelect,
    cmd::MoveRange,
    cmd::CopyRange,
    cmd::MirrorCopy,
    cmd::CollapseRange,
    cmd::RotateRange,
    cmd::Cut,
    cmd::CopyToClipboard,
    cmd::Paste,
    cmd::DeleteRange,
    cmd::ShowValues,
    cmd::DrawingModes,
};

} // namespace

// The span views the constant table and stays valid for the whole run; callers don't own or free
// it.
std::span<const DrawCommand> drawCommands()
{
    return kCommands;
}

// Searches the table from the top and returns a pointer into it, or null for an unknown id, which
// the caller must test before use.
const DrawCommand *findDrawCommand(int id)
{
    for (const DrawCommand &c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::span<const int> paletteButtons()
{
    return kPalette;
}

// Sets only the flags that the rule decides; the others keep the defaults of CommandState. The
// check mark is settled once, after the switch.
CommandState evaluateCommand(const DrawCommand &c, const CommandFacts &f)
{
    CommandState s;
    const bool current = f.current == c.id;
    // A set range is not enough: while Extend is the current command, the range operations are
    // off.
    const bool rangeOps = f.rangeSet && f.current != cmd::Extend;
    // There is no default label, so a compiler can warn when a new rule is not handled here.
    switch (c.rule) {
    case R::None:
        break;
    case R::CheckCurrent:
        s.checkable = true;
        break;
    case R::InRange:
        // A range that holds no segment leaves these commands disabled.
        s.enabled = f.rangeSet && f.selectedSegments != 0;
        s.checkable = true;
        break;
    case R::KeyPointsExist:
        s.enabled = f.keyPoints > 0;
        s.checkable = true;
        break;
    case R::Extend:
        // Exactly one segment must be selected: with two, the command is disabled even though a
        // range is set.
        s.enabled = f.segments > 0 && f.rangeSet && f.selectedSegments == 1;
        s.checkable = true;
        break;
    case R::OntoGuideLine:
        // Free key points alone are enough here, unlike the InRange rule, which needs a segment.
        s.enabled = f.rangeSet && (f.selectedSegments != 0 || f.selectedFreeKeyPoints != 0);
        s.checkable = true;
        break;
    case R::SegmentsExist:
        s.enabled = f.segments > 0;
        s.checkable = true;
        break;
    case R::RangeOps:
        s.enabled = rangeOps;
        break;
    case R::Collapse:
        // One selected free key point is enough to disable collapsing, while moving or copying the
        // same range stays possible.
        s.enabled = rangeOps && f.selectedFreeKeyPoints == 0;
        break;
    case R::Paste:
        s.enabled = f.clipboardHasDrawing;
        // Among the edit menu's plain items it carries a mark only while a paste is being placed,
        // never an empty box.
        s.checkable = current;
        break;
    case R::KeyPointsOnly:
        s.enabled = f.keyPoints > 0;
        break;
    case R::RangeSet:
        s.enabled = f.rangeSet;
        break;
    case R::PaletteShown:
        s.checkable = true;
        // The mark shows whether the palette is visible, not which command is current.
        s.checked = f.paletteVisible;
        break;
    case R::GridShown:
        s.checkable = true;
        s.checked = f.gridOn;
        break;
    }
    // The two toggles have already set their mark from their own facts. Without this exception a
    // grid that is on would lose its mark whenever another command is current. For Paste,
    // checkable is true only while it is current, so its mark is then set.
    if (s.checkable && c.rule != R::PaletteShown && c.rule != R::GridShown)
        s.checked = current;
    return s;
}

} // namespace kx::pre::draw
