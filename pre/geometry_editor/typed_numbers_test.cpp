// Invariant: a typed number is taken only when the whole text is one finite number within the
// bound, and the same text gives the same number whatever the numeric locale says.

#include "pre/geometry_editor/typed_numbers.h"

#include <clocale>
#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::pre::draw {
namespace {

struct TypedCase
{
    std::string name;
    std::string text;
    bool taken;
    double value;
};
using kx::testing_support::operator<<;

class TypedNumbers : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedNumbers, TakeOnlyWholeBoundedNumbers)
{
    const TypedCase &c = GetParam();
    double v = -12345.0;
    EXPECT_EQ(readTypedNumber(c.text, v), c.taken);
    EXPECT_EQ(v, c.taken ? c.value : -12345.0) << "a refused text leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedNumbers,
                         ::testing::Values(TypedCase{"Plain", "1.5", true, 1.5},
                                           TypedCase{"Negative", "-250", true, -250.0},
                                           TypedCase{"Blanks", "  7e2 ", true, 700.0},
                                           TypedCase{"AtTheBound", "1e7", true, 1.0e7},
                                           TypedCase{"BeyondTheBound", "1.0000001e7", false, 0},
                                           TypedCase{"FloatOverflow", "1e39", false, 0},
                                           TypedCase{"NotANumber", "nan", false, 0},
                                           TypedCase{"Infinity", "inf", false, 0},
                                           TypedCase{"Letters", "abc", false, 0},
                                           TypedCase{"TrailingLetters", "12abc", false, 0},
                                           TypedCase{"CommaDecimal", "1,5", false, 0},
                                           TypedCase{"Empty", "", false, 0}),
                         kx::testing_support::CaseName{});

TEST(TypedNumbersLocale, CommaLocaleReadsThePointAsThePoint)
{
    // Any installed locale with a decimal comma; the rule must not follow it.
    const char *comma = nullptr;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    double v = 0.0;
    const bool taken = readTypedNumber("1.5", v);
    const bool commaTaken = readTypedNumber("1,5", v);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(taken);
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(commaTaken);
}

} // namespace
} // namespace kx::pre::draw
