#pragma once
// The texts a controller shows about a run it ends or words itself, shared by the pre-processor's
// run dialog and the driver: a string table of their own, loaded by id.

#include "library/strings/string_table.h"

#include <string>

namespace kx::run {

// The table's module (beside the program's and the library's).
constexpr ResourceModule RunTextModule = 2;

namespace runstr {
constexpr int DriverStartFailed = 1;
constexpr int PreStartFailed = 2;  // %s solver program, %s model
constexpr int WorkFilesFailed = 3; // %s what failed
constexpr int StoreFailed = 4;     // %s what failed
constexpr int Hung = 5;
constexpr int LinkBroken = 6;
constexpr int Signalled = 7;            // %d signal
constexpr int EndedEarly = 8;           // %d exit code
constexpr int ModelReadOnly = 9;        // %s model
constexpr int ModelFolderReadOnly = 10; // %s folder
constexpr int StoppedProcess = 11;      // %d seconds of silence
} // namespace runstr

// The text of `id` in the run's table.
std::string runText(int id);

} // namespace kx::run
