#pragma once
// The node slots of an element row of the mesh records as the mesh writer fills them, and the
// contradictions between a row's type and its slots that no writer makes:
//   - solid elements (8-node quadrilateral, 6-node triangle, 5-node infinite element) name as
//     many different nodes as their type has, each within the node table;
//   - the slots past those hold one filler value throughout (mesh generation fills the table
//     with 1 before it writes the used slots; older writers leave 0), so a row of a larger type
//     whose type word was changed shows real, different nodes there, and a row of a smaller type
//     whose type word was changed repeats its filler among the used slots;
//   - wires name three nodes, beams two, joints six (a contact tip names one node twice); their
//     further slots carry marks and values of their own (a beam's pinned end: -1 in slot 3).
// Slots 1 and 2 and the type word carry marks in their sign; the caller takes their magnitude.

#include <array>
#include <cstdint>
#include <string>

namespace kx {

using ElementSlots = std::array<std::int16_t, 8>;

// The node slots a row of `type` uses (8, 6, 5, 3, 6, 2 for types 1 to 6; 0 for another type).
int elementNodeSlots(int type);

// Why the slots of a row of `type` cannot be what a writer wrote with `nodeCount` nodes; empty
// when they can.
std::string elementRowFault(int type, const ElementSlots &slots, int nodeCount);

} // namespace kx
