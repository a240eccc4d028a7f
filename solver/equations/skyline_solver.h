#pragma once
// Skyline (active-column) storage of the symmetric stiffness matrix: element assembly, the
// in-place U^T D U factorisation and the solution of one right-hand side.

#include "solver/elements/element_library.h"
#include "solver/model/solver_data.h"

namespace kx::solver {

// Relative size below which a pivot counts as zero (against the column's original diagonal).
constexpr double kPivotTolerance = 1e-12;

// Storage for a skyline of `nad` values, allocated (bad_alloc when it cannot be) but not yet
// touched: the assembly zeroes it.
void reserveSkyline(Vec1<double> &a, int nad);
// Zeroed skyline of `nad` values in storage reserved as above.
void allocateSkyline(Vec1<double> &a, int nad);

// Adds element term (b, a) to row q, column p for every pair of element freedoms with equation
// numbers 0 < q <= p. `eqs` holds the equation number of element freedom 1..ndof (0 = none).
void skylineAdd(Skyline &sky, const ElementMatrix &ek, const std::array<int, 24> &eqs, int ndof);

// Factorises in place. A pivot that is not positive (at most kPivotTolerance times the original
// diagonal, or not a number) stops with error 109 for a zero pivot (a mechanism or missing
// supports) or 159 for a negative one; `where` is the equation. A column that is zero throughout
// (a freedom that no element touches) keeps its zero pivot without an error.
SolverStatus SKYFAC(Vec1<double> &a, const Vec1<int> &diag, int neq);

// Replaces b (NEQ values) by the solution. One progress tick per equation at the start of its
// forward reduction; a tick answered with stop returns err::StoppedByController. A zero pivot
// leaves its unloaded equation at 0 and refuses a loaded one (error 109). A solution that is not
// finite gives error 159.
SolverStatus SKYSOL(const Vec1<double> &a, Vec1<double> &b, const Vec1<int> &diag, int neq,
                    IterationProgress *progress = nullptr);

} // namespace kx::solver
