#pragma once
// Bolt elements: a 3-node quadratic line element that carries axial force only.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

namespace kx::solver {

// Axial strain vector at a point: values 1-6 are dN_k (dx/dxi, dy/dxi) / J^2, 7-12 zero.
void BTBVEC(double dxdxi, double dydxi, double j, const std::array<double, 3> &dn,
            std::array<double, 12> &b);

// Cross-section pi rb^2 of a bolt property set.
double boltArea(const BoltRecord &bolt);

// Stiffness of a bolt (6 freedoms).
void ELEBT(ElementMatrix &ek, const ElementCoords &coords, const BoltRecord &bolt);

// Axial stress, force and position at one bolt stress point.
struct BoltPoint
{
    double stress = 0.0;
    double force = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// Stresses of a bolt from its 6 nodal displacements (u1, v1, u2, v2, u3, v3), starting from
// `initial` stresses at the two points.
void boltStresses(const ElementCoords &coords, const BoltRecord &bolt,
                  const std::array<double, 6> &u, const std::array<double, 2> &initial,
                  std::array<BoltPoint, 2> &points);

// A bolt whose property set changes between steps: each point's stored stress s becomes
// s' = E_new s / E_old, and the force terms receive (s - s') dL b with the new cross-section.
void boltMaterialChange(const ElementCoords &coords, const BoltRecord &oldBolt,
                        const BoltRecord &newBolt, std::array<double, 2> &stress,
                        std::array<double, 6> &forces);

// force terms += sum over the two points of s dL b: the nodal forces that the stresses s hold.
void boltStressForces(const ElementCoords &coords, const BoltRecord &bolt,
                      const std::array<double, 2> &stress, std::array<double, 6> &forces);

} // namespace kx::solver
