#pragma once
// Beam elements: a 2-node straight Timoshenko member with u, v and rotation at each node.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

#include <array>

namespace kx::solver {

// The 4-byte 0.001 that reduces the moment of inertia of a beam marked with word 3 = -1.
constexpr double kReducedInertiaFactor = static_cast<double>(0.001f);

// Stiffness in global axes, freedoms (u, v, rotation) of node 1, then node 2.
// `coords` holds x1, y1, x2, y2 (nodes 1 and 2).
void ELEBM(bool reducedInertia, ElementMatrix &ek, const ElementCoords &coords,
           const BeamRecord &beam);

// End forces -K u of the end displacements u.
void BMFORCE(bool reducedInertia, const std::array<double, 6> &u, std::array<double, 6> &forces,
             const ElementCoords &coords, const BeamRecord &beam);

// force terms += (K_first - K_second) u.
void BMFORC2(bool reducedInertia, const std::array<double, 6> &u, std::array<double, 6> &forces,
             const ElementCoords &coords, const BeamRecord &first, const BeamRecord &second);

// Member forces of one beam from its end displacements (u1, v1, r1, u2, v2, r2).
struct BeamForces
{
    double axial = 0.0;  // tension positive
    double moment = 0.0; // at mid-length
    double shear = 0.0;
};
BeamForces BMSTFL(bool pinned, const std::array<double, 6> &u, double x1, double y1, double x2,
                  double y2, const BeamRecord &beam);

} // namespace kx::solver
