// The overview's frame drag: which edge scrolls the miniature which way, that the frame stays
// while the picture scrolls, and that the corner read at the end is corrected by the scroll.
#include "library/utilities/overview_drag.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using testing_support::operator<<;

constexpr int kW = 200, kH = 150, kStep = 8;

struct EdgeCase
{
    const char *name;
    OverviewPoint at;
    bool atEdge;
    int originDx, originDy;
    OverviewPoint cursor;
};

class EdgeScroll : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(EdgeScroll, MovesTheMiniatureAndTheCursorInward)
{
    const EdgeCase &c = GetParam();
    const OverviewEdgeStep s = overviewEdgeScroll(c.at, kW, kH, kStep);
    EXPECT_EQ(s.atEdge, c.atEdge);
    EXPECT_EQ(s.originDx, c.originDx);
    EXPECT_EQ(s.originDy, c.originDy);
    EXPECT_EQ(s.cursor, c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Overview, EdgeScroll,
    ::testing::Values(EdgeCase{"Inside", {100, 70}, false, 0, 0, {100, 70}},
                      EdgeCase{"OnePixelFromLeft", {1, 70}, false, 0, 0, {1, 70}},
                      EdgeCase{"OnePixelFromRight", {kW - 2, 70}, false, 0, 0, {kW - 2, 70}},
                      EdgeCase{"Left", {0, 70}, true, kStep, 0, {1, 70}},
                      EdgeCase{"BeyondLeft", {-40, 70}, true, kStep, 0, {1, 70}},
                      EdgeCase{"Right", {kW - 1, 70}, true, -kStep, 0, {kW - 2, 70}},
                      EdgeCase{"BeyondRight", {kW + 30, 70}, true, -kStep, 0, {kW - 2, 70}},
                      // Origin y counts upwards: the top edge lowers it (the picture moves down).
                      EdgeCase{"Top", {100, 0}, true, 0, -kStep, {100, 1}},
                      EdgeCase{"Bottom", {100, kH - 1}, true, 0, kStep, {100, kH - 2}},
                      EdgeCase{"BeyondBottom", {100, kH + 9}, true, 0, kStep, {100, kH - 2}},
                      // Corners: left before right before bottom before top.
                      EdgeCase{"TopLeftCorner", {0, 0}, true, kStep, 0, {1, 0}},
                      EdgeCase{
                          "BottomRightCorner", {kW - 1, kH - 1}, true, -kStep, 0, {kW - 2, kH - 1}},
                      EdgeCase{"TopRightCorner", {kW - 1, 0}, true, -kStep, 0, {kW - 2, 0}}),
    testing_support::CaseName{});

TEST(OverviewDrag, FrameFollowsTheCursorAndStaysWhileThePictureScrolls)
{
    OverviewDrag d;
    d.begin({60, 50}, {40, 30}); // pressed 20, 20 inside the frame
    EXPECT_FALSE(d.move({70, 45}, kW, kH, kStep).atEdge);
    EXPECT_EQ(d.frameTopLeft(), (OverviewPoint{50, 25}));
    EXPECT_EQ(d.cornerInMiniature(), d.frameTopLeft());

    // Twice at the left edge: the frame stays, the picture moves right by two steps, so the
    // frame now covers what lay two steps further left.
    d.move({0, 45}, kW, kH, kStep);
    d.move({0, 45}, kW, kH, kStep);
    EXPECT_EQ(d.frameTopLeft(), (OverviewPoint{50, 25}));
    EXPECT_EQ(d.scrolled(), (OverviewPoint{2 * kStep, 0}));
    EXPECT_EQ(d.cornerInMiniature(), (OverviewPoint{50 - 2 * kStep, 25}));

    // Once at the top edge: what lay one step higher.
    d.move({70, 0}, kW, kH, kStep);
    EXPECT_EQ(d.cornerInMiniature(), (OverviewPoint{50 - 2 * kStep, 25 - kStep}));
    // Then at the bottom and right edges: back where the picture began.
    d.move({70, kH - 1}, kW, kH, kStep);
    d.move({kW - 1, 45}, kW, kH, kStep);
    d.move({kW - 1, 45}, kW, kH, kStep);
    EXPECT_EQ(d.scrolled(), (OverviewPoint{0, 0}));
    // The drag goes on after the scroll: the frame follows again.
    d.move({100, 100}, kW, kH, kStep);
    EXPECT_EQ(d.frameTopLeft(), (OverviewPoint{80, 80}));
    EXPECT_TRUE(d.releasedWhereItBegan({60, 50}));
    EXPECT_FALSE(d.releasedWhereItBegan({100, 100}));

    // A new drag forgets the old scroll.
    d.move({0, 45}, kW, kH, kStep);
    d.begin({10, 10}, {5, 5});
    EXPECT_EQ(d.scrolled(), (OverviewPoint{0, 0}));
}

} // namespace
} // namespace kx
