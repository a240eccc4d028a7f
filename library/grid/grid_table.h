#pragma once
// What a grid window asks of its table: both grids (the list-box grid and the editable list
// grid) answer these, so one view shows either.

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

// A swatch as the view paints it: a solid colour (0x00BBGGRR) or a hatch/pattern over white.
struct Swatch
{
    uint32_t colour = 0;
    int hatch = -1; // -1 solid
};

// The stored brush record of pattern swatches: style, colour and hatch, 12 bytes as stored.
struct LogBrush
{
    uint32_t style = 0; // 0 solid, 1 hollow, 2 hatched
    uint32_t colour = 0;
    int32_t hatch = 0;
};
static_assert(sizeof(LogBrush) == 12);

class GridTable
{
public:
    virtual ~GridTable() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::string caption(int column) const = 0;
    // The text as the grid shows it (padding included).
    virtual std::string cellText(int row, int column) const = 0;
    virtual bool isShown(int column) const = 0;
    virtual bool isEditable(int column) const = 0;
    virtual bool isLeftAligned(int column) const = 0;
    // The column's width in characters, for the view's first layout.
    virtual int widthChars(int column) const = 0;
    // Swatch columns have a swatch and no text.
    virtual std::optional<Swatch> swatch(int row, int column) const = 0;
    // The keypad kind for an edit of the column (keypad:: flags).
    virtual int keypadKind(int column) const = 0;
    // The editor's filter for the column: 1 signed integer, 2 unsigned integer, 4 real, 0 text.
    virtual int textKind(int column) const = 0;
    // Stores a typed text; false when nothing was stored.
    virtual bool setCellText(int row, int column, const std::string &text) = 0;
    // Sorts by a column clicked in the header; false when the column does not sort.
    virtual bool sortByColumn(int column) = 0;
};

} // namespace kx
