#pragma once
// Display formats of real values: the decimals and width a value needs, and the parts of a
// printf-style display format.

#include <string_view>

namespace kx {

// Kinds of a display format (its type letter).
namespace numkind {
constexpr int Fixed = 0;    // f
constexpr int Exponent = 1; // e
constexpr int General = 2;  // g
} // namespace numkind

// The decimals and text width a fixed-point display of `value` needs, from its seven
// significant digits ("%14.6e"): values below 1 in magnitude show every significant decimal
// (at most 10), others as many decimals as the mantissa has after its first digit (none for
// a whole number). Infinity and NaN give 0 decimals and the width of "inf"/"nan" (with sign).
void ComputeNumberFormat(float value, int &decimals, int &width);

// Takes a format such as "%10.3f" apart. Width and precision are set to 0 first; the kind is
// set from the last letter (f/F 0, e/E 1, g/G 2) and left as it was for any other. Returns the
// position of the type letter, counting the leading '%' (5 for "%10.3f"); a format without a
// type letter gives its length. A format without a width digit gives width 0.
int ParseNumberFormat(std::string_view format, int *width, int *precision, int *kind);

} // namespace kx
