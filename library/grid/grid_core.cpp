/*
 * Turns a '|'-separated column description into a packed record layout and shows, edits, sorts and
 * copies a table of such records through it. SetTable has to come first: it resets the state,
 * computes the column offsets and either adopts the caller's records or copies them. Sorting
 * rebuilds only the row order, so the record bytes stay where they are and cells are reached
 * through a row-to-record lookup. The key and click functions hold no state; they work out the new
 * place from the grid's style and columns.
 */
#include "library/grid/grid_core.h"

#include "library/controls/keypad.h"
#include "library/grid/cell_bytes.h"
#include "library/grid/cell_number.h"
#include "library/text/number_format.h"
#include "library/text/string_helpers.h"
#include "platform/text/number_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx {

using grid_internal::readCell;
using grid_internal::writeCell;

namespace {

// What one type letter stands for. bytes is the room the column takes in a record, 0 when its
// value comes from elsewhere; an empty conversion means that the format isn't built from the
// description.
struct TypeEntry
{
    char letter;
    int type;
    int bytes;
    const char *conversion;
    unsigned flags;
};

constexpr unsigned AllFlags = gridflag::Editable | gridflag::Shown | gridflag::Sortable;

// 'n' shows the record's number, and 'b' and 'B' draw from separate colour and brush tables, so
// these take no record bytes. 's' stores a pointer to the text, not the text, and can be neither
// edited nor sorted.
const TypeEntry TypeTable[] = {
    {'d', gridtype::Int, 4, "d", AllFlags},
    {'u', gridtype::Int, 4, "u", AllFlags},
    {'w', gridtype::Short, 2, "d", AllFlags},
    {'f', gridtype::Float, 4, "f", AllFlags},
    {'e', gridtype::Float, 4, "e", AllFlags},
    {'E', gridtype::Float, 4, "E", AllFlags},
    {'g', gridtype::Float, 4, "g", AllFlags},
    {'G', gridtype::Float, 4, "G", AllFlags},
    {'n', gridtype::RowNumber, 0, "", gridflag::Shown | gridflag::Sortable},
    {'s', gridtype::String, static_cast<int>(sizeof(const char *)), "s", gridflag::Shown},
    {'b', gridtype::Colour, 0, "", gridflag::Shown},
    {'B', gridtype::Brush, 0, "", gridflag::Shown},
};

} // namespace

// A bad piece clears both outputs, so a caller never gets part of a layout. An empty piece ends
// the list with success.
bool parseGridSpec(std::string_view spec, std::vector<GridItem> &items, int &recordSize)
{
    items.clear();
    recordSize = 0;
    std::string rest(spec);
    for (;;) {
        std::string piece = SplitToken(rest, '|');
        if (piece.empty())
            break;
        GridItem item;
        const int t = ParseNumberFormat(piece, &item.width, &item.precision, nullptr);
        // A digit must stand in front of the letter: without one, find_first_of gives npos, which
        // is larger than any index, so a bare "d" is refused. The second test refuses a piece that
        // ends before its letter.
        if (piece.find_first_of("0123456789") >= static_cast<std::size_t>(t) ||
            t >= static_cast<int>(piece.size())) {
            items.clear();
            recordSize = 0;
            return false;
        }
        const char letter = piece[t];
        const TypeEntry *entry = nullptr;
        for (const TypeEntry &e : TypeTable)
            if (e.letter == letter)
                entry = &e;
        if (!entry) {
            items.clear();
            recordSize = 0;
            return false;
        }
        item.letter = letter;
        item.type = entry->type;
        item.bytes = entry->bytes;
        item.flags = entry->flags;
        // Only the two characters after the letter are looked at: "5d!*" is both read-only and
        // hidden, and other characters there are ignored.
        for (std::size_t m = t + 1; m < piece.size() && m <= static_cast<std::size_t>(t) + 2; ++m) {
            if (piece[m] == '!')
                item.flags &= ~gridflag::Editable;
            else if (piece[m] == '*')
                item.flags &= ~gridflag::Shown;
        }
        // The parentheses around the number need two more characters than the width: "3n" gives
        // "(%3d)" and takes five.
        if (letter == 'n') {
            item.extra = 2;
            item.format = "(%" + std::to_string(item.width) + "d)";
        } else if (*entry->conversion) {
            // The letter is replaced by its printf conversion, so "6w" becomes "%6d".
            item.format = "%" + piece.substr(0, t) + entry->conversion;
        }
        recordSize += item.bytes;
        items.push_back(std::move(item));
    }
    return true;
}

bool CGridCore::SetTable(void *records, int rows, std::string_view spec, unsigned style)
{
    // Everything is cleared before the parse, so a refused description leaves an empty table and
    // not the old rows under new columns.
    m_style = style;
    m_sortColumn = -1;
    m_descending = false;
    m_copy.clear();
    m_records = nullptr;
    m_order.clear();
    m_rows = 0;
    m_offsets.clear();
    if (!parseGridSpec(spec, m_items, m_recordSize))
        return false;
    // Offsets are running sums without padding: "5w|8d" puts the int at offset 2 in a record of 6
    // bytes. The caller's records must be packed the same way, and cells are read through memcpy
    // because they may be unaligned.
    std::size_t offset = 0;
    for (const GridItem &item : m_items) {
        m_offsets.push_back(offset);
        offset += static_cast<std::size_t>(item.bytes);
    }
    // No rows is a valid empty table. Null records are accepted for a table with rows only if no
    // column needs record bytes.
    if (rows <= 0 || (!records && m_recordSize > 0))
        return true;
    m_rows = rows;
    const std::size_t size =
        static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_recordSize);
    // In place, edits go straight into the caller's memory, which must outlive its use here.
    // Otherwise they stay in m_copy until GetCells fetches them.
    if (style & gridstyle::InPlace) {
        m_records = static_cast<unsigned char *>(records);
    } else {
        m_copy.resize(size);
        if (size)
            std::memcpy(m_copy.data(), records, size);
        m_records = m_copy.data();
    }
    m_order.resize(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        m_order[static_cast<std::size_t>(i)] = i;
    return true;
}

// Copies in record order, whatever the current sort. The destination needs room for rows times
// record size bytes.
void CGridCore::GetCells(void *destination) const
{
    const std::size_t size =
        static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_recordSize);
    if (size && m_records)
        std::memcpy(destination, m_records, size);
}

// Returns the place after a key press and leaves the grid alone. With NoCursor the vertical keys
// scroll top; otherwise they move row and top follows it.
GridPlace gridKeyMove(const CGridCore &grid, GridPlace at, GridKey key, int page)
{
    const int rows = grid.rowCount();
    if (rows <= 0)
        return at;
    // At least one line, so that page - 1 below can't turn negative and reverse the paging keys.
    page = std::max(1, page);
    const int last = rows - 1;
    const int maxTop = std::max(0, rows - page);
    const bool scrolls = grid.style() & gridstyle::NoCursor;
    switch (key) {
    case GridKey::Left:
    case GridKey::Right: {
        // Looks for the next column that is both editable and shown, passing over the others. If
        // there is none in that direction the column stays.
        const int step = key == GridKey::Left ? -1 : 1;
        // By the columns' own flags: without a cell cursor the keys still move the column.
        for (int c = at.column + step; c >= 0 && c < grid.columnCount(); c += step)
            if ((grid.columns()[static_cast<std::size_t>(c)].flags & gridflag::Editable) &&
                grid.isShown(c)) {
                at.column = c;
                break;
            }
        return at;
    }
    case GridKey::PageUp:
        // Moving by page - 1 keeps one line of the old page in view.
        if (scrolls)
            at.top = std::max(0, at.top - (page - 1));
        else
            at.row = std::max(0, at.row - (page - 1));
        break;
    case GridKey::PageDown:
        if (scrolls)
            at.top = at.top + (page - 1);
        else
            at.row = std::min(last, at.row + (page - 1));
        break;
    case GridKey::Up:
        if (scrolls) {
            if (at.top > 0)
                --at.top;
        } else if (at.row > 0) {
            --at.row;
        }
        break;
    case GridKey::Down:
        if (scrolls) {
            if (at.top + page - 1 < rows)
                ++at.top;
        } else if (at.row < last) {
            ++at.row;
        }
        break;
    }
    // Scrolls just far enough to show the cursor: with top 3 and a page of 4, row 7 lies below the
    // last visible row 6, so top becomes 4.
    if (!scrolls) {
        if (at.row < at.top)
            at.top = at.row;
        else if (at.row > at.top + page - 1)
            at.top = at.row - page + 1;
    }
    // The steps above may go past the end. With 10 rows, a page of 4 and top 5, PageDown gives 8,
    // which comes back to 6 so that the last page is full.
    at.top = std::clamp(at.top, 0, maxTop);
    return at;
}

// A selected row stays marked without the focus, whereas a single cell is marked only while the
// grid has it.
bool gridCellHighlighted(unsigned style, bool hasFocus, bool selected)
{
    return selected &&
           ((style & gridstyle::RowSelect) || (hasFocus && !(style & gridstyle::NoCursor)));
}

bool gridClickMovesCursor(const CGridCore &grid, int column)
{
    const unsigned style = grid.style();
    return !(style & (gridstyle::RowSelect | gridstyle::NoCursor)) && column >= 0 &&
           column < grid.columnCount() && grid.isEditable(column) && grid.isShown(column);
}

// Returns 0 also when no column qualifies, so the result doesn't prove that column 0 can be
// edited.
int CGridCore::firstEditableColumn() const
{
    for (int c = 0; c < columnCount(); ++c)
        if (isEditable(c) && isShown(c))
            return c;
    return 0;
}

// Checks nothing: row and column must be in range and the table must have records. Going through
// recordOfRow is what makes reads and edits hit the right record after a sort.
unsigned char *CGridCore::cell(int row, int column)
{
    return m_records +
           static_cast<std::size_t>(recordOfRow(row)) * static_cast<std::size_t>(m_recordSize) +
           m_offsets[static_cast<std::size_t>(column)];
}

const unsigned char *CGridCore::cell(int row, int column) const
{
    return const_cast<CGridCore *>(this)->cell(row, column);
}

std::string CGridCore::caption(int column) const
{
    // There may be fewer titles than columns; the missing ones are empty.
    return column >= 0 && column < static_cast<int>(m_titles.size())
               ? m_titles[static_cast<std::size_t>(column)]
               : std::string();
}

std::string CGridCore::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    std::string out;
    switch (item.type) {
    case gridtype::Short:
        platform::formatValue(item.format,
                              static_cast<long long>(readCell<int16_t>(cell(row, column))), out);
        break;
    case gridtype::Int:
        // Read as unsigned before widening, so 4294967295 is shown as that number and not as -1.
        if (item.letter == 'u')
            platform::formatValue(
                item.format, static_cast<long long>(readCell<uint32_t>(cell(row, column))), out);
        else
            platform::formatValue(
                item.format, static_cast<long long>(readCell<int32_t>(cell(row, column))), out);
        break;
    case gridtype::Float:
        platform::formatValue(item.format, static_cast<double>(readCell<float>(cell(row, column))),
                              out);
        break;
    case gridtype::RowNumber:
        // The number belongs to the record and not to the screen row, so it moves with its record
        // when the table is sorted.
        platform::formatValue(item.format, static_cast<long long>(recordOfRow(row) + 1), out);
        break;
    case gridtype::String: {
        const char *s = readCell<const char *>(cell(row, column));
        // A null pointer shows as blanks. padText counts code points, where a printf width would
        // count bytes and misalign non-ASCII text; a '-' in the format asks for left alignment.
        out = padText(s ? s : "", item.width, item.format.find('-') != std::string::npos);
        break;
    }
    default:
        break;
    }
    return out;
}

bool CGridCore::isShown(int column) const
{
    return column >= 0 && column < columnCount() &&
           (m_items[static_cast<std::size_t>(column)].flags & gridflag::Shown);
}

bool CGridCore::isEditable(int column) const
{
    // These two styles make the whole grid read-only to setCellText too, whatever the columns' own
    // flags say.
    if (column < 0 || column >= columnCount() ||
        (m_style & (gridstyle::NoCursor | gridstyle::RowSelect)))
        return false;
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    return (item.flags & gridflag::Editable) &&
           (item.type == gridtype::Short || item.type == gridtype::Int ||
            item.type == gridtype::Float);
}

int CGridCore::widthChars(int column) const
{
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    return item.width + item.extra;
}

std::optional<Swatch> CGridCore::swatch(int row, int column) const
{
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    // A negative row turns into a huge index and so takes the branch for a missing table entry.
    const auto r = static_cast<std::size_t>(row);
    if (item.type == gridtype::Colour) {
        if (r < m_colours.size())
            return Swatch{m_colours[r], -1};
        return Swatch{0, -1}; // no table entry for this row: black
    }
    if (item.type == gridtype::Brush) {
        // The hatch is passed on only for brush style 2; other brushes report -1, as plain colours
        // do.
        if (r < m_brushes.size())
            return Swatch{m_brushes[r].colour, m_brushes[r].style == 2 ? m_brushes[r].hatch : -1};
        return Swatch{0, -1};
    }
    return std::nullopt;
}

int CGridCore::keypadKind(int column) const
{
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    if (item.type == gridtype::Float)
        return keypad::Real;
    return item.letter == 'u' ? keypad::Integer | keypad::NoSign : keypad::Integer;
}

// Gives 4 for real columns, 2 for unsigned and 1 for signed integers, and 0 for columns that hold
// no number.
int CGridCore::textKind(int column) const
{
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    if (item.type == gridtype::Float)
        return 4;
    if (item.type == gridtype::Short || item.type == gridtype::Int)
        return item.letter == 'u' ? 2 : 1;
    return 0;
}

bool CGridCore::setCellText(int row, int column, const std::string &text)
{
    // isEditable also rejects a column out of range, so the cell address below is only formed for
    // valid indexes.
    if (row < 0 || row >= m_rows || !isEditable(column))
        return false;
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    unsigned char *p = cell(row, column);
    if (item.type == gridtype::Float) {
        auto v = parseRealCell(text);
        if (!v)
            return false;
        writeCell(p, *v);
    } else if (item.type == gridtype::Short) {
        // The limits are those of the stored type, so the cast below can't wrap: "70000" is stored
        // as 32767. Text without a number returns false and leaves the cell's bytes alone.
        auto v = parseIntegerCell(text, -32768, 32767);
        if (!v)
            return false;
        writeCell(p, static_cast<int16_t>(*v));
    } else if (item.letter == 'u') {
        // The full unsigned range fits in the parser's 64-bit result; "-5" is clamped to 0.
        auto v = parseIntegerCell(text, 0, std::numeric_limits<uint32_t>::max());
        if (!v)
            return false;
        writeCell(p, static_cast<uint32_t>(*v));
    } else {
        auto v = parseIntegerCell(text, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
        if (!v)
            return false;
        writeCell(p, static_cast<int32_t>(*v));
    }
    return true;
}

bool CGridCore::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount() || m_rows == 0 ||
        !(m_items[static_cast<std::size_t>(column)].flags & gridflag::Sortable))
        return false;
    // Sorting the same column again flips the direction, and another column starts ascending.
    // SetTable resets both fields.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    const std::size_t offset = m_offsets[static_cast<std::size_t>(column)];
    // Takes a record number and not a row, because the order is being rebuilt. A double holds
    // 16-bit and 32-bit integers and floats exactly, so one comparison serves all sortable types.
    auto value = [&](int record) -> double {
        const unsigned char *p =
            m_records + static_cast<std::size_t>(record) * static_cast<std::size_t>(m_recordSize) +
            offset;
        switch (item.type) {
        case gridtype::Short:
            return readCell<int16_t>(p);
        case gridtype::Int:
            return item.letter == 'u'
                       ? static_cast<double>(static_cast<int32_t>(readCell<uint32_t>(p)))
                       : readCell<int32_t>(p);
        case gridtype::Float:
            return readCell<float>(p);
        case gridtype::RowNumber:
            return record;
        default:
            return 0;
        }
    };
    std::vector<int> order(static_cast<std::size_t>(m_rows));
    // Starts from record order and not from the present one, so with the stable sort equal values
    // don't depend on earlier sorts.
    for (int i = 0; i < m_rows; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return value(a) < value(b); });
    // Reversing turns ties round as well: equal records 0 and 1 appear as 0, 1 ascending and as 1,
    // 0 descending.
    if (m_descending)
        std::reverse(order.begin(), order.end());
    m_order = std::move(order);
    return true;
}

std::string CGridCore::copyText() const
{
    const std::string quote = (m_style & gridstyle::Quote) ? "\"" : "";
    const char sep =
        (m_style & gridstyle::SepComma) ? ',' : ((m_style & gridstyle::SepTab) ? '\t' : ' ');
    std::string out;
    auto line = [&](auto &&text) {
        bool first = true;
        for (int c = 0; c < columnCount(); ++c) {
            // A hidden column goes together with its separator. Colour and brush columns that are
            // shown stay in the line as empty cells.
            if (!isShown(c))
                continue;
            if (!first)
                out += sep;
            first = false;
            out += quote + text(c) + quote;
        }
        out += "\r\n";
    };
    // Without titles there is no header line, even if the style asks for one. Padding to
    // widthChars includes the parentheses of a row number column.
    if ((m_style & gridstyle::Header) && !m_titles.empty())
        line([&](int c) { return padText(caption(c), widthChars(c), false); });
    for (int r = 0; r < m_rows; ++r)
        line([&](int c) { return cellText(r, c); });
    return out;
}

// The text is used as it stands by cellText, so it has to be a complete format that suits the
// column's type, like those columnFormatForDialog returns.
void CGridCore::setColumnFormat(int column, std::string_view format)
{
    if (column < 0 || column >= columnCount())
        return;
    GridItem &item = m_items[static_cast<std::size_t>(column)];
    int width = 0, precision = 0;
    ParseNumberFormat(format, &width, &precision, nullptr);
    item.width = width;
    if (item.type == gridtype::Float)
        item.precision = precision;
    // Puts back the parentheses that columnFormatForDialog takes off: "%3d" is stored as "(%3d)".
    item.format = item.letter == 'n' ? "(" + std::string(format) + ")" : std::string(format);
}

std::string CGridCore::columnFormatForDialog(int column) const
{
    const GridItem &item = m_items[static_cast<std::size_t>(column)];
    // The size test keeps the subtraction from wrapping for a format shorter than its two
    // parentheses.
    if (item.letter == 'n' && item.format.size() >= 2)
        return item.format.substr(1, item.format.size() - 2);
    return item.format;
}

} // namespace kx
