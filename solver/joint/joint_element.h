#pragma once
// Joint elements (type 5): a thin layer of thickness t between two facing quadratic lines (nodes
// 1-3 and 4-6) whose shear and normal strains are the relative tangential and normal
// displacements of the faces divided by t. A joint sticks, slips by Mohr-Coulomb friction or
// opens in tension. Stiffness, iteration update and the step-start update of its two points.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

#include <array>

namespace kx::solver {

// Joint states of the result file.
namespace jstate {
constexpr int Sticking = 1; // 0 is sticking as well
constexpr int Slipping = 2;
constexpr int Open = 3;
} // namespace jstate

// Joint table values (1-based): c, phi, residual phi, T, thickness, kn, ks.
namespace jvalue {
constexpr int Cohesion = 1;
constexpr int Friction = 2;
constexpr int ResidualFriction = 3;
constexpr int Tensile = 4;
constexpr int Thickness = 5;
constexpr int NormalStiffness = 6;
constexpr int ShearStiffness = 7;
} // namespace jvalue

// One joint stress point: the record of the result file (state, tau, sn, x, y).
struct JointPoint
{
    int state = jstate::Sticking;
    double tau = 0.0; // shear stress
    double sn = 0.0;  // normal stress, tension positive
    double x = 0.0;
    double y = 0.0;
};

using JointVector = std::array<double, 12>; // u, v of nodes 1..6

// D of a state (row 1 shear, row 2 normal): open 0, slipping (0, E), otherwise (G, E).
void JNTDM(int state, std::array<double, 4> &d, double e, double nu);

// Strain-displacement rows of a point: shear and normal, 12 columns each.
void JNTBM(double dxdxi, double dydxi, double j, double t, const std::array<double, 3> &n,
           JointVector &shear, JointVector &normal);

// Geometry and constants of a joint's two points.
struct JointPoints
{
    double e = 0.0;
    double nu = 0.0;
    double t = 0.0; // layer thickness
    std::array<JointVector, 2> shear{};
    std::array<JointVector, 2> normal{};
    std::array<double, 2> dv{};
    std::array<double, 2> x{};
    std::array<double, 2> y{};
};

// E and nu of the joint (from kn and ks when both are positive, else the adjacent continuum
// material), its thickness and B, dV of both points. `joint` and `adjacent` name the joint table
// row and the continuum material.
void jointPoints(const ElementCoords &coords, const JointRecord &joint,
                 const MaterialRecord &adjacent, int ntype, JointPoints &out);

// Stiffness of a joint at the states of its two points.
void ELEJN(const JointPoints &g, const std::array<int, 2> &states, ElementMatrix &ek);

// Iteration update of the two points from the element's displacement corrections. `force` gets
// the out-of-balance terms; `reform` is set when a point ends open or slips. Returns the changed
// flag (1 when a point is not in state 1).
int REDJN(const JointPoints &g, const JointRecord &joint, const JointVector &du,
          std::array<JointPoint, 2> &points, JointVector &force, bool &reform);

// Step-start update when the joint's constants change between steps (gNew carries the new
// constants and thickness, gOld the old constants). Adds the released forces to `force`.
void REDJNStepStart(const JointPoints &gOld, const JointPoints &gNew, const JointRecord &jointNew,
                    std::array<JointPoint, 2> &points, JointVector &force, bool &reform);

// Step-start update of a joint whose own or adjacent constants changed since the last step: the
// old constants are taken at the new thickness, so that only the constants change.
void jointConstantsChange(const ElementCoords &coords, const JointRecord &oldJoint,
                          const MaterialRecord &oldAdjacent, const JointRecord &newJoint,
                          const MaterialRecord &newAdjacent, int ntype,
                          std::array<JointPoint, 2> &points, JointVector &force, bool &reform);

} // namespace kx::solver
