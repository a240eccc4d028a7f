// The frame carries the keys of the active step window, the zoom mode's keys while it is armed,
// and its own when no step window is active; each step window keeps the frame's keys.
#include "pre/core/window/accelerators.h"
#include "pre/core/window/zoom_mode.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

namespace kx::pre {
namespace {

// The command of the keys in the table; 0 when it has none for them.
int acceleratorCommand(int id, std::string_view keys)
{
    for (const AccelKey &k : AcceleratorTable(id))
        if (keys == k.keys)
            return k.command;
    return 0;
}

TEST(Accelerators, EachTableMapsItsKeys)
{
    const struct
    {
        int table;
        const char *keys;
        int command;
    } cases[] = {
        {accel::Frame, "Ctrl+N", 4135},
        {accel::Frame, "F9", 4115},
        {accel::Frame, "Num+3", accelcmd::ZoomInCentre},
        {accel::Frame, "Esc", 0},
        {accel::DrawWnd, "Esc", 4027},
        {accel::DrawWnd, "Del", 4032},
        {accel::DrawWnd, "Ctrl+S", 4105}, // the frame's keys stay
        {accel::FukWnd, "Esc", 4201},
        {accel::FukWnd, "Backspace", 4202},
        {accel::FukWnd, "Del", 4203},
        {accel::PrscWnd, "Esc", 2505},
        {accel::PrscWnd, "Del", 2500},
        {1701, "Left", accelcmd::LineLeft}, // a window without keys of its own
        {1701, "Esc", 0},
        {accel::Zoom, "Esc", 4174},
        {accel::Zoom, "Alt+Backspace", 4120},
        {accel::Zoom, "Ctrl+N", 0}, // the zoom mode's table replaces the others
        {accel::GenerateWnd, "Ctrl+Alt+Shift+F1", 4138}, // the convergence settings
        {accel::GenerateWnd, "Ctrl+S", 4105},
        {accel::GenerateWnd, "Ctrl+N", 0}, // the generation screen's table is its own
    };
    for (const auto &c : cases)
        EXPECT_EQ(acceleratorCommand(c.table, c.keys), c.command) << c.table << " " << c.keys;
}

TEST(Accelerators, TheFrameTakesZoomThenTheActiveWindowThenItsOwn)
{
    EXPECT_EQ(frameAcceleratorTable(true, accel::DrawWnd), accel::Zoom);
    EXPECT_EQ(frameAcceleratorTable(false, accel::FukWnd), accel::FukWnd);
    EXPECT_EQ(frameAcceleratorTable(false, 0), accel::Frame);
}

TEST(ZoomMode, CursorFollowsTheArmedDirection)
{
    ZoomMode z;
    EXPECT_EQ(z.cursorId(), 0);
    z.armIn(prestr::Ready);
    EXPECT_EQ(z.cursorId(), kCursorZoomIn);
    z.buttonDown(ZoomTarget::ActiveClient, {10, 10}, 0);
    z.move({60, 60}, 300);
    ASSERT_TRUE(z.bandVisible());
    EXPECT_EQ(z.cursorId(), kCursorZoomIn);
    z.end();
    EXPECT_EQ(z.cursorId(), 0);
    z.armOut(prestr::Ready);
    EXPECT_EQ(z.cursorId(), kCursorZoomOut);
}

} // namespace
} // namespace kx::pre
