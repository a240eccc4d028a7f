// Numbers are written and read the same under a comma-decimal locale as under C, and formats
// from outside never reach printf with a conversion their argument lacks.
#include "platform/text/number_text.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace kx::platform {
namespace {

// With a tolerance of zero EXPECT_NEAR demands the exact value.
constexpr double ExactTolerance = 0.0;

// Runs the test body under de_DE.UTF-8 numbers (decimal comma) and restores the old locale.
class GermanLocale
{
public:
    GermanLocale()
    {
        // A null locale name only asks for the current one. The name is copied at once because the
        // next setlocale call may overwrite the returned string.
        const char *old = std::setlocale(LC_NUMERIC, nullptr);
        m_old = old ? old : "C";
        // setlocale returns null and changes nothing when the locale is not installed; the test
        // then skips.
        m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() { std::setlocale(LC_NUMERIC, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};

struct FormatCase
{
    const char *format;
    double value;
    const char *expected;
};

// The expected texts fix padding, sign, exponent width and the text around the conversion. Both
// integer conversions are given doubles and so go through truncation.
const FormatCase formatCases[] = {
    {"%10.3f", 1.5, "     1.500"},
    {"%-8.2f|", -2.25, "-2.25   |"},
    {"%14.6e", 12.25, "  1.225000e+01"},
    {"%12.4E", 0.00015, "  1.5000E-04"},
    {"%g", 1234567.0, "1.23457e+06"},
    {"%5d", 42.9, "   42"},   // an integer conversion truncates
    {"%5Fd", -42.0, "  -42"}, // far prefix
    {"x=%+.1f mm", 3.0, "x=+3.0 mm"},
    {"%%%.0f%%", 7.0, "%7%"},
    {"%8.3lf", 2.0, "   2.000"},
};

// A refused format still adds its line break, so the texts of two runs stay aligned case by case.
std::string formatAll()
{
    std::string all;
    for (const FormatCase &c : formatCases) {
        std::string out;
        if (formatValue(c.format, c.value, out))
            all += out;
        all += '\n';
    }
    return all;
}

TEST(NumberText, FormatsAsPrintfDoesInTheCLocale)
{
    for (const FormatCase &c : formatCases) {
        std::string out;
        ASSERT_TRUE(formatValue(c.format, c.value, out)) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST(NumberText, SameTextUnderACommaDecimalLocale)
{
    // These texts are the baseline and must be made before GermanLocale switches the process
    // locale.
    std::string inC = formatAll();
    std::string c1 = formatC("%.2f %e %Fd", 1.25, 0.5, 7);
    double parsed = 0;
    // The destructor restores the locale also when the skip or a failed assertion leaves the test
    // early.
    GermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The locale is really active: the plain C library writes a comma now.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // An assertion and not an expectation: without the comma the checks below would prove nothing.
    ASSERT_STREQ(probe, "1,5");

    EXPECT_EQ(formatAll(), inC);
    EXPECT_EQ(formatC("%.2f %e %Fd", 1.25, 0.5, 7), c1);
    EXPECT_EQ(c1, "1.25 5.000000e-01 7");
    EXPECT_EQ(parseDouble("2.75", parsed), 4u);
    EXPECT_DOUBLE_EQ(parsed, 2.75);
    // The comma is no decimal point in files.
    EXPECT_EQ(parseDouble("2,75", parsed), 1u);
    EXPECT_NEAR(parsed, 2.0, ExactTolerance);
}

TEST(NumberText, FarPrefixIsStripped)
{
    // A prefix goes only inside a conversion and before a type or length letter: "%F" has none
    // after it, "%%Fd" is literal text, and in "F%Fld" only the second 'F' is dropped.
    const std::pair<const char *, const char *> cases[] = {
        {"%Fd", "%d"},        {"%5Fd", "%5d"},  {"%-5.2Ff", "%-5.2f"}, {"%Fs", "%s"},
        {"%F", "%F"},         {"%%Fd", "%%Fd"}, {"F%Fld", "F%ld"},     {"%*Fd", "%*d"},
        {"%10.3f", "%10.3f"}, {"%Nd", "%d"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(stripFarPrefix(in), out) << in;
}

TEST(NumberText, FormatsThatAreNoSingleNumberAreRefused)
{
    // "%*d" would take its width from an argument that is not passed, "%10.3" ends before its
    // letter, 500 and 200 exceed the maxima of 400 and 100, and "%lllf" has one length letter too
    // many.
    const char *bad[] = {"%s",     "%n",    "%d %d", "%*d", "no conversion", "%", "%10.3", "%500d",
                         "%.200f", "%lllf", "%c",    "%p"};
    for (const char *f : bad) {
        // A filled string shows that a refused format leaves the output alone; an empty one could
        // not tell.
        std::string out = "unchanged";
        EXPECT_FALSE(formatValue(f, 1.0, out)) << f;
        EXPECT_EQ(out, "unchanged");
    }
    std::string out;
    ASSERT_TRUE(formatValue("%x", 255LL, out));
    EXPECT_EQ(out, "ff");
    // A floating conversion in the integer overload turns the 3 into a double.
    ASSERT_TRUE(formatValue("%.1f", 3LL, out));
    EXPECT_EQ(out, "3.0");
    // Values an integer cannot hold do not reach an undefined conversion.
    ASSERT_TRUE(formatValue("%d", std::nan(""), out));
    EXPECT_EQ(out, "0");
}

TEST(NumberText, ParsesLikeTheCLibraryInTheCLocale)
{
    struct Case
    {
        const char *text;
        std::size_t used;
        double value;
    };
    // The count covers leading blanks and sign but not what follows: "  -2.5e+01x" uses 10 of its
    // 11 characters. "0x10" stops at the 'x' after reading 0.
    const Case cases[] = {
        {"1.5", 3, 1.5},  {"  -2.5e+01x", 10, -25.0},
        {"\t+3", 3, 3.0}, {"1.5e+001", 8, 15.0},
        {".5", 2, 0.5},   {"7.", 2, 7.0},
        {"abc", 0, 0.0},  {"", 0, 0.0},
        {"+-1", 0, 0.0},  {"0x10", 1, 0.0},
    };
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(parseDouble(c.text, v), c.used) << c.text;
        if (c.used) {
            EXPECT_NEAR(v, c.value, ExactTolerance) << c.text;
        }
    }
    double big = 0;
    // All six characters count as used although the value overflowed.
    EXPECT_EQ(parseDouble("-1e999", big), 6u);
    EXPECT_TRUE(std::isinf(big) && big < 0);
    float f = 0;
    // 1e39 fits a double but lies above the largest float, about 3.4e38; 1e-50 lies below the
    // smallest one. The two reach opposite ends of the range fallback.
    EXPECT_EQ(parseFloat("1e39", f), 4u);
    EXPECT_TRUE(std::isinf(f));
    EXPECT_EQ(parseFloat("1e-50", f), 5u);
    EXPECT_EQ(f, 0.0f);

    int32_t i = 0;
    // One blank and eleven characters of number make 12; the blank after it is not counted.
    EXPECT_EQ(parseInt(" -2147483648 ", i), 12u);
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(parseInt("2147483648", i), 0u); // out of range fails
    EXPECT_EQ(parseInt("+12abc", i), 3u);
    EXPECT_EQ(i, 12);
}

// A field as a user types it: one number with blanks around it at most.
struct WholeCase
{
    const char *name;
    const char *text;
    // What each parser should accept. value serves both and is cast for the integer check.
    bool isDouble, isInt;
    double value;
};

// "1.5" and 2147483648, one above the int32_t maximum, are fields that only the double parser
// takes. "1e999" is refused by both, as it is not finite.
const WholeCase kWholeCases[] = {
    {"Integer", "12", true, true, 12.0},
    {"BlanksAndTabsAround", " \t-7 \t", true, true, -7.0},
    {"Decimal", "1.5", true, false, 1.5},
    {"Exponent", "2.5e+01", true, false, 25.0},
    {"TrailingLetters", "12abc", false, false, 0.0},
    {"SecondNumber", "1 2", false, false, 0.0},
    {"CommaDecimal", "1,5", false, false, 0.0},
    {"Hexadecimal", "0x10", false, false, 0.0},
    {"Empty", "", false, false, 0.0},
    {"BlanksOnly", "   ", false, false, 0.0},
    {"BeyondTheRange", "1e999", false, false, 0.0},
    {"BeyondInt32", "2147483648", true, false, 2147483648.0},
};

class WholeNumber : public ::testing::TestWithParam<WholeCase>
{
};

TEST_P(WholeNumber, IsTakenOnlyWhenTheFieldHoldsNothingElse)
{
    const WholeCase &c = GetParam();
    // No case holds -1, so finding it afterwards proves that a refused field did not write to the
    // variable.
    double d = -1.0;
    EXPECT_EQ(parseWholeDouble(c.text, d), c.isDouble);
    EXPECT_EQ(d, c.isDouble ? c.value : -1.0);
    int32_t i = -1;
    EXPECT_EQ(parseWholeInt(c.text, i), c.isInt);
    EXPECT_EQ(i, c.isInt ? static_cast<int32_t>(c.value) : -1);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Fields, WholeNumber, ::testing::ValuesIn(kWholeCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
