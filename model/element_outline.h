#pragma once
// The outline of a generated element: its node columns in the order that walks its boundary.
// Quadrilaterals (type 1) and triangles (type 2) alternate corners and mid-side nodes and close
// on their first node; wires (type 4) run through their three nodes, beams (type 6) through
// their two; joints (type 5) have no outline of their own. A negative type is the same type.

#include <cstdlib>
#include <span>

namespace kx::model {

inline std::span<const int> elementOutlineColumns(int type)
{
    static constexpr int quad[] = {0, 4, 1, 5, 2, 6, 3, 7, 0};
    static constexpr int triangle[] = {0, 3, 1, 4, 2, 5, 0};
    static constexpr int wire[] = {0, 1, 2};
    static constexpr int beam[] = {0, 1};
    switch (std::abs(type)) {
    case 1:
        return quad;
    case 2:
        return triangle;
    case 4:
        return wire;
    case 6:
        return beam;
    default:
        return {};
    }
}

} // namespace kx::model
