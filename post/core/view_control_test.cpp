// A result window's view stays usable however it is zoomed: fitting centres the model (a model of
// one point too), zooming keeps the picked point at the client centre, the scroll bars follow the
// model, and no zoom pushes origins or screen coordinates out of the integer range.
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

// The fit leaves the 8-pixel inset and nothing more: the scale is the smaller of the inset
// client's width and height over the model's, the model centred in it. A model 20 wide and 10
// high.
struct FitCase
{
    const char *name;
    int width, height;
    float scale;       // expected
    int left, top;     // model's (0, 10) corner on the screen
    int right, bottom; // model's (20, 0) corner
};

class FitScaleTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitScaleTest, FillsTheClientLessTheInset)
{
    const FitCase &c = GetParam();
    PostViewTransform v = client(c.width, c.height);
    fitToClient(v, {0, 0, 20, 10});
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(WorldToScreenX(0, v), c.left);
    EXPECT_EQ(WorldToScreenY(10, v), c.top);
    EXPECT_EQ(WorldToScreenX(20, v), c.right);
    EXPECT_EQ(WorldToScreenY(0, v), c.bottom);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, FitScaleTest,
    ::testing::Values(FitCase{"WideWindowWidthDecides", 600, 400, 29.2f, 8, 54, 592, 346},
                      FitCase{"TallWindowWidthDecides", 400, 600, 19.2f, 8, 204, 392, 396},
                      FitCase{"LowWindowHeightDecides", 800, 300, 28.4f, 116, 8, 684, 292}),
    kx::testing_support::CaseName{});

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

// A drag along one axis zooms by its one extent; a point changes nothing.
TEST(ViewControl, FlatRectangleZoomsByItsOneExtent)
{
    PostViewTransform v = client(400, 300);
    fitToClient(v, {0, 0, 40, 30});
    const double s0 = v.scale;
    zoomToRect(v, {100, 80, 200, 80}); // 100 pixels across: the width (1/4 of 400) decides
    EXPECT_NEAR(v.scale, s0 * 4, 1e-3);
    const double s1 = v.scale;
    zoomToRect(v, {30, 20, 30, 170}); // 150 pixels down: the height (1/2 of 300) decides
    EXPECT_NEAR(v.scale, s1 * 2, 1e-3);
    const PostViewTransform before = v;
    EXPECT_FALSE(zoomToRect(v, {30, 20, 30, 20}));
    EXPECT_EQ(v.scale, before.scale);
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
    const view::ScreenPoint origin = view::originForOverviewCorner(
        o, active, {WorldToScreenX(0, o.miniature), WorldToScreenY(30, o.miniature)}, kPixelRule);
    PostViewTransform moved = active;
    moved.originX = origin.x;
    moved.originY = origin.y;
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
