#pragma once
// Scattering the solution to the nodes and the convergence test of an iteration.

#include "solver/model/solver_data.h"

#include <iosfwd>

namespace kx::solver {

// Convergence flags (NCHEK).
namespace nchek {
constexpr int Converged = 0;
constexpr int NotYet = 1;
constexpr int Diverging = 999;
} // namespace nchek

// Writes the nodal increments (2 x NPOIN) from the solution and adds them to the totals. A
// prescribed direction gets its value x the load factor in the first iteration and 0 later.
void UPDISP(int iteration, double factor, Mat1<double> &total, Mat1<double> &increment,
            const Vec1<double> &solution, const Mat1<int> &codes, const Vec1<double> &prescribed,
            int npoin);

// Convergence test. criterion 0: change of the displacements against the totals (`previous` is
// the per-node array of the previous totals, updated here); otherwise the residual forces against
// factor x load. Negates `residual` for the next solve. `error` is the measure in per cent,
// `previousError` the caller's value of the last iteration (updated). An exactly zero reference
// or a measure that is not a number gives error 159 instead of a flag.
SolverStatus CONVCHK(int iteration, double &previousError, double tolerance, int &nchek,
                     double factor, Mat1<double> &previous, const Vec1<double> &load,
                     Vec1<double> &residual, const Mat1<double> &total, const Mat1<int> &codes,
                     int npoin, int criterion, int neq, double &error,
                     std::ostream *console = nullptr);

} // namespace kx::solver
