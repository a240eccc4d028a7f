#pragma once
// Loads from the material table: self weight (first step), an additional body force and the
// equivalent nodal forces of a thermal initial strain, for continuum elements.

#include "solver/model/solver_data.h"

namespace kx::solver {

// Adds the body-force and thermal loads of step `step` to `load` (NEQ entries) at the free x and
// y equations of the continuum elements' nodes. The additional body force (value 17) acts along
// the direction value 18 in degrees, measured from +x counter-clockwise (90 = upwards).
// In extended mode the unit weight is taken from the element's table at the point's current
// extended value and the thermal strain is the integral of the thermal coefficient between the
// point's earlier and current values.
// `skipPlaced`: elements placed in the step (negative first node) are left out, because the
// release loads of the step carry their weight.
SolverStatus GEOSTR(int step, Vec1<double> &load, SolverModel &model, bool skipPlaced = false);

} // namespace kx::solver
