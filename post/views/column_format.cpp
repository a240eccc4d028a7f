/*
 * Converts a column's number format between its printf text, the ColumnFormat structure and a grid
 * column, and writes a table out as text lines. The dialog's path is columnFormatOf, an edit of
 * the structure, then applyColumnFormat; formatSample shows the result on the way by building the
 * text with columnFormatText. Nothing is kept between calls, as the grid holds the formats. Digits
 * are clamped on reading and again on writing, so a structure filled by hand still gives a text
 * within the range.
 */
#include "post/views/column_format.h"

#include "platform/text/number_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kx::post {

namespace {

bool isDigit(char c)
{
    // A char may be signed, and std::isdigit is undefined for negative values such as the bytes of
    // Japanese text, hence the cast.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// One or two digits at `i`, brought into the range; none leaves `value`.
void readDigits(std::string_view t, std::size_t &i, int &value)
{
    if (i >= t.size() || !isDigit(t[i]))
        return;
    // A third digit is left unread and stops the later parts from matching: "%123.4f" gives width
    // 12 and keeps the fallback's precision and type.
    int v = t[i++] - '0';
    if (i < t.size() && isDigit(t[i]))
        v = v * 10 + (t[i++] - '0');
    value = std::clamp(v, kMinFormatDigits, kMaxFormatDigits);
}

// Columns a text takes in a fixed-pitch font: wide characters two, half-width kana one.
int textColumns(std::string_view s)
{
    int columns = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 sequence; a stray continuation byte counts
        // as a character of its own.
        const int length = b < 0x80 ? 1 : (b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : (b >= 0xC0 ? 2 : 1)));
        // The mask keeps the lead byte's payload. For 軸 (E8 BB B8) that is 8, and six bits from
        // each following byte make U+8EF8. The bound on k stops at a sequence cut short by the end
        // of the text.
        char32_t c = length == 1 ? b : (b & (0x7F >> length));
        for (int k = 1; k < length && i + std::size_t(k) < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        // Everything from U+1100 up counts as two columns except half-width kana, so 軸 takes two
        // and σ (U+03C3) one.
        columns += (c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F)) ? 2 : 1;
        i += std::size_t(length);
    }
    return columns;
}

} // namespace

ColumnFormat parseColumnFormat(std::string_view t, ColumnFormat fallback)
{
    // Width, precision and type fall back when missing, but a missing flag or "l" means not set,
    // so those two are cleared first.
    ColumnFormat f = fallback;
    f.longFlag = false;
    f.flag = FormatFlag::Plain;
    std::size_t i = t.find('%');
    if (i == std::string_view::npos)
        return f;
    ++i;
    while (i < t.size() && (t[i] == ' ' || t[i] == '#'))
        ++i;
    // One flag is taken. In "%+08d" the sign wins and "08" is then read as width 8, so the zero
    // fill is dropped.
    if (i < t.size() && t[i] == '+') {
        f.flag = FormatFlag::Sign;
        ++i;
    } else if (i < t.size() && t[i] == '0') {
        f.flag = FormatFlag::ZeroFill;
        ++i;
    }
    readDigits(t, i, f.width);
    // A "." without digits after it keeps the fallback's precision.
    if (i < t.size() && t[i] == '.') {
        ++i;
        readDigits(t, i, f.precision);
    }
    if (i < t.size() && t[i] == 'l') {
        f.longFlag = true;
        ++i;
    }
    if (i < t.size()) {
        if (t[i] == 'd')
            f.type = FormatType::Integer;
        else if (t[i] == 'f')
            f.type = FormatType::Fixed;
        else if (t[i] == 'e')
            f.type = FormatType::Exponent;
    }
    return f;
}

std::string columnFormatText(const ColumnFormat &f)
{
    std::string s = "%";
    if (f.flag == FormatFlag::ZeroFill)
        s += '0';
    else if (f.flag == FormatFlag::Sign)
        s += '+';
    s += std::to_string(std::clamp(f.width, kMinFormatDigits, kMaxFormatDigits));
    // An integer's text has no precision, so parsing it again takes the precision from the
    // fallback.
    if (f.type != FormatType::Integer)
        s += "." + std::to_string(std::clamp(f.precision, kMinFormatDigits, kMaxFormatDigits));
    if (f.longFlag)
        s += 'l';
    s += f.type == FormatType::Integer ? 'd' : (f.type == FormatType::Fixed ? 'f' : 'e');
    return s;
}

std::string defaultTestValue(FormatType type)
{
    return type == FormatType::Integer ? "123456" : "123456.123456";
}

std::string formatSample(const ColumnFormat &f, std::string_view testValue)
{
    // A string_view need not end in a null character, which strtod needs.
    const std::string text(testValue);
    const char *begin = text.c_str();
    char *end = nullptr;
    // strtod accepts a leading number and ignores what follows, so "42abc" samples as 42; only a
    // text with no number at its start leaves end at begin.
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return {};
    // "l" changes nothing the sample shows; the checked formatter takes the rest.
    ColumnFormat shown = f;
    shown.longFlag = false;
    std::string out;
    const std::string format = columnFormatText(shown);
    // The argument's type has to match the conversion letter: long long for d, which cuts 42.9 to
    // 42, and double for f and e.
    const bool ok = f.type == FormatType::Integer
                        ? platform::formatValue(format, static_cast<long long>(value), out)
                        : platform::formatValue(format, value, out);
    return ok ? out : std::string();
}

ColumnFormat columnFormatOf(const CGridExCore &grid, int column)
{
    const GridColumnDesc d = grid.GetColumn(column);
    ColumnFormat f;
    f.width = std::clamp(d.width, kMinFormatDigits, kMaxFormatDigits);
    f.precision = std::clamp(d.precision, kMinFormatDigits, kMaxFormatDigits);
    // The cell state decides between integer and real; realForm counts for real columns only.
    if (!(grid.cellState(column) & cellstate::Real))
        f.type = FormatType::Integer;
    else
        f.type = d.realForm == 1 ? FormatType::Exponent : FormatType::Fixed;
    // Plus wins when a column carries both flags.
    f.flag = (d.flags & colflag::Plus)
                 ? FormatFlag::Sign
                 : ((d.flags & colflag::Zero) ? FormatFlag::ZeroFill : FormatFlag::Plain);
    return f;
}

void applyColumnFormat(CGridExCore &grid, int column, const ColumnFormat &f)
{
    GridColumnDesc d = grid.GetColumn(column);
    d.width = std::clamp(f.width, kMinFormatDigits, kMaxFormatDigits);
    // An integer column keeps its precision and realForm whatever type is asked for, so it still
    // reads back as an integer.
    if (grid.cellState(column) & cellstate::Real) {
        d.precision = std::clamp(f.precision, kMinFormatDigits, kMaxFormatDigits);
        d.realForm = f.type == FormatType::Exponent ? 1 : 0;
    }
    // All three are cleared before one is set, so the old flag cannot remain beside the new one;
    // the other bits stay.
    d.flags &= ~(colflag::Plus | colflag::Blank | colflag::Zero);
    if (f.flag == FormatFlag::Sign)
        d.flags |= colflag::Plus;
    else if (f.flag == FormatFlag::ZeroFill)
        d.flags |= colflag::Zero;
    grid.SetColumn(column, d);
}

void keepFormatsInRange(CGridExCore &grid)
{
    for (int c = 0; c < grid.columnCount(); ++c) {
        GridColumnDesc d = grid.GetColumn(c);
        d.width = std::clamp(d.width, kMinFormatDigits, kMaxFormatDigits);
        // An integer column's stored precision is left as it is.
        if (grid.cellState(c) & cellstate::Real)
            d.precision = std::clamp(d.precision, kMinFormatDigits, kMaxFormatDigits);
        grid.SetColumn(c, d);
    }
}

std::vector<std::string> tablePrintLines(const CGridExCore &grid, bool titles)
{
    std::vector<std::string> lines;
    if (titles) {
        std::string line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            std::string title = grid.caption(c);
            // Right-aligned to the column's width in the printed font's columns.
            const int pad = grid.GetColumn(c).width - textColumns(title);
            // 軸力 takes 4 columns, so a width of 10 puts 6 blanks before it. A title wider than its
            // column is kept whole and shifts the titles after it.
            if (pad > 0)
                title.insert(0, std::size_t(pad), ' ');
            line += title + ' ';
        }
        lines.push_back(line);
        lines.emplace_back();
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string line;
        // CellText already pads each cell to its column's width, so only the separating blank is
        // added.
        for (int c = 0; c < grid.columnCount(); ++c)
            line += grid.CellText(r, c) + ' ';
        lines.push_back(line);
    }
    return lines;
}

} // namespace kx::post
