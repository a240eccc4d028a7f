// The decimals and width of a value follow its seven significant digits, and display formats
// are taken apart at their type letter.
#include "library/text/number_format.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <limits>

namespace kx {
namespace {

struct ComputeCase
{
    float value;
    int decimals;
    int width;
};

std::ostream &operator<<(std::ostream &os, const ComputeCase &c)
{
    return os << c.value << "_Decimals" << c.decimals << "_Width" << c.width;
}

class ComputeNumberFormatTest : public ::testing::TestWithParam<ComputeCase>
{
};

TEST_P(ComputeNumberFormatTest, DecimalsAndWidth)
{
    const ComputeCase &c = GetParam();
    int d = -1, n = -1;
    ComputeNumberFormat(c.value, d, n);
    EXPECT_EQ(d, c.decimals) << c.value;
    EXPECT_EQ(n, c.width) << c.value;
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Values, ComputeNumberFormatTest,
    ::testing::Values(ComputeCase{0.0015f, 4, 6}, ComputeCase{-0.0015f, 4, 7},
                      ComputeCase{123.5f, 3, 7}, ComputeCase{123.0f, 0, 4},
                      ComputeCase{1.5e-12f, 10, 12}, ComputeCase{0.1f, 1, 3},
                      ComputeCase{10.0f, 0, 3}, ComputeCase{-2.0f, 0, 3},
                      ComputeCase{0.0001234f, 7, 9}, ComputeCase{0.000000000001234f, 10, 12},
                      // The mantissa 1.225000 has three significant decimals, so 12.25 shows
                      // as 12.250: decimals follow the mantissa, as for 123.5.
                      ComputeCase{12.25f, 3, 6}, ComputeCase{0.0f, 0, 2}, ComputeCase{-0.5f, 1, 4},
                      // The largest float: 39 integer digits, counted without overflow.
                      ComputeCase{std::numeric_limits<float>::max(), 0, 40},
                      ComputeCase{std::numeric_limits<float>::infinity(), 0, 3},
                      ComputeCase{-std::numeric_limits<float>::infinity(), 0, 4},
                      ComputeCase{std::numeric_limits<float>::quiet_NaN(), 0, 3}),
    kx::testing_support::CaseName{});

struct ParseCase
{
    const char *format;
    int width;
    int precision;
    int kind; // -1: left as it was
    int position;
};

TEST(ParseNumberFormat, WidthPrecisionKindAndPosition)
{
    const ParseCase cases[] = {
        {"%10.3f", 10, 3, numkind::Fixed, 5},
        {"%12.4E", 12, 4, numkind::Exponent, 5},
        {"%8.2g", 8, 2, numkind::General, 4},
        {"%-10.3f", 10, 3, numkind::Fixed, 6}, // a minus flag still gives width 10
        {"%+ 9f", 9, 0, numkind::Fixed, 4},
        {"%10d", 10, 0, -1, 3},
        {"%5.f", 5, 0, numkind::Fixed, 3},
        {"%10.3", 10, 3, -1, 5},         // no type letter: the length
        {"%f", 0, 0, numkind::Fixed, 1}, // no width digit
        {"%6.10lf", 6, 10, numkind::Fixed, 5},
    };
    for (const ParseCase &c : cases) {
        int w = -1, p = -1, k = 99;
        EXPECT_EQ(ParseNumberFormat(c.format, &w, &p, &k), c.position) << c.format;
        EXPECT_EQ(w, c.width) << c.format;
        EXPECT_EQ(p, c.precision) << c.format;
        EXPECT_EQ(k, c.kind == -1 ? 99 : c.kind) << c.format;
    }
    // Outputs not asked for are not written.
    EXPECT_EQ(ParseNumberFormat("%10.3f", nullptr, nullptr, nullptr), 5);
}

} // namespace
} // namespace kx
