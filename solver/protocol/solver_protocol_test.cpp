// The controllers' progress arithmetic and the solver's work units agree with the protocol.

#include "solver/protocol/solver_protocol.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::solver::protocol {
namespace {

struct Msg
{
    uint32_t msg;
    int32_t w;
    int32_t l;
};

// One row: messages applied in order to fresh counters, then the expected k3 and percentage. k3 is
// compared as stored, while the percentage uses it capped at n3, so 50 units of 10 leave k3 at 50
// and show 100.
struct ProgressCase
{
    const char *what;
    std::vector<Msg> messages;
    int k3;
    int percent;
};

const ProgressCase kProgress[] = {
    {"fresh counters", {}, 0, 0},
    {"absolute position ignores wParam",
     {{WM_SOLV_SETITERS, 0, 100}, {WM_SOLV_PROGRESS, 4, 40}},
     40,
     40},
    {"wParam 1 adds nothing", {{WM_SOLV_SETITERS, 0, 100}, {WM_SOLV_PROGRESS, 1, 0}}, 0, 0},
    {"wParam 4 adds 7", {{WM_SOLV_SETITERS, 0, 100}, {WM_SOLV_PROGRESS, 4, 0}}, 7, 7},
    {"plain progress adds one", {{WM_SOLV_SETITERS, 0, 100}, {WM_SOLV_PROGRESS, 0, 0}}, 1, 1},
    {"k3 beyond N3 counts as N3", {{WM_SOLV_SETITERS, 0, 10}, {WM_SOLV_PROGRESS, 0, 50}}, 50, 100},
    {"first increment counts as none finished",
     {{WM_SOLV_SETSTEPS, 2, 0}, {WM_SOLV_SETINCS, 4, 0}, {WM_SOLV_NEXTINC, 0, 0}},
     0,
     0},
    {"second step, third increment, half the work",
     {{WM_SOLV_SETSTEPS, 2, 0},
      {WM_SOLV_NEXTSTEP, 0, 0},
      {WM_SOLV_SETINCS, 4, 0},
      {WM_SOLV_NEXTINC, 0, 0},
      {WM_SOLV_NEXTINC, 0, 0},
      {WM_SOLV_NEXTINC, 0, 0},
      {WM_SOLV_SETITERS, 0, 10},
      {WM_SOLV_PROGRESS, 0, 5}},
     5,
     81}, // 1/2 + 2/8 + 5/80 = 0.8125
    {"SETINCS clears k2 and k3",
     {{WM_SOLV_SETITERS, 0, 10}, {WM_SOLV_PROGRESS, 0, 5}, {WM_SOLV_SETINCS, 3, 0}},
     0,
     0},
};

class Progress : public ::testing::TestWithParam<ProgressCase>
{
};

// Both percentage functions must give the same whole number, whichever precision they truncate
// from; 81.25 shows as 81 in each.
TEST_P(Progress, CountersAndPercentage)
{
    const ProgressCase &c = GetParam();
    ProgressCounters p;
    for (const Msg &m : c.messages)
        p.apply(m.msg, m.w, m.l);
    EXPECT_EQ(p.k3, c.k3) << c.what;
    EXPECT_EQ(p.percent(), c.percent) << c.what;
    EXPECT_EQ(p.percentSingle(), c.percent) << c.what;
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Table, Progress, ::testing::ValuesIn(kProgress),
                         kx::testing_support::CaseName{});

TEST(Progress, NextStepDoesNotAskForARefresh)
{
    // NEXTSTEP changes k1 yet returns false, so the new value is first shown with a later message
    // that does ask for a refresh, such as NEXTINC.
    ProgressCounters p;
    EXPECT_FALSE(p.apply(WM_SOLV_NEXTSTEP, 0, 0));
    EXPECT_EQ(p.k1, 1);
    EXPECT_TRUE(p.apply(WM_SOLV_NEXTINC, 0, 0));
    // A zero total never reaches the controllers from the solver; it must not divide by zero.
    ProgressCounters zero;
    // n1 and n2 are stored as 0 here, and fraction() raises each divisor to at least 1.
    zero.apply(WM_SOLV_SETSTEPS, 0, 0);
    zero.apply(WM_SOLV_SETINCS, 0, 0);
    EXPECT_EQ(zero.percent(), 0);
}

TEST(WorkUnits, SolverSideOfTheArithmetic)
{
    // NEQ + 4 NELEM = 10 + 4 x 5 = 30.
    EXPECT_EQ(iterationWorkUnits(10, 5, 1), 30);
    // Integer division shapes the factor: (10 x 20 - 10) / 3 = 190 / 3 = 63.
    EXPECT_EQ(iterationWorkUnits(10, 5, 20), 63 * 30);
    // Iteration 2 adds nothing to the base (7 x 20 - 7) / 3 = 133 / 3 = 44; iteration 5 adds 3 and
    // gives 47.
    EXPECT_EQ(iterationStartPosition(10, 5, 20, 2), 44 * 30);
    EXPECT_EQ(iterationStartPosition(10, 5, 20, 5), 47 * 30);
    EXPECT_EQ(recordLengthForRstVersion(0), 40);
    EXPECT_EQ(recordLengthForRstVersion(1), 44);
    // A negative reply selects the short record just as zero does, because only values above 0
    // mean 44 bytes.
    EXPECT_EQ(recordLengthForRstVersion(-1), 40);
    EXPECT_EQ(StartToken.size(), 3u);
}

} // namespace
} // namespace kx::solver::protocol
