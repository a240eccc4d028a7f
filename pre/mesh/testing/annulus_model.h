#pragma once
// A quarter annulus in the first quadrant built through the store's own editing operations:
// inner radius a, outer radius b, plane strain, one elastic material, a pressure on the inner
// arc and rollers on the two straight symmetry edges. Used by the end-to-end and cross-check
// tests, which need a model whose answer is known in closed form.

#include "model/model_data.h"
#include "pre/mesh/generat3.h"

namespace kx::mesh::testing {

struct AnnulusSpec
{
    float inner = 1.0f;
    float outer = 2.0f;
    float modulus = 1.0e5f;
    float poisson = 0.3f;
    float pressure = 100.0f; // on the inner face, pushing outwards
    int arcDivisions = 8;
    int radialDivisions = 4;
};

// 1-based segment numbers of the model, fixed by the order of construction.
struct AnnulusSegments
{
    int bottom = 0; // on the x axis, inner to outer
    int outerArc = 0;
    int left = 0; // on the y axis, outer to inner
    int innerArc = 0;
};

// Resets the store and builds the model (not meshed). Returns the segment numbers; every
// construction step is checked, so a refused operation leaves all of them 0.
AnnulusSegments buildQuarterAnnulus(model::ModelData &store, const AnnulusSpec &spec);

// Meshes the store as the mesh command does: segment directions normalised, generation, node
// renumbering, then the flag that tells the solver the numbering is optimised.
RunResult meshLikeTheProgram(model::ModelData &store);

// Radial displacement at radius r of a thick cylinder in plane strain under internal pressure.
double lameRadialDisplacement(const AnnulusSpec &spec, double r);

} // namespace kx::mesh::testing
