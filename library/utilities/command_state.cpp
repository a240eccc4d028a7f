/*
 * Copies the accepted items in order, holding a separator back until another accepted item
 * follows.
 */
#include "library/utilities/command_state.h"

namespace kx {

std::vector<int> ownMenuItems(std::span<const int> items, const std::function<bool(int)> &has)
{
    std::vector<int> out;
    bool separate = false;
    for (int id : items) {
        if (id == 0) {
            // Stays false while nothing is kept, so no separator leads the menu.
            separate = !out.empty();
            continue;
        }
        if (!has(id))
            continue;
        if (separate)
            out.push_back(0);
        separate = false;
        out.push_back(id);
    }
    return out;
}

} // namespace kx
