#pragma once
// Which program a controller starts as the solver.

#include <string>

namespace kx::run {

// The name the pre-processor's setting holds until the user names another program.
inline constexpr const char *DefaultSolverSetting = "darevid.exe";

// A path is used as it stands. A bare name is looked up beside the controller's own program
// first; the untouched default names this suite's `Solver` there; any other bare name is left
// to the program search of PATH.
std::string resolveSolverProgram(const std::string &setting, const std::string &ownFolder);

} // namespace kx::run
