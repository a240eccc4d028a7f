#pragma once
// What a command's rule makes of its menu item and button. Every window of both programs states
// its commands' items in this one record; `kx::ui::applyCommandState` shows it on an action.

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/check.h"

namespace kx {

struct CommandState
{
    bool visible = true; // false: the window has no such command (its item leaves the menus)
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::string text;   // empty: the item keeps the text of its menu
    std::string prompt; // empty: the command's own prompt; else why the command is unavailable

    bool operator==(const CommandState &) const = default;

    // An item enabled as `on` says, never checked.
    static CommandState enabledIf(bool on)
    {
        CommandState s;
        s.enabled = on;
        return s;
    }
    // A command the window does not have.
    static CommandState absent()
    {
        CommandState s;
        s.visible = s.enabled = false;
        return s;
    }
};

// The items a window's menu holds: of the menu's `items` (0 a separator) the commands `has`
// accepts, with one separator between two groups that keep items and none at either end. A
// window's menus hold its own commands only: an item it lacks is left out, not hidden.
std::vector<int> ownMenuItems(std::span<const int> items, const std::function<bool(int)> &has);

// A row of a window's headless rule table: a command and the one rule that enables it.
template <class Rule> struct CommandRule
{
    int id;
    Rule rule;
};

// The rule of command `id` in `rows`. A command without its row is a fault of the window that
// installed it: a failed check, never a guessed state.
template <class Rule> const Rule &ruleOf(std::span<const CommandRule<Rule>> rows, int id)
{
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [id](const CommandRule<Rule> &c) { return c.id == id; });
    KX_CHECK(row != rows.end()) << "command " << id << " has no rule row";
    return row->rule;
}

} // namespace kx
