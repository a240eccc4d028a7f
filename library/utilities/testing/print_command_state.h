#pragma once
// Failure messages of the command tables' tests show an item's state in words.

#include "library/utilities/command_state.h"

#include <ostream>

namespace kx {

inline void PrintTo(const CommandState &s, std::ostream *os)
{
    *os << (s.visible ? "" : "hidden, ") << (s.enabled ? "enabled" : "disabled")
        << (s.checkable ? ", checkable" : "") << (s.checked ? ", checked" : "");
    if (!s.text.empty())
        *os << ", \"" << s.text << '"';
    if (!s.prompt.empty())
        *os << ", prompt \"" << s.prompt << '"';
}

} // namespace kx
