/*
 * Edits the text of a number field one character at a time. keypadCharacter() handles the sign
 * change, delete and clear codes first, then filters other characters by kind and tries them on a
 * copy. keypadTextFits() judges a whole text instead.
 */
#include "library/controls/keypad.h"

#include "library/controls/number_filters.h"

#include <algorithm>

namespace kx {

std::string GetNumInputChars()
{
    return "0123456789-+.e";
}

std::string acceptedChars(int kind)
{
    // NoSign is tested first because unsigned keypads also carry the Integer bit.
    if (kind & keypad::NoSign)
        return "0123456789";
    if (kind & keypad::Integer)
        return "0123456789-";
    return GetNumInputChars();
}

bool keypadTextFits(std::string_view text, int kind)
{
    if (kind & keypad::NoSign)
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (kind & keypad::Integer)
        return IsIntegerText(text);
    return IsRealText(text);
}

namespace {

void caretToEnd(KeypadText &field)
{
    field.selStart = field.selEnd = field.text.size();
}

} // namespace

bool keypadCharacter(KeypadText &field, int ch, int kind)
{
    // With NoSign the code falls through to the character filter, which refuses it because '!' is
    // in no accepted set.
    if (ch == keypad::SignChange && !(kind & keypad::NoSign)) {
        std::string &t = field.text;
        if (!t.empty() && t[0] == '-') {
            t.erase(0, 1);
        } else {
            if (!t.empty() && t[0] == '+')
                t.erase(0, 1);
            t.insert(t.begin(), '-');
        }
        caretToEnd(field);
        return true;
    }
    if (ch == keypad::DeleteLast) {
        if (field.text.empty())
            return false;
        field.text.pop_back();
        caretToEnd(field);
        return true;
    }
    if (ch == keypad::Clear) {
        field.text.clear();
        caretToEnd(field);
        return true;
    }
    if (ch == 'E')
        ch = 'e';
    const std::string accepted = acceptedChars(kind);
    // The range is checked before the cast, as narrowing could turn a code such as 0x131 into '1'.
    if (ch <= 0 || ch > 127 || accepted.find(static_cast<char>(ch)) == std::string::npos)
        return false;
    // Limits a selection reaching past the text, and an end before its start, so that replace()
    // gets a valid range.
    std::size_t start = std::min(field.selStart, field.text.size());
    std::size_t end = std::clamp(field.selEnd, start, field.text.size());
    std::string next = field.text;
    next.replace(start, end - start, 1, static_cast<char>(ch));
    // The field is untouched until the whole new text passes, so a refusal leaves text and
    // selection as they were.
    if (!IsRealText(next))
        return false;
    field.text = std::move(next);
    caretToEnd(field);
    return true;
}

} // namespace kx
