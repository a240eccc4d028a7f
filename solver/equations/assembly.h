#pragma once
// Global stiffness assembly into skyline storage and the load of prescribed displacements.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

namespace kx::solver {

// Element freedoms and their equation numbers (0 when the code is not positive) and the DOF
// codes themselves (for the prescribed load).
struct ElementDofs
{
    int ndof = 0;
    std::array<int, 24> eqs{};
    std::array<int, 24> codes{};
};
void elementDofs(const SolverModel &model, const ElementRecord &rec, ElementDofs &dofs);

// Elastic or tangent stiffness of one element into `ek` (cleared first). For continuum elements
// with a positive read flag the stored point records are read from `source` and `counter`
// advances by one per point; bolts and beams advance it past their records without reading.
SolverStatus elementStiffness(SolverModel &model, int element, int readFlag,
                              PointRecordSource *source, int &counter, ElementMatrix &ek);

// Forms every element's stiffness and adds it into sky.a, which the caller has cleared.
// `counter` starts at the record before the step's first stress-point record. The read flag is
// taken as 0 for a model without plasticity, stress-dependent modulus or joints. One progress
// tick per element.
SolverStatus PFORM(SolverModel &model, Skyline &sky, int readFlag, PointRecordSource *source,
                   int counter, IterationProgress *progress = nullptr);

// Adds to rhs the forces of the prescribed displacements (value table x factor) through the
// elastic matrices of the elements that carry a prescribed freedom or a marked type word.
SolverStatus EFORM(Vec1<double> &rhs, SolverModel &model, double factor);

} // namespace kx::solver
