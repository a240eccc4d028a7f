#pragma once
// Piecewise-linear property tables of the extended mode: interpolation and signed integral.

#include "solver/model/solver_data.h"

namespace kx::solver {

// Value of table k at x, held constant beyond the end points. An empty table leaves y unchanged
// and returns false.
bool TBLINT(const PropertyTableSet &table, int k, double x, double &y);

// Signed integral of table k of `first` from a to b by the midpoint rule per piece; with
// weighted = true the integrand is multiplied by (1 + table k of `second`).
void TBLIGR(const PropertyTableSet &first, const PropertyTableSet &second, int k, double a,
            double b, double &integral, bool weighted);

} // namespace kx::solver
