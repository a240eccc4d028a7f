#pragma once
// The texts of the solver's error codes (wParam of WM_SOLV_ERROR) as the controllers show them.
// Both controllers hold the same table; only the driver words the non-convergence text shorter.

#include <string>

namespace kx::run {

enum class ControllerKind {
    PreProcessor, // the pre-processor's run dialog
    Driver,       // the solver driver
};

// The text of `code`; empty for a code without text (160 to 166) and for unknown codes.
std::string solverErrorText(int code, ControllerKind kind);
// The text of error 109 when the solver left the place where the stiffness vanished in
// `mechanismFile` (protocol::MechanismFileExtension): the model is not held enough, at that node
// and direction. Empty when the file is not there or does not say.
std::string mechanismText(const std::string &mechanismFile);
// The text of string `id` of the controller's table, as the solver's message boxes name their
// texts: the error texts at their codes, the run's other texts at their numbers; empty when the
// table has none.
std::string solverStringText(int id, ControllerKind kind);

} // namespace kx::run
