#pragma once
// The editable grid's table as text: the copy text (one line per row, cells separated by a
// blank, a comma or a TAB, optionally quoted, optionally a header of captions), the tokens of
// a pasted or dropped text, and the paste that matches each line to a row through a key column.

#include "library/controls/format_settings.h"
#include "library/grid/grid_ex_core.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

// The copy text, lines ending in CR LF. Swatch columns are left out with their separators.
std::string BuildClipboardText(const CGridExCore &grid);

// The copy options as the options dialog shows them, and the style after its answer (only the
// copy bits change).
CopyOptions copyOptionsOfStyle(unsigned style);
unsigned styleWithCopyOptions(unsigned style, const CopyOptions &options);

// Reads the token at `pos` and moves past it. Blanks are ' ' and TAB, ',' separates (",," like
// one), '"' and '\'' quote; CR, LF and the end of the text end a line. `endOfLine` tells
// whether the token was the last of its line. At the end of the text the token is empty and
// `pos` stays.
std::string NextPasteToken(std::string_view text, std::size_t &pos, bool &endOfLine);

// Pastes a text into the grid's rows (questions through the host). False when the user
// declined at a question or the grid takes no paste; the rows are then unchanged.
bool PasteText(CGridExCore &grid, std::string_view text);

} // namespace kx
