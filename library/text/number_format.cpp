/*
 * Works out how many decimals and columns a float needs in fixed-point text, and takes a
 * printf-style format apart into numbers, kind and type-letter position. The two functions share
 * no state. The first prints the value with six mantissa decimals and reads the trailing zeros and
 * the exponent back from that text; the second scans a copy of the format up to the first
 * character that is not a digit, sign, point or blank.
 */
#include "library/text/number_format.h"

#include "platform/text/number_text.h"

#include <cmath>
#include <string>

namespace kx {

void ComputeNumberFormat(float value, int &decimals, int &width)
{
    const double v = value;
    if (!std::isfinite(v)) {
        decimals = 0;
        width = 3 + (std::signbit(v) && !std::isnan(v) ? 1 : 0);
        return;
    }
    // "d.dddddde+XX": the six mantissa decimals and the exponent.
    std::string text = platform::formatC("%.6e", v);
    std::size_t point = text.find('.');
    std::size_t e = text.find('e');
    int zeros = 0;
    // Stops at the point, so a mantissa without decimals gives 6 zeros; 0.0015 prints as
    // "1.500000e-03" and gives 5.
    for (std::size_t i = e; i > point + 1 && text[i - 1] == '0'; --i)
        ++zeros;
    int32_t exponent = 0;
    platform::parseInt(std::string_view(text).substr(e + 1), exponent);

    int d, n;
    if (exponent < 0) {
        // 0.0015 gives 6 - 5 + 3 = 4 decimals, and width 6 with the leading "0.".
        d = 6 - zeros - exponent;
        n = d + 2;
        if (d > 10) {
            d = 10;
            n = 12;
        }
    } else {
        const double magnitude = std::fabs(v);
        d = magnitude == std::trunc(magnitude) ? 0 : 6 - zeros;
        // Integer digits, counted in double: a float may reach 3.4e38.
        const double whole = std::trunc(magnitude);
        int k = 1;
        double power = 10.0;
        while (whole >= power) {
            ++k;
            power *= 10.0;
        }
        // The extra column is the point's, counted even without decimals: 123 gives 0 + 3 + 1 = 4.
        n = d + k + 1;
    }
    if (v < 0)
        ++n;
    decimals = d;
    width = n;
}

int ParseNumberFormat(std::string_view format, int *width, int *precision, int *kind)
{
    if (width)
        *width = 0;
    if (precision)
        *precision = 0;
    if (kind && !format.empty()) {
        switch (format.back()) {
        case 'f':
        case 'F':
            *kind = numkind::Fixed;
            break;
        case 'e':
        case 'E':
            *kind = numkind::Exponent;
            break;
        case 'g':
        case 'G':
            *kind = numkind::General;
            break;
        default:
            break;
        }
    }
    std::string copy(format);
    // Overwritten in place, not removed, so t stays an index into the caller's format.
    if (!copy.empty() && copy[0] == '%')
        copy[0] = ' ';
    std::size_t t = 0;
    while (t < copy.size() && ((copy[t] >= '0' && copy[t] <= '9') || copy[t] == '-' ||
                               copy[t] == '+' || copy[t] == '.' || copy[t] == ' '))
        ++t;
    std::string_view head = std::string_view(copy).substr(0, t);
    std::size_t firstDigit = head.find_first_of("0123456789");
    if (width && firstDigit != std::string_view::npos) {
        // Starting at the first digit leaves a minus flag out; "10.3" is read as one number and
        // cut to 10.
        double w = 0;
        platform::parseDouble(head.substr(firstDigit), w);
        *width = static_cast<int>(std::trunc(std::fabs(w)));
    }
    std::size_t point = head.find('.');
    if (precision && point != std::string_view::npos) {
        double p = 0;
        // Read apart from the width, so the "10" of "6.10" means ten decimals.
        platform::parseDouble(head.substr(point + 1), p);
        *precision = static_cast<int>(std::trunc(p));
    }
    return static_cast<int>(t);
}

} // namespace kx
