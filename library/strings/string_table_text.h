#pragma once
// A program's string table as data: one "id<TAB>Name<TAB>text" (or "id<TAB>text") line per
// string, "#" comments, "\n" for a line break; the names are those of the generated ids. The
// programs compile their table files in; tests read them from the source tree.

#include <string>

namespace kx {

// Parses the table text and registers it as the program's module (replacing an earlier one).
// Returns the number of strings; malformed lines are skipped.
int registerStringTableText(const std::string &tableText);

} // namespace kx
