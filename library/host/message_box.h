#pragma once
// Message boxes through the host interface, preceded by the sound of their icon.

#include "library/strings/string_table.h"

#include <string>

namespace kx {

// Shows a box of type `type` (mb:: values). The icon's sound plays first. A box without an owner
// window is task-modal (mb::TaskModal is added). Returns the id:: answer.
int MessageBoxBeep(const std::string &text, const std::string &caption, unsigned type,
                   bool hasOwner = false);

#ifndef Q_MOC_RUN
// Both texts from their table by id.
template <TextId Id>
int MessageBoxById(Id textId, Id captionId, unsigned type, bool hasOwner = false)
{
    return MessageBoxBeep(text(textId), text(captionId), type, hasOwner);
}
#endif

} // namespace kx
