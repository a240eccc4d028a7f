/*
 * Numbers the free degrees of freedom, lays out the skyline from the element connectivity and
 * names an equation for messages. EQNUM must run first, and once per code table: it overwrites the
 * codes, and a second run would take the equation numbers for fixed codes and zero them. PROFIL
 * then sets the diagonal addresses and the length nad. It leaves sky.a to the caller unless there
 * are no equations.
 */
#include "solver/equations/equation_numbering.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace kx::solver {

void EQNUM(Mat1<int> &codes, int &neq, int npoin)
{
    KX_SOLVER_CHECK(npoin >= 0 && npoin <= codes.cols() && codes.rows() == 3,
                    "EQNUM for " << npoin << " nodes, codes for " << codes.cols());
    neq = 0;
    for (int n = 1; n <= npoin; ++n)
        for (int f = 1; f <= 3; ++f) {
            int &code = codes(f, n);
            if (code == 0)
                code = ++neq;
            else if (code > 0)
                code = 0;
        }
}

void PROFIL(int nelem, int neq, const Mat1<int> &codes, const Vec1<ElementRecord> &elements,
            Skyline &sky, int &nad, std::ostream *console)
{
    KX_SOLVER_CHECK(nelem >= 0 && nelem <= elements.size(),
                    "PROFIL for " << nelem << " elements, table of " << elements.size());
    KX_SOLVER_CHECK(neq >= 0, "NEQ " << neq);
    // Indexed by equation number from 1, so slot 0 stays unused.
    std::vector<int> height(static_cast<std::size_t>(neq) + 1, 0);
    int eq[8][3];
    for (int e = 1; e <= nelem; ++e) {
        const ElementRecord &rec = elements(e);
        const ElementKind &kind = elementKind(rec.type());
        const int n = kind.nodes;
        const int d = kind.dofPerNode;
        for (int k = 0; k < n; ++k) {
            const int node = rec.node(k + 1);
            for (int f = 0; f < 3; ++f) {
                int code = 0;
                if (node != 0 && f < d)
                    code = codes(f + 1, node);
                // The code later serves as an index into height, so a number above NEQ has to stop
                // here.
                KX_SOLVER_CHECK(code <= neq, "equation " << code << " above NEQ " << neq);
                eq[k][f] = code;
            }
        }
        for (int i = 0; i < n; ++i)
            for (int fi = 0; fi < d; ++fi) {
                const int p = eq[i][fi];
                if (p <= 0)
                    continue;
                // Starting at j = i is enough because the matrix is symmetric; a pair counts for
                // the column of its larger number. Equations 3 and 9 give column 9 a height of at
                // least 6.
                for (int j = i; j < n; ++j)
                    for (int fj = 0; fj < d; ++fj) {
                        const int q = eq[j][fj];
                        if (q <= 0)
                            continue;
                        const int m = std::max(p, q);
                        int &h = height[static_cast<std::size_t>(m)];
                        h = std::max(h, std::abs(p - q));
                    }
            }
    }
    sky.neq = neq;
    sky.diag.assign(neq);
    // Without equations there is no first diagonal to set below.
    if (neq == 0) {
        nad = 0;
        sky.a.assign(0);
        return;
    }
    if (console && neq > 1)
        *console << " MTOTV_,NEQ " << codes.cols() * 3 << " " << neq << "\n";
    sky.diag(1) = 1;
    // A column takes its height plus one place for the diagonal, stored last. Heights 0, 1 and 2
    // give the addresses 1, 3 and 6.
    for (int k = 2; k <= neq; ++k)
        sky.diag(k) = sky.diag(k - 1) + height[static_cast<std::size_t>(k)] + 1;
    nad = sky.diag(neq);
    if (console && neq > 1)
        *console << " NAD,NEQ= " << nad << " " << neq << "\n";
}

// The equation should be positive, since 0 would match the first fixed freedom. A number found
// nowhere comes back as plain text.
std::string describeEquation(const Mat1<int> &codes, int equation)
{
    static const char *names[3] = {"x", "y", "rotation"};
    for (int n = 1; n <= codes.cols(); ++n)
        for (int f = 1; f <= codes.rows() && f <= 3; ++f)
            if (codes(f, n) == equation)
                return "node " + std::to_string(n) + ", " + names[f - 1];
    return "equation " + std::to_string(equation);
}

} // namespace kx::solver
