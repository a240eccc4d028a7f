#pragma once
// The editable list grid apart from its window: the caller's array of fixed-size records shown
// through column descriptors, with cell texts in per-column formats, stored texts, colour
// swatches, a multi-key sort, the column cursor, and the print and copy options that are kept
// with the column information.

#include "library/controls/format_settings.h"
#include "library/grid/column_info.h"
#include "library/grid/grid_table.h"
#include "library/settings/log_font.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

namespace coltype {
constexpr int32_t End = 0;
constexpr int32_t Short = 1;
constexpr int32_t Long = 2;
constexpr int32_t UShort = 3;
constexpr int32_t ULong = 4;
constexpr int32_t Float = 5;
constexpr int32_t String =
    6; // a pointer to a zero-terminated UTF-8 string, of this platform's size
constexpr int32_t RowNumber = 7;
constexpr int32_t Colour = 8; // 0x00BBGGRR
constexpr int32_t Brush = 9;  // LogBrush
} // namespace coltype

namespace colflag {
constexpr uint32_t ReadOnly = 0x1;
constexpr uint32_t Computed = 0x2; // the cell comes from the cell provider
constexpr uint32_t Left = 0x4;
constexpr uint32_t Plus = 0x8;
constexpr uint32_t Blank = 0x10;
constexpr uint32_t NoSort = 0x20;
constexpr uint32_t BrushIndex = 0x40;                  // swatch: the value indexes the brush table
constexpr uint32_t ColourIndex = 0x80;                 // swatch: the value indexes the colour table
constexpr uint32_t Zero = 0x100;                       // numbers filled with leading zeros
constexpr uint32_t Saved = Left | Plus | Blank | Zero; // the flags kept with the column information
} // namespace colflag

namespace cellstate {
constexpr int Signed = 0x1;
constexpr int Unsigned = 0x2;
constexpr int Real = 0x4;
constexpr int Swatch = 0x8;
constexpr int ReadOnly = 0x10;
} // namespace cellstate

namespace gxstyle {
constexpr unsigned Quote = 0x2;
constexpr unsigned Comma = 0x4;
constexpr unsigned Tab = 0x8;
constexpr unsigned CopyHeader = 0x10;
constexpr unsigned PrintHeader = 0x20;
constexpr unsigned PrintNoSwatch = 0x40;
constexpr unsigned PrintPageNumbers = 0x80;
constexpr unsigned NoRowOrder = 0x100;
constexpr unsigned RowDisplay = 0x200;
constexpr unsigned ReadOnlyCopy = 0x400;
constexpr unsigned VLines = 0x800;
constexpr unsigned NoMetafile = 0x1000;
constexpr unsigned Descending = 0x10000;
constexpr unsigned Default = 0x18B0;
constexpr unsigned CopyMask = Quote | Comma | Tab | CopyHeader;
constexpr unsigned PrintMask = PrintHeader | PrintNoSwatch | PrintPageNumbers;
constexpr unsigned SavedMask = 0xFE; // the bits 0x02 to 0x80 kept with the column information
} // namespace gxstyle

// Notifications to the owner.
namespace gridnote {
constexpr int CursorMoved = 1;
constexpr int CellChanged = 10;
constexpr int Sorted = 11;
} // namespace gridnote

inline constexpr unsigned NoSortKey = 65535;

struct GridColumnDesc
{
    int32_t type = coltype::End;
    int32_t offset = 0; // in the end record: the record size
    int32_t width = 0;
    int32_t precision = 0;
    int32_t realForm = 0; // 0 f, 1 e, 2 g
    uint32_t flags = 0;
    std::string caption;
};

// What the cell provider gets for a computed column: it fills `cell` (code 1) or takes the
// value written there (code 0).
struct CellRequest
{
    int32_t offset;
    int record;
    int column;
    const GridColumnDesc *descriptor;
    unsigned char *cell;
};
namespace cellcode {
constexpr int Written = 0;
constexpr int Fetch = 1;
} // namespace cellcode

class CGridExCore : public GridTable
{
public:
    using CellProvider = std::function<void(int code, CellRequest &request)>;
    // Gets a key token that matches no row; returns true when it has rewritten it.
    using PasteConverter = std::function<bool(std::string &token, int column)>;
    using Notify = std::function<void(int code)>;

    CGridExCore();

    // The descriptors up to and including the end record, whose offset is the record size.
    // A descriptor whose cell would lie outside the record shows and takes nothing.
    void SetColumns(const std::vector<GridColumnDesc> &descriptors);
    void SetColumn(int index, const GridColumnDesc &descriptor);
    GridColumnDesc GetColumn(int index) const;
    int recordSize() const { return m_recordSize; }

    // With `copy` the grid keeps its own copy (and the read-only copy style); otherwise the
    // caller's block is used in place and must outlive the grid.
    void SetData(void *records, int rows, bool copy);
    const unsigned char *records() const { return m_records; }

    unsigned GetStyle() const { return m_style; }
    unsigned SetStyle(unsigned style);

    int cellState(int column) const;
    std::string CellText(int row, int column) const;
    // Stores a text in a cell; false (nothing stored) for a text without a number and for
    // string, row-number and swatch cells. Integer cells take the integer exactly, limited to
    // their type's range.
    bool SetCellText(int row, int column, std::string_view text);
    // The cell's number: the integer or float, the record number + 1 of a row-number cell, 0
    // otherwise.
    double numericValue(int row, int column) const;
    // The first list row whose cell matches the text (numbers by value, a float cell after
    // rounding the text to float; others by text without leading blanks), -1 when none.
    int FindRow(std::string_view text, int column) const;
    // Sorts by a header click; false when the grid or column does not sort.
    bool Sort(int column);
    const std::vector<unsigned> &sortPriorities() const { return m_priorities; }
    int recordOfRow(int row) const;

    int currentColumn() const { return m_current; }
    void setCurrentColumn(int column) { m_current = column; }
    // Moves the current column to the nearest column that is not read-only to the left
    // (direction -1) or right (+1); false when there is none.
    bool moveCurrentColumn(int direction);
    // The key column of a paste: the first row-number or read-only column that is no swatch.
    int pasteKeyColumn() const;

    void setCellProvider(CellProvider provider) { m_provider = std::move(provider); }
    void SetValueTable(std::vector<uint32_t> colours) { m_colours = std::move(colours); }
    void SetPasteConverter(PasteConverter converter) { m_converter = std::move(converter); }
    const PasteConverter &pasteConverter() const { return m_converter; }
    void setNotify(Notify notify) { m_notify = std::move(notify); }
    void notify(int code) const
    {
        if (m_notify)
            m_notify(code);
    }

    LogFont printFont;
    PrintLayout printLayout;

    // The column information to save; `pixelWidths` are the view's, one per column (missing
    // ones are saved as 0).
    ColumnInfo columnInfo(const std::vector<int> &pixelWidths) const;
    // Takes the saved style bits, print font and layout, and each record's format into the
    // column of the same name; records that match no column are skipped. The pixel widths of
    // matched columns go to `pixelWidths` (resized to the column count) when given.
    void applyColumnInfo(const ColumnInfo &info, std::vector<int> *pixelWidths);

    // GridTable
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    std::string caption(int column) const override;
    std::string cellText(int row, int column) const override { return CellText(row, column); }
    bool isShown(int) const override { return true; }
    bool isEditable(int column) const override;
    bool isLeftAligned(int column) const override;
    int widthChars(int column) const override;
    std::optional<Swatch> swatch(int row, int column) const override;
    int keypadKind(int column) const override;
    int textKind(int column) const override;
    bool setCellText(int row, int column, const std::string &text) override;
    bool sortByColumn(int column) override { return Sort(column); }

private:
    int cellSize(int column) const;
    // The cell's bytes (the scratch cell, fetched, for a computed column); null when none.
    const unsigned char *cellBytes(int row, int column) const;
    int compareRows(int a, int b) const;

    std::vector<GridColumnDesc> m_columns; // without the end record
    int m_recordSize = 0;
    std::vector<unsigned char> m_copy;
    unsigned char *m_records = nullptr;
    int m_rows = 0;
    unsigned m_style = gxstyle::Default;
    int m_current = -1;
    std::vector<int> m_order;
    int m_lastSort = -1;
    std::vector<unsigned> m_priorities;
    mutable std::array<unsigned char, 16> m_scratch{};
    CellProvider m_provider;
    std::vector<uint32_t> m_colours;
    std::vector<LogBrush> m_brushes;
    PasteConverter m_converter;
    Notify m_notify;
};

} // namespace kx
