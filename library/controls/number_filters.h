#pragma once
// The filters of the numeric fields and the keypad: partial entries pass ("-", ".", "1e-"), so a
// number can be typed one character at a time. Only ASCII forms count as digits and signs;
// input from a Japanese input method is normalised first (normalizeNumberInput), so full-width
// digits are either turned into ASCII or refused, never read as 0.

#include <string>
#include <string_view>

namespace kx {

// A sign or digit first, digits after it.
bool IsIntegerText(std::string_view text);
// IsIntegerText without a minus sign: the filter of unsigned cells.
bool isUnsignedText(std::string_view text);
// start -> integer part -> fraction -> exponent sign -> exponent digits.
bool IsRealText(std::string_view text);

// Full-width digits, signs, point and exponent letter (and the minus sign U+2212) replaced by
// their ASCII forms; everything else is kept as it is.
std::string normalizeNumberInput(std::string_view text);

} // namespace kx
