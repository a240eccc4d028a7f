// A result window's view stays usable however it is zoomed: fitting centres the model (a model of
// one point too), zooming keeps the picked point at the client centre, the ring keeps the last ten
// views, scrolling moves by 32-pixel units, and no zoom pushes origins or screen coordinates out of
// the integer range.
#include "post/core/view_control.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include <climits>

namespace kx::post {
namespace {

PostViewTransform client(int w, int h)
{
    PostViewTransform v;
    v.width = w;
    v.height = h;
    return v;
}

TEST(ViewControl, FitCentresTheModelInTheInsetClient)
{
    PostViewTransform v = client(416, 216);
    fitToClient(v, {0, 0, 100, 50});
    EXPECT_FLOAT_EQ(v.scale, 4.0f); // min(400 / 100, 200 / 50)
    EXPECT_EQ(WorldToScreenX(0, v), 8);
    EXPECT_EQ(WorldToScreenX(100, v), 408);
    EXPECT_EQ(WorldToScreenY(50, v), 8);
    EXPECT_EQ(WorldToScreenY(0, v), 208);
}

TEST(ViewControl, FitOfAOnePointModelHasAUsableScale)
{
    PostViewTransform v = client(200, 100);
    fitToClient(v, {5, 5, 5, 5});
    EXPECT_GT(v.scale, 0.0f);
    EXPECT_EQ(WorldToScreenX(5, v), 100);
    EXPECT_EQ(WorldToScreenY(5, v), 50);
    const WorldPoint w = screenToWorld(100, 50, v);
    EXPECT_NEAR(w.x, 5, 1e-9);
    EXPECT_NEAR(w.y, 5, 1e-9);
}

TEST(ViewControl, FitWithALineModelTakesTheOtherDirection)
{
    PostViewTransform v = client(216, 416);
    fitToClient(v, {0, 0, 0, 100});
    EXPECT_FLOAT_EQ(v.scale, 4.0f);
}

TEST(ViewControl, ZoomAboutMovesThePickedPointToTheCentre)
{
    PostViewTransform v = client(400, 300);
    fitToClient(v, {0, 0, 40, 30});
    const WorldPoint picked = screenToWorld(50, 70, v);
    ZoomAbout(v, 50, 70, v.scale * 1.5);
    EXPECT_NEAR(WorldToScreenX(picked.x, v), 200, 1);
    EXPECT_NEAR(WorldToScreenY(picked.y, v), 150, 1);
}

TEST(ViewControl, RectangleZoomShowsTheLargerRelativeExtentCentred)
{
    PostViewTransform v = client(400, 300);
    fitToClient(v, {0, 0, 40, 30});
    const double s0 = v.scale;
    const WorldPoint centre = screenToWorld(150, 100, v);
    zoomToRect(v, {100, 50, 200, 150}); // 100 x 100: the height (1/3 of 300) decides
    EXPECT_NEAR(v.scale, s0 * 3, 1e-3);
    EXPECT_NEAR(WorldToScreenX(centre.x, v), 200, 1);
    EXPECT_NEAR(WorldToScreenY(centre.y, v), 150, 1);
}

TEST(ViewControl, EndlessZoomStaysInsideTheIntegerRange)
{
    PostViewTransform v = client(400, 300);
    fitToClient(v, {1000, 1000, 1040, 1030});
    for (int i = 0; i < 200; ++i)
        ZoomAbout(v, 399, 299, v.scale * 1.5);
    EXPECT_TRUE(std::isfinite(v.scale));
    EXPECT_LT(std::abs(double(v.originX)), 1100000000.0);
    EXPECT_LT(std::abs(WorldToScreenX(1040, v)), INT_MAX / 2);
    EXPECT_LT(std::abs(WorldToScreenY(1000, v)), INT_MAX / 2);
    // A one-pixel rectangle zooms in no further than the bound either.
    zoomToRect(v, {10, 10, 11, 11});
    EXPECT_LE(v.scale, scaleBoundsFor(v).max * (1 + 1e-6)); // float rounding

    for (int i = 0; i < 400; ++i)
        ZoomAbout(v, 0, 0, v.scale / 1.5);
    EXPECT_GT(v.scale, 0.0f);
    const WorldPoint w = screenToWorld(10, 10, v);
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

TEST(ZoomHistory, KeepsTheLastTenViews)
{
    ZoomHistory h;
    EXPECT_FALSE(h.canBack());
    for (int i = 1; i <= 11; ++i) {
        PostViewTransform v;
        v.originX = i;
        h.push(v);
    }
    // The eleventh push overwrote the first; nine views remain reachable, newest first.
    std::vector<int> back;
    while (h.canBack())
        back.push_back(h.back().originX);
    EXPECT_EQ(back, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

TEST(ZoomHistory, BackAfterFewerPushesReturnsThemInReverse)
{
    ZoomHistory h;
    PostViewTransform a, b;
    a.scale = 1;
    b.scale = 2;
    h.push(a);
    h.push(b);
    EXPECT_EQ(h.back().scale, 2);
    EXPECT_EQ(h.back().scale, 1);
    EXPECT_FALSE(h.canBack());
}

struct ScrollCase
{
    const char *name;
    bool horizontal;
    ScrollRequest request;
    int thumb;
    int units;
};

class ScrollRequests : public testing::TestWithParam<ScrollCase>
{
};

TEST_P(ScrollRequests, MoveByWholeUnits)
{
    const ScrollCase &c = GetParam();
    PostViewTransform v = client(640, 320);
    fitToClient(v, {0, 0, 100, 50});
    ScrollState s = scrollStateFor(v);
    s.hPos = 3;
    s.vPos = 2;
    EXPECT_EQ(scrollDelta(s, c.horizontal, c.request, c.thumb, v), c.units);
    const int ox = v.originX, oy = v.originY;
    const int moved = applyScroll(s, v, c.horizontal, c.units);
    EXPECT_EQ(moved, -32 * c.units);
    if (c.horizontal) {
        EXPECT_EQ(v.originX, ox - 32 * c.units);
        EXPECT_EQ(v.originY, oy);
    } else {
        EXPECT_EQ(v.originY, oy + 32 * c.units);
        EXPECT_EQ(v.originX, ox);
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    ViewControl, ScrollRequests,
    testing::Values(ScrollCase{"LineLeft", true, ScrollRequest::LineBack, 0, -1},
                    ScrollCase{"LineDown", false, ScrollRequest::LineForward, 0, 1},
                    ScrollCase{"PageRight", true, ScrollRequest::PageForward, 0, 10},
                    ScrollCase{"PageUp", false, ScrollRequest::PageBack, 0, -5},
                    ScrollCase{"ThumbTo7", true, ScrollRequest::Thumb, 7, 4},
                    ScrollCase{"ToTop", false, ScrollRequest::Start, 0, -2},
                    ScrollCase{"Other", true, ScrollRequest::Other, 0, 0}),
    kx::testing_support::CaseName{});

TEST(ViewControl, ScrollBarsFollowWhereTheModelLies)
{
    PostViewTransform v = client(320, 320);
    fitToClient(v, {0, 0, 100, 100});
    const ScrollState s = scrollStateFor(v);
    // A fitted model: the range is the client plus the model's own size, in units.
    EXPECT_EQ(s.hMax, (320 + 304) / 32);
    EXPECT_EQ(s.hPos, s.hMax - WorldToScreenX(100, v) / 32);
    EXPECT_EQ(s.vPos, s.vMax - WorldToScreenY(0, v) / 32);
}

} // namespace
} // namespace kx::post

namespace kx::post {
namespace {

TEST(Overview, FrameMarksTheVisiblePartAndDraggingItMovesTheWindow)
{
    PostViewTransform active = client(400, 300);
    fitToClient(active, {0, 0, 40, 30});
    ZoomAbout(active, 100, 75, active.scale * 2); // shows the lower-left quarter, zoomed
    const OverviewLayout o = computeOverview(active, {0, 0, 40, 30}, true, 230, 200);
    // The frame is the window's client area at the overview's factor.
    EXPECT_NEAR(o.frame.right - o.frame.left, 400 * o.factor, 1);
    EXPECT_NEAR(o.frame.bottom - o.frame.top, 300 * o.factor, 1);
    // The whole union fits inside the 15-pixel margins.
    EXPECT_GE(WorldToScreenX(0, o.miniature), 14);
    EXPECT_LE(WorldToScreenX(40, o.miniature), 216);

    // Dropping the frame at the miniature's model corner (0, 30) puts it at the window's corner.
    int ox = 0, oy = 0;
    originForOverviewCorner(o, active, WorldToScreenX(0, o.miniature),
                            WorldToScreenY(30, o.miniature), ox, oy);
    PostViewTransform moved = active;
    moved.originX = ox;
    moved.originY = oy;
    EXPECT_NEAR(WorldToScreenX(0, moved), 0, 2 / o.factor);
    EXPECT_NEAR(WorldToScreenY(30, moved), 0, 2 / o.factor);
}

TEST(Overview, DegenerateViewDoesNotDivideByZero)
{
    PostViewTransform active = client(0, 0);
    active.scale = 1;
    const OverviewLayout o = computeOverview(active, {3, 3, 3, 3}, false, 10, 10);
    EXPECT_TRUE(std::isfinite(o.factor));
    EXPECT_GT(o.miniature.scale, 0.0f);
}

} // namespace
} // namespace kx::post
