// What each controller shows while the solver reports its progress: the pre-processor keeps the
// fraction in single precision and moves its bar only when the number changes, the driver
// computes in extended precision and sets its gauge on every refresh; the reply to every
// progress message is the stop request.

#include "driver/run/solver_run.h"

#include "driver/run/testing/run_testing.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::run {
namespace {

namespace P = solver::protocol;
using testing::RecordingObserver;

struct Message
{
    uint32_t msg;
    int32_t w, l;
};

struct ProgressCase
{
    const char *name;
    std::vector<Message> messages;
    std::vector<int> preShown;    // every value the pre-processor's bar is set to
    std::vector<int> driverShown; // every value the driver's gauge is set to
};

std::vector<Message> steps(int n, int finished)
{
    std::vector<Message> m{{P::WM_SOLV_SETSTEPS, n, 0}};
    for (int i = 0; i < finished; ++i)
        m.push_back({P::WM_SOLV_NEXTSTEP, 0, 0});
    m.push_back({P::WM_SOLV_SETINCS, 1, 0}); // the refresh that shows the finished steps
    return m;
}

class ProgressDisplayTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(ProgressDisplayTest, ShowsThePercentageOfEachController)
{
    for (ControllerKind kind : {ControllerKind::PreProcessor, ControllerKind::Driver}) {
        RecordingObserver seen;
        RunSettings s;
        s.kind = kind;
        SolverRun run(s, &seen);
        for (const Message &m : GetParam().messages)
            EXPECT_EQ(run.handleMessage(m.msg, m.w, m.l), 0);
        EXPECT_EQ(seen.percents, kind == ControllerKind::PreProcessor ? GetParam().preShown
                                                                      : GetParam().driverShown);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDisplayTest,
    ::testing::Values(
        ProgressCase{"IncrementsAndWorkUnits",
                     {{P::WM_SOLV_SETSTEPS, 2, 0},
                      {P::WM_SOLV_SETINCS, 4, 0},
                      {P::WM_SOLV_NEXTINC, 0, 0},
                      {P::WM_SOLV_SETITERS, 0, 10},
                      {P::WM_SOLV_PROGRESS, 0, 0},
                      {P::WM_SOLV_PROGRESS, 4, 0},  // adds 7
                      {P::WM_SOLV_PROGRESS, 1, 0},  // adds 0
                      {P::WM_SOLV_NEXTINC, 0, 0},   // one increment finished
                      {P::WM_SOLV_PROGRESS, 0, 25}, // absolute, beyond the total: counts 10
                      {P::WM_SOLV_NEXTSTEP, 0, 0},  // no refresh
                      {P::WM_SOLV_SETINCS, 2, 0}},
                     {0, 1, 10, 22, 25, 50},
                     {0, 0, 0, 0, 1, 10, 10, 22, 25, 50}},
        // 57 of 100 steps: 0.57 is 56.99... in extended precision, 57 in single precision.
        ProgressCase{"SinglePrecisionRoundsUp", steps(100, 57), {0, 57}, {0, 56}},
        ProgressCase{
            "ZeroTotalsCountAsOne",
            {{P::WM_SOLV_SETSTEPS, 0, 0}, {P::WM_SOLV_SETITERS, 0, 0}, {P::WM_SOLV_PROGRESS, 0, 0}},
            {0, 100},
            {0, 0, 100}}),
    kx::testing_support::CaseName{});

TEST(ProgressReplyTest, AStopIsAnsweredToEveryProgressMessageAndToNoOther)
{
    RunSettings s;
    SolverRun run(s, nullptr);
    EXPECT_EQ(run.handleMessage(P::WM_SOLV_PROGRESS, 0, 0), 0);
    run.requestStop();
    for (uint32_t m = P::WM_SOLV_SETSTEPS; m <= P::WM_SOLV_PROGRESS; ++m)
        EXPECT_EQ(run.handleMessage(m, 1, 1), 1) << m;
    EXPECT_EQ(run.handleMessage(P::WM_SOLV_RESULTSOUT, 0, 0), 0);
    EXPECT_EQ(run.handleMessage(P::WM_SOLV_GETRSTVER, 0, 0), 1);
}

} // namespace
} // namespace kx::run
