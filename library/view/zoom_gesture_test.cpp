// The zoom gesture turns presses, moves and releases into one zoom each: a click zooms at the
// release point however the mouse moved before the band could appear (a release after the
// band's delay counts as a move), only a band wider and higher than the double-click size zooms
// to a rectangle, zooming out acts at the press, and a press elsewhere activates another window
// or ends the gesture. It stays armed after each zoom.
#include "library/view/zoom_gesture.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::view {
namespace {

using testing_support::operator<<;

constexpr int kDrag = 4; // double-click size

// One event of a script: a press (at `target`), a move, or a release.
struct Event
{
    enum Kind { Down, Move, Up } kind;
    ScreenPoint at;
    std::int64_t ms = 0;
    ZoomTarget target = ZoomTarget::ActiveClient;
};

struct ScriptCase
{
    const char *name;
    bool out;
    std::vector<Event> events;
    ZoomAction::Kind kind; // of the last event
    ScreenPoint point;
    ScreenRect rect;
    ZoomGesture::Mode modeAfter;
};

class Scripts : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(Scripts, GiveOneAction)
{
    const ScriptCase &c = GetParam();
    ZoomGesture g;
    c.out ? g.armOut() : g.armIn();
    ZoomAction last;
    for (const Event &e : c.events) {
        if (e.kind == Event::Down)
            last = g.buttonDown(e.target, e.at, e.ms);
        else if (e.kind == Event::Move)
            g.move(e.at, e.ms);
        else
            last = g.buttonUp(e.at, e.ms, kDrag, kDrag);
    }
    EXPECT_EQ(last.kind, c.kind);
    if (c.kind == ZoomAction::ZoomInAt || c.kind == ZoomAction::ZoomOutAt) {
        EXPECT_EQ(last.point, c.point);
    }
    if (c.kind == ZoomAction::ZoomInRect) {
        EXPECT_EQ(last.rect, c.rect);
    }
    EXPECT_EQ(g.mode(), c.modeAfter);
}

using E = Event;
const ScriptCase kScripts[] = {
    {"QuickClickAfterASmallMove",
     false,
     {{E::Down, {100, 100}, 1000}, {E::Move, {130, 140}, 1150}, {E::Up, {130, 140}, 1160}},
     ZoomAction::ZoomInAt,
     {130, 140},
     {},
     ZoomGesture::InArmed},
    {"LongPressWithoutMovesIsAClick",
     false,
     {{E::Down, {10, 10}, 0}, {E::Up, {10, 10}, 5000}},
     ZoomAction::ZoomInAt,
     {10, 10},
     {},
     ZoomGesture::InArmed},
    {"SlowDragIsARectangle",
     false,
     {{E::Down, {100, 100}, 0}, {E::Move, {110, 110}, 250}, {E::Up, {300, 250}, 300}},
     ZoomAction::ZoomInRect,
     {},
     {100, 100, 300, 250},
     ZoomGesture::InArmed},
    {"SlowDragUpAndLeft",
     false,
     {{E::Down, {100, 80}, 1000}, {E::Move, {40, 20}, 1250}, {E::Up, {40, 20}, 1300}},
     ZoomAction::ZoomInRect,
     {},
     {40, 20, 100, 80},
     ZoomGesture::InArmed},
    {"ThreePixelsHighBandIsAClick",
     false,
     {{E::Down, {100, 100}, 0}, {E::Move, {110, 110}, 250}, {E::Up, {300, 103}, 300}},
     ZoomAction::ZoomInAt,
     {300, 103},
     {},
     ZoomGesture::InArmed},
    {"ThreePixelsWideBandIsAClick",
     false,
     {{E::Down, {100, 100}, 0}, {E::Move, {110, 110}, 250}, {E::Up, {97, 250}, 300}},
     ZoomAction::ZoomInAt,
     {97, 250},
     {},
     ZoomGesture::InArmed},
    // The hand swept the band and held still: no move came after the delay, the release did.
    {"QuickSweepHeldBeforeReleaseIsARectangle",
     false,
     {{E::Down, {100, 100}, 1000}, {E::Move, {300, 250}, 1050}, {E::Up, {300, 250}, 1600}},
     ZoomAction::ZoomInRect,
     {},
     {100, 100, 300, 250},
     ZoomGesture::InArmed},
    {"QuickSweepReleasedWithinTheDelayIsAClick",
     false,
     {{E::Down, {100, 100}, 1000}, {E::Move, {300, 250}, 1050}, {E::Up, {300, 250}, 1150}},
     ZoomAction::ZoomInAt,
     {300, 250},
     {},
     ZoomGesture::InArmed},
    {"ZoomOutAtThePress",
     true,
     {{E::Down, {7, 8}, 0}},
     ZoomAction::ZoomOutAt,
     {7, 8},
     {},
     ZoomGesture::OutArmed},
    {"OtherWindowIsOnlyActivated",
     true,
     {{E::Down, {5, 5}, 0, ZoomTarget::OtherWindow}},
     ZoomAction::Activate,
     {},
     {},
     ZoomGesture::OutArmed},
    {"ToolBarEnds",
     false,
     {{E::Down, {0, 0}, 0, ZoomTarget::None}},
     ZoomAction::Ended,
     {},
     {},
     ZoomGesture::Idle},
    {"TitleBarOfTheActiveWindowEnds",
     false,
     {{E::Down, {0, 0}, 0, ZoomTarget::ActiveNonClient}},
     ZoomAction::Ended,
     {},
     {},
     ZoomGesture::Idle},
    {"ReleaseWithoutPressDoesNothing",
     false,
     {{E::Up, {1, 1}}},
     ZoomAction::Nothing,
     {},
     {},
     ZoomGesture::InArmed},
};

INSTANTIATE_TEST_SUITE_P(ZoomGesture, Scripts, ::testing::ValuesIn(kScripts),
                         testing_support::CaseName{});

TEST(ZoomGesture, BandAppearsOnlyAfterTheDelayAndFollowsTheMouse)
{
    ZoomGesture g;
    g.armIn();
    g.buttonDown(ZoomTarget::ActiveClient, {100, 100}, 1000);
    EXPECT_TRUE(g.pressed());
    g.move({120, 120}, 1000 + kRubberBandDelayMs);
    EXPECT_FALSE(g.bandVisible());
    g.move({130, 140}, 1001 + kRubberBandDelayMs);
    EXPECT_TRUE(g.bandVisible());
    EXPECT_EQ(g.anchor(), (ScreenPoint{100, 100}));
    EXPECT_EQ(g.corner(), (ScreenPoint{130, 140}));
}

TEST(ZoomGesture, RightClickOffersBackOnlyWithAStoredView)
{
    ZoomGesture g;
    EXPECT_EQ(g.rightDown(ZoomTarget::ActiveClient, true).kind, ZoomAction::Nothing);
    g.armIn();
    ZoomAction a = g.rightDown(ZoomTarget::ActiveClient, false);
    EXPECT_EQ(a.kind, ZoomAction::Menu);
    EXPECT_FALSE(a.withBack);
    EXPECT_TRUE(g.rightDown(ZoomTarget::ActiveClient, true).withBack);
    EXPECT_EQ(g.rightDown(ZoomTarget::OtherWindow, true).kind, ZoomAction::Activate);
    EXPECT_EQ(g.rightDown(ZoomTarget::None, true).kind, ZoomAction::Ended);
    EXPECT_FALSE(g.active());
}

} // namespace
} // namespace kx::view
