// A real field shows values in its display format, widening a fixed format to the decimals a
// value needs; a format from the settings is never handed to printf unchecked; integer fields
// show only values inside their range.
#include "library/controls/numeric_field.h"

#include "library/settings/settings_backend.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

// 0.0001234 needs seven decimals, so the precision grows from 3 to 7 while the width of 10 still
// suffices. The second value needs one decimal but is printed with seven, because the format does
// not shrink back.
TEST(FloatDisplayFormat, FixedFormatWidensAndStaysWide)
{
    FloatDisplayFormat f;
    f.setFormat("%10.3f");
    EXPECT_EQ(f.text(0.0001234f), "0.0001234");
    EXPECT_EQ(f.format(), "%10.7f");
    EXPECT_EQ(f.text(1.5f), "1.5000000");
    EXPECT_EQ(f.format(), "%10.7f");
}

// Widening applies to the fixed kind alone. The result has 10 characters in a width of 12, so two
// leading blanks are removed.
TEST(FloatDisplayFormat, ExponentFormatIsKeptAndShownWithoutBlanks)
{
    FloatDisplayFormat f;
    f.setFormat("%12.4e");
    EXPECT_EQ(f.text(1234.0f), "1.2340e+03");
    EXPECT_EQ(f.format(), "%12.4e");
}

// text() itself fills in the default, so format() is no longer empty afterwards.
TEST(FloatDisplayFormat, DefaultFormatWhenNoneIsSet)
{
    FloatDisplayFormat f;
    EXPECT_EQ(f.text(2.0f), "2.000");
    EXPECT_EQ(f.format(), "%10.3f");
}

// The largest float has 39 digits before the point; with the point and 20 decimals that makes 60
// characters, far beyond the width of 20.
TEST(FloatDisplayFormat, LargestFloatWithWidestPrecisionIsShownWhole)
{
    FloatDisplayFormat f;
    f.setFormat("%20.20f");
    const std::string text = f.text(3.4028235e38f);
    EXPECT_EQ(text.size(), 60u);
    EXPECT_EQ(text.substr(0, 10), "3402823466");
}

// A text as the settings may hold it and the format that must result; name labels the case in the
// test output.
struct StoredFormat
{
    const char *name;
    const char *stored;
    const char *used;
};

class StoredFormats : public ::testing::TestWithParam<StoredFormat>
{
};

TEST_P(StoredFormats, AreRebuiltFromTheirParts)
{
    EXPECT_EQ(sanitizeFieldFormat(GetParam().stored), GetParam().used);
}

// Covers each way to the default and each limit. A width of 300 is cut to 20, whereas 900 gives
// the default, so the parser must refuse it before the limit is applied. "%s%e" shows that a valid
// conversion behind another one does not rescue the text.
const StoredFormat Stored[] = {
    {"Plain", "%10.3f", "%10.3f"},
    {"Flags", "%-+8.2e", "%-+8.2e"},
    {"BlankSign", "% 9.1g", "% 9.1g"},
    {"UpperLetter", "%12.4E", "%12.4e"},
    {"WideWidth", "%300.3f", "%20.3f"},
    {"HugeWidth", "%900.3f", "%10.3f"},
    {"WidePrecision", "%10.80f", "%10.20f"},
    {"StringConversion", "%s%e", "%10.3f"},
    {"WritesCount", "%n%10.3e", "%10.3f"},
    {"IntegerConversion", "%5d", "%10.3f"},
    {"TextAround", "x%10.3f", "%10.3f"},
    {"NoWidth", "%.3f", "%10.3f"},
    {"Empty", "", "%10.3f"},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Settings, StoredFormats, ::testing::ValuesIn(Stored),
                         kx::testing_support::CaseName{});

// Title and control id both belong to the key: the format saved for dialog A is found under the
// same pair, while dialog B with the same id still gets the default.
TEST(FieldFormat, IsKeptPerDialogTitleAndControl)
{
    // The store is declared before the scope that uses it, so it is destroyed after it.
    MemorySettings memory;
    SettingsBackendScope scope(memory);
    const CRegProfile profile = CRegProfile::application("Calbrendo", "Test");
    const std::string a = fieldFormatValueName(FieldFormatSection, "A", 0x3E9);
    EXPECT_EQ(a, "CVEditFormat\\A-3E9");
    EXPECT_EQ(saveFieldFormat(profile, a, "%8.2e"), 0);
    EXPECT_EQ(loadFieldFormat(profile, fieldFormatValueName(FieldFormatSection, "A", 0x3E9)),
              "%8.2e");
    EXPECT_EQ(loadFieldFormat(profile, fieldFormatValueName(FieldFormatSection, "B", 0x3E9)),
              "%10.3f");
}

// The text is written straight through the profile because saveFieldFormat would already have
// replaced it; this way the check at loading is the one tested.
TEST(FieldFormat, HostileStoredTextLoadsAsDefault)
{
    MemorySettings memory;
    SettingsBackendScope scope(memory);
    const CRegProfile profile = CRegProfile::application("Calbrendo", "Test");
    profile.WriteString("CVEditFormat\\A-3E9", "%s%s%s%e");
    EXPECT_EQ(loadFieldFormat(profile, "CVEditFormat\\A-3E9"), "%10.3f");
}

// One text with its range and both results: shown is empty when the field has no value to show,
// while clamped is a number in every case.
struct IntCase
{
    const char *name;
    const char *text;
    int min, max;
    std::optional<int32_t> shown;
    int32_t clamped;
};

class IntFieldTable : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(IntFieldTable, ShowsInRangeValuesAndClampsOnLeaving)
{
    const IntCase &c = GetParam();
    EXPECT_EQ(intFieldValue(c.text, c.min, c.max), c.shown);
    EXPECT_EQ(clampedIntValue(c.text, c.min, c.max), c.clamped);
}

// "35" in 0..20 shows nothing but clamps to 20. Empty text counts as 0 and is shown, since 0 is in
// range. "99999999999" is first limited to 32 bits and so passes the full range. "-3.9" gives -3
// by both ways, never -4.
const IntCase IntCases[] = {
    {"InRange", "12", 0, 20, 12, 12},
    {"AboveRange", "35", 0, 20, std::nullopt, 20},
    {"Empty", "", 0, 20, 0, 0},
    {"RealTruncated", "12.7", 0, 20, 12, 12},
    {"NegativeTruncatedTowardZero", "-3.9", -10, 10, -3, -3},
    {"Largest", "2147483647", INT32_MIN, INT32_MAX, 2147483647, 2147483647},
    {"BeyondInt32", "99999999999", INT32_MIN, INT32_MAX, 2147483647, 2147483647},
    {"BelowRange", "-5", 0, 20, std::nullopt, 0},
};

INSTANTIATE_TEST_SUITE_P(IntFields, IntFieldTable, ::testing::ValuesIn(IntCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
