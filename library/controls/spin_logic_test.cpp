// The spin's buttons and arrows lie where its client rectangle puts them, and a held button
// repeats its notification after the first delay at the repeat interval while the pointer is on it.
#include "library/controls/spin_logic.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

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
