// The spin's buttons and arrows lie where its client rectangle puts them, and a held button
// repeats its notification after the first delay at the repeat interval while the pointer is on it.
#include "library/controls/spin_logic.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using kx::testing_support::operator<<;

TEST(SpinGeometry, VerticalButtonsAndArrows)
{
    const SpinRect client{0, 0, 16, 22};
    const auto rects = spinButtonRects(client, spin::Vertical);
    EXPECT_EQ(rects[0], (SpinRect{0, 0, 15, 10}));
    EXPECT_EQ(rects[1], (SpinRect{0, 10, 15, 21}));
    const auto arrows = spinArrows(client, spin::Vertical, {false, false});
    EXPECT_EQ(arrows[0].box, (SpinRect{3, 3, 12, 7}));
    EXPECT_EQ(arrows[1].box, (SpinRect{3, 13, 12, 18}));
    // s = 4: the up arrow's apex on top, its base s lower.
    EXPECT_EQ(arrows[0].points[0], (SpinPoint{7, 3}));
    EXPECT_EQ(arrows[0].points[1], (SpinPoint{3, 7}));
    EXPECT_EQ(arrows[1].points[0], (SpinPoint{7, 17}));
}

TEST(SpinGeometry, PressedArrowMovesByOnePixel)
{
    const auto arrows = spinArrows({0, 0, 16, 22}, spin::Vertical, {true, false});
    EXPECT_EQ(arrows[0].box, (SpinRect{4, 4, 13, 8}));
}

TEST(SpinGeometry, HorizontalSplitAndHitTest)
{
    const SpinRect client{0, 0, 22, 16};
    const auto rects = spinButtonRects(client, spin::Horizontal);
    EXPECT_EQ(rects[0], (SpinRect{0, 0, 10, 15}));
    EXPECT_EQ(rects[1], (SpinRect{10, 0, 21, 15}));
    EXPECT_EQ(spinHitTest(client, spin::Horizontal, 2, 2), 0);
    EXPECT_EQ(spinHitTest(client, spin::Horizontal, 12, 2), 1);
    EXPECT_EQ(spinHitTest(client, spin::Horizontal, 21, 2), -1);
}

// The buttons start as the client less its last column and row; the middle, (extent - 1) / 2
// from the start in integer division, ends button 0 and starts button 1. Each arrow sits in its
// button shrunk by 3 (moved by one when pressed) with the size of the smallest shrunk side.
struct SpinCase
{
    const char *name;
    SpinRect client;
    int orientation;
    std::array<bool, 2> pressed;
    std::array<SpinRect, 2> buttons;
    std::array<SpinRect, 2> boxes;
    std::array<std::array<SpinPoint, 3>, 2> arrows;
};

const SpinCase kSpinCases[] = {
    {"VerticalOddHeight",
     {0, 0, 16, 21},
     spin::Vertical,
     {false, false},
     {{{0, 0, 15, 10}, {0, 10, 15, 20}}},
     {{{3, 3, 12, 7}, {3, 13, 12, 17}}},
     {{{{{7, 3}, {3, 7}, {11, 7}}}, {{{7, 17}, {3, 13}, {11, 13}}}}}},
    {"VerticalLowerButtonPressed",
     {0, 0, 16, 22},
     spin::Vertical,
     {false, true},
     {{{0, 0, 15, 10}, {0, 10, 15, 21}}},
     {{{3, 3, 12, 7}, {4, 14, 13, 19}}},
     {{{{{7, 3}, {3, 7}, {11, 7}}}, {{{8, 18}, {4, 14}, {12, 14}}}}}},
    {"VerticalTallerArrows",
     {0, 0, 16, 23},
     spin::Vertical,
     {false, false},
     {{{0, 0, 15, 11}, {0, 11, 15, 22}}},
     {{{3, 3, 12, 8}, {3, 14, 12, 19}}},
     {{{{{7, 3}, {2, 8}, {12, 8}}}, {{{7, 19}, {2, 14}, {12, 14}}}}}},
    {"VerticalAwayFromTheOrigin",
     {5, 7, 21, 30},
     spin::Vertical,
     {false, false},
     {{{5, 7, 20, 18}, {5, 18, 20, 29}}},
     {{{8, 10, 17, 15}, {8, 21, 17, 26}}},
     {{{{{12, 10}, {7, 15}, {17, 15}}}, {{{12, 26}, {7, 21}, {17, 21}}}}}},
    {"HorizontalEvenWidth",
     {0, 0, 22, 16},
     spin::Horizontal,
     {false, false},
     {{{0, 0, 10, 15}, {10, 0, 21, 15}}},
     {{{3, 3, 7, 12}, {13, 3, 18, 12}}},
     {{{{{3, 7}, {7, 3}, {7, 11}}}, {{{17, 7}, {13, 3}, {13, 11}}}}}},
    {"HorizontalOddWidth",
     {0, 0, 21, 16},
     spin::Horizontal,
     {false, false},
     {{{0, 0, 10, 15}, {10, 0, 20, 15}}},
     {{{3, 3, 7, 12}, {13, 3, 17, 12}}},
     {{{{{3, 7}, {7, 3}, {7, 11}}}, {{{17, 7}, {13, 3}, {13, 11}}}}}},
    {"HorizontalLeftButtonPressed",
     {0, 0, 22, 16},
     spin::Horizontal,
     {true, false},
     {{{0, 0, 10, 15}, {10, 0, 21, 15}}},
     {{{4, 4, 8, 13}, {13, 3, 18, 12}}},
     {{{{{4, 8}, {8, 4}, {8, 12}}}, {{{17, 7}, {13, 3}, {13, 11}}}}}},
    {"HorizontalWiderArrows",
     {0, 0, 25, 16},
     spin::Horizontal,
     {false, false},
     {{{0, 0, 12, 15}, {12, 0, 24, 15}}},
     {{{3, 3, 9, 12}, {15, 3, 21, 12}}},
     {{{{{3, 7}, {9, 1}, {9, 13}}}, {{{21, 7}, {15, 1}, {15, 13}}}}}},
};

class SpinRects : public ::testing::TestWithParam<SpinCase>
{
};

TEST_P(SpinRects, ButtonsArrowsAndHitsFollowTheClient)
{
    const SpinCase &c = GetParam();
    EXPECT_EQ(spinButtonRects(c.client, c.orientation), c.buttons);
    const auto arrows = spinArrows(c.client, c.orientation, c.pressed);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(arrows[i].box, c.boxes[i]) << "button " << i;
        EXPECT_EQ(arrows[i].points, c.arrows[i]) << "button " << i;
    }
    // The middle line belongs to button 1, the line before it to button 0; the client's last
    // column and row to neither.
    const bool vertical = c.orientation == spin::Vertical;
    const int m = vertical ? c.buttons[1].top : c.buttons[1].left;
    const int across = vertical ? c.client.left + 4 : c.client.top + 4;
    auto hit = [&](int along) {
        return vertical ? spinHitTest(c.client, c.orientation, across, along)
                        : spinHitTest(c.client, c.orientation, along, across);
    };
    EXPECT_EQ(hit(m - 1), 0);
    EXPECT_EQ(hit(m), 1);
    EXPECT_EQ(hit((vertical ? c.client.bottom : c.client.right) - 2), 1);
    EXPECT_EQ(hit((vertical ? c.client.bottom : c.client.right) - 1), -1);
    const int lastAcross = (vertical ? c.client.right : c.client.bottom) - 1;
    EXPECT_EQ(vertical ? spinHitTest(c.client, c.orientation, lastAcross, m)
                       : spinHitTest(c.client, c.orientation, m, lastAcross),
              -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpinRects, ::testing::ValuesIn(kSpinCases),
                         kx::testing_support::CaseName{});

TEST(SpinRepeat, HoldRepeatsAfterTheFirstDelay)
{
    SpinRepeat r;
    int notes = r.press(0) ? 1 : 0;
    EXPECT_EQ(r.intervalMs(), 500);
    // One second held: the first tick at 500 ms, then one every 50 ms.
    int elapsed = 0;
    while (elapsed + r.intervalMs() <= 1000) {
        elapsed += r.intervalMs();
        notes += r.tick() ? 1 : 0;
    }
    EXPECT_EQ(notes, 1 + 1 + 10);
}

TEST(SpinRepeat, DraggingOffPausesAndBackResumesWithoutNewDelay)
{
    SpinRepeat r;
    r.press(1);
    EXPECT_TRUE(r.tick());
    r.pointerOnButton(false);
    EXPECT_FALSE(r.isPressed(1));
    EXPECT_FALSE(r.tick());
    r.pointerOnButton(true);
    EXPECT_EQ(r.intervalMs(), 50);
    EXPECT_TRUE(r.tick());
    r.release();
    EXPECT_FALSE(r.tick());
    EXPECT_EQ(r.activeButton(), -1);
}

} // namespace
} // namespace kx
