/*
 * Solves a symmetric system whose upper triangle is stored column by column, each column running
 * from its first stored row down to its diagonal. Only the 1-based positions of the diagonals are
 * kept, so the functions derive a column's height from two neighbouring addresses. The calls build
 * on each other: storage is zeroed, element terms are summed into it, SKYFAC overwrites it with D
 * on the diagonals and U above them, and SKYSOL reads those factors to overwrite the right-hand
 * side. Inconsistent sizes fail a check, while numerical trouble comes back as a SolverStatus
 * naming the equation.
 */
#include "solver/equations/skyline_solver.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::solver {

namespace {

// Runs before the callers switch to raw pointers, which check nothing. Addresses must rise
// strictly, and a height d - prev above j would put the column's top above row 1: addresses 1, 3,
// 6 pass with heights 1, 2, 3, but 1, 4 fails because column 2 cannot hold three terms. A negative
// bSize skips the right-hand side check.
void checkSizes(int aSize, const Vec1<int> &diag, int neq, int bSize = -1)
{
    KX_SOLVER_CHECK(neq >= 0 && neq <= diag.size(),
                    "NEQ " << neq << " with " << diag.size() << " diagonal addresses");
    if (bSize >= 0)
        KX_SOLVER_CHECK(bSize >= neq, "right-hand side of " << bSize << " for NEQ " << neq);
    int prev = 0;
    for (int j = 1; j <= neq; ++j) {
        const int d = diag(j);
        KX_SOLVER_CHECK(d > prev && d - prev <= j, "diagonal address " << d << " of column " << j);
        prev = d;
    }
    KX_SOLVER_CHECK(prev <= aSize, "skyline of " << aSize << " values, NAD " << prev);
}

// The dot product of two column segments in four independent partial sums, which the compiler
// keeps in vector registers (a single running sum would serialise every addition).
double dot(const double *x, const double *y, int n)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int m = 0;
    for (; m + 4 <= n; m += 4) {
        s0 += x[m] * y[m];
        s1 += x[m + 1] * y[m + 1];
        s2 += x[m + 2] * y[m + 2];
        s3 += x[m + 3] * y[m + 3];
    }
    // The remaining terms go into s0: for n = 7 one pass of four is followed by three single
    // products.
    for (; m < n; ++m)
        s0 += x[m] * y[m];
    return (s0 + s2) + (s1 + s3);
}

// True when every stored term of a column is exactly zero.
bool unconnected(const double *a, int dj, int height)
{
    for (int k = 0; k < height; ++k)
        if (a[dj - k] != 0.0)
            return false;
    return true;
}

} // namespace

void reserveSkyline(Vec1<double> &a, int nad)
{
    // Must precede the cast, which would turn a negative count into a huge unsigned size.
    KX_SOLVER_CHECK(nad >= 0, "negative skyline size " << nad);
    a.raw().reserve(static_cast<std::size_t>(nad));
}

void allocateSkyline(Vec1<double> &a, int nad)
{
    reserveSkyline(a, nad);
    a.assign(nad);
}

void skylineAdd(Skyline &sky, const ElementMatrix &ek, const std::array<int, 24> &eqs, int ndof)
{
    KX_SOLVER_CHECK(ndof >= 0 && ndof <= kMaxElementDofs, "element with " << ndof << " freedoms");
    for (int a = 1; a <= ndof; ++a) {
        const int p = eqs[static_cast<std::size_t>(a - 1)];
        if (p <= 0)
            continue;
        KX_SOLVER_CHECK(p <= sky.neq, "equation " << p << " above NEQ " << sky.neq);
        const int dp = sky.diag(p);
        // First stored row of column p. With diagonal addresses 1, 3, 6, column 3 has height 6 - 3
        // = 3 and top row 1.
        const int top = p - (dp - (p > 1 ? sky.diag(p - 1) : 0)) + 1;
        for (int b = 1; b <= ndof; ++b) {
            const int q = eqs[static_cast<std::size_t>(b - 1)];
            // Only the upper triangle is stored. The mirrored term is added when a and b swap
            // roles, and two freedoms sharing one equation add all their terms to its diagonal.
            if (q <= 0 || q > p)
                continue;
            // Above the top, dp - p + q would point into the previous column and corrupt it
            // silently.
            KX_SOLVER_CHECK(q >= top, "term (" << q << "," << p << ") above the skyline");
            sky.a(dp - p + q) += ek(b, a);
        }
    }
}

// Works left to right, since column j needs the finished columns before it. The off-diagonal terms
// are first reduced to D times U, then divided by the pivots while the diagonal is updated. For
// [[4, 2], [2, 5]] the term 2 becomes 0.5 and the second pivot 5 - 0.5 * 2 = 4.
SolverStatus SKYFAC(Vec1<double> &av, const Vec1<int> &diag, int neq)
{
    checkSizes(av.size(), diag, neq);
    if (neq == 0)
        return {};
    double *a = av.data() - 1; // 1-based positions
    const int *d = diag.data() - 1;
    auto top = [&](int j) { return j - (d[j] - (j > 1 ? d[j - 1] : 0)) + 1; };
    std::vector<int> untouched;

    for (int j = 1; j <= neq; ++j) {
        const int dj = d[j];
        const int tj = top(j);
        const int h = j - tj + 1;
        // Saved before the updates below overwrite it, because the pivot is judged relative to it.
        const double original = a[dj];
        if (h > 2) {
            // Row i uses the already reduced terms above it in the same column, so i has to rise.
            // The top row has nothing above it and needs no reduction.
            for (int i = tj + 1; i <= j - 1; ++i) {
                // Terms above either column's top are zero, so the product covers only the rows
                // that both columns store.
                const int m0 = std::max(tj, top(i));
                const int len = i - m0;
                if (len <= 0)
                    continue;
                const double *ci = a + (d[i] - i + m0);
                const double *cj = a + (dj - j + m0);
                a[dj - j + i] -= dot(ci, cj, len);
            }
        }
        if (h > 1) {
            for (int i = tj; i <= j - 1; ++i) {
                const double piv = a[d[i]];
                // An earlier column accepted with a zero pivot. Its term stays undivided, and the
                // scan after the main loop reports it if it is not zero.
                if (piv == 0.0)
                    continue;
                // The undivided value is kept because the diagonal loses D * u * u, which equals u
                // * t.
                const double t = a[dj - j + i];
                const double u = t / piv;
                a[dj - j + i] = u;
                a[dj] -= u * t;
            }
        }
        const double pivot = a[dj];
        const double scale = std::fabs(original);
        if (original == 0.0 && unconnected(a, dj, j - tj + 1)) {
            untouched.push_back(j); // no element touches it, unless its row says otherwise
            continue;
        }
        // Negated so that a NaN pivot, for which every comparison is false, also ends up here.
        if (!(pivot > kPivotTolerance * scale)) {
            SolverStatus st;
            st.where = j;
            if (std::isnan(pivot) || std::fabs(pivot) <= kPivotTolerance * scale) {
                st.code = err::NoSupport;
                st.detail = "zero pivot in equation " + std::to_string(j) +
                            ": the model is a mechanism or not supported enough";
            } else {
                st.code = err::Unexpected;
                st.detail = "negative pivot in equation " + std::to_string(j) +
                            ": the stiffness matrix is not positive definite";
            }
            return st;
        }
    }
    // A zero column whose row holds terms is a freedom with coupling but no stiffness.
    for (int j : untouched)
        for (int k = j + 1; k <= neq; ++k)
            if (top(k) <= j && a[d[k] - k + j] != 0.0) {
                SolverStatus st;
                st.code = err::NoSupport;
                st.where = j;
                st.detail = "zero pivot in equation " + std::to_string(j) +
                            ": the model is a mechanism or not supported enough";
                return st;
            }
    return {};
}

// Three sweeps over b: forward with U^T, division by D, back with U. With the factors of [[4, 2],
// [2, 5]], b = (6, 7) becomes (6, 4), then (1.5, 1), then (1, 1). The sweeps work in place, so
// after a stop or an error b holds intermediate values.
SolverStatus SKYSOL(const Vec1<double> &av, Vec1<double> &bv, const Vec1<int> &diag, int neq,
                    IterationProgress *progress)
{
    checkSizes(av.size(), diag, neq, bv.size());
    if (neq == 0)
        return {};
    const double *a = av.data() - 1;
    double *b = bv.data() - 1;
    const int *d = diag.data() - 1;
    auto top = [&](int j) { return j - (d[j] - (j > 1 ? d[j - 1] : 0)) + 1; };

    for (int j = 1; j <= neq; ++j) {
        if (progress && !progress->tick()) {
            SolverStatus st;
            st.code = err::StoppedByController;
            st.where = j;
            st.detail = "stopped by the controller";
            return st;
        }
        const int tj = top(j);
        if (j - tj + 1 >= 2) {
            // Shifted so that cj[i] is the term of row i in column j.
            const double *cj = a + (d[j] - j);
            double sum = 0.0;
            for (int i = tj; i <= j - 1; ++i)
                sum += cj[i] * b[i];
            b[j] -= sum;
        }
    }
    for (int j = 1; j <= neq; ++j) {
        if (a[d[j]] != 0.0) {
            b[j] /= a[d[j]];
        } else if (b[j] != 0.0) {
            // A load on a freedom without stiffness has no displacement to give.
            SolverStatus st;
            st.code = err::NoSupport;
            st.where = j;
            st.detail = "load on equation " + std::to_string(j) + ", which has no stiffness";
            return st;
        }
    }
    // Going down from neq, b[j] is final when its column is reached, as all later columns have
    // already been subtracted from it. Column 1 has nothing above its diagonal.
    for (int j = neq; j >= 2; --j) {
        const int tj = top(j);
        if (j - tj + 1 >= 2) {
            const double *cj = a + (d[j] - j);
            const double bj = b[j];
            for (int i = tj; i <= j - 1; ++i)
                b[i] -= cj[i] * bj;
        }
    }
    // Catches overflow as well as NaN or infinity carried in from the load or the factors.
    for (int j = 1; j <= neq; ++j)
        if (!std::isfinite(b[j])) {
            SolverStatus st;
            st.code = err::Unexpected;
            st.where = j;
            st.detail = "solution not finite in equation " + std::to_string(j);
            return st;
        }
    return {};
}

} // namespace kx::solver
