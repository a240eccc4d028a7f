#pragma once
// Message boxes through the host interface, preceded by the sound of their icon.

#include <string>

namespace kx {

// Shows a box of type `type` (mb:: values). The icon's sound plays first. A box without an owner
// window is task-modal (mb::TaskModal is added). Returns the id:: answer.
int MessageBoxBeep(const std::string &text, const std::string &caption, unsigned type,
                   bool hasOwner = false);

// Both texts from the program's own string table (module 0).
int MessageBoxById(int textId, int captionId, unsigned type, bool hasOwner = false);

} // namespace kx
