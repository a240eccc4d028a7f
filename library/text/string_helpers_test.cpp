// Tokens, radix texts, blanks and accelerator marks come out as the library's callers expect.
#include "library/text/string_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

namespace kx {
namespace {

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
    EXPECT_EQ(allTokens("||a||b", '|', 3), (V{"a", "b", ""}));
    EXPECT_EQ(allTokens("", '|', 2), (V{"", ""}));
    EXPECT_EQ(allTokens("|||", '|', 1), (V{""}));
    EXPECT_EQ(allTokens("要素,節点", ',', 2), (V{"要素", "節点"}));

    std::string text = "a,b";
    EXPECT_EQ(SplitToken(text, ','), "a");
    EXPECT_EQ(text, ",b"); // the rest keeps its separator
}

TEST(TrimLeadingBlanks, BlanksAndTabsOnly)
{
    EXPECT_EQ(TrimLeadingBlanks("\t  5"), "5");
    EXPECT_EQ(TrimLeadingBlanks("5  "), "5  ");
    EXPECT_EQ(TrimLeadingBlanks(" \n5"), "\n5");
    EXPECT_EQ(TrimLeadingBlanks(" \t "), "");
}

TEST(StripAccelerators, MarksAreLeftOut)
{
    const std::pair<const char *, const char *> cases[] = {
        {"印刷(&P)", "印刷"},       {"&File", "File"},  {"Save &As", "Save As"},
        {"A&&B", "A&&B"},           {"(&P)x(&1)", "x"}, {"ends with &", "ends with &"},
        {"(&PP)", "(PP)"},          // not a group of four: only the '&' goes
        {"&元に戻す", "&元に戻す"}, // '&' before a non-ASCII character stays
    };
    for (const auto &[label, stripped] : cases)
        EXPECT_EQ(StripAccelerators(label), stripped) << label;
}

TEST(FillArgument, FirstMarkOnly)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"分割数は%1以上にして下さい", "2", "分割数は2以上にして下さい"},
        {"%1", "a%1b", "a%1b"},         // the value is not searched again
        {"%1 and %1", "x", "x and %1"}, // only the first mark
        {"no mark", "x", "no mark"},
        {"50%", "x", "50%"},
        {"%2 before %1", "x", "%2 before x"},
    };
    for (const auto &[text, value, filled] : cases)
        EXPECT_EQ(fillArgument(text, value), filled) << text;
}

} // namespace
} // namespace kx
