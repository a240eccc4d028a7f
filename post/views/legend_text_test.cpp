// The legend's number texts: a stress legend reads as its format writes it; classes that the
// format would write alike (strains in a format of three decimals) get more decimals, or the
// exponent form when decimals would not do.

#include "post/views/legend_text.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <set>
#include <string>
#include <vector>

namespace kx::post {
namespace {

std::vector<double> classes(double minimum, double maximum, int count)
{
    std::vector<double> out;
    const double step = (maximum - minimum) / (count - 1);
    for (int k = 0; k < count; ++k)
        out.push_back(minimum + step * k);
    return out;
}

std::string trimmed(const std::string &s)
{
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct LegendCase
{
    const char *name;
    const char *format;
    std::vector<double> values;
    const char *first, *last; // texts of the first and the last class, trimmed
};

class LegendTextTest : public ::testing::TestWithParam<LegendCase>
{
};

TEST_P(LegendTextTest, NeighbouringClassesReadApart)
{
    const LegendCase &c = GetParam();
    const std::vector<std::string> texts = legendValueTexts(c.format, c.values);
    ASSERT_EQ(texts.size(), c.values.size());
    for (std::size_t k = 1; k < texts.size(); ++k)
        EXPECT_NE(trimmed(texts[k]), trimmed(texts[k - 1])) << "classes " << k - 1 << ", " << k;
    EXPECT_EQ(trimmed(texts.front()), c.first);
    EXPECT_EQ(trimmed(texts.back()), c.last);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Legends, LegendTextTest,
    ::testing::Values(
        // Stresses read as the format writes them.
        LegendCase{"StressesKeepTheirFormat", "%10.3f", classes(-250, 25, 20), "-250.000",
                   "25.000"},
        LegendCase{"FixedWidthStaysPadded", "%10.2f", {-1.5, 0, 1.5}, "-1.50", "1.50"},
        // A footing's strains: twenty classes that three decimals write as -0.001 and 0.000.
        LegendCase{"FootingStrainsTakeDecimals", "%10.3f", classes(-1.2e-3, 1e-4, 20), "-0.00120",
                   "0.00010"},
        // The excavation's: neighbouring classes 0.000 4 apart.
        LegendCase{"ExcavationStrainsTakeDecimals", "%10.3f", classes(-4e-3, 3.6e-3, 20), "-0.0040",
                   "0.0036"},
        // Classes finer than six decimals: the exponent form.
        LegendCase{"TinyStrainsTakeTheExponent", "%10.3f", classes(-2e-7, 1.8e-6, 11), "-2.0e-07",
                   "1.8e-06"},
        LegendCase{"ExponentFormatTakesDigits", "%.1e", classes(1.00, 1.09, 10), "1.00e+00",
                   "1.09e+00"},
        LegendCase{"IntegerFormatTakesDecimals", "%5d", {0.2, 0.4, 0.6}, "0.2", "0.6"},
        LegendCase{"NoConversionIsTheDefault", "abc", classes(0, 100, 5), "0.000", "100.000"}),
    kx::testing_support::CaseName{});

TEST(LegendText, RoundsToNothingWithoutSignAndLeavesEqualValuesAlike)
{
    // A value that rounds to nothing has no minus sign; equal values (a range of one value)
    // do not ask for decimals.
    EXPECT_EQ(legendValueTexts("%10.3f", {-1e-7, 5.0, 5.0}),
              (std::vector<std::string>{"     0.000", "     5.000", "     5.000"}));
    // Text around the conversion stays.
    EXPECT_EQ(legendValueTexts("<%.1f>", {0.01, 0.02}),
              (std::vector<std::string>{"<0.01>", "<0.02>"}));
}

} // namespace
} // namespace kx::post
