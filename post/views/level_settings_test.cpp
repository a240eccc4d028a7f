// Level settings of the contour and colour map windows: an entry is applied only when it
// passes its check (with the message naming what is wrong), the step follows the count, the
// range follows the data unless fixed, and the block survives a restart.

#include "post/core/post_settings.h"
#include "post/views/level_settings.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kx::post {
namespace {

using testing_support::operator<<;

struct LevelCase
{
    const char *name;
    LevelKind kind;
    double minimum, maximum;
    int count;
    LevelCheck expected;
};

constexpr LevelCase kLevelCases[] = {
    {"ContourOneLine", LevelKind::Contour, 0, 1, 1, LevelCheck::Ok},
    {"ContourFifteen", LevelKind::Contour, -5, 5, 15, LevelCheck::Ok},
    {"ContourSixteen", LevelKind::Contour, 0, 1, 16, LevelCheck::LevelCountOutOfRange},
    {"ContourNone", LevelKind::Contour, 0, 1, 0, LevelCheck::LevelCountOutOfRange},
    {"ColourMapOneBand", LevelKind::ColourMap, 0, 1, 1, LevelCheck::LevelCountOutOfRange},
    {"ColourMapTwoBands", LevelKind::ColourMap, 0, 1, 2, LevelCheck::Ok},
    {"ColourMapTwenty", LevelKind::ColourMap, 0, 1, 20, LevelCheck::Ok},
    {"ColourMapTwentyOne", LevelKind::ColourMap, 0, 1, 21, LevelCheck::LevelCountOutOfRange},
    {"EqualEnds", LevelKind::Contour, 2, 2, 5, LevelCheck::MinimumNotBelowMaximum},
    {"MinimumAboveMaximum", LevelKind::ColourMap, 3, 2, 5, LevelCheck::MinimumNotBelowMaximum},
    {"NotANumber", LevelKind::Contour, std::nan(""), 2, 5, LevelCheck::MinimumNotBelowMaximum},
    {"Infinite", LevelKind::Contour, 0, INFINITY, 5, LevelCheck::MinimumNotBelowMaximum},
};

class LevelEntryTest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(LevelEntryTest, AppliedOnlyWhenTheCheckPasses)
{
    const LevelCase &c = GetParam();
    ComponentSettings s = ComponentSettings::defaults(c.kind);
    const ComponentSettings before = s;
    EXPECT_EQ(applyLevels(s, 3, c.minimum, c.maximum, c.count, true, c.kind), c.expected);
    if (c.expected != LevelCheck::Ok) {
        EXPECT_FALSE(levelCheckMessage(c.expected).empty());
        EXPECT_EQ(s.minimum, before.minimum);
        EXPECT_EQ(s.count, before.count);
        EXPECT_EQ(s.current, before.current);
        EXPECT_TRUE(s.automaticRange);
        return;
    }
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(s.count[3], c.count);
    EXPECT_EQ(s.countAsFloat[3], float(c.count));
    EXPECT_FALSE(s.automaticRange);
    if (c.count > 1) {
        EXPECT_FLOAT_EQ(s.step[3], float((c.maximum - c.minimum) / (c.count - 1)));
    } else {
        EXPECT_EQ(s.step[3], kUnsetLevel) << "one level leaves the step alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelEntryTest, ::testing::ValuesIn(kLevelCases),
                         testing_support::CaseName{});

// A count outside the window's limits, too many or too few, has the one count message; a range
// that is no range has its own.
TEST(LevelSettings, MessagesNameWhatIsWrong)
{
    const std::tuple<LevelKind, int, const char *> counts[] = {
        {LevelKind::Contour, 16, "分割数が多すぎます"},
        {LevelKind::Contour, 0, "分割数が多すぎます"},
        {LevelKind::ColourMap, 1, "分割数が多すぎます"},
        {LevelKind::ColourMap, 21, "分割数が多すぎます"},
    };
    for (const auto &[kind, count, text] : counts)
        EXPECT_EQ(levelCheckMessage(checkLevels(0, 1, count, kind)), text) << count;
    EXPECT_EQ(levelCheckMessage(checkLevels(2, 2, 5, LevelKind::Contour)),
              "最小値が最大値より大きいです");
}

TEST(LevelSettings, DefaultsPerWindow)
{
    const auto contour = ComponentSettings::defaults(LevelKind::Contour);
    const auto colour = ComponentSettings::defaults(LevelKind::ColourMap);
    EXPECT_EQ(contour.count[6], 15);
    EXPECT_EQ(colour.count[0], 20);
    EXPECT_EQ(colour.countAsFloat[2], 20.0f);
    EXPECT_EQ(contour.minimum[4], kUnsetLevel);
    EXPECT_TRUE(contour.automaticRange);
    EXPECT_EQ(contour.current, 0);
}

TEST(LevelSettings, RangeFollowsTheDataUnlessFixed)
{
    RangeBlock range;
    range.min[2] = -10;
    range.max[2] = 30; // component 0 is record component 2
    ComponentSettings s = ComponentSettings::defaults(LevelKind::ColourMap);
    s.count[0] = 5;
    updateRangeFromData(s, range, false);
    EXPECT_EQ(s.minimum[0], -10);
    EXPECT_EQ(s.maximum[0], 30);
    EXPECT_EQ(s.step[0], 10);

    ASSERT_EQ(applyLevels(s, 0, 0, 8, 5, true, LevelKind::ColourMap), LevelCheck::Ok);
    updateRangeFromData(s, range, false);
    EXPECT_EQ(s.maximum[0], 8) << "a fixed range stays";
    EXPECT_EQ(displayedRange(s, 0, range), (std::pair<float, float>{0, 8}));
    EXPECT_EQ(displayedRange(s, 1, range).first, range.min[3]) << "no stored range yet";
    updateRangeFromData(s, range, true);
    EXPECT_EQ(s.maximum[0], 30) << "a new file derives the range again";

    ComponentSettings one = ComponentSettings::defaults(LevelKind::Contour);
    one.count[0] = 1;
    updateRangeFromData(one, range, false);
    EXPECT_EQ(one.step[0], kUnsetLevel);
}

// Data of round-off against the step's largest stress are constant, at their middle; a real
// spread, however small its values, is not; a step where everything is zero is constant
// everywhere.
TEST(ConstantComponent, DataBelowAFractionOfTheFamilysLargestValue)
{
    RangeBlock range;
    range.min.fill(3.4028235e38f); // components without values keep the start values
    range.max.fill(-1e6f);
    range.min[2] = -7e-7f, range.max[2] = 9e-7f;   // σx of a uniaxial block
    range.min[3] = -100.0f, range.max[3] = -99.0f; // σy
    EXPECT_DOUBLE_EQ(familyLargest(range), 100.0);
    EXPECT_TRUE(isConstantComponent(range, 0));
    EXPECT_NEAR(constantComponentValue(range, 0), 1e-7, 1e-12);
    EXPECT_FALSE(isConstantComponent(range, 1));
    RangeBlock zero;
    EXPECT_TRUE(isConstantComponent(zero, 0));
    // Small values that spread over their whole size are a result, not round-off.
    RangeBlock small;
    small.min[2] = 1e-6f, small.max[2] = 3e-6f;
    EXPECT_FALSE(isConstantComponent(small, 0));
}

// Shown as constant only over its own data: a range typed over flat data is drawn (a value on
// a band edge takes its band), and so is a range typed narrower than the round-off fraction over
// data that vary.
struct ShownConstantCase
{
    const char *name;
    float dataMin, dataMax;   // σx; σy spreads over -100 .. -99
    float shownMin, shownMax; // the range shown
    bool constant;
};

const ShownConstantCase kShownConstant[] = {
    {"FlatDataOverTheirOwnRange", -100, -100, -100, -100, true},
    {"RoundOffOverItsOwnRange", -7e-7f, 9e-7f, -7e-7f, 9e-7f, true},
    {"FlatDataUnderATypedRange", -100, -100, -103, -97, false},
    {"VaryingDataUnderANarrowTypedRange", -80, -20, -50, -49.999f, false},
    {"VaryingDataOverTheirOwnRange", -80, -20, -80, -20, false},
};

class ShownConstant : public ::testing::TestWithParam<ShownConstantCase>
{
};

TEST_P(ShownConstant, OnlyOverTheDatasOwnRange)
{
    const ShownConstantCase &c = GetParam();
    RangeBlock range;
    range.min.fill(3.4028235e38f);
    range.max.fill(-1e6f);
    range.min[2] = c.dataMin, range.max[2] = c.dataMax;
    range.min[3] = -100.0f, range.max[3] = -99.0f;
    ComponentSettings s = ComponentSettings::defaults(LevelKind::ColourMap);
    s.minimum[0] = c.shownMin;
    s.maximum[0] = c.shownMax;
    EXPECT_EQ(showsConstantLevel(s, range), c.constant);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownConstant, ::testing::ValuesIn(kShownConstant),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::post
