#pragma once
// The list-box grid apart from its window: a block of fixed-size records shown as a table whose
// columns come from a spec such as "3n|10.6f" (a row number three wide, then a float ten wide
// with six decimals). It parses the column string, gives cell texts, stores edits, sorts and builds
// the copy text; the owner reads the edited records back with GetCells.

#include "library/grid/grid_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

namespace gridstyle {
constexpr unsigned VLines = 0x1;
constexpr unsigned HLines = 0x2;
constexpr unsigned NoCursor = 0x4;
constexpr unsigned RowSelect = 0x8;
constexpr unsigned Quote = 0x10;
constexpr unsigned Header = 0x20;
constexpr unsigned SepBlank = 0x40;
constexpr unsigned SepComma = 0x80;
constexpr unsigned SepTab = 0x100;
constexpr unsigned InPlace = 0x200; // the owner's block is used in place instead of a copy
constexpr unsigned CopyMask = Quote | Header | SepBlank | SepComma | SepTab;
} // namespace gridstyle

namespace gridtype {
constexpr int Short = 1;
constexpr int Int = 2;
constexpr int Float = 3;
constexpr int Colour = 4;
constexpr int Brush = 5;
constexpr int RowNumber = 6;
constexpr int String = 7;
} // namespace gridtype

namespace gridflag {
constexpr unsigned Editable = 0x1;
constexpr unsigned Shown = 0x2;
constexpr unsigned Sortable = 0x8;
} // namespace gridflag

struct GridItem
{
    int width = 0; // characters
    int precision = 0;
    int extra = 0; // characters added for the pixel width (2 for the row number's parentheses)
    int bytes = 0; // bytes of the cell in a record
    int type = 0;
    char letter = 0;    // d, u, w, f, e, E, g, G, n, s, b or B
    std::string format; // printf format of the cell text
    unsigned flags = 0;
};

// The columns of a spec. A piece is a width (with optional flags and precision), a type letter
// and optionally '!' (not editable) and '*' (not shown). False, with no columns, when a piece
// has no width or an unknown letter. A string column ('s') holds a pointer of this platform.
bool parseGridSpec(std::string_view spec, std::vector<GridItem> &items, int &recordSize);

// The keys the grid moves by, and where the cell cursor and the first shown row (top) stand.
enum class GridKey { Up, Down, PageUp, PageDown, Left, Right };
struct GridPlace
{
    int row = 0;
    int column = 0;
    int top = 0;
};

class CGridCore;
// A key: with the cell cursor the row moves (a page is `page` - 1 rows) and is then scrolled into
// view; with gridstyle::NoCursor the keys scroll instead. Left and Right move to the nearest
// editable shown column in that direction, or stay. The top never passes the last full page.
GridPlace gridKeyMove(const CGridCore &grid, GridPlace at, GridKey key, int page);
// Whether a cell is drawn highlighted. `selected`: in row selection the row is selected,
// otherwise the cell is the current cell.
bool gridCellHighlighted(unsigned style, bool hasFocus, bool selected);
// Whether a click on a column moves the cell cursor there (not in row selection).
bool gridClickMovesCursor(const CGridCore &grid, int column);

class CGridCore : public GridTable
{
public:
    // Stores the style, parses the column string and loads the records (copied unless
    // gridstyle::InPlace; in place they must outlive the grid and are written by edits). False when
    // the column string is refused: the grid is then empty.
    bool SetTable(void *records, int rows, std::string_view spec, unsigned style);
    // Copies the records out, rows x record size bytes, in record order.
    void GetCells(void *destination) const;

    const std::vector<GridItem> &columns() const { return m_items; }
    int recordSize() const { return m_recordSize; }
    unsigned style() const { return m_style; }
    void setStyle(unsigned style) { m_style = style; }
    // Titles (one per column; missing ones are empty), and the swatch tables (one per list row).
    void setTitles(std::vector<std::string> titles) { m_titles = std::move(titles); }
    void setColourTable(std::vector<uint32_t> colours) { m_colours = std::move(colours); }
    // The record shown in a list row.
    int recordOfRow(int row) const { return m_order[static_cast<std::size_t>(row)]; }
    bool sortDescending() const { return m_descending; }
    // The first editable, shown column (0 when none is).
    int firstEditableColumn() const;

    // The copy text: optional header of titles, one line per row, CR LF after each.
    std::string copyText() const;
    // A new display format for a column (the number-format dialog's answer).
    void setColumnFormat(int column, std::string_view format);
    // The column's format as the number-format dialog takes it (the row number's without "(").
    std::string columnFormatForDialog(int column) const;

    // GridTable
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return static_cast<int>(m_items.size()); }
    std::string caption(int column) const override;
    std::string cellText(int row, int column) const override;
    bool isShown(int column) const override;
    bool isEditable(int column) const override;
    bool isLeftAligned(int) const override { return false; }
    int widthChars(int column) const override;
    std::optional<Swatch> swatch(int row, int column) const override;
    int keypadKind(int column) const override;
    int textKind(int column) const override;
    // An edit: 2-byte cells limited to [-32768, 32767], signed cells to the 32-bit range,
    // unsigned cells to [0, 4294967295], floats stored as 4-byte floats.
    bool setCellText(int row, int column, const std::string &text) override;
    bool sortByColumn(int column) override;

private:
    unsigned char *cell(int row, int column);
    const unsigned char *cell(int row, int column) const;

    std::vector<GridItem> m_items;
    std::vector<unsigned char> m_copy;
    unsigned char *m_records = nullptr; // m_copy's data, or the owner's block in place
    unsigned m_style = 0;
    int m_rows = 0;
    int m_recordSize = 0;
    std::vector<int> m_order;
    std::vector<std::size_t> m_offsets;
    std::vector<std::string> m_titles;
    std::vector<uint32_t> m_colours;
    std::vector<LogBrush> m_brushes;
    int m_sortColumn = -1;
    bool m_descending = false;
};

} // namespace kx
