#pragma once
// Numbers typed or pasted into grid cells. Input is normalised first (full-width digits become
// ASCII); an integer text is read exactly (never through a float, which would turn 16777217
// into 16777216 and 2147483647 into -2147483648); a real text in an integer cell is truncated
// toward zero. A text without a number gives none, and the cell keeps its value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The integer of the text clamped into [lo, hi].
std::optional<int64_t> parseIntegerCell(std::string_view text, int64_t lo, int64_t hi);
std::optional<float> parseRealCell(std::string_view text);

// The text padded with blanks to `width` characters (code points), on the left unless
// `leftAligned`; a longer text is kept whole.
std::string padText(std::string_view text, int width, bool leftAligned);

// Character cells a text takes in a fixed-pitch view: ASCII one, other characters two.
int textColumns(std::string_view text);

} // namespace kx
