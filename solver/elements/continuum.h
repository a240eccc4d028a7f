#pragma once
// Continuum elements (8-node quadrilateral, 6-node triangle, 5-node infinite element): the
// elasticity matrix, the stress-dependent modulus models, the element stiffness and the stresses
// at the stress points of a displacement field.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

namespace kx::solver {

// Isotropic elasticity matrix of the analysis type (components xx, yy, xy, zz).
void DMATEL(double e, double nu, Matrix4 &d, int ntype);

// Modulus options 1 (power law) and 2 (linear in the mobilised strength): E and nu at a stress.
void EMODNL(int option, const MaterialRecord &mat, double ccot, double sinphi,
            const std::array<double, 4> &stress, double &e, double &nu);

// Modulus option 3 (hyperbolic): D at a stress; `largestLevel` is raised to the point's stress
// level when it grows.
void EMODN2(const MaterialRecord &mat, const std::array<double, 4> &stress, Matrix4 &d,
            double &largestLevel, int ntype);

// Elasticity of a stress point under the step's modulus option: DMATEL(e, nu) without one, EMODNL
// then DMATEL with option 1 or 2, EMODN2 with option 3 (`largest` the point's largest stress level,
// raised when the level grows). `nuOut` gets the Poisson's ratio that goes with D.
void pointElasticity(int option, const MaterialRecord &mat, double e, double nu, double ccot,
                     double sinphi, const std::array<double, 4> &stress, double &largest, int ntype,
                     Matrix4 &d, double &nuOut);

// THERMS: the stress change of a strain increment with the free thermal strain `epsT` removed.
// Products over the first `nstre` components; zz in plane strain nu (xx + yy) of the change less
// s0(xx), 0 in plane stress.
void THERMS(const Matrix4 &d, const std::array<double, 4> &strain, double epsT, double nu,
            int nstre, int ntype, std::array<double, 4> &change);

// A stress point in the extended mode: its element's table index and its first (earlier) and
// second (current) extended values, shape-weighted from the nodes.
struct ExtendedPoint
{
    int index = 0;
    double earlier = 0.0;
    double current = 0.0;
};
// An element of an extended step that no per-element line names has no table index: every
// routine of the step ends the run with the same error (159 in `st`, false) instead of falling
// back to the material's constants.
bool extendedTableIndex(const SolverModel &model, int element, int &index, SolverStatus &st);
// False (error 159 in `st`) when the element has no table index.
bool extendedPoint(const SolverModel &model, int element, int n, const ShapeTable &shape,
                   ExtendedPoint &p, SolverStatus &st);

// The strengths that apply at a stress point: cohesion, friction angle (degrees) and tensile
// strength (a negative one counts as 0) of the material, or, at a point of an extended step, of
// its element's tables at the point's current value (an empty table leaves the material's).
struct PointStrengths
{
    double c = 0.0;
    double phi = 0.0;
    double tensile = 0.0;
};
PointStrengths pointStrengths(const SolverModel &model, const MaterialRecord &mat,
                              const ExtendedPoint *point);

// Stiffness of continuum element `element` (types 1..3). With a positive read flag the stored
// point records are read from `source`, advancing `counter` by one per point; a failed read gives
// error 131. A Jacobian that is not positive, or a point on or left of the axis in axisymmetric
// analysis, gives error 159 naming the element. Criterion 3 writes a non-positive residual
// friction angle (value 8) back as value 6 into the shared material table.
SolverStatus ELEM8(int &counter, ElementMatrix &ek, const ElementCoords &coords, int material,
                   SolverModel &model, int readFlag, PointRecordSource *source, int elementType,
                   int element);

// Free thermal strain of a material (value 16 x value 15, x (1 + nu) in plane strain).
double thermalStrain(const MaterialRecord &mat, int ntype);

// Initial stress of the thermal strain: D x (eT, eT, 0, eT) with its hoop entry 0 in the plane
// types; zz is then 0 in plane stress and nu (s0xx + s0yy) in plane strain.
void thermalInitialStress(const Matrix4 &d, double epsT, double nu, int ntype,
                          std::array<double, 4> &s0);

// Stress at one stress point, tension positive, and the point's coordinates.
struct ContinuumPoint
{
    double x = 0.0;
    double y = 0.0;
    std::array<double, 4> stress{}; // xx, yy, xy, zz
};

// Elastic stresses at the stress points of continuum element `element` from the nodal totals
// (2 x NPOIN), with the thermal initial strain removed. Returns the number of points.
int continuumStresses(const SolverModel &model, int element, const Mat1<double> &total,
                      std::array<ContinuumPoint, 4> &points);

// Gathers the coordinates of the first `n` nodes of an element.
void gatherCoords(const SolverModel &model, const ElementRecord &rec, int n, ElementCoords &xy);

} // namespace kx::solver
