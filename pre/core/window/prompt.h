#pragma once
// A status-bar prompt: a text of the table by name, or the prompt of a command, whose text shares
// the command's number (the drawing tools' prompts are their commands'). One value of either kind,
// so a window gives back the prompt shown before whatever it was.

#include "library/strings/string_table.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre {

class Prompt
{
public:
    // None: the prompt shown stays.
    constexpr Prompt() = default;
    constexpr Prompt(prestr::Id id) : m_number(textNumber(id)) {}
    // A prompt known by its number only: a command's, whose text shares the command's number
    // (0: none).
    static constexpr Prompt numbered(int number)
    {
        Prompt p;
        p.m_number = number;
        return p;
    }

    explicit constexpr operator bool() const { return m_number != 0; }
    // The number of its text, for the numbered lookup that shows it.
    constexpr int number() const { return m_number; }
    friend constexpr bool operator==(Prompt, Prompt) = default;

private:
    int m_number = 0;
};

} // namespace kx::pre
