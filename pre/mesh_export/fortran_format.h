#pragma once
// Record formats of the mesh text export, written by users as Fortran FORMAT texts ("10I5",
// "I5,2E12.4") with a pattern of value letters ("IIIIIIIIII", "IEE"): only the descriptors I,
// F and E with widths, decimals and repeat counts, and the record break "//", are accepted.

#include <string>
#include <string_view>

namespace kx::pre {

// Bounds that keep a converted format printable: larger repeat counts, widths or decimals
// reject the text.
inline constexpr int kMaxFormatRepeat = 999;
inline constexpr int kMaxFormatWidth = 400;
inline constexpr int kMaxFormatDecimals = 100;

// Checks `text` against `pattern` (one of 'I', 'F', 'E' per value) and writes the printf form
// into `out`: "%" width "Fd" per I value, "%" width [. decimals] "Ff" or "Fe" per F or E value,
// the two characters backslash and 'n' per "//". True only when the text is accepted and the
// pattern is used up exactly; `out` is then the whole format (otherwise its content is open).
bool ConvertFortranFormat(std::string_view text, std::string_view pattern, std::string &out);

} // namespace kx::pre
