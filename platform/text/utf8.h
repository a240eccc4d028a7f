#pragma once
// UTF-8 and UTF-16 code units, one place for every converter of the suite.

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::platform {

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string &out, char32_t cp);

// Appends the UTF-16 form of a code point (a surrogate pair above U+FFFF).
void appendUtf16(std::u16string &out, char32_t cp);

// Length of the well-formed UTF-8 sequence at `i` and its code point; 0 when ill-formed
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t &cp);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view s);

} // namespace kx::platform
