#pragma once
// Mapped mesher of one four-sided region in local numbering: a grid of 8-node quadrilaterals,
// with one transition row (or an L-shaped band along two sides) of quadrilaterals and 6-node
// triangles where opposite sides have different division totals (at most 3:1).

#include "pre/mesh/region_sides.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kx::mesh {

constexpr int kRegionElements = 2320;
constexpr int kRegionNodes = 7320;
constexpr int kRegionCorners = 3660;
constexpr int kSideNodes = 300;

// Work arrays of one region: element rows (local node numbers from 1, column 9 the type, unused
// columns 1), coordinates of the corner nodes, the corner list and the four side node lists.
struct RegionWork
{
    RegionWork();
    void preset();
    int16_t &el(int e, int col) { return elements[col * kRegionElements + e]; }
    int16_t el(int e, int col) const { return elements[col * kRegionElements + e]; }

    std::vector<int16_t> elements; // 10 columns of kRegionElements
    std::vector<float> x, y;       // indexed by local node - 1
    std::vector<int> corners;      // local nodes whose coordinates were computed
    std::array<std::vector<int>, 4> sideNodes;
    int elementCount = 0;
    int nodeCount = 0;
};

// The per-type column permutation that reverses an element's turning sense.
void FlipElement(RegionWork &w, int e);

// Meshes the region described by `sides` into `w` (which must be preset). Raises the internal
// error 3508 when a pair is above 3:1.
void RegionMesher(const RegionSides &sides, RegionWork &w);

} // namespace kx::mesh
