/*
 * Runs each row of one table through withArgs and compares the filled text, so a new case needs
 * only a new row.
 */
#include "model/resources/text_args.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

namespace kx::model {
namespace {

using kx::testing_support::operator<<;

struct ArgsCase
{
    const char *name;
    const char *text;
    const char *first;
    const char *second; // nullptr: the text gets one argument
    const char *expected;
};

class WithArgs : public ::testing::TestWithParam<ArgsCase>
{
};

TEST_P(WithArgs, PutsEachArgumentInItsPlace)
{
    const ArgsCase &c = GetParam();
    // A null second gives a one-argument list, which leaves %2 without an argument.
    const std::string filled =
        c.second ? withArgs(c.text, {c.first, c.second}) : withArgs(c.text, {c.first});
    EXPECT_EQ(filled, c.expected);
}

// The row with %2 as its first argument tells one pass from repeated replacement: replacing %1 and
// then %2 over the whole text would give "x / x".
const ArgsCase kArgsCases[] = {
    {"OneArgument", "ステップ %1 は書き込めません。", "21", nullptr,
     "ステップ 21 は書き込めません。"},
    {"ArgumentsInOrder", "接触グループ %1 の線分 %2 がありません。", "3", "17",
     "接触グループ 3 の線分 17 がありません。"},
    {"ArgumentsOutOfOrder", "%2: %1", "a", "b", "b: a"},
    {"AnArgumentIsNotReadAgain", "%1 / %2", "%2", "x", "%2 / x"},
    {"MarkWithoutArgumentStays", "%1 %2", "only", nullptr, "only %2"},
    {"PercentAloneAndAtTheEnd", "100% %", "x", nullptr, "100% %"},
    {"ArgumentUsedTwice", "%1-%1", "ab", nullptr, "ab-ab"},
};
INSTANTIATE_TEST_SUITE_P(Texts, WithArgs, ::testing::ValuesIn(kArgsCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model
