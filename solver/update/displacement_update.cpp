/*
 * Spreads the solution of an iteration over the nodes and measures whether the iterations can
 * stop. UPDISP turns equation codes into increments and adds them to the totals; the displacement
 * measure of CONVCHK compares those totals with the copy it kept, so it has to run after UPDISP.
 * The caller carries that copy and the previous error from one iteration to the next.
 */
#include "solver/update/displacement_update.h"

#include <cmath>
#include <ostream>

namespace kx::solver {

void UPDISP(int iteration, double factor, Mat1<double> &total, Mat1<double> &increment,
            const Vec1<double> &solution, const Mat1<int> &codes, const Vec1<double> &prescribed,
            int npoin)
{
    KX_SOLVER_CHECK(npoin <= total.cols() && npoin <= increment.cols() && npoin <= codes.cols(),
                    "UPDISP for " << npoin << " nodes");
    for (int n = 1; n <= npoin; ++n)
        for (int f = 1; f <= 2; ++f) {
            // A positive code is an equation number, a negative one the index of a prescribed
            // value, and 0 is fixed. Code -1 with value 0.4 and factor 0.5 gives 0.2 in iteration
            // 1 and 0 afterwards.
            const int k = codes(f, n);
            double inc = 0.0;
            if (k > 0)
                inc = solution(k);
            else if (k < 0 && iteration == 1)
                inc = prescribed(-k) * factor;
            increment(f, n) = inc;
            total(f, n) += inc;
        }
}

SolverStatus CONVCHK(int iteration, double &previousError, double tolerance, int &nchek,
                     double factor, Mat1<double> &previous, const Vec1<double> &load,
                     Vec1<double> &residual, const Mat1<double> &total, const Mat1<int> &codes,
                     int npoin, int criterion, int neq, double &error, std::ostream *console)
{
    const double toler2 = 0.1 * tolerance;
    nchek = nchek::Converged;
    double retot = 0.0;
    double resid = 0.0;
    if (criterion == 0) {
        KX_SOLVER_CHECK(npoin <= total.cols() && npoin <= previous.cols() && npoin <= codes.cols(),
                        "CONVCHK for " << npoin << " nodes");
        for (int n = 1; n <= npoin; ++n)
            for (int f = 1; f <= 2; ++f) {
                const int e = codes(f, n);
                // Fixed and prescribed directions have no equation, so they enter neither the
                // measure nor the residual.
                if (e <= 0)
                    continue;
                const double t = total(f, n);
                retot += t * t;
                const double change = t - previous(f, n);
                resid += change * change;
                previous(f, n) = t;
                // Relies on each equation number occurring once in the codes; a second occurrence
                // would turn the sign back.
                residual(e) = -residual(e);
            }
    } else {
        KX_SOLVER_CHECK(neq <= load.size() && neq <= residual.size(), "CONVCHK for NEQ " << neq);
        for (int i = 1; i <= neq; ++i) {
            const double l = factor * load(i);
            retot += l * l;
            residual(i) = -residual(i);
            resid += residual(i) * residual(i);
        }
    }
    if (console)
        *console << " RESID= " << resid << " RETOT= " << retot << "\n";
    error = 100.0 * std::sqrt(resid) / std::sqrt(retot);
    if (console)
        *console << " SQRT(RESID)= " << std::sqrt(resid) << " SQRT(RETOT)= " << std::sqrt(retot)
                 << "\n Error= " << error << ", TOLER2= " << toler2 << "\n";
    // Tested before any flag is chosen, because every comparison with NaN is false and would leave
    // the flag at Converged. previousError keeps its old value on this path.
    if (std::sqrt(retot) == 0.0 || !std::isfinite(error)) {
        SolverStatus st;
        st.code = err::Unexpected;
        st.detail = std::sqrt(retot) == 0.0 ? "convergence test without a reference (RETOT = 0)"
                                            : "convergence measure is not a number";
        return st;
    }
    if (error > toler2)
        nchek = nchek::NotYet;
    // The order matters: an error below the tolerance overrides a growth found just before. At
    // exact equality the growth decides.
    if (iteration != 1) {
        if (error > previousError)
            nchek = nchek::Diverging;
        if (error < toler2)
            nchek = nchek::Converged;
    }
    previousError = error;
    return {};
}

} // namespace kx::solver
