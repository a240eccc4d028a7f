// Invariant: a typed number is taken only when the whole text is one finite number within the
// bound, and the same text gives the same number whatever the numeric locale says.

#include "pre/geometry_editor/typed_numbers.h"

#include <clocale>
#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include "pre/core/testing/pre_strings.h"
#include <gtest/gtest.h>

namespace kx::pre::draw {
namespace {

struct TypedCase
{
    std::string name;
    std::string text;
    TypedRefusal why;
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
    EXPECT_EQ(checkTypedNumber(c.text, v), c.why);
    EXPECT_EQ(checkTypedNumber(c.text, v) == TypedRefusal::None, c.why == TypedRefusal::None);
    EXPECT_EQ(v, c.why == TypedRefusal::None ? c.value : -12345.0)
        << "a refused text leaves the value alone";
}

constexpr TypedRefusal Taken = TypedRefusal::None;
constexpr TypedRefusal NaN = TypedRefusal::NotANumber;
constexpr TypedRefusal Large = TypedRefusal::TooLarge;
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumbers,
    ::testing::Values(
        TypedCase{"Plain", "1.5", Taken, 1.5}, TypedCase{"Negative", "-250", Taken, -250.0},
        TypedCase{"Blanks", "  7e2 ", Taken, 700.0}, TypedCase{"AtTheBound", "1e7", Taken, 1.0e7},
        TypedCase{"NegativeBound", "-1e7", Taken, -1.0e7},
        TypedCase{"BeyondTheBound", "1.0000001e7", Large, 0},
        TypedCase{"TwiceTheBound", "2e7", Large, 0}, TypedCase{"NegativeBeyond", "-2e7", Large, 0},
        TypedCase{"FloatOverflow", "1e39", Large, 0}, TypedCase{"DoubleOverflow", "1e400", NaN, 0},
        TypedCase{"NotANumber", "nan", NaN, 0}, TypedCase{"Infinity", "inf", NaN, 0},
        TypedCase{"Letters", "abc", NaN, 0}, TypedCase{"TrailingLetters", "12abc", NaN, 0},
        TypedCase{"CommaDecimal", "1,5", NaN, 0}, TypedCase{"Empty", "", NaN, 0}),
    kx::testing_support::CaseName{});

// A dialog's fields are read in their order: the first refused one is named with its reason,
// and no value is given out unless every field holds one.
TEST(TypedFieldsReading, FirstRefusedFieldAndWhy)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> texts;
        int bad;
        TypedRefusal why;
    };
    const Case cases[] = {
        {"all numbers", {"1", "-2.5", "3e3"}, -1, Taken},
        {"letters in the second", {"1", "abc", "2e7"}, 1, NaN},
        {"too large before letters", {"2e7", "abc"}, 0, Large},
        {"too large last", {"0", "0", "-1.5e7"}, 2, Large},
        {"no fields", {}, -1, Taken},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TypedFields r = readTypedFields(c.texts);
        EXPECT_EQ(r.bad, c.bad);
        EXPECT_EQ(r.why, c.why);
        EXPECT_EQ(r.ok(), c.bad < 0);
        EXPECT_EQ(r.values.size(), c.bad < 0 ? c.texts.size() : 0u);
    }
    EXPECT_EQ(readTypedFields({"1", "-2.5"}).values, (std::vector<double>{1.0, -2.5}));
}

// The message says which field and what is wrong with it, the bound written out.
TEST(TypedFieldsReading, MessageNamesTheFieldAndTheReason)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    EXPECT_EQ(typedRefusalMessage(TypedRefusal::NotANumber, "Ｘ座標値(&X)"),
              "Ｘ座標値: 数値を入力してください。");
    EXPECT_EQ(typedRefusalMessage(TypedRefusal::TooLarge, "円弧半径(&V)"),
              "円弧半径: 絶対値が 10000000 以下の数値を入力してください。");
    EXPECT_EQ(typedRefusalMessage(TypedRefusal::None, "Ｘ座標値(&X)"), "");
}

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
    const bool taken = checkTypedNumber("1.5", v) == TypedRefusal::None;
    const bool commaTaken = checkTypedNumber("1,5", v) == TypedRefusal::None;
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(taken);
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(commaTaken);
}

} // namespace
} // namespace kx::pre::draw
