/*
 * Writes and reads numbers with '.' as the decimal point whatever locale the process runs under. A
 * format of the program's own goes through stripFarPrefix to vsnprintf, while an outside format is
 * taken apart by NumberFormat::parse and rebuilt by printfText, so that printf sees only a checked
 * conversion. Both paths hold a CLocaleScope around the printf call. Parsing rests on
 * std::from_chars, which ignores the locale, and turns to strtod only for floating values out of
 * range. The whole-field parsers also check what follows the number.
 */
#include "platform/text/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace kx::platform {

namespace {

// One C locale for the process; never freed (threads may hold it until exit).
locale_t cLocale()
{
    // A function-local static is initialised once even when several threads arrive together.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isLengthModifier(char c)
{
    return c == 'l' || c == 'h' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the digits at i into `out` (0 when there are none); false once the number passes `max`.
bool readDecimal(std::string_view s, std::size_t &i, long max, int &out)
{
    // Testing against max after each digit keeps v small, so a long run of digits cannot overflow
    // it: "500" against 400 goes 5, 50, 500 and fails there.
    long v = 0;
    while (i < s.size() && isDigit(s[i])) {
        v = v * 10 + (s[i++] - '0');
        if (v > max)
            return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

// uselocale installs the new locale and returns the thread's old one, which the destructor puts
// back. Nested scopes must therefore end in reverse order.
CLocaleScope::CLocaleScope() : m_previous(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope()
{
    uselocale(static_cast<locale_t>(m_previous));
}

std::string stripFarPrefix(std::string_view format)
{
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        out += c;
        ++i;
        if (c != '%')
            continue;
        // The pair is consumed together, so in "%%Fd" the second '%' starts no conversion and the
        // 'F' stays as plain text.
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width, precision (scanf's '*' too), then an optional 'F' or 'N' size prefix
        // when a type letter follows it.
        while (i < format.size() &&
               (isFlag(format[i]) || isDigit(format[i]) || format[i] == '.' || format[i] == '*'))
            out += format[i++];
        // A letter must follow the prefix, so "%F" at the end of the format remains a float
        // conversion.
        if (i + 1 < format.size() && (format[i] == 'F' || format[i] == 'N')) {
            char next = format[i + 1];
            bool typeFollows =
                isLengthModifier(next) ||
                std::string_view("diouxXeEfgGcsp[").find(next) != std::string_view::npos;
            // Only the prefix is skipped; the outer loop copies the rest as ordinary characters,
            // so "%5Fld" becomes "%5ld".
            if (typeFollows)
                ++i;
        }
    }
    return out;
}

// Nothing here checks the arguments against the format; the caller must make them match.
std::string vformatC(const char *format, va_list args)
{
    std::string fmt = stripFarPrefix(format);
    CLocaleScope scope;
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given. The first try works on a copy so that args is still
    // unread for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt.c_str(), copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n does not count the terminating null: 255 characters fit in the small buffer, 256 do not.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt.c_str(), args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string formatC(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = vformatC(format, args);
    va_end(args);
    return s;
}

bool NumberFormat::isFloating() const
{
    return std::string_view("eEfFgG").find(conversion) != std::string_view::npos;
}

bool NumberFormat::isInteger() const
{
    return std::string_view("diouxX").find(conversion) != std::string_view::npos;
}

// Works on a local f and writes the results only at the end, so a refused format changes nothing.
// "x=%+.1f mm" gives prefix "x=", flags "+", width 0, precision 1, conversion 'f' and suffix "
// mm".
bool NumberFormat::parse(std::string_view format, NumberFormat &out, std::string *prefix,
                         std::string *suffix)
{
    NumberFormat f;
    std::string before, after;
    bool found = false;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            (found ? after : before) += c;
            continue;
        }
        // "%%" is kept as one '%' because prefix and suffix are joined to the result directly and
        // never pass through printf.
        if (i < format.size() && format[i] == '%') {
            (found ? after : before) += '%';
            ++i;
            continue;
        }
        if (found)
            return false; // a second conversion would read an argument that is not there
        found = true;
        while (i < format.size() && isFlag(format[i])) {
            // Each flag is stored once, so repeated flags cannot lengthen the rebuilt format.
            if (f.flags.find(format[i]) == std::string::npos)
                f.flags += format[i];
            ++i;
        }
        if (!readDecimal(format, i, MaxWidth, f.width))
            return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A point without digits gives precision 0, as printf reads it.
            if (!readDecimal(format, i, MaxPrecision, f.precision))
                return false;
        }
        // The far prefix, then at most two length letters of the kinds a number can carry.
        if (i + 1 < format.size() && (format[i] == 'F' || format[i] == 'N') &&
            std::string_view("diouxXeEfFgGlhL").find(format[i + 1]) != std::string_view::npos)
            ++i;
        // Length letters are counted but not stored: formatParsed chooses the length that fits the
        // argument it passes.
        int lengthLetters = 0;
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'L')) {
            if (++lengthLetters > 2)
                return false;
            ++i;
        }
        if (i >= format.size())
            return false;
        f.conversion = format[i++];
        // '*', 'n', 's' and the like end up here as the conversion letter and are refused.
        if (!f.isFloating() && !f.isInteger())
            return false;
    }
    if (!found)
        return false;
    out = f;
    if (prefix)
        *prefix = before;
    if (suffix)
        *suffix = after;
    return true;
}

std::string NumberFormat::printfText() const
{
    std::string s = "%" + flags;
    if (width > 0)
        s += std::to_string(width);
    // Precision 0 must be written out, since leaving it away would mean printf's default of six
    // digits for "%f".
    if (precision >= 0)
        s += "." + std::to_string(precision);
    s += conversion;
    return s;
}

namespace {

// Takes the value in both forms; the conversion decides which is passed. useInteger marks i as the
// source, so a floating conversion uses i instead of d.
std::string formatParsed(const NumberFormat &f, double d, long long i, bool useInteger)
{
    std::string conv = f.printfText();
    // The argument is a long long, so "%5d" must become "%5lld".
    if (f.isInteger())
        conv.insert(conv.size() - 1, "ll");
    CLocaleScope scope;
    // The largest double has 309 digits before the point under "%f"; the extra 320 cover these
    // with the sign and the point, besides width and precision.
    char buf[NumberFormat::MaxWidth + NumberFormat::MaxPrecision + 320];
    int n = f.isInteger()
                ? std::snprintf(buf, sizeof buf, conv.c_str(), i)
                : std::snprintf(buf, sizeof buf, conv.c_str(), useInteger ? double(i) : d);
    if (n < 0)
        return {};
    return std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// Casting a double that long long cannot hold is undefined, so such values are clamped and NaN
// becomes 0. NaN is tested first because it fails both comparisons below.
long long truncateToInteger(double v)
{
    if (std::isnan(v))
        return 0;
    // The bound is 2^63, one more than the largest long long, hence >= and not >.
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<long long>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

} // namespace

bool formatValue(std::string_view format, double value, std::string &out)
{
    NumberFormat f;
    std::string prefix, suffix;
    if (!NumberFormat::parse(format, f, &prefix, &suffix))
        return false;
    // The integer form is computed even for a floating conversion, so truncateToInteger must
    // accept any double.
    out = prefix + formatParsed(f, value, truncateToInteger(value), false) + suffix;
    return true;
}

bool formatValue(std::string_view format, long long value, std::string &out)
{
    NumberFormat f;
    std::string prefix, suffix;
    if (!NumberFormat::parse(format, f, &prefix, &suffix))
        return false;
    out = prefix + formatParsed(f, 0.0, value, true) + suffix;
    return true;
}

namespace {

// The first character after white space and a '+' sign (from_chars takes only '-'); null
// for "+-", which is no number.
const char *numberStart(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    // from_chars would take the '-' after a skipped '+' as its own sign and read "+-1" as -1.
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-')
            return nullptr; // "+-" is no number
    }
    return text.data() + i;
}

template <typename T> std::size_t parseFloating(std::string_view text, T &value)
{
    const char *first = numberStart(text);
    if (first == nullptr)
        return 0;
    const char *last = text.data() + text.size();
    T v{};
    // The general format covers fixed and exponent notation but not hexadecimal, so "0x10" yields
    // 0 with one character used.
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return 0;
    // from_chars reports overflow and underflow alike and leaves v unset; the strtod value tells
    // them apart.
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero, with the sign of the text.
        bool negative = *first == '-';
        std::string_view digits(first, static_cast<std::size_t>(r.ptr - first));
        double probe = 0;
        {
            CLocaleScope scope;
            // strtod needs a terminating null, which a string_view does not promise.
            std::string copy(digits);
            probe = std::strtod(copy.c_str(), nullptr);
        }
        // For float, "1e39" is finite as a double but above the float maximum, so it becomes
        // infinity, while "1e-50" is cast to zero.
        if (std::fabs(probe) > static_cast<double>(std::numeric_limits<T>::max()) ||
            std::isinf(probe))
            v = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        else
            v = static_cast<T>(probe);
    }
    value = v;
    // Counted from the start of text, so skipped blanks and a '+' are included.
    return static_cast<std::size_t>(r.ptr - text.data());
}

template <typename T> std::size_t parseInteger(std::string_view text, T &value)
{
    const char *first = numberStart(text);
    if (first == nullptr)
        return 0;
    const char *last = text.data() + text.size();
    T v{};
    auto r = std::from_chars(first, last, v, 10);
    // Out of range counts as no number, and value keeps what it had.
    if (r.ec != std::errc())
        return 0;
    value = v;
    return static_cast<std::size_t>(r.ptr - text.data());
}

} // namespace

std::size_t parseDouble(std::string_view text, double &value)
{
    return parseFloating(text, value);
}

std::size_t parseFloat(std::string_view text, float &value)
{
    return parseFloating(text, value);
}

std::size_t parseInt(std::string_view text, int32_t &value)
{
    return parseInteger(text, value);
}

std::size_t parseInt64(std::string_view text, int64_t &value)
{
    return parseInteger(text, value);
}

namespace {

// The number used `used` characters; only blanks and tabs may follow it.
bool wholeText(std::string_view text, std::size_t used)
{
    // When the number ends the text, the search starts at the end, finds nothing and the field
    // passes. In "1 2" it finds the '2'.
    return used > 0 && text.find_first_not_of(" \t", used) == std::string_view::npos;
}

} // namespace

bool parseWholeDouble(std::string_view text, double &value)
{
    // parseDouble stores 12 for "12abc" before the rest is checked; the local keeps that from the
    // caller.
    double v = 0.0;
    // The finite test refuses "1e999", which parseDouble reads as infinity.
    if (!wholeText(text, parseDouble(text, v)) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseWholeInt(std::string_view text, int32_t &value)
{
    int32_t v = 0;
    // "1.5" fails because the integer ends at the point, which is no blank.
    if (!wholeText(text, parseInt(text, v)))
        return false;
    value = v;
    return true;
}

} // namespace kx::platform
