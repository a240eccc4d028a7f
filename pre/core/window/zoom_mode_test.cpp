// The frame's zoom mode fed with synthetic events: which zoom each gesture asks for, when the
// rubber band appears, and that ending the mode restores the prompt shown before.
#include "pre/core/window/zoom_mode.h"

#include "platform/testing/case_names.h"
#include "pre/resources/pre_string_ids.h"
#include <gtest/gtest.h>

namespace kx::pre {
namespace {

constexpr int kDrag = 4; // double-click size

TEST(ZoomMode, QuickClickZoomsInAtThePointEvenAfterASmallMove)
{
    ZoomMode z;
    EXPECT_EQ(z.armIn(prestr::Ready), Prompt(prestr::PromptZoomIn));
    z.buttonDown(ZoomTarget::ActiveClient, {100, 100}, 1000);
    EXPECT_EQ(z.mode(), ZoomMode::InDown);
    z.move({130, 140}, 1150); // within 200 ms: no band
    EXPECT_FALSE(z.bandVisible());
    const ZoomAction a = z.buttonUp({130, 140}, 1160, kDrag, kDrag);
    EXPECT_EQ(a.kind, ZoomAction::ZoomInAt);
    EXPECT_EQ(a.point, (model::DevicePoint{130, 140}));
    EXPECT_EQ(z.mode(), ZoomMode::InArmed); // stays armed
}

struct DragCase
{
    const char *name;
    model::DevicePoint release;
    ZoomAction::Kind kind;
};

class ZoomDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(ZoomDrag, SlowDragGivesRectangleUnlessThin)
{
    ZoomMode z;
    z.armIn(Prompt());
    z.buttonDown(ZoomTarget::ActiveClient, {100, 100}, 0);
    z.move({110, 110}, 250);
    ASSERT_TRUE(z.bandVisible());
    z.move(GetParam().release, 300);
    EXPECT_EQ(z.corner(), GetParam().release);
    const ZoomAction a = z.buttonUp(GetParam().release, 320, kDrag, kDrag);
    EXPECT_EQ(a.kind, GetParam().kind);
    if (a.kind == ZoomAction::ZoomInRect) {
        EXPECT_LE(a.rect.left, a.rect.right);
        EXPECT_LE(a.rect.top, a.rect.bottom);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Releases, ZoomDrag,
    ::testing::Values(DragCase{"Rectangle", {300, 250}, ZoomAction::ZoomInRect},
                      DragCase{"RectangleUpAndLeft", {20, 30}, ZoomAction::ZoomInRect},
                      DragCase{"ThreePixelsHigh", {300, 103}, ZoomAction::ZoomInAt},
                      DragCase{"ThreePixelsWide", {97, 250}, ZoomAction::ZoomInAt}),
    kx::testing_support::CaseName{});

TEST(ZoomMode, ClicksElsewhere)
{
    ZoomMode z;
    z.armOut(Prompt::numbered(42));
    // Another step window is activated, the mode stays.
    ZoomAction a = z.buttonDown(ZoomTarget::OtherWindow, {5, 5}, 0);
    EXPECT_EQ(a.kind, ZoomAction::Activate);
    EXPECT_EQ(a.prompt, Prompt(prestr::PromptZoomOut));
    EXPECT_EQ(z.mode(), ZoomMode::OutArmed);
    // Zoom out zooms at once.
    a = z.buttonDown(ZoomTarget::ActiveClient, {7, 8}, 0);
    EXPECT_EQ(a.kind, ZoomAction::ZoomOutAt);
    EXPECT_EQ(a.point, (model::DevicePoint{7, 8}));
    // A tool bar click ends the mode and gives back the prompt shown before it.
    a = z.buttonDown(ZoomTarget::None, {0, 0}, 0);
    EXPECT_EQ(a.kind, ZoomAction::Ended);
    EXPECT_EQ(a.prompt, Prompt::numbered(42));
    EXPECT_FALSE(z.active());
    // The title bar of the active window ends it too.
    z.armIn(Prompt::numbered(7));
    EXPECT_EQ(z.buttonDown(ZoomTarget::ActiveNonClient, {0, 0}, 0).kind, ZoomAction::Ended);
}

TEST(ZoomMode, RightClickMenuAndEscape)
{
    ZoomMode z;
    z.armIn(Prompt::numbered(11));
    ZoomAction a = z.rightDown(ZoomTarget::ActiveClient, false);
    EXPECT_EQ(a.kind, ZoomAction::Menu);
    EXPECT_FALSE(a.withBack); // only "end" without a stored view
    EXPECT_TRUE(z.rightDown(ZoomTarget::ActiveClient, true).withBack);
    // Re-arming keeps the prompt of before the mode; ending restores it.
    z.armOut(Prompt(prestr::PromptZoomIn));
    EXPECT_EQ(z.end(), Prompt::numbered(11));
    // Events without the mode do nothing.
    EXPECT_EQ(z.buttonDown(ZoomTarget::ActiveClient, {1, 1}, 0).kind, ZoomAction::Nothing);
    EXPECT_EQ(z.buttonUp({1, 1}, 0, kDrag, kDrag).kind, ZoomAction::Nothing);
}

} // namespace
} // namespace kx::pre
