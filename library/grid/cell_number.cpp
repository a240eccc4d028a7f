/*
 * Turns cell text into clamped integers or floats, and measures and pads text by code points
 * instead of bytes. Both parsers normalise the text first and return no value when it holds no
 * number, so a caller can tell that from a zero. The two text functions step over a malformed byte
 * as one character, so they reach the end of any input.
 */
#include "library/grid/cell_number.h"

#include "library/controls/number_filters.h"
#include "platform/text/number_text.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kx {

std::optional<int64_t> parseIntegerCell(std::string_view text, int64_t lo, int64_t hi)
{
    const std::string t = normalizeNumberInput(text);
    int64_t exact = 0;
    const std::size_t used = platform::parseInt64(t, exact);
    // "12abc" gives 12 from the exact read, while "12.7" stops at the point and goes through the
    // double below, which also handles exponents such as "1e3".
    const bool realTail = used < t.size() && (t[used] == '.' || t[used] == 'e' || t[used] == 'E');
    if (used > 0 && !realTail)
        return std::clamp(exact, lo, hi);
    double v = 0;
    if (platform::parseDouble(t, v) == 0 || std::isnan(v))
        return std::nullopt;
    v = std::trunc(v);
    // The bounds are tested before the cast because converting a double outside the int64_t range
    // is undefined; infinities end here too.
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int64_t>(v);
}

std::optional<float> parseRealCell(std::string_view text)
{
    const std::string t = normalizeNumberInput(text);
    float v = 0;
    if (platform::parseFloat(t, v) == 0 || std::isnan(v))
        return std::nullopt;
    return v;
}

int textColumns(std::string_view text)
{
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t n = platform::utf8Sequence(text, i, cp);
        i += n ? n : 1;
        columns += (n <= 1) ? 1 : 2;
    }
    return columns;
}

std::string padText(std::string_view text, int width, bool leftAligned)
{
    int chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t n = platform::utf8Sequence(text, i, cp);
        i += n ? n : 1;
        ++chars;
    }
    std::string out(text);
    if (chars < width) {
        const std::string pad(static_cast<std::size_t>(width - chars), ' ');
        out = leftAligned ? out + pad : pad + out;
    }
    return out;
}

} // namespace kx
