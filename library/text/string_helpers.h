#pragma once
// Small string helpers used throughout the library. Texts are UTF-8; a multi-byte character is
// never split, since none of the marks these helpers look for occurs inside one.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kx {

// The next token of a separator-delimited text. Separators at the start of the text are
// dropped first; the token runs to the next separator, and the text keeps the rest beginning
// with that separator. An empty text gives an empty token.
std::string SplitToken(std::string &text, char separator);

// The text without its leading blanks and tabs.
std::string TrimLeadingBlanks(std::string_view text);

// The label without accelerator marks: a group "(&X)" (X a letter or digit) is left out, and
// an '&' before a letter or digit is dropped; everything else is kept. "&&" stays "&&" even
// before a letter ("A&&B" keeps both), as it stands for one literal ampersand.
std::string StripAccelerators(std::string_view label);

// A table text with its arguments put in, so that a message with numbers or names stays one
// table text: "%1" to "%9" stand for the arguments in order, each replaced once, so an argument
// that holds "%2" itself is kept as it is. A mark without its argument stays in the text. The one
// fill of "%n" texts (window code: kx::ui::withArgs, library/ui/ui_text.h).
std::string withArgs(std::string_view text, std::span<const std::string_view> args);
inline std::string withArgs(std::string_view text, std::initializer_list<std::string_view> args)
{
    return withArgs(text, std::span<const std::string_view>(args.begin(), args.size()));
}

} // namespace kx
