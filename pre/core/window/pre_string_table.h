#pragma once
// The pre-processor's string table is data (pre/resources/pre_strings.txt): one "id<TAB>text"
// line per string, "#" comments, "\n" for a line break. The program compiles the file in; tests
// read it from the source tree. Either way it becomes the program's module of the string tables.

#include <string>

namespace kx::pre {

// Parses the table text and registers it as the program's module (replacing an earlier one).
// Returns the number of strings; malformed lines are skipped.
int registerPreStrings(const std::string &tableText);

} // namespace kx::pre
