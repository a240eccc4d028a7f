/*
 * Sounds a box's icon, then shows the box, both through the current host.
 */
#include "library/host/message_box.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"

namespace kx {

int MessageBoxBeep(const std::string &text, const std::string &caption, unsigned type,
                   bool hasOwner)
{
    unsigned icon = type & mb::IconMask;
    // Other icon values, such as 0x50, stay silent but still reach the box.
    if (icon == mb::IconHand || icon == mb::IconQuestion || icon == mb::IconExclamation ||
        icon == mb::IconAsterisk)
        host().beep(icon);
    if (!hasOwner)
        type |= mb::TaskModal;
    return host().messageBox(text, caption, type);
}

} // namespace kx
