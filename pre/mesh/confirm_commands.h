#pragma once
// The confirmation window's commands, the buttons of its bar, and the rules that enable and check
// them from the window's display flags, apart from the window.

#include "library/utilities/command_state.h"

#include <span>

namespace kx::mesh {

namespace confirmcmd {
constexpr int Mesh = 5700;
constexpr int Conditions = 5701;
constexpr int Back = 5702;
constexpr int Shrink = 5703;
constexpr int Check = 5710;
} // namespace confirmcmd

// The display flags the window keeps.
namespace confirmflag {
constexpr unsigned Mesh = 0x1;
constexpr unsigned Conditions = 0x2;
constexpr unsigned Check = 0x200;
constexpr unsigned Shrink = 0x400;
} // namespace confirmflag

// A command and the display flag it flips (0: the back command).
using ConfirmCommand = CommandRule<unsigned>;
// The window's commands, in the order of its bar.
std::span<const ConfirmCommand> confirmCommands();

// Command `id` (a failed check for one the window does not have) with the window's display flags
// and whether the model has a mesh: a flag's command is checked by its flag, the mesh and shrink
// commands need a mesh (and show no check mark without one); back is always there.
CommandState confirmCommandState(int id, unsigned flags, bool hasMesh);

} // namespace kx::mesh
