// Scrolling moves a view by whole 32-pixel units: each action its number of units, the picture
// moving opposite to the origin horizontally and with it vertically; the ranges follow where the
// drawing lies, and neither a far drawing nor a long scroll wraps an integer.
#include "library/view/scrolling.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx::view {
namespace {

using testing_support::operator<<;

View client(int w, int h)
{
    View v;
    v.width = w;
    v.height = h;
    v.originX = 30;
    v.originY = 20;
    return v;
}

struct ActionCase
{
    const char *name;
    Axis axis;
    ScrollAction action;
    int thumb;
    int units;
};

class ScrollActions : public ::testing::TestWithParam<ActionCase>
{
};

TEST_P(ScrollActions, MoveByWholeUnits)
{
    const ActionCase &c = GetParam();
    View v = client(640, 320); // pages of 10 units across, 5 down
    ScrollState s;
    s.hPos = 3;
    s.vPos = 2;
    s.hMax = 12;
    s.vMax = 9;
    EXPECT_EQ(scrollUnits(s, v, c.axis, c.action, c.thumb), c.units);
    const int moved = scroll(s, v, c.axis, c.units);
    EXPECT_EQ(moved, -32 * c.units);
    if (c.axis == Axis::Horizontal) {
        EXPECT_EQ(s.hPos, 3 + c.units);
        EXPECT_EQ(v.originX, 30 - 32 * c.units);
        EXPECT_EQ(v.originY, 20);
    } else {
        EXPECT_EQ(s.vPos, 2 + c.units);
        EXPECT_EQ(v.originY, 20 + 32 * c.units);
        EXPECT_EQ(v.originX, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scrolling, ScrollActions,
    ::testing::Values(ActionCase{"LineLeft", Axis::Horizontal, ScrollAction::LineBack, 0, -1},
                      ActionCase{"LineDown", Axis::Vertical, ScrollAction::LineForward, 0, 1},
                      ActionCase{"PageRight", Axis::Horizontal, ScrollAction::PageForward, 0, 10},
                      ActionCase{"PageUp", Axis::Vertical, ScrollAction::PageBack, 0, -5},
                      ActionCase{"ThumbTo7", Axis::Horizontal, ScrollAction::Thumb, 7, 4},
                      ActionCase{"ToTop", Axis::Vertical, ScrollAction::Start, 0, -2},
                      ActionCase{"ToTheRightEnd", Axis::Horizontal, ScrollAction::End, 0, 9},
                      ActionCase{"Other", Axis::Horizontal, ScrollAction::Other, 0, 0}),
    testing_support::CaseName{});

struct RangeCase
{
    const char *name;
    int width, height;
    ScreenRect extent;
    ScrollState expected;
};

class ScrollRanges : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(ScrollRanges, FollowWhereTheDrawingLies)
{
    const RangeCase &c = GetParam();
    const ScrollState s = scrollState(client(c.width, c.height), c.extent);
    EXPECT_EQ(s.hPos, c.expected.hPos);
    EXPECT_EQ(s.vPos, c.expected.vPos);
    EXPECT_EQ(s.hMax, c.expected.hMax);
    EXPECT_EQ(s.vMax, c.expected.vMax);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Scrolling, ScrollRanges,
    ::testing::Values(
        // Nothing drawn: the client alone, the position at the end.
        RangeCase{"EmptyDrawing", 400, 300, {0, 0, 0, 0}, {12, 9, 12, 9}},
        // A drawing fitted with 8 pixels around it: the client plus the drawing's own size.
        RangeCase{"FittedDrawing", 416, 216, {8, 8, 408, 208}, {13, 7, 25, 13}},
        // A saturated extent (a drawing zoomed beyond the integer range) spans more than int32.
        RangeCase{"SaturatedExtent",
                  400,
                  300,
                  {kMin, kMin, kMax, kMax},
                  {134217740 - 67108863, 134217737 - 67108863, 134217740, 134217737}}),
    testing_support::CaseName{});

TEST(Scrolling, LineStepsGoPastTheRangeAndOriginsNeverWrap)
{
    View v = client(400, 300);
    ScrollState s = scrollState(v, {0, 0, 0, 0});
    scroll(s, v, Axis::Vertical, scrollUnits(s, v, Axis::Vertical, ScrollAction::Start, 0));
    ASSERT_EQ(s.vPos, 0);
    scroll(s, v, Axis::Vertical, scrollUnits(s, v, Axis::Vertical, ScrollAction::LineBack, 0));
    EXPECT_EQ(s.vPos, -1);

    v.originX = (1 << 30) - 10;
    scroll(s, v, Axis::Horizontal, -1);
    EXPECT_EQ(v.originX, 1 << 30);
    v.originY = -(1 << 30) + 10;
    scroll(s, v, Axis::Vertical, -1000000000);
    EXPECT_EQ(v.originY, -(1 << 30));
}

} // namespace
} // namespace kx::view
