// The field filters accept every prefix of a number and nothing else, and input from a Japanese
// input method reaches them as ASCII or not at all.
#include "library/controls/number_filters.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

struct FilterCase
{
    const char *name;
    const char *text;
    bool integer;
    bool unsignedInt;
    bool real;
};

class FilterTable : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterTable, AcceptsExactlyThePrefixesOfNumbers)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(IsIntegerText(c.text), c.integer);
    EXPECT_EQ(isUnsignedText(c.text), c.unsignedInt);
    EXPECT_EQ(IsRealText(c.text), c.real);
}

const FilterCase Filters[] = {
    {"Empty", "", true, true, true},
    {"Digits", "123", true, true, true},
    {"LoneMinus", "-", true, false, true},
    {"LonePlus", "+", true, true, true},
    {"LonePoint", ".", false, false, true},
    {"MinusPoint", "-.", false, false, true},
    {"Decimal", "1.2", false, false, true},
    {"SecondPoint", "1.2.", false, false, false},
    {"TwoPoints", "..", false, false, false},
    {"OpenExponent", "1e", false, false, true},
    {"OpenExponentSign", "1e-", false, false, true},
    {"Exponent", "1.5E+10", false, false, true},
    {"LeadingExponent", "e1", false, false, false},
    {"PointInExponent", "1e5.", false, false, false},
    {"SecondExponent", "1e5e", false, false, false},
    {"MinusAfterDigit", "1-", false, false, false},
    {"Letters", "12a", false, false, false},
    {"FullWidthDigits", "１２", false, false, false},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Filters, FilterTable, ::testing::ValuesIn(Filters),
                         kx::testing_support::CaseName{});

TEST(NumberInput, FullWidthFormsBecomeAscii)
{
    EXPECT_EQ(normalizeNumberInput("１２"), "12");
    EXPECT_EQ(normalizeNumberInput("－１．５ｅ＋３"), "-1.5e+3");
    EXPECT_EQ(normalizeNumberInput("−7"), "-7");
    // Other text stays as it is, so the filters refuse it.
    EXPECT_EQ(normalizeNumberInput("１あ"), "1あ");
    EXPECT_FALSE(IsRealText(normalizeNumberInput("１あ")));
}

} // namespace
} // namespace kx
