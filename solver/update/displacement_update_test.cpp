// The convergence test flags iterations as the run loop expects and never calls a zero reference
// or a non-finite measure converged.

#include "solver/update/displacement_update.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>
#include <limits>

namespace kx::solver {
namespace {

// The measure passes through square roots and a division, so it is compared with a small margin
// instead of exactly.
constexpr double kErrorTol = 1e-12;

// One node with both directions free (equations 1 and 2).
struct OneNode
{
    // CONVCHK and UPDISP read only the first two of the three rows.
    Mat1<int> codes{3, 1};
    Mat1<double> total{2, 1};
    Mat1<double> previous{2, 1};
    Vec1<double> load{2};
    Vec1<double> residual{2};
    OneNode()
    {
        codes(1, 1) = 1;
        codes(2, 1) = 2;
    }
};

// With totals 3 and 4 and nothing before them, RESID and RETOT are both 25, so the error is 100 *
// 5 / 5 = 100 per cent.
TEST(ConvergenceTest, FirstDisplacementIterationIsHundredPercent)
{
    OneNode s;
    s.total(1, 1) = 3.0;
    s.total(2, 1) = 4.0;
    s.residual(1) = 2.0;
    double prevError = 0.0, error = 0.0;
    // Starts at a value that is no flag, so a flag that was never set would show.
    int nchek = -1;
    ASSERT_TRUE(CONVCHK(1, prevError, 1.0, nchek, 1.0, s.previous, s.load, s.residual, s.total,
                        s.codes, 1, 0, 2, error)
                    .ok());
    EXPECT_NEAR(error, 100.0, kErrorTol);
    EXPECT_EQ(nchek, nchek::NotYet);
    EXPECT_EQ(prevError, error);
    EXPECT_EQ(s.previous(1, 1), 3.0);
    EXPECT_EQ(s.residual(1), -2.0); // negated for the next solve
}

// Force criterion: load (factor x) 100 on one equation, residual r gives Error = r per cent.
struct FlagCase
{
    const char *name;
    int iteration;
    double previousError;
    double residual; // = Error in per cent
    double tolerance;
    int nchek;
};

// Runs one CONVCHK call per FlagCase, each on a fresh node.
class Flags : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(Flags, FollowTheIterationRules)
{
    const FlagCase c = GetParam();
    OneNode s;
    // The load 50 times the factor 2 passed below makes the reference 100, so the residual on the
    // other equation is the error in per cent.
    s.load(1) = 50.0;
    s.residual(2) = c.residual;
    double prevError = c.previousError, error = 0.0;
    int nchek = -1;
    ASSERT_TRUE(CONVCHK(c.iteration, prevError, c.tolerance, nchek, 2.0, s.previous, s.load,
                        s.residual, s.total, s.codes, 1, 1, 2, error)
                    .ok());
    EXPECT_NEAR(error, c.residual, kErrorTol);
    EXPECT_EQ(nchek, c.nchek);
}

using kx::testing_support::operator<<;
// In the two equality cases tolerance 10 makes TOLER2 1 per cent, the same as the error, so only
// the previous error decides: from 0.5 it has grown and gives 999, from 2 it has shrunk and gives
// 0. In the last case 0.05 is above 0.01 but below 0.1, and the tolerance wins over the growth.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flags,
    // TOLER2 is 0.1 %; a first iteration is never diverging (999).
    ::testing::Values(FlagCase{"FirstAboveTheTolerance", 1, 0.0, 5.0, 1.0, nchek::NotYet},
                      FlagCase{"FirstBelowTheTolerance", 1, 0.0, 0.05, 1.0, nchek::Converged},
                      FlagCase{"FirstNeverDiverges", 1, 0.01, 5.0, 1.0, nchek::NotYet},
                      FlagCase{"Shrinking", 2, 10.0, 5.0, 1.0, nchek::NotYet},
                      FlagCase{"Growing", 2, 1.0, 5.0, 1.0, nchek::Diverging},
                      FlagCase{"EqualToTheToleranceAndGrown", 3, 0.5, 1.0, 10.0, nchek::Diverging},
                      FlagCase{"EqualToTheToleranceAndShrunk", 3, 2.0, 1.0, 10.0, nchek::Converged},
                      FlagCase{"BelowTheToleranceThoughGrown", 3, 0.01, 0.05, 1.0,
                               nchek::Converged}),
    kx::testing_support::CaseName{});

// Covers both ways to the error: a reference of zero under the displacement criterion, and a
// residual that makes the measure NaN or infinite under the force criterion.
TEST(ConvergenceTest, ZeroReferenceAndNotANumberAreErrors)
{
    {
        OneNode s; // zero load, zero displacements
        double prevError = 0.0, error = 0.0;
        int nchek = -1;
        EXPECT_EQ(CONVCHK(1, prevError, 1.0, nchek, 1.0, s.previous, s.load, s.residual, s.total,
                          s.codes, 1, 0, 2, error)
                      .code,
                  err::Unexpected);
    }
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        OneNode s;
        // A nonzero reference, so that the residual alone causes the error.
        s.load(1) = 1.0;
        s.residual(1) = v;
        double prevError = 0.0, error = 0.0;
        int nchek = -1;
        const SolverStatus st = CONVCHK(2, prevError, 1.0, nchek, 1.0, s.previous, s.load,
                                        s.residual, s.total, s.codes, 1, 1, 2, error);
        EXPECT_EQ(st.code, err::Unexpected) << v;
    }
}

// Runs two iterations on the same arrays to show which parts accumulate and which are applied
// once.
TEST(DisplacementUpdate, FreeFixedAndPrescribedDirections)
{
    Mat1<int> codes(3, 3);
    codes(1, 1) = 1;  // free
    codes(2, 1) = 0;  // fixed
    codes(1, 2) = -1; // prescribed value 1
    codes(2, 2) = 2;
    Vec1<double> prescribed(1, 0.4);
    Vec1<double> solution(2);
    solution(1) = 0.1;
    solution(2) = -0.2;
    Mat1<double> total(2, 3), inc(2, 3);
    // The prescribed direction gets 0.4 * 0.5 = 0.2, while solution values are taken without the
    // factor.
    UPDISP(1, 0.5, total, inc, solution, codes, prescribed, 3);
    EXPECT_EQ(inc(1, 1), 0.1);
    EXPECT_EQ(inc(2, 1), 0.0);
    EXPECT_EQ(inc(1, 2), 0.2);
    EXPECT_EQ(total(2, 2), -0.2);
    // The same solution is added again, so the free total becomes 0.1 + 0.1 = 0.2, while the
    // prescribed total stays at its 0.2 from the first call.
    UPDISP(2, 0.5, total, inc, solution, codes, prescribed, 3);
    EXPECT_EQ(inc(1, 2), 0.0); // the prescribed increment is applied once
    EXPECT_EQ(total(1, 2), 0.2);
    EXPECT_EQ(total(1, 1), 0.2);
    // Four nodes do not fit arrays of three columns; the check throws before the loop touches
    // anything.
    EXPECT_THROW(UPDISP(1, 1.0, total, inc, solution, codes, prescribed, 4), CheckError);
}

} // namespace
} // namespace kx::solver
