#pragma once
// The number format of a result table's column as its column dialog edits it:
// "%" [flag] width ["." precision] ["l"] type, the flag "0" (zero fill), "+" (always a sign) or
// none, width and precision 1 to 16, the type d, f or e. Also the table printed as text lines:
// the titles, each right-aligned to its column's width, then every row's cells.

#include "library/grid/grid_ex_core.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

enum class FormatFlag { ZeroFill, Sign, Plain };
enum class FormatType { Integer, Fixed, Exponent };

struct ColumnFormat
{
    FormatFlag flag = FormatFlag::Plain;
    int width = 10;
    int precision = 6;
    bool longFlag = false;
    FormatType type = FormatType::Fixed;
    friend bool operator==(const ColumnFormat &, const ColumnFormat &) = default;
};

inline constexpr int kMinFormatDigits = 1;
inline constexpr int kMaxFormatDigits = 16;

// The format taken apart; a part the text lacks keeps `fallback`'s (its type too when the text
// has no d, f or e), digits beyond the range are brought into it.
ColumnFormat parseColumnFormat(std::string_view text, ColumnFormat fallback = {});
// The printf text: "%", the flag, the width, "." and the precision for real types, "l" when
// set, the type letter.
std::string columnFormatText(const ColumnFormat &f);
// The sample of the dialog: `testValue` (a number's text) written with the format; empty when
// the text is not a number.
std::string formatSample(const ColumnFormat &f, std::string_view testValue);
// The test value the dialog starts with for the type.
std::string defaultTestValue(FormatType type);

// A grid column's format and back: integer columns are d, real ones f or e (g shows as f); the
// flag is kept with the column, its other flags (left alignment) stay.
ColumnFormat columnFormatOf(const CGridExCore &grid, int column);
void applyColumnFormat(CGridExCore &grid, int column, const ColumnFormat &f);
// Every column's width and (real columns) precision brought into the column dialog's range, as
// the settings file may hold any: a table never shows a format its dialog could not make.
void keepFormatsInRange(CGridExCore &grid);

// The table as printed text: with `titles` a first line of the titles, each right-aligned to the
// width of its column, then a blank line; then each row's cells as shown with their blanks. Every
// field is followed by one blank.
std::vector<std::string> tablePrintLines(const CGridExCore &grid, bool titles);

} // namespace kx::post
