// The skyline factorisation solves SPD systems like a dense solve and never passes a singular or
// indefinite matrix off as solved.

#include "solver/equations/skyline_solver.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>
#include <random>

namespace kx::solver {
namespace {

constexpr double kResidualTol = 1e-10; // relative to |b|
constexpr double kSolutionTol = 1e-9;  // relative to |x|

// Random SPD matrix with a random skyline: dense copy and skyline storage.
struct Problem
{
    int n = 0;
    std::vector<double> dense; // n x n, row-major
    Skyline sky;
};

// Draws the column tops first, then the terms below them, so the dense copy is zero wherever the
// skyline stores nothing. The seed fixes the matrix, which makes a failure repeatable.
Problem randomProblem(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    Problem p;
    p.n = n;
    p.dense.assign(static_cast<std::size_t>(n * n), 0.0);
    // One entry more than n, so that columns can be numbered from 1.
    std::vector<int> top(static_cast<std::size_t>(n) + 1);
    for (int j = 1; j <= n; ++j) {
        // At most 12 terms above the diagonal, and never more than the j - 1 rows that exist.
        // Column 1 therefore holds only its diagonal.
        std::uniform_int_distribution<int> h(0, std::min(j - 1, 12));
        top[static_cast<std::size_t>(j)] = j - h(rng);
    }
    for (int j = 1; j <= n; ++j)
        for (int i = top[static_cast<std::size_t>(j)]; i < j; ++i) {
            const double v = val(rng);
            // Both triangles are filled, because the dense solve and the residual read whole rows.
            p.dense[static_cast<std::size_t>((i - 1) * n + j - 1)] = v;
            p.dense[static_cast<std::size_t>((j - 1) * n + i - 1)] = v;
        }
    // Diagonal dominance makes it SPD.
    for (int i = 1; i <= n; ++i) {
        // The diagonal is still zero here, so the sum covers the off-diagonal terms only. Adding
        // at least 0.5 makes the dominance strict.
        double row = 0.0;
        for (int j = 1; j <= n; ++j)
            row += std::fabs(p.dense[static_cast<std::size_t>((i - 1) * n + j - 1)]);
        p.dense[static_cast<std::size_t>((i - 1) * n + i - 1)] = row + 0.5 + std::fabs(val(rng));
    }
    p.sky.neq = n;
    p.sky.diag.assign(n);
    int pos = 0;
    for (int j = 1; j <= n; ++j) {
        // Each address is the running sum of the heights: tops 1, 1, 3 give heights 1, 2, 1 and
        // addresses 1, 3, 4.
        pos += j - top[static_cast<std::size_t>(j)] + 1;
        p.sky.diag(j) = pos;
    }
    p.sky.a.assign(pos);
    for (int j = 1; j <= n; ++j)
        for (int i = top[static_cast<std::size_t>(j)]; i <= j; ++i)
            p.sky.a(p.sky.position(i, j)) = p.dense[static_cast<std::size_t>((i - 1) * n + j - 1)];
    return p;
}

// Gaussian elimination with partial pivoting on a copy.
std::vector<double> denseSolve(std::vector<double> a, std::vector<double> b, int n)
{
    for (int k = 0; k < n; ++k) {
        // Picks the largest magnitude at or below row k. When that is row k itself, the swaps
        // change nothing.
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[static_cast<std::size_t>(i * n + k)]) >
                std::fabs(a[static_cast<std::size_t>(piv * n + k)]))
                piv = i;
        for (int j = 0; j < n; ++j)
            std::swap(a[static_cast<std::size_t>(k * n + j)],
                      a[static_cast<std::size_t>(piv * n + j)]);
        std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(piv)]);
        for (int i = k + 1; i < n; ++i) {
            const double f =
                a[static_cast<std::size_t>(i * n + k)] / a[static_cast<std::size_t>(k * n + k)];
            for (int j = k; j < n; ++j)
                a[static_cast<std::size_t>(i * n + j)] -=
                    f * a[static_cast<std::size_t>(k * n + j)];
            b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(k)];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    // The last unknown stands alone in its row, and each row above then needs only the unknowns
    // already found.
    for (int i = n - 1; i >= 0; --i) {
        double s = b[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < n; ++j)
            s -= a[static_cast<std::size_t>(i * n + j)] * x[static_cast<std::size_t>(j)];
        x[static_cast<std::size_t>(i)] = s / a[static_cast<std::size_t>(i * n + i)];
    }
    return x;
}

// Counts the ticks and answers stop on tick number stopAt. The default -1 never matches, since the
// count starts at 1 and rises.
class CountingProgress : public IterationProgress
{
public:
    int ticks = 0;
    int stopAt = -1;
    bool tick() override { return ++ticks != stopAt; }
};

class RandomSpd : public ::testing::TestWithParam<int>
{
};

// Checks the solution in two ways: by its residual in the original matrix, and by its distance
// from an independent dense solution.
TEST_P(RandomSpd, MatchesDenseSolve)
{
    const int n = GetParam();
    Problem p = randomProblem(n, 1234u + static_cast<unsigned>(n));
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> val(-10.0, 10.0);
    std::vector<double> rhs(static_cast<std::size_t>(n));
    for (double &v : rhs)
        v = val(rng);
    // Solved on copies, so p.dense and rhs stay intact for the residual below, whereas SKYFAC
    // overwrites the skyline.
    const std::vector<double> ref = denseSolve(p.dense, rhs, n);

    ASSERT_TRUE(SKYFAC(p.sky.a, p.sky.diag, n).ok());
    Vec1<double> b(n);
    for (int i = 1; i <= n; ++i)
        b(i) = rhs[static_cast<std::size_t>(i - 1)];
    CountingProgress progress;
    ASSERT_TRUE(SKYSOL(p.sky.a, b, p.sky.diag, n, &progress).ok());
    // Only the forward sweep ticks, so the count equals the number of equations.
    EXPECT_EQ(progress.ticks, n);

    double xnorm = 0.0, bnorm = 0.0, rnorm = 0.0, dnorm = 0.0;
    for (int i = 0; i < n; ++i) {
        double r = rhs[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j)
            r -= p.dense[static_cast<std::size_t>(i * n + j)] * b(j + 1);
        rnorm += r * r;
        bnorm += rhs[static_cast<std::size_t>(i)] * rhs[static_cast<std::size_t>(i)];
        const double d = b(i + 1) - ref[static_cast<std::size_t>(i)];
        dnorm += d * d;
        xnorm += ref[static_cast<std::size_t>(i)] * ref[static_cast<std::size_t>(i)];
    }
    EXPECT_LT(std::sqrt(rnorm), kResidualTol * std::sqrt(bnorm));
    EXPECT_LT(std::sqrt(dnorm), kSolutionTol * std::sqrt(xnorm));
}

using kx::testing_support::operator<<;
// Size 1 has no off-diagonal term at all. In the sizes 60 and 400, columns from 14 on cannot reach
// row 1, so their tops differ from those of a full matrix.
INSTANTIATE_TEST_SUITE_P(Sizes, RandomSpd, ::testing::Values(1, 2, 7, 60, 400),
                         kx::testing_support::CaseName{});

// All columns have height 1, so the reduction loops do nothing and the diagonal must come back
// unchanged. The quotients 1/2, 1/4 and 1/0.5 are exact in binary, which permits exact comparison.
TEST(Skyline, DiagonalMatrixSolvesByDivision)
{
    Skyline sky;
    sky.neq = 3;
    sky.diag.assign(3);
    sky.diag(1) = 1;
    sky.diag(2) = 2;
    sky.diag(3) = 3;
    sky.a.assign(3);
    sky.a(1) = 2.0;
    sky.a(2) = 4.0;
    sky.a(3) = 0.5;
    ASSERT_TRUE(SKYFAC(sky.a, sky.diag, 3).ok());
    EXPECT_EQ(sky.a(2), 4.0);
    Vec1<double> b(3, 1.0);
    ASSERT_TRUE(SKYSOL(sky.a, b, sky.diag, 3).ok());
    EXPECT_EQ(b(1), 0.5);
    EXPECT_EQ(b(2), 0.25);
    EXPECT_EQ(b(3), 2.0);
}

// 2 x 2 full blocks [[a, c], [c, d]] stored as one skyline column of height 2.
struct PivotCase
{
    const char *name;
    double a, c, d;
    int code;
    int where;
};

class Pivot : public ::testing::TestWithParam<PivotCase>
{
};

TEST_P(Pivot, SingularOrIndefiniteIsReported)
{
    const PivotCase pc = GetParam();
    Skyline sky;
    sky.neq = 2;
    sky.diag.assign(2);
    sky.diag(1) = 1;
    // Column 2 takes positions 2 and 3: c in row 1, then d on the diagonal.
    sky.diag(2) = 3;
    sky.a.assign(3);
    sky.a(1) = pc.a;
    sky.a(2) = pc.c;
    sky.a(3) = pc.d;
    const SolverStatus st = SKYFAC(sky.a, sky.diag, 2);
    EXPECT_EQ(st.code, pc.code) << pc.name;
    EXPECT_EQ(st.where, pc.where) << pc.name;
    EXPECT_FALSE(st.detail.empty());
}

// In the first case column 1 is zero and passes at first, until the term in its row is found, so
// equation 1 is reported. The mechanism leaves a second pivot of 1 - 1 = 0, and the indefinite
// matrix 1 - 2 * 2 = -3. The negative diagonal fails at once in equation 1. NaN spreads from c
// into the second pivot and counts as no support.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pivot,
    ::testing::Values(PivotCase{"zero diagonal, coupled", 0.0, 1.0, 1.0, err::NoSupport, 1},
                      PivotCase{"mechanism", 1.0, -1.0, 1.0, err::NoSupport, 2},
                      PivotCase{"negative diagonal", -2.0, 0.0, 1.0, err::Unexpected, 1},
                      PivotCase{"indefinite", 1.0, 2.0, 1.0, err::Unexpected, 2},
                      PivotCase{"not a number", 1.0, std::nan(""), 1.0, err::NoSupport, 2}),
    kx::testing_support::CaseName{});

TEST(Skyline, UntouchedFreedomIsKeptUnlessLoaded)
{
    // Equation 2 belongs to no element: its column and row are zero.
    Skyline sky;
    sky.neq = 3;
    sky.diag.assign(3);
    sky.diag(1) = 1;
    sky.diag(2) = 3;
    // Column 3 is stored from row 1, so its zero term in row 2 lies inside the skyline and is
    // scanned as well.
    sky.diag(3) = 6;
    sky.a.assign(6);
    sky.a(1) = 4.0;
    sky.a(4) = 1.0; // (1, 3)
    sky.a(6) = 2.0;
    ASSERT_TRUE(SKYFAC(sky.a, sky.diag, 3).ok());
    Vec1<double> b(3);
    b(1) = 1.0;
    b(3) = 1.0;
    ASSERT_TRUE(SKYSOL(sky.a, b, sky.diag, 3).ok());
    EXPECT_EQ(b(2), 0.0);
    // Equations 1 and 3 must solve as if equation 2 were absent: the third pivot is 2 - 0.25 * 1 =
    // 1.75, which gives b(3) = 0.75 / 1.75 = 3/7 and b(1) = 1/7.
    EXPECT_NEAR(4.0 * b(1) + b(3), 1.0, 1e-14);
    EXPECT_NEAR(b(1) + 2.0 * b(3), 1.0, 1e-14);

    // The factors can be used again because SKYSOL does not change them. The forward sweep
    // subtracts only zeros from equation 2, so its load of 1 meets the zero pivot.
    Vec1<double> loaded(3, 1.0);
    const SolverStatus st = SKYSOL(sky.a, loaded, sky.diag, 3);
    EXPECT_EQ(st.code, err::NoSupport);
    EXPECT_EQ(st.where, 2);
}

// With no equations both functions return before they form any pointer into the empty vectors.
TEST(Skyline, NothingToSolve)
{
    Vec1<double> a;
    Vec1<int> diag;
    Vec1<double> b;
    EXPECT_TRUE(SKYFAC(a, diag, 0).ok());
    EXPECT_TRUE(SKYSOL(a, b, diag, 0).ok());
}

TEST(Skyline, ControllerStopEndsTheSolution)
{
    Problem p = randomProblem(10, 5u);
    ASSERT_TRUE(SKYFAC(p.sky.a, p.sky.diag, 10).ok());
    Vec1<double> b(10, 1.0);
    CountingProgress progress;
    progress.stopAt = 4;
    // The fourth tick comes before equation 4 is reduced, and no further tick may follow the stop.
    const SolverStatus st = SKYSOL(p.sky.a, b, p.sky.diag, 10, &progress);
    EXPECT_EQ(st.code, err::StoppedByController);
    EXPECT_EQ(progress.ticks, 4);
}

TEST(Skyline, BadCountsAreRefusedNotOverrun)
{
    Problem p = randomProblem(5, 7u);
    Vec1<double> b(3, 1.0);
    // Three values cannot serve five equations; the next call asks for six columns where five have
    // addresses.
    EXPECT_THROW(SKYSOL(p.sky.a, b, p.sky.diag, 5), CheckError);
    EXPECT_THROW(SKYFAC(p.sky.a, p.sky.diag, 6), CheckError);
    // Addresses rise by at least one per column, so five columns need five values or more,
    // whatever heights were drawn.
    Vec1<double> shortA(2);
    EXPECT_THROW(SKYFAC(shortA, p.sky.diag, 5), CheckError);

    // An element term above a column's skyline is refused.
    Skyline sky;
    sky.neq = 2;
    sky.diag.assign(2);
    sky.diag(1) = 1;
    sky.diag(2) = 2; // column 2 holds only its diagonal
    sky.a.assign(2);
    ElementMatrix ek;
    ek(1, 2) = ek(2, 1) = 1.0;
    std::array<int, 24> eqs{};
    eqs[0] = 1;
    eqs[1] = 2;
    // Column 2 starts at row 2, so term (1, 2) has no place. Its computed position 2 - 2 + 1 = 1
    // would be the diagonal of column 1.
    EXPECT_THROW(skylineAdd(sky, ek, eqs, 2), CheckError);
}

} // namespace
} // namespace kx::solver
