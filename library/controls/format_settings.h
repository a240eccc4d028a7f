#pragma once
// The settings of the number-format dialog, the grid copy options and the grid page set-up,
// apart from their windows. A number format is "%" [flags] width ["." precision] letter: flags
// '-' (left-aligned), '+' (plus before positive values), ' ' (blank before positive values);
// letters f, e, g (real, with a precision) or d, u, n (integers, without one).

#include <string>
#include <string_view>

namespace kx {

// Pages of the number-format dialog, by their bit in the page mask.
namespace fmtpage {
constexpr int RealForm = 1;
constexpr int Sign = 2;
constexpr int WidthPrecision = 4;
constexpr int Alignment = 8;
} // namespace fmtpage

namespace signopt {
constexpr int Blank = 0;
constexpr int Plus = 1;
constexpr int Nothing = 2;
} // namespace signopt

struct NumFormatSettings
{
    int realKind = 0;  // -1 not a real format, 0 f, 1 e, 2 g
    int alignment = 0; // 0 right, 1 left
    int signOption = 0;
    int width = 0;
    int precision = 0;
    char typeLetter = 0;
    int pageMask = 0;

    // Takes a format apart; the page mask becomes 12 plus the pages the letter has.
    void SetFormat(std::string_view format);
    // The format built from the settings.
    std::string GetFormat() const;
};

// The copy options of a grid: header row, quotes and the separator.
namespace separator {
constexpr int Blank = 0;
constexpr int Comma = 1;
constexpr int Tab = 2;
} // namespace separator

struct CopyOptions
{
    bool header = false;
    bool quotes = false;
    int separator = -1;
};

// The grid's page set-up: line gap in points, margins in millimetres, each 0 to 100.
struct PrintLayout
{
    int lineGap = 0;
    int top = 20;
    int bottom = 20;
    int side = 20;
    bool operator==(const PrintLayout &) const = default;
};

} // namespace kx
