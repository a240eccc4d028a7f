// A FORMAT text is accepted exactly when it fits its pattern of value letters, and then becomes
// one printf conversion per value; hostile texts (huge repeat counts and widths, endless record
// breaks) are rejected or stay bounded.

#include "pre/mesh_export/fortran_format.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::pre {
namespace {

// One row of the table: a format text, its pattern and the expected verdict, with a name that
// labels the test case.
struct FormatCase
{
    const char *name;
    const char *text;
    const char *pattern;
    bool accepted;
    // Rejected rows leave this empty, and it is not compared for them.
    const char *printf; // when accepted
};

class FortranFormat : public ::testing::TestWithParam<FormatCase>
{
};

// Runs once per table row. The verdict is checked for each row, the output just for accepted ones,
// since a rejected text may leave a partly written result behind.
TEST_P(FortranFormat, ConvertsOrRejects)
{
    const FormatCase &c = GetParam();
    std::string out;
    EXPECT_EQ(ConvertFortranFormat(c.text, c.pattern, out), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(out, c.printf);
    }
}

using kx::testing_support::operator<<;
// The rows pair accepted forms with near misses: the same "10I5" against nine, ten and eleven
// letters, or a width with and without a leading zero. "\\n" in an expected output is the two
// characters backslash and n, not a line feed. The huge numbers do not fit an int, so they also
// show that reading stops at the bound; LargestBounds sits exactly on the width and decimals
// limits.
INSTANTIATE_TEST_SUITE_P(
    Table, FortranFormat,
    ::testing::Values(FormatCase{"TenIntegers", "10I5", "IIIIIIIIII", true,
                                 "%5Fd%5Fd%5Fd%5Fd%5Fd%5Fd%5Fd%5Fd%5Fd%5Fd"},
                      FormatCase{"PatternTooShort", "10I5", "IIIIIIIII", false, ""},
                      FormatCase{"PatternNotUsedUp", "10I5", "IIIIIIIIIII", false, ""},
                      FormatCase{"RepeatedFixed", "2F10.3", "FF", true, "%10.3Ff%10.3Ff"},
                      FormatCase{"IntegerAndExponents", "I5,2E12.4", "IEE", true,
                                 "%5Fd%12.4Fe%12.4Fe"},
                      FormatCase{"TwoKinds", "2I5,2F10.3", "IIFF", true, "%5Fd%5Fd%10.3Ff%10.3Ff"},
                      FormatCase{"FixedWithoutDecimals", "F10", "F", true, "%10Ff"},
                      FormatCase{"ZeroDecimals", "F10.0", "F", false, ""},
                      FormatCase{"PointWithoutDecimals", "F10.", "F", false, ""},
                      FormatCase{"WidthLeadingZero", "F05.2", "F", false, ""},
                      FormatCase{"IntegerWithDecimals", "I5.2", "I", false, ""},
                      FormatCase{"ZeroWidth", "I0", "I", false, ""},
                      FormatCase{"DecimalsLeadingZero", "E12.04", "E", false, ""},
                      FormatCase{"RecordBreak", "I5,//,F10.3", "IF", true, "%5Fd\\n%10.3Ff"},
                      FormatCase{"SingleSlash", "I5,/,F10.3", "IF", false, ""},
                      FormatCase{"RepeatedBreakIsOne", "3//", "", true, "\\n"},
                      FormatCase{"LowerCase", "i5", "I", false, ""},
                      FormatCase{"BlankDescriptor", "2X", "", false, ""},
                      FormatCase{"TextDescriptor", "A10", "", false, ""},
                      FormatCase{"BlankAfterComma", "I5, F10.3", "IF", false, ""},
                      FormatCase{"TrailingTextSkipped", "I5X,F10.3", "IF", true, "%5Fd%10.3Ff"},
                      FormatCase{"RepeatLeadingZero", "02I5", "II", false, ""},
                      FormatCase{"Empty", "", "", true, ""},
                      FormatCase{"EmptyWithPattern", "", "I", false, ""},
                      FormatCase{"PatternLetterMismatch", "I5", "F", false, ""},
                      FormatCase{"HugeRepeat", "99999999999I5", "I", false, ""},
                      FormatCase{"HugeWidth", "I99999999999", "I", false, ""},
                      FormatCase{"HugeDecimals", "F10.99999999999", "F", false, ""},
                      FormatCase{"LargestBounds", "F400.100", "F", true, "%400.100Ff"}),
    kx::testing_support::CaseName{});

// A repeat count in front of a record break must not multiply the output, or a short text could
// ask for a very long one.
TEST(FortranFormatBounds, OutputGrowsOnlyWithTheText)
{
    std::string text;
    // Each item is six characters and ends in a comma. The last comma leads to the end of the
    // text, which ends the conversion without an error.
    for (int i = 0; i < 10000; ++i)
        text += "999//,";
    std::string out;
    // The pattern is empty because record breaks use up no value letters.
    ASSERT_TRUE(ConvertFortranFormat(text, "", out));
    // Two characters per item, 20000 in all; honouring the count of 999 would give 19980000.
    EXPECT_EQ(out.size(), 2u * 10000u);
}

} // namespace
} // namespace kx::pre
