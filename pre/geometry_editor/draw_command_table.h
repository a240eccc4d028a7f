#pragma once
// The drawing window's command table: every drawing command with its id, menu place and text,
// palette button and the rule that enables or checks it. The rules are plain functions of a few
// facts about the window and the model, so the table is tested without a window.

#include "library/utilities/command_state.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pre/geometry_editor/draw_commands.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

// How a command's menu item and palette button follow the state.
enum class UpdateRule : uint8_t {
    None,           // no update handler: always enabled, never checked
    CheckCurrent,   // checked while current
    InRange,        // a range with a selected segment; checked while current
    KeyPointsExist, // key points exist; checked while current
    Extend,         // segments exist, a range with exactly one segment; checked while current
    OntoGuideLine,  // a range with a selected segment or key point; checked while current
    SegmentsExist,  // segments exist; checked while current
    RangeOps,       // a range is set and the extend command is not current
    Collapse,       // as RangeOps, and no free key point selected
    Paste,          // the clipboard holds drawing data; checked while current
    KeyPointsOnly,  // key points exist
    RangeSet,       // a range is set
    PaletteShown,   // checked while the palette is visible
    GridShown,      // checked while the grid paper is on
};

struct DrawCommand
{
    int id;
    const char *popup; // object name of the popup the item sits in; nullptr: no menu item
    std::optional<prestr::Id> text; // none: no menu text (a key only)
    const char *shortcut;           // nullptr: none
    bool palette;                   // has a palette button
    UpdateRule rule;
};

// What the update rules look at.
struct CommandFacts
{
    int current = 0; // the current drawing command
    bool rangeSet = false;
    int selectedSegments = 0;
    int selectedFreeKeyPoints = 0;
    int keyPoints = 0;
    int segments = 0;
    bool clipboardHasDrawing = false;
    bool paletteVisible = false;
    bool gridOn = false;
};

// The whole table in menu order.
std::span<const DrawCommand> drawCommands();
// The entry of `id`, nullptr when it is not a drawing command.
const DrawCommand *findDrawCommand(int id);
// The palette buttons in their order.
std::span<const int> paletteButtons();

CommandState evaluateCommand(const DrawCommand &c, const CommandFacts &f);

} // namespace kx::pre::draw
