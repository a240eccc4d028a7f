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

// Room for what is drawn beyond the model: the model keeps that much more space on its fitted
// sides, but never so much that a small window loses it.
struct RoomCase
{
    const char *name;
    int width, height, room;
    float scale;       // expected
    int left, top;     // model's (0, 50) corner on the screen
    int right, bottom; // model's (100, 0) corner
};

class FitRoomTest : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(FitRoomTest, LeavesTheRoomAroundTheModel)
{
    const RoomCase &c = GetParam();
    PostViewTransform v = client(c.width, c.height);
    fitToClient(v, {0, 0, 100, 50}, 0, c.room);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(WorldToScreenX(0, v), c.left);
    EXPECT_EQ(WorldToScreenY(50, v), c.top);
    EXPECT_EQ(WorldToScreenX(100, v), c.right);
    EXPECT_EQ(WorldToScreenY(0, v), c.bottom);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRoomTest,
    ::testing::Values(RoomCase{"NoRoom", 416, 216, 0, 4.0f, 8, 8, 408, 208},
                      // min(520 / 100, 220 / 50): the height decides, the width is centred.
                      RoomCase{"RoomOnEverySide", 616, 316, 40, 4.4f, 88, 48, 528, 268},
                      // A sixth of 216 less the inset: 28 at most, whatever is asked.
                      RoomCase{"SmallWindowLimitsTheRoom", 416, 216, 90, 2.88f, 64, 36, 352, 180},
                      RoomCase{"NegativeRoomIsNone", 416, 216, -5, 4.0f, 8, 8, 408, 208}),
    kx::testing_support::CaseName{});

// A window first shown while the views are linked takes the common scale, its picture placed
// from the top as the shown window places it, moved down only when the model's top edge (with
// the room for the loads above it) would be cut off. The shown window is 416 x 216, fitted to
// the model (0, 0)-(100, 50) and then given a scale by hand (the origin stays).
struct CommonViewCase
{
    const char *name;
    float scale;     // set by hand in the shown window
    int height;      // of the window first shown, 416 wide
    int room;        // for the loads above the top edge
    int top, bottom; // the model's top and bottom edges on its screen
};

class CommonViewTest : public ::testing::TestWithParam<CommonViewCase>
{
};

TEST_P(CommonViewTest, TakesTheScaleAndKeepsTheTopEdgeInView)
{
    const CommonViewCase &c = GetParam();
    const Extents model{0, 0, 100, 50};
    PostViewTransform common = client(416, 216);
    fitToClient(common, model);
    common.scale = c.scale;
    PostViewTransform v = client(416, c.height);
    takeCommonView(v, common, model, c.room);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(WorldToScreenX(0, v), WorldToScreenX(0, common));
    EXPECT_EQ(WorldToScreenY(50, v), c.top);
    EXPECT_EQ(WorldToScreenY(0, v), c.bottom);
    EXPECT_EQ(v.width, 416);
    EXPECT_EQ(v.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommonViewTest,
    ::testing::Values(CommonViewCase{"SameSizeSameView", 4.0f, 216, 0, 8, 208},
                      // Shorter: the picture keeps its place from the top, the bottom goes.
                      CommonViewCase{"ShorterWindowKeepsTheTopRow", 4.0f, 116, 0, 8, 208},
                      CommonViewCase{"TallerWindowKeepsTheTopRow", 4.0f, 316, 0, 8, 208},
                      // 6 about the bottom-left origin: the top at -92 comes down to the inset.
                      CommonViewCase{"LargerScaleBringsTheTopEdgeDown", 6.0f, 216, 0, 8, 308},
                      // The loads' room on top of the inset, at most a sixth of 216.
                      CommonViewCase{"RoomForTheLoadsAboveTheTop", 6.0f, 216, 20, 28, 328},
                      CommonViewCase{"RoomLimitedInASmallWindow", 6.0f, 216, 90, 36, 336},
                      // A smaller scale leaves the picture where the shown window has it.
                      CommonViewCase{"SmallerScaleStaysInPlace", 2.0f, 216, 40, 108, 208}),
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
