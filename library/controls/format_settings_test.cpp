// A number format taken apart by the format dialog's settings is built back unchanged, up to
// the parts its letter does not have.
#include "library/controls/format_settings.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

// One format with the text expected back and the fields expected after parsing.
struct RoundTrip
{
    const char *name;
    const char *format;
    const char *back;
    int pageMask;
    int realKind;
    int signOption;
};

class FormatRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// Both directions run on the same object, so the fields checked after GetFormat() are those
// SetFormat() left, as GetFormat() is const.
TEST_P(FormatRoundTrip, SetThenGet)
{
    const RoundTrip &c = GetParam();
    NumFormatSettings s;
    s.SetFormat(c.format);
    EXPECT_EQ(s.GetFormat(), c.back);
    EXPECT_EQ(s.pageMask, c.pageMask);
    EXPECT_EQ(s.realKind, c.realKind);
    EXPECT_EQ(s.signOption, c.signOption);
}

// The page mask starts at 12 for width and alignment. Real letters add 1 and 2 to reach 15, while
// d and n add only 2, giving 14. The realKind of -1 marks those integer letters.
const RoundTrip Formats[] = {
    {"Fixed", "%10.3f", "%10.3f", 15, 0, signopt::Nothing},
    {"LeftPlusExponent", "%-+8.2e", "%-+8.2e", 15, 1, signopt::Plus},
    {"BlankInteger", "% 5d", "% 5d", 14, -1, signopt::Blank},
    {"IntegerDropsPrecision", "%5.2d", "%5d", 14, -1, signopt::Nothing},
    {"PlainInteger", "%6d", "%6d", 14, -1, signopt::Nothing},
    {"General", "%12.5g", "%12.5g", 15, 2, signopt::Nothing},
    {"RowNumber", "%3n", "%3n", 14, -1, signopt::Nothing},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip, ::testing::ValuesIn(Formats),
                         kx::testing_support::CaseName{});

// Edits the fields between parsing and building, as a dialog would. typeLetter is still 'f' at the
// end, so the 'e' in the result shows that realKind decides the letter.
TEST(NumFormatSettings, FieldsTakeWidthAndPrecision)
{
    NumFormatSettings s;
    s.SetFormat("%10.3f");
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.precision, 3);
    EXPECT_EQ(s.alignment, 0);
    s.width = 12;
    s.precision = 5;
    s.realKind = 1;
    s.alignment = 1;
    s.signOption = signopt::Plus;
    EXPECT_EQ(s.GetFormat(), "%-+12.5e");
}

} // namespace
} // namespace kx
