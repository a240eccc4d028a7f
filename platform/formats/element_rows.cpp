#include "platform/formats/element_rows.h"

#include "platform/formats/store_capacities.h"

namespace kx {

int elementNodeSlots(int type)
{
    static constexpr int kSlots[] = {0, 8, 6, 5, 3, 6, 2};
    return type >= etype::Quad8 && type <= etype::Beam ? kSlots[type] : 0;
}

std::string elementRowFault(int type, const ElementSlots &slots, int nodeCount)
{
    const int used = elementNodeSlots(type);
    if (used == 0)
        return "element type " + std::to_string(type) + " out of range";
    for (int k = 0; k < int(slots.size()); ++k) {
        const int n = slots[std::size_t(k)];
        // Past its nodes a contact, wire or beam row carries values of its own: a contact
        // element its region's material number, a beam -1 in its third slot for a pinned end.
        if (k >= used && !etype::isContinuum(type))
            continue;
        if (n < 0 || n > nodeCount || (k < used && n == 0))
            return "element node " + std::to_string(n) + " out of range";
    }
    if (!etype::isContinuum(type))
        return {};
    for (int k = 1; k < used; ++k)
        for (int j = 0; j < k; ++j)
            if (slots[std::size_t(k)] == slots[std::size_t(j)])
                return "element type " + std::to_string(type) + " naming node " +
                       std::to_string(slots[std::size_t(k)]) + " twice";
    for (int k = used + 1; k < int(slots.size()); ++k)
        if (slots[std::size_t(k)] != slots[std::size_t(used)])
            return "element type " + std::to_string(type) + " with more than " +
                   std::to_string(used) + " nodes";
    return {};
}

} // namespace kx
