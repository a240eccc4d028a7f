// Tokens, radix texts, blanks and accelerator marks come out as the library's callers expect.
#include "library/text/string_helpers.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <limits>
#include <tuple>
#include <vector>

namespace kx {
namespace {

// Takes the text by value, so SplitToken shortens a copy. The number of rounds is fixed instead of
// ending at an empty token, which lets a case check what calls past the end return.
std::vector<std::string> allTokens(std::string text, char sep, int rounds)
{
    std::vector<std::string> out;
    for (int i = 0; i < rounds; ++i)
        out.push_back(SplitToken(text, sep));
    return out;
}

TEST(SplitToken, TokensAndTheRestOfTheText)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(allTokens("3n|10.6f", '|', 3), (V{"3n", "10.6f", ""}));
    // Runs of separators yield no empty tokens: the first call returns "a" and leaves "||b", the
    // second returns "b" and the third finds nothing.
    EXPECT_EQ(allTokens("||a||b", '|', 3), (V{"a", "b", ""}));
    EXPECT_EQ(allTokens("", '|', 2), (V{"", ""}));
    EXPECT_EQ(allTokens("|||", '|', 1), (V{""}));
    // No byte of a multi-byte UTF-8 character equals an ASCII comma, so the search cannot cut
    // inside one.
    EXPECT_EQ(allTokens("要素,節点", ',', 2), (V{"要素", "節点"}));

    std::string text = "a,b";
    EXPECT_EQ(SplitToken(text, ','), "a");
    EXPECT_EQ(text, ",b"); // the rest keeps its separator
}

// Pins down both limits of the trimming: blanks at the end stay, and a line feed stops the scan
// although it is white space.
TEST(TrimLeadingBlanks, BlanksAndTabsOnly)
{
    EXPECT_EQ(TrimLeadingBlanks("\t  5"), "5");
    EXPECT_EQ(TrimLeadingBlanks("5  "), "5  ");
    EXPECT_EQ(TrimLeadingBlanks(" \n5"), "\n5");
    EXPECT_EQ(TrimLeadingBlanks(" \t "), "");
}

TEST(StripAccelerators, MarksAreLeftOut)
{
    // The cases cover a whole group, a single mark, the literal pair, two groups in one label, and
    // an '&' with nothing after it.
    const std::pair<const char *, const char *> cases[] = {
        {"印刷(&P)", "印刷"},       {"&File", "File"},  {"Save &As", "Save As"},
        {"A&&B", "A&&B"},           {"(&P)x(&1)", "x"}, {"ends with &", "ends with &"},
        {"(&PP)", "(PP)"},          // not a group of four: only the '&' goes
        {"&元に戻す", "&元に戻す"}, // '&' before a non-ASCII character stays
    };
    for (const auto &[label, stripped] : cases)
        EXPECT_EQ(StripAccelerators(label), stripped) << label;
}

using kx::testing_support::operator<<;

// One text with its one or two arguments and the filled result expected from them.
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
    // A null second argument must stay out of the list, since a string_view cannot be made from a
    // null pointer.
    const std::string filled =
        c.second ? withArgs(c.text, {c.first, c.second}) : withArgs(c.text, {c.first});
    EXPECT_EQ(filled, c.expected);
}

// Several cases separate a single pass from repeated replacing: "%1 / %2" with "%2" and "x" must
// give "%2 / x", where filling the marks one after the other would give "x / x".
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
    {"ANumberInAMessage", "分割数は%1以上にして下さい", "2", nullptr, "分割数は2以上にして下さい"},
    {"ValueHoldingItsOwnMark", "%1", "a%1b", nullptr, "a%1b"},
    {"NoMark", "no mark", "x", nullptr, "no mark"},
    {"SecondMarkWithoutItsArgument", "%2 before %1", "x", nullptr, "%2 before x"},
    {"MarksRepeatedOutOfOrder", "%2(%1)%2", "a", "b", "b(a)b"},
    // Nine marks at most: "%10" is the first argument and a digit.
    {"TwoDigitsAreMarkOneAndADigit", "%10", "x", nullptr, "x0"},
};
INSTANTIATE_TEST_SUITE_P(Texts, WithArgs, ::testing::ValuesIn(kArgsCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
