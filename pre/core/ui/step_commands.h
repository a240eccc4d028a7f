#pragma once
// A step window's commands as one table of rows: each row is a command's id, its texts by name,
// its rule and its handler. One installer puts the rows into the frame's command table and the
// window's menus and tool bars; the frame shows them while the window is the active one and
// rests the commands otherwise.

#include "library/ui/kx_mdi_frame.h"
#include "library/utilities/command_state.h"
#include "pre/resources/pre_string_ids.h"

#include <functional>
#include <optional>
#include <vector>

namespace kx::pre::ui {

class CSubWnd;

// Where an item's status text comes from.
enum class StatusText {
    OwnString, // the first line of the string numbered as the command
    Named,     // the row's `tip`
    MenuText,  // the menu text without its ellipsis
    None,
};

struct StepCommand
{
    int id;           // 0: a separator in `menu`
    const char *menu; // the popup's object name; nullptr: no item (a key or the right-button menu)
    std::optional<prestr::Id> text;     // none: the string numbered as the command
    std::function<void()> run;          // the handler
    std::function<CommandState()> rule; // empty: always enabled
    StatusText tipFrom = StatusText::OwnString;
    prestr::Id tip = {};
    bool own = true; // false: the frame's command, placed in the window's popup as well
};

// A separator in the popup `menu`.
inline StepCommand separatorIn(const char *menu)
{
    StepCommand s{};
    s.menu = menu;
    return s;
}

struct StepToolBar
{
    const char *name;
    prestr::Id title;
    std::vector<int> ids; // 0: a separator
};

struct StepCommandTable
{
    const char *popup = nullptr; // the window's own popup before the zoom menu; nullptr: none
    prestr::Id popupTitle = {};
    std::vector<StepCommand> rows;
    std::vector<StepToolBar> toolBars;
    // Called each time the window becomes the active one.
    std::function<void()> activated;
};

// A row's rule made of a plain enable rule.
std::function<CommandState()> enabledWhile(std::function<bool()> rule);

// Adds the rows' commands to the frame's table with their texts and rules; no menus.
void addStepCommands(CSubWnd *window, const std::vector<StepCommand> &rows);
// Adds the table's commands and installs the window's menus and tool bars from it.
kx::ui::InstalledMenus installStepCommands(CSubWnd *window, const StepCommandTable &table);

// Ctrl and Shift held now (the rules of both condition windows look at them when they are asked).
bool ctrlShiftHeld();

} // namespace kx::pre::ui
