/*
 * Keeps a table of fixed-size records, described by column descriptors, and turns its cells into
 * text, numbers and swatches and edits back into bytes. Reads and writes of stored cells go
 * through cellBytes, which maps a list row to a record through the row order and fetches computed
 * cells from a provider. cellState derives what a column allows from its type, its flags and the
 * grid style, and editing, searching, sorting and drawing all ask it. Set the columns before the
 * data, because copying records needs the record size.
 */
#include "library/grid/grid_ex_core.h"

#include "library/controls/keypad.h"
#include "library/controls/number_filters.h"
#include "library/controls/numeric_field.h"
#include "library/grid/cell_bytes.h"
#include "library/grid/cell_number.h"
#include "library/text/string_helpers.h"
#include "platform/text/number_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx {

using grid_internal::readCell;
using grid_internal::writeCell;

namespace {

// Gives the bytes a cell takes in a record. 0 means the type has none, as for a row number, and
// cellBytes then returns null. Strings are stored as pointers and brushes as structures, so their
// sizes are those of this platform.
int typeSize(int32_t type)
{
    switch (type) {
    case coltype::Short:
    case coltype::UShort:
        return 2;
    case coltype::Long:
    case coltype::ULong:
    case coltype::Float:
    case coltype::Colour:
        return 4;
    case coltype::String:
        return static_cast<int>(sizeof(const char *));
    case coltype::Brush:
        return static_cast<int>(sizeof(LogBrush));
    default:
        return 0;
    }
}

// True when one of the number bits is set, even if the column is also read-only or a swatch. A row
// number counts as numeric because cellState gives it Signed.
bool isNumeric(int state)
{
    return state & (cellstate::Signed | cellstate::Unsigned | cellstate::Real);
}

} // namespace

CGridExCore::CGridExCore()
{
    printFont.height = 100; // 10 points; the window layer replaces it with the default GUI font
    printFont.setFaceNameUtf8("IPAGothic");
}

// Replaces all columns and forgets the sort keys. The End descriptor closes the list and carries
// the record size in its offset; descriptors after it are ignored. Without an End the record size
// stays 0, and cells stored in the records then have no bytes to read.
void CGridExCore::SetColumns(const std::vector<GridColumnDesc> &descriptors)
{
    m_columns.clear();
    m_recordSize = 0;
    for (const GridColumnDesc &d : descriptors) {
        if (d.type == coltype::End) {
            m_recordSize = std::max(0, d.offset);
            break;
        }
        m_columns.push_back(d);
    }
    m_priorities.assign(m_columns.size(), NoSortKey);
    m_lastSort = -1;
    m_current = -1;
    // The current column starts at the first one that can be edited, or stays -1 when the type,
    // the flags or the grid style make each of them read-only.
    for (int c = 0; c < columnCount(); ++c)
        if (!(cellState(c) & cellstate::ReadOnly)) {
            m_current = c;
            break;
        }
}

// Swaps one descriptor in place. The record size, sort priorities and current column are kept, so
// the new offset and type must fit the existing record layout. An index out of range is ignored.
void CGridExCore::SetColumn(int index, const GridColumnDesc &descriptor)
{
    if (index >= 0 && index < columnCount())
        m_columns[static_cast<std::size_t>(index)] = descriptor;
}

GridColumnDesc CGridExCore::GetColumn(int index) const
{
    if (index < 0 || index >= columnCount())
        return {};
    return m_columns[static_cast<std::size_t>(index)];
}

// Loads the records, either as a copy the grid owns or as the caller's own block, which must then
// outlive its use here and is written by edits. A copy sets ReadOnlyCopy, which makes cellState
// report each column as read-only. Null records or a row count of 0 or less leave an empty grid.
void CGridExCore::SetData(void *records, int rows, bool copy)
{
    m_copy.clear();
    m_records = nullptr;
    m_rows = 0;
    // Cleared first so that a grid that held a copy becomes editable again when it is given a
    // block in place.
    m_style &= ~gxstyle::ReadOnlyCopy;
    if (records && rows > 0) {
        m_rows = rows;
        if (copy) {
            // Both factors are widened before the multiplication, so a large table does not
            // overflow int.
            const std::size_t size =
                static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_recordSize);
            m_copy.assign(static_cast<unsigned char *>(records),
                          static_cast<unsigned char *>(records) + size);
            m_records = m_copy.data();
            m_style |= gxstyle::ReadOnlyCopy;
        } else {
            m_records = static_cast<unsigned char *>(records);
        }
    }
    // Loading drops any earlier sort: row r shows record r again. With NoRowOrder the vector stays
    // empty, which recordOfRow reads as the same order.
    m_order.clear();
    if (!(m_style & gxstyle::NoRowOrder)) {
        m_order.resize(static_cast<std::size_t>(m_rows));
        for (int i = 0; i < m_rows; ++i)
            m_order[static_cast<std::size_t>(i)] = i;
    }
}

// Replaces the whole style word and returns the old one. This includes ReadOnlyCopy, which SetData
// sets, so a caller changing other bits should start from the current style.
unsigned CGridExCore::SetStyle(unsigned style)
{
    const unsigned old = m_style;
    m_style = style;
    if (style & gxstyle::NoRowOrder)
        m_order.clear();
    else if (m_order.size() != static_cast<std::size_t>(m_rows)) {
        // Rebuilt only when the size does not match the rows, so a sorted order survives a style
        // change that leaves NoRowOrder off.
        m_order.resize(static_cast<std::size_t>(m_rows));
        for (int i = 0; i < m_rows; ++i)
            m_order[static_cast<std::size_t>(i)] = i;
    }
    // Under these styles no column can be edited, so there is no current column.
    if (style & (gxstyle::RowDisplay | gxstyle::ReadOnlyCopy))
        m_current = -1;
    return old;
}

// Collects the number kind, swatch and read-only bits of a column. The bits add up: a Short with
// ColourIndex is Signed, Swatch and ReadOnly together, so it is drawn as a swatch but can still be
// searched by number. An index out of range reads as ReadOnly, which lets callers ask without
// checking first.
int CGridExCore::cellState(int column) const
{
    if (column < 0 || column >= columnCount())
        return cellstate::ReadOnly;
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    int state = 0;
    switch (d.type) {
    case coltype::Short:
    case coltype::Long:
        state = cellstate::Signed;
        break;
    case coltype::UShort:
    case coltype::ULong:
        state = cellstate::Unsigned;
        break;
    case coltype::Float:
        state = cellstate::Real;
        break;
    case coltype::String:
        state = cellstate::ReadOnly;
        break;
    case coltype::RowNumber:
        state = cellstate::ReadOnly | cellstate::Signed;
        break;
    case coltype::Colour:
    case coltype::Brush:
        state = cellstate::Swatch | cellstate::ReadOnly;
        break;
    default:
        state = cellstate::ReadOnly;
        break;
    }
    if (d.flags & (colflag::BrushIndex | colflag::ColourIndex))
        state |= cellstate::Swatch | cellstate::ReadOnly;
    if (d.flags & colflag::ReadOnly)
        state |= cellstate::ReadOnly;
    // These styles apply to the grid as a whole and override what the column itself would allow.
    if (m_style & (gxstyle::RowDisplay | gxstyle::ReadOnlyCopy))
        state |= cellstate::ReadOnly;
    return state;
}

// An empty order means that rows and records have the same numbers. The row is not checked here,
// so callers keep it within the row count.
int CGridExCore::recordOfRow(int row) const
{
    if (m_order.empty())
        return row;
    return m_order[static_cast<std::size_t>(row)];
}

int CGridExCore::cellSize(int column) const
{
    return typeSize(m_columns[static_cast<std::size_t>(column)].type);
}

// Finds the bytes of a cell, or null when the place is out of range, no records are loaded, the
// type has no bytes or the cell would not fit in the record. For a computed column the pointer
// leads to a shared scratch buffer that the next computed fetch overwrites, so use it before
// asking for another cell.
const unsigned char *CGridExCore::cellBytes(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount() || !m_records)
        return nullptr;
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    const int size = cellSize(column);
    if (size == 0)
        return nullptr;
    const int record = recordOfRow(row);
    if (d.flags & colflag::Computed) {
        // Zeroed before each fetch, so a missing provider, or one that writes nothing, gives a
        // zero value and not the previous cell's bytes.
        m_scratch.fill(0);
        if (m_provider) {
            CellRequest request{d.offset, record, column, &d, m_scratch.data()};
            m_provider(cellcode::Fetch, request);
        }
        return m_scratch.data();
    }
    // With a record of 8 bytes, a 4-byte cell at offset 6 would end at 10 and is refused. Computed
    // cells have returned already, as their offset is only handed to the provider.
    if (d.offset < 0 || d.offset + size > m_recordSize)
        return nullptr;
    return m_records + static_cast<std::size_t>(record) * static_cast<std::size_t>(m_recordSize) +
           static_cast<std::size_t>(d.offset);
}

std::string CGridExCore::caption(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return m_columns[static_cast<std::size_t>(column)].caption;
}

// Builds a printf-style format from the column's flags, width and precision and applies it to the
// stored value. A Long of width 6 with Plus and Zero uses "%+06d", a Float of width 8 and
// precision 2 uses "%8.2f". Places out of range, and cells without bytes, give an empty string,
// and so do Colour and Brush cells.
std::string CGridExCore::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    std::string flags;
    if (d.flags & colflag::Plus)
        flags += '+';
    if (d.flags & colflag::Blank)
        flags += ' ';
    // Left wins over Zero, since zeros can't fill the right side of a number.
    if (d.flags & colflag::Left)
        flags += '-';
    else if ((d.flags & colflag::Zero) && d.type != coltype::String)
        flags += '0';
    const std::string width = std::to_string(std::max(0, d.width));
    std::string out;
    // Handled before cellBytes, which returns null for a row number. The number is that of the
    // record, counted from 1, so it moves with its record when the grid is sorted.
    if (d.type == coltype::RowNumber) {
        platform::formatValue("%" + flags + width + "u",
                              static_cast<long long>(recordOfRow(row)) + 1, out);
        return out;
    }
    const unsigned char *p = cellBytes(row, column);
    if (!p)
        return {};
    switch (d.type) {
    case coltype::Short:
        platform::formatValue("%" + flags + width + "d",
                              static_cast<long long>(readCell<int16_t>(p)), out);
        break;
    case coltype::Long:
        platform::formatValue("%" + flags + width + "d",
                              static_cast<long long>(readCell<int32_t>(p)), out);
        break;
    case coltype::UShort:
        platform::formatValue("%" + flags + width + "u",
                              static_cast<long long>(readCell<uint16_t>(p)), out);
        break;
    case coltype::ULong:
        platform::formatValue("%" + flags + width + "u",
                              static_cast<long long>(readCell<uint32_t>(p)), out);
        break;
    case coltype::Float: {
        const char letter = d.realForm == 1 ? 'e' : (d.realForm == 2 ? 'g' : 'f');
        platform::formatValue("%" + flags + width + "." + std::to_string(std::max(0, d.precision)) +
                                  letter,
                              static_cast<double>(readCell<float>(p)), out);
        break;
    }
    case coltype::String: {
        const char *s = readCell<const char *>(p);
        // Strings are padded directly and not put through a format; a null pointer shows as an
        // empty text.
        out = padText(s ? s : "", d.width, d.flags & colflag::Left);
        break;
    }
    default:
        break;
    }
    return out;
}

// Parses the text by the column type, writes it and announces the change. A text that can't be
// parsed, or a type that can't be typed in, returns false with nothing written. Only the place and
// type are checked here; setCellText is the entry that also respects read-only columns.
bool CGridExCore::SetCellText(int row, int column, std::string_view text)
{
    // For a computed column this also fetches the present value into the scratch buffer, which
    // then receives the new one.
    const unsigned char *cp = cellBytes(row, column);
    if (!cp)
        return false;
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    auto *p = const_cast<unsigned char *>(cp);
    switch (d.type) {
    case coltype::Short:
    case coltype::Long:
    case coltype::UShort:
    case coltype::ULong: {
        // The limits are 64-bit because the unsigned maximum, 4294967295, does not fit in a signed
        // 32-bit integer.
        int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        if (d.type == coltype::Short)
            lo = -32768, hi = 32767;
        else if (d.type == coltype::UShort)
            lo = 0, hi = 65535;
        else if (d.type == coltype::ULong)
            lo = 0, hi = std::numeric_limits<uint32_t>::max();
        auto v = parseIntegerCell(text, lo, hi);
        if (!v)
            return false;
        if (d.type == coltype::Short)
            writeCell(p, static_cast<int16_t>(*v));
        else if (d.type == coltype::UShort)
            writeCell(p, static_cast<uint16_t>(*v));
        else if (d.type == coltype::ULong)
            writeCell(p, static_cast<uint32_t>(*v));
        else
            writeCell(p, static_cast<int32_t>(*v));
        break;
    }
    case coltype::Float: {
        auto v = parseRealCell(text);
        if (!v)
            return false;
        writeCell(p, *v);
        break;
    }
    default:
        return false;
    }
    // The provider receives the new value through p, which still points at the scratch buffer.
    // Reading another computed cell between the write and this call would replace it.
    if (d.flags & colflag::Computed && m_provider) {
        CellRequest request{d.offset, recordOfRow(row), column, &d, p};
        m_provider(cellcode::Written, request);
    }
    notify(gridnote::CellChanged);
    return true;
}

// Gives the stored value unrounded. A double holds each 32-bit integer exactly, so nothing is
// lost. 0 is also the answer for strings, brushes and cells that can't be read, so it can't be
// told apart from a stored 0.
double CGridExCore::numericValue(int row, int column) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= m_rows)
        return 0;
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    if (d.type == coltype::RowNumber)
        return recordOfRow(row) + 1.0;
    const unsigned char *p = cellBytes(row, column);
    if (!p)
        return 0;
    switch (d.type) {
    case coltype::Short:
        return readCell<int16_t>(p);
    case coltype::Long:
        return readCell<int32_t>(p);
    case coltype::UShort:
        return readCell<uint16_t>(p);
    case coltype::ULong:
        return readCell<uint32_t>(p);
    case coltype::Float:
        return readCell<float>(p);
    case coltype::Colour:
        return readCell<uint32_t>(p);
    default:
        return 0;
    }
}

// Returns the first list row, in the shown order, whose cell equals the text, or -1. Numeric
// columns compare the stored value, not the displayed one: 1.23 does not find a cell holding
// 1.2345 that is shown with two decimals.
int CGridExCore::FindRow(std::string_view text, int column) const
{
    if (column < 0 || column >= columnCount())
        return -1;
    const int state = cellState(column);
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    if (isNumeric(state)) {
        const std::string t = normalizeNumberInput(text);
        double key = 0;
        if (platform::parseDouble(t, key) == 0)
            return -1;
        // A stored 0.1 is the nearest float, which differs from the double 0.1, so the key is
        // rounded the same way before the exact comparison.
        if (d.type == coltype::Float)
            key = static_cast<float>(key);
        for (int r = 0; r < m_rows; ++r)
            if (numericValue(r, column) == key)
                return r;
        return -1;
    }
    // Right-aligned texts carry leading padding, so leading blanks are dropped on both sides.
    // Trailing ones still count.
    const std::string key = TrimLeadingBlanks(text);
    for (int r = 0; r < m_rows; ++r)
        if (TrimLeadingBlanks(CellText(r, column)) == key)
            return r;
    return -1;
}

// Compares two list rows, not records, by the columns that have a sort priority, lowest number
// first. The first column that differs decides; the result is -1, 0 or 1. Cells are formatted for
// each comparison, so a computed column asks its provider many times during one sort.
int CGridExCore::compareRows(int a, int b) const
{
    std::vector<int> keys;
    for (int c = 0; c < columnCount(); ++c)
        if (m_priorities[static_cast<std::size_t>(c)] != NoSortKey)
            keys.push_back(c);
    std::sort(keys.begin(), keys.end(), [&](int x, int y) {
        return m_priorities[static_cast<std::size_t>(x)] <
               m_priorities[static_cast<std::size_t>(y)];
    });
    for (int c : keys) {
        const GridColumnDesc &d = m_columns[static_cast<std::size_t>(c)];
        const int state = cellState(c);
        int result = 0;
        // A swatch has no order, so the comparison ends here as a tie and keys of lower rank are
        // not looked at.
        if (state & cellstate::Swatch)
            return 0;
        if (d.type == coltype::RowNumber) {
            result = (recordOfRow(a) > recordOfRow(b)) - (recordOfRow(a) < recordOfRow(b));
        } else if (isNumeric(state)) {
            // By the displayed, rounded value, as the user sees the column.
            const double x = leadingReal(CellText(a, c)), y = leadingReal(CellText(b, c));
            // At one decimal 1.24 and 1.21 both read as 1.2 and tie, leaving the decision to the
            // next key.
            result = (x > y) - (x < y);
        } else {
            result = CellText(a, c).compare(CellText(b, c));
            result = (result > 0) - (result < 0);
        }
        if (result != 0)
            return result;
    }
    return 0;
}

// Makes the column the first sort key, or turns the direction round when it was also the last one
// sorted. Earlier keys remain and break ties. Returns false for a bad index, a NoSort column or a
// grid with NoRowOrder, which has no m_order to rearrange.
bool CGridExCore::Sort(int column)
{
    if ((m_style & gxstyle::NoRowOrder) || column < 0 || column >= columnCount() ||
        (m_columns[static_cast<std::size_t>(column)].flags & colflag::NoSort))
        return false;
    if (column != m_lastSort) {
        const unsigned old = m_priorities[static_cast<std::size_t>(column)];
        // Keys ranked up to the column's old place move down by one to free rank 1. If the column
        // had rank 3, ranks 1 and 2 become 2 and 3, and the column itself is then set to 1.
        for (unsigned &p : m_priorities)
            if (p != NoSortKey && p <= old)
                ++p;
        m_priorities[static_cast<std::size_t>(column)] = 1;
        m_style &= ~gxstyle::Descending;
        m_lastSort = column;
    } else {
        m_style ^= gxstyle::Descending;
    }
    const bool descending = m_style & gxstyle::Descending;
    // compareRows reads cells through the row order, so compare by list row of the old order.
    std::vector<int> rows(static_cast<std::size_t>(m_rows));
    for (int i = 0; i < m_rows; ++i)
        rows[static_cast<std::size_t>(i)] = i;
    // The direction applies to the whole result, so descending reverses the earlier keys too.
    // Because the sort is stable and ties are false both ways, equal rows keep their present order
    // in either direction.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int r = compareRows(a, b);
        return descending ? r > 0 : r < 0;
    });
    std::vector<int> order(rows.size());
    // Turns old list rows back into records. With the old order {2, 0, 1} and sorted rows {1, 2,
    // 0}, the new order is {0, 1, 2}.
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = m_order[static_cast<std::size_t>(rows[i])];
    m_order = std::move(order);
    notify(gridnote::Sorted);
    return true;
}

// Steps from the current column to the next one that is not read-only; direction is 1 or -1. From
// -1, a step of 1 starts at column 0. When none is found the current column stays and the result
// is false.
bool CGridExCore::moveCurrentColumn(int direction)
{
    for (int c = m_current + direction; c >= 0 && c < columnCount(); c += direction)
        if (!(cellState(c) & cellstate::ReadOnly)) {
            m_current = c;
            return true;
        }
    return false;
}

// Picks the first read-only column that is not a swatch, which includes row numbers. Under
// RowDisplay or ReadOnlyCopy this is simply the first column that is not a swatch. Falls back to 0
// when none qualifies, even with no columns at all.
int CGridExCore::pasteKeyColumn() const
{
    for (int c = 0; c < columnCount(); ++c) {
        const int state = cellState(c);
        if (state & cellstate::Swatch)
            continue;
        if (m_columns[static_cast<std::size_t>(c)].type == coltype::RowNumber ||
            (state & cellstate::ReadOnly))
            return c;
    }
    return 0;
}

bool CGridExCore::isEditable(int column) const
{
    const int state = cellState(column);
    return !(state & (cellstate::ReadOnly | cellstate::Swatch)) && isNumeric(state);
}

bool CGridExCore::isLeftAligned(int column) const
{
    return column >= 0 && column < columnCount() &&
           (m_columns[static_cast<std::size_t>(column)].flags & colflag::Left);
}

// The caption can widen the column: a width of 4 under a caption 7 columns wide gives 7. The index
// is not checked, so it must be valid.
int CGridExCore::widthChars(int column) const
{
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    return std::max<int>(d.width, textColumns(d.caption));
}

// Gives the colour to draw in a cell, or nothing when the column shows text. A brush index is
// tried before a colour index, each only when its table has entries; after that the cell's own
// brush or colour is used. Indexes outside the table, and cells that can't be read, are black.
std::optional<Swatch> CGridExCore::swatch(int row, int column) const
{
    if (!(cellState(column) & cellstate::Swatch))
        return std::nullopt;
    const GridColumnDesc &d = m_columns[static_cast<std::size_t>(column)];
    const Swatch black{0, -1};
    auto tableIndex = [&]() -> int64_t {
        double v = numericValue(row, column);
        // Row numbers count from 1 and the tables from 0, so the first record uses entry 0.
        if (d.type == coltype::RowNumber)
            v -= 1;
        return static_cast<int64_t>(v);
    };
    if ((d.flags & colflag::BrushIndex) && !m_brushes.empty()) {
        const int64_t i = tableIndex();
        if (i < 0 || i >= static_cast<int64_t>(m_brushes.size()))
            return black;
        const LogBrush &b = m_brushes[static_cast<std::size_t>(i)];
        // The hatch counts only for brush style 2; otherwise -1 is passed, as for a plain colour.
        return Swatch{b.colour, b.style == 2 ? b.hatch : -1};
    }
    if ((d.flags & colflag::ColourIndex) && !m_colours.empty()) {
        const int64_t i = tableIndex();
        if (i < 0 || i >= static_cast<int64_t>(m_colours.size()))
            return black;
        return Swatch{m_colours[static_cast<std::size_t>(i)], -1};
    }
    const unsigned char *p = cellBytes(row, column);
    // With an index flag the cell holds a table position and not a colour, so when the table is
    // empty it is not read as one and the result is black.
    if (d.type == coltype::Brush && p &&
        !(d.flags & (colflag::BrushIndex | colflag::ColourIndex))) {
        const auto b = readCell<LogBrush>(p);
        return Swatch{b.colour, b.style == 2 ? b.hatch : -1};
    }
    if (d.type == coltype::Colour && p && !(d.flags & (colflag::BrushIndex | colflag::ColourIndex)))
        return Swatch{readCell<uint32_t>(p), -1};
    return black;
}

// Chooses the keypad from the number kind: decimals for reals, no sign key for unsigned columns,
// and plain integers for the rest.
int CGridExCore::keypadKind(int column) const
{
    const int state = cellState(column);
    if (state & cellstate::Real)
        return keypad::Real;
    if (state & cellstate::Unsigned)
        return keypad::Integer | keypad::NoSign;
    return keypad::Integer;
}

int CGridExCore::textKind(int column) const
{
    return cellState(column) & (cellstate::Signed | cellstate::Unsigned | cellstate::Real);
}

// The checked way in: it refuses read-only, swatch and non-numeric columns before SetCellText
// touches any bytes.
bool CGridExCore::setCellText(int row, int column, const std::string &text)
{
    if (!isEditable(column))
        return false;
    return SetCellText(row, column, text);
}

// Gathers the settings to be saved, limited to the masked style bits and column flags. Numbers are
// clamped to the size of their saved fields, so a width of 300 is kept as 255 and does not wrap to
// 44.
ColumnInfo CGridExCore::columnInfo(const std::vector<int> &pixelWidths) const
{
    ColumnInfo info;
    info.style = m_style & gxstyle::SavedMask;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumnDesc &d = m_columns[static_cast<std::size_t>(c)];
        ColumnInfoRecord r;
        // applyColumnInfo finds the column again by this name, so both must build it from the same
        // caption and index.
        r.name = columnInfoName(d.caption, c);
        r.width = static_cast<uint8_t>(std::clamp(d.width, 0, 255));
        r.precision = static_cast<uint8_t>(std::clamp(d.precision, 0, 255));
        r.realForm = static_cast<uint8_t>(std::clamp(d.realForm, 0, 2));
        r.flags = d.flags & colflag::Saved;
        // A column without a measured width is saved with 0.
        const int w =
            c < static_cast<int>(pixelWidths.size()) ? pixelWidths[static_cast<std::size_t>(c)] : 0;
        r.pixelWidth = static_cast<uint16_t>(std::clamp(w, 0, 65535));
        info.columns.push_back(std::move(r));
    }
    info.printFont = printFont;
    info.layout = printLayout;
    return info;
}

// Puts saved settings back. Records are matched to columns by name and not by position; those with
// no match are skipped, and columns without a record keep their settings. Type and offset are not
// touched, so the way records are read does not change. The print font and layout are replaced
// even if no column matched.
void CGridExCore::applyColumnInfo(const ColumnInfo &info, std::vector<int> *pixelWidths)
{
    m_style = (m_style & ~gxstyle::SavedMask) | (info.style & gxstyle::SavedMask);
    // Makes room for one width per column; entries already there are kept and new ones start at 0.
    if (pixelWidths)
        pixelWidths->resize(m_columns.size(), 0);
    for (const ColumnInfoRecord &r : info.columns) {
        for (int c = 0; c < columnCount(); ++c) {
            GridColumnDesc &d = m_columns[static_cast<std::size_t>(c)];
            if (columnInfoName(d.caption, c) != r.name)
                continue;
            // Digits the column's format dialog could not have set come into its range.
            d.width = std::min<int>(r.width, MaxFormatDigits);
            d.precision = std::min<int>(r.precision, MaxFormatDigits);
            d.realForm = r.realForm;
            // Only the saved flags are replaced; the others, which belong to the program's own
            // descriptor, stay.
            d.flags = (d.flags & ~colflag::Saved) | (r.flags & colflag::Saved);
            if (pixelWidths)
                (*pixelWidths)[static_cast<std::size_t>(c)] = r.pixelWidth;
            // The first column with the name takes the record, so a second column with the same
            // name is left alone.
            break;
        }
    }
    printFont = info.printFont;
    printLayout = info.layout;
}

} // namespace kx
