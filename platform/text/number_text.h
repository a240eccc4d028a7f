#pragma once
// Numbers as text, independent of the process locale. Model files, solver input and settings
// are read and written by programs that may run under a comma-decimal locale (a Qt program sets
// the C library's locale from the user's at start); every number that crosses a file boundary
// goes through these functions, so "1.5" is written and read as "1.5" everywhere.
//
// Formats are printf formats. The old runtime accepted a far-pointer size prefix ("%Fd",
// "%5Fd", "%Fs"); glibc reads "%F" as a float conversion, so the prefix is stripped first.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::platform {

// Makes the calling thread use the C locale for the scope's lifetime (uselocale), so that
// printf and scanf families read and write '.' as the decimal point whatever the user's
// locale is. Nests; other threads are not affected.
class CLocaleScope
{
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    void *m_previous; // locale_t of the thread before the scope
};

// The format without the far-pointer prefix: "%5Fd" -> "%5d", "%Fs" -> "%s". A literal 'F'
// outside a conversion and the float conversion "%F" without a following type letter stay.
std::string stripFarPrefix(std::string_view format);

// printf into a string under the C locale, far prefix stripped. For formats that the program
// itself holds; a format from a file or the settings goes through formatValue instead.
std::string formatC(const char *format, ...);
std::string vformatC(const char *format, va_list args);

// One printf conversion with its flags, width and precision, taken apart and checked so that a
// format read from outside cannot reach printf with a conversion that its argument lacks.
struct NumberFormat
{
    std::string flags;  // any of "-+ #0"
    int width = 0;      // 0: none
    int precision = -1; // -1: none
    char conversion = 'f';

    static constexpr int MaxWidth = 400;
    static constexpr int MaxPrecision = 100;

    bool isFloating() const;
    bool isInteger() const;
    // Parses one conversion ("%10.3f", "%5Fd", "%-8.2E"); text before and after it is kept
    // as prefix and suffix. False when the text holds no conversion, more than one, one with
    // '*', 'n', 's', a length modifier other than l/h/L, or a width/precision beyond the maxima.
    static bool parse(std::string_view format, NumberFormat &out, std::string *prefix = nullptr,
                      std::string *suffix = nullptr);
    // The conversion as printf text ("%10.3f").
    std::string printfText() const;
};

// The value formatted with one conversion of `format` (see NumberFormat::parse), text around
// the conversion kept. An integer conversion formats the value truncated toward zero (as the
// old code cast it), a floating one formats an integer value as a double. Returns false (and
// leaves `out` alone) when the format is not a single numeric conversion.
bool formatValue(std::string_view format, double value, std::string &out);
bool formatValue(std::string_view format, long long value, std::string &out);

// Parses a number at the start of `text` as strtod/strtol do in the C locale: leading blanks
// and tabs are skipped, then an optional sign and the number. Returns the count of characters
// used (0 when there is no number). A magnitude beyond the type's range gives +-infinity for
// the floating types (as the C library does) and fails for the integer ones. Hexadecimal and
// the comma as decimal point are not numbers here.
std::size_t parseDouble(std::string_view text, double &value);
std::size_t parseFloat(std::string_view text, float &value);
std::size_t parseInt(std::string_view text, int32_t &value);
std::size_t parseInt64(std::string_view text, int64_t &value);

// A field that must hold one number and nothing else, as a user types it: blanks and tabs may
// surround the number, but "12abc" is refused instead of read as 12. A floating value must be
// finite. Returns false (and leaves `value` alone) otherwise.
bool parseWholeDouble(std::string_view text, double &value);
bool parseWholeInt(std::string_view text, int32_t &value);

} // namespace kx::platform
