/*
 * Formats legend values with a printf-style pattern, one text per value in the order given. If
 * neighbouring different values would read alike, the whole list is formatted again with more
 * precision, first as decimals and then in exponent form. Each attempt covers the full list, so
 * the labels returned together share one pattern.
 */
#include "post/views/legend_text.h"

#include "platform/text/number_text.h"
#include "post/core/post_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx::post {
namespace {

using platform::NumberFormat;

// Decimals a fixed-point legend goes to before it takes the exponent form.
constexpr int kMostDecimals = 6;
// Significant digits the exponent form goes to (a float's).
constexpr int kMostExponentDigits = 8;

struct Pattern
{
    NumberFormat number;
    std::string prefix, suffix;
};

std::string text(const Pattern &p, double v)
{
    std::string out;
    platform::formatValue(p.number.printfText(), v, out);
    // A small negative value that rounds to nothing shows as 0, not "-0.000".
    if (std::signbit(v) && out.find_first_of("123456789") == std::string::npos)
        platform::formatValue(p.number.printfText(), 0.0, out);
    // The zero test above sees the number alone, so a digit in the prefix or suffix cannot affect
    // it.
    return p.prefix + out + p.suffix;
}

std::string_view trimmed(std::string_view s)
{
    const auto a = s.find_first_not_of(' ');
    // Without this return, a text of spaces only would make substr throw.
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The texts, or nothing when two neighbouring different values read alike.
std::optional<std::vector<std::string>> distinctTexts(const Pattern &p,
                                                      const std::vector<double> &values)
{
    std::vector<std::string> out;
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        out.push_back(text(p, values[i]));
        // Only neighbours are compared, and equal values may share a text.
        if (i > 0 && values[i] != values[i - 1] && trimmed(out[i]) == trimmed(out[i - 1]))
            return std::nullopt;
    }
    return out;
}

} // namespace

std::vector<std::string> legendValueTexts(std::string_view format,
                                          const std::vector<double> &values)
{
    Pattern p;
    if (!NumberFormat::parse(format, p.number, &p.prefix, &p.suffix))
        NumberFormat::parse(kDefaultLegendFormat, p.number, &p.prefix, &p.suffix);
    if (auto texts = distinctTexts(p, values))
        return *texts;
    Pattern finer = p;
    if (finer.number.isInteger()) {
        finer.number.conversion = 'f';
        // Integer precision means minimum digits, not decimals, so it must not carry over.
        finer.number.precision = 0;
        finer.number.flags.erase(
            std::remove(finer.number.flags.begin(), finer.number.flags.end(), '#'),
            finer.number.flags.end());
    }
    const char c = finer.number.conversion;
    if (c == 'f' || c == 'F') {
        // A negative precision counts as 6, printf's default. With "%.1f", 0.12 and 0.14 both read
        // 0.1, so d = 2 is tried and separates them.
        const int from = std::max(0, finer.number.precision < 0 ? 6 : finer.number.precision);
        for (int d = from + 1; d <= kMostDecimals; ++d) {
            finer.number.precision = d;
            if (auto texts = distinctTexts(finer, values))
                return *texts;
        }
        // 0.0000001 and 0.0000002 both read 0.000000 at six decimals, but 1.0e-07 and 2.0e-07
        // here.
        finer.number.conversion = 'e';
        finer.number.precision = 0;
    }
    const int from = std::max(0, finer.number.precision < 0 ? 6 : finer.number.precision);
    // Stops at precision 7, because the exponent form has one more digit before the point.
    for (int d = from + 1; d < kMostExponentDigits; ++d) {
        finer.number.precision = d;
        if (auto texts = distinctTexts(finer, values))
            return *texts;
    }
    // Values closer than a float tells apart.
    std::vector<std::string> out;
    for (double v : values)
        out.push_back(text(finer, v));
    return out;
}

} // namespace kx::post
