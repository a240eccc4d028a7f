// Guards: a failed check stops the program with its location and message, in every build; a
// check that holds costs nothing but the test and evaluates its message never.
#include "platform/check.h"

#include <gtest/gtest.h>

namespace kx::platform {
namespace {

TEST(CheckDeathTest, AFailedCheckAbortsWithLocationConditionAndMessage)
{
    const int count = 3;
    EXPECT_DEATH(KX_CHECK(count < 2) << "count is " << count,
                 "check_test.cpp:[0-9]+: check failed: count < 2. count is 3");
}

TEST(Check, AHoldingCheckDoesNotEvaluateItsMessage)
{
    int evaluated = 0;
    auto note = [&] { return ++evaluated; };
    KX_CHECK(1 + 1 == 2) << note();
    EXPECT_EQ(evaluated, 0);
}

} // namespace
} // namespace kx::platform
