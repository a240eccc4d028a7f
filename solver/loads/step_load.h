#pragma once
// The external load vector of a step: point loads on nodes and tractions on quadratic edges.

#include "solver/model/solver_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::solver {

constexpr double kTwoPiLoad = static_cast<double>(6.283186f);
constexpr double kPiLoad = static_cast<double>(3.141593f);
constexpr double kEdgeGauss = static_cast<double>(0.7745967f);

// Nodal load item (10 bytes in the data file): node, force x, force y.
struct NodalLoadItem
{
    int node = 0;
    double fx = 0.0;
    double fy = 0.0;
};

// Edge load item (30 bytes): end node n1, mid-side node n2, end node n3; normal and tangential
// tractions at the three nodes. The normal traction acts along the left-hand normal of n1 -> n3.
struct EdgeLoadItem
{
    std::array<int, 3> nodes{};
    std::array<double, 3> normal{};
    std::array<double, 3> tangential{};
};

struct StepLoads
{
    std::vector<NodalLoadItem> nodal;
    std::vector<EdgeLoadItem> edges;
};

// Reads the two load sections of the data file from byte `offset` (each ended by an item whose
// first node is 0). Returns false when the bytes end inside a section; `end` is the offset behind
// the second terminator.
bool readStepLoads(const std::vector<std::uint8_t> &bytes, std::size_t offset, StepLoads &loads,
                   std::size_t *end = nullptr);

// Forms the load vector (NEQ entries, cleared here) from the items. Loads of one node add up;
// fixed and prescribed directions receive nothing. In axisymmetric analysis nodal loads are per
// radian-length and are multiplied by 2 pi r.
void LOADIN(const StepLoads &loads, Vec1<double> &load, const SolverModel &model);

} // namespace kx::solver
