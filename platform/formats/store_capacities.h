#pragma once
// The fixed capacities of the model store's tables and the element type codes of the element
// table: one declaration for the model file, the pre-processor, the post-processor and the
// solver, so that a file one program writes is never beyond what another can hold.

namespace kx {

inline constexpr int kMaxKeyPoints = 1400;
inline constexpr int kMaxSegments = 2000;
inline constexpr int kMaxCircles = 800;
inline constexpr int kMaxEllipses = 800;
inline constexpr int kMaxRegions = 1000;
inline constexpr int kMaxNodes = 12000;
inline constexpr int kMaxElements = 4000;
inline constexpr int kMaxMaterials = 120;
inline constexpr int kMaxMemberSets = 20;       // wire, beam and contact sets each
inline constexpr int kLoopCapacity = 20;        // segments in one region loop
inline constexpr int kArbitraryLoadPoints = 10; // value points of one arbitrary load

// Default limits of the condition tables (settings "Limits"): M_0 for point restraints and point
// loads, M_1 for surface restraints and segment loads.
inline constexpr int kDefaultM0 = 80;
inline constexpr int kDefaultM1 = 240;

// Element types: the type column of the element table and of the solver input's element records.
namespace etype {
inline constexpr int Quad8 = 1;
inline constexpr int Tri6 = 2;
inline constexpr int Infinite5 = 3;
inline constexpr int Bolt = 4;  // wire
inline constexpr int Joint = 5; // contact
inline constexpr int Beam = 6;
// Types whose stress points are continuum points.
constexpr bool isContinuum(int type)
{
    return type >= Quad8 && type <= Infinite5;
}
// Member line elements: wires and beams.
constexpr bool isLine(int type)
{
    return type == Bolt || type == Beam;
}
} // namespace etype

} // namespace kx
