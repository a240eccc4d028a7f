/*
 * Writes a grid as separated text and reads such text back into the rows named by a key column.
 * Both directions use the same list of columns, those without a swatch, so the n-th token of a
 * line belongs to the n-th listed column. Pasting rests on one tokenizer that moves a shared
 * position through the text and reports line ends. The first line decides where the data starts,
 * and the questions about it come before a row is written.
 */
#include "library/grid/grid_clipboard.h"

#include "library/controls/number_filters.h"
#include "library/grid/cell_number.h"
#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"

#include <vector>

namespace kx {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// Consumes a CR and then an LF after a token; true when the line ended there.
bool consumeLineEnd(std::string_view text, std::size_t &pos)
{
    // CR LF counts as one line end, and so does either character alone. The end of the text counts
    // as well, so a last line needs no terminator.
    bool end = false;
    if (pos < text.size() && text[pos] == '\r') {
        ++pos;
        end = true;
    }
    if (pos < text.size() && text[pos] == '\n') {
        ++pos;
        end = true;
    }
    return end || pos >= text.size();
}

// Used on the first line only, to tell data from something else. A column with none of the three
// number bits accepts any text.
bool tokenFits(const CGridExCore &grid, int column, const std::string &token)
{
    const int state = grid.cellState(column);
    if (state & cellstate::Signed)
        return IsIntegerText(token);
    if (state & cellstate::Unsigned)
        return isUnsignedText(token);
    if (state & cellstate::Real)
        return IsRealText(token);
    return true;
}

bool ask(libstr::Id question)
{
    return host().messageBox(kx::text(question), {}, mb::YesNo | mb::IconExclamation) == id::Yes;
}

// The columns that take tokens, in order.
std::vector<int> pasteColumns(const CGridExCore &grid)
{
    std::vector<int> columns;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!(grid.cellState(c) & cellstate::Swatch))
            columns.push_back(c);
    return columns;
}

// Goes through the tokenizer instead of searching for a line end, because a quoted token may
// contain one. It stops at the end of the text, where the tokenizer reports an end of line.
void skipLine(std::string_view text, std::size_t &pos)
{
    bool end = false;
    while (!end)
        NextPasteToken(text, pos, end);
}

} // namespace

std::string BuildClipboardText(const CGridExCore &grid)
{
    const unsigned style = grid.GetStyle();
    const std::string quote = (style & gxstyle::Quote) ? "\"" : "";
    const char sep = (style & gxstyle::Comma) ? ',' : ((style & gxstyle::Tab) ? '\t' : ' ');
    const std::vector<int> columns = pasteColumns(grid);
    std::string out;
    auto line = [&](auto &&text) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i)
                out += sep;
            out += quote + text(columns[i]) + quote;
        }
        out += "\r\n";
    };
    // Captions are padded to the column's width and alignment, so the header lines up with the
    // cells; PasteText trims the leading blanks again when it compares.
    if (style & gxstyle::CopyHeader)
        line([&](int c) {
            return padText(grid.caption(c), grid.GetColumn(c).width, grid.isLeftAligned(c));
        });
    for (int r = 0; r < grid.rowCount(); ++r)
        line([&](int c) { return grid.CellText(r, c); });
    return out;
}

CopyOptions copyOptionsOfStyle(unsigned style)
{
    CopyOptions o;
    o.header = style & gxstyle::CopyHeader;
    o.quotes = style & gxstyle::Quote;
    // Comma wins when both bits are set, the same order as in BuildClipboardText.
    o.separator = (style & gxstyle::Comma)
                      ? separator::Comma
                      : ((style & gxstyle::Tab) ? separator::Tab : separator::Blank);
    return o;
}

unsigned styleWithCopyOptions(unsigned style, const CopyOptions &options)
{
    // Blank has no bit of its own, so the old bits must go first; otherwise choosing it would
    // leave an earlier Comma or Tab in force.
    style &= ~gxstyle::CopyMask;
    if (options.header)
        style |= gxstyle::CopyHeader;
    if (options.quotes)
        style |= gxstyle::Quote;
    if (options.separator == separator::Comma)
        style |= gxstyle::Comma;
    else if (options.separator == separator::Tab)
        style |= gxstyle::Tab;
    return style;
}

std::string NextPasteToken(std::string_view text, std::size_t &pos, bool &endOfLine)
{
    endOfLine = false;
    std::string token;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // In "1,,3" the first call stops behind the first comma and the second call skips the other
    // one here, then returns 3. An empty cell therefore doesn't hold its place: later tokens move
    // one column left.
    if (pos < text.size() && text[pos] == ',')
        ++pos;
    if (pos >= text.size()) {
        endOfLine = true;
        return token;
    }
    if (isQuote(text[pos])) {
        ++pos;
        // Blanks, commas and line ends inside quotes belong to the token. Without a closing quote
        // it runs to the end of the text.
        while (pos < text.size() && !isQuote(text[pos]))
            token += text[pos++];
        if (pos < text.size())
            ++pos;
    } else {
        while (pos < text.size()) {
            const char c = text[pos];
            if (isLineEnd(c))
                break;
            if (c == ',') {
                ++pos;
                break;
            }
            if (isBlank(c)) {
                // A run of blanks with one comma after it is a single separator, so "2 ,3" gives 2
                // and 3. Eating the blanks here also lets the line-end check below see the CR in
                // "1 \r\n", so trailing blanks add no empty token.
                while (pos < text.size() && isBlank(text[pos]))
                    ++pos;
                if (pos < text.size() && text[pos] == ',')
                    ++pos;
                break;
            }
            token += c;
            ++pos;
        }
    }
    endOfLine = consumeLineEnd(text, pos);
    return token;
}

// Reads each data line twice: once up to the key token to find the row, then again from its start
// to write the cells.
bool PasteText(CGridExCore &grid, std::string_view text)
{
    if (grid.GetStyle() & gxstyle::ReadOnlyCopy)
        return false;
    const std::vector<int> columns = pasteColumns(grid);
    const std::size_t n = columns.size();

    // The first line: a header, data, or something to skip.
    std::size_t pos = 0;
    std::size_t t = 0;
    bool header = true, valid = true, end = false;
    while (!end && pos < text.size()) {
        const std::string token = normalizeNumberInput(NextPasteToken(text, pos, end));
        if (t < n) {
            const int c = columns[t];
            if (!tokenFits(grid, c, token))
                valid = false;
            // Copied captions carry padding, so " No" has to match "No".
            if (TrimLeadingBlanks(token) != TrimLeadingBlanks(grid.caption(c)))
                header = false;
        } else {
            header = false;
        }
        ++t;
    }
    // Only an empty text gets here with no token; it counts as a paste with nothing to do.
    if (t == 0)
        return true;
    if (t != n && !ask(libstr::PasteColumnsQuestion))
        return false;
    const std::size_t afterFirst = pos;
    // A header is skipped and a line whose tokens all fit is data, read again from the start.
    // Anything else is skipped, after a question if the column count matched; with another count
    // the user has already agreed above.
    if (header) {
        pos = afterFirst;
    } else if (valid) {
        pos = 0;
    } else if (t == n) {
        if (!ask(libstr::PasteFirstLineQuestion))
            return false;
        pos = afterFirst;
    } else {
        pos = afterFirst;
    }

    const int key = grid.pasteKeyColumn();
    // Each pass consumes a whole line, including the passes that give up on it, so the loop ends.
    while (pos < text.size()) {
        const std::size_t lineStart = pos;
        std::string keyToken;
        bool haveKey = false;
        end = false;
        for (std::size_t i = 0; i < n && !end; ++i) {
            std::string token = NextPasteToken(text, pos, end);
            if (columns[i] == key) {
                keyToken = std::move(token);
                haveKey = true;
                break;
            }
        }
        if (!haveKey) {
            if (!end)
                skipLine(text, pos);
            continue;
        }
        int row = grid.FindRow(keyToken, key);
        // The converter may rewrite the token in place, which is why the row is looked up a second
        // time. It is asked only after the plain lookup failed.
        if (row < 0 && grid.pasteConverter() && grid.pasteConverter()(keyToken, key))
            row = grid.FindRow(keyToken, key);
        if (row < 0) {
            if (!end)
                skipLine(text, pos);
            continue;
        }
        // Going back to the line's start also reaches the cells in front of the key column. end is
        // cleared because the key may have been the last token.
        pos = lineStart;
        end = false;
        // Runs to the end of the line and not to n, so surplus tokens are consumed instead of
        // being taken for the next line. Columns the line doesn't reach keep their values.
        for (std::size_t i = 0; !end; ++i) {
            const std::string token = NextPasteToken(text, pos, end);
            if (i < n && !(grid.cellState(columns[i]) & cellstate::ReadOnly))
                grid.SetCellText(row, columns[i], token);
        }
    }
    return true;
}

} // namespace kx
