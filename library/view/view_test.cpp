// A window's view maps world points to pixels by its program's rule and never wraps an integer:
// far points saturate, NaN gives 0, and the scale stays within the bounds of what the window
// shows however often it is zoomed, while the zoomed point stays at the client centre. The ring
// of views gives back the last nine, newest first.
#include "library/view/view.h"
#include "library/view/view_history.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kx::view {
namespace {

using testing_support::operator<<;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// A 550 x 440 client at 4 pixels per unit, world (-10, -10) at its lower left corner.
View newWindow()
{
    View v;
    v.originX = 40;
    v.originY = 40;
    v.width = 550;
    v.height = 440;
    v.scale = 4.0f;
    return v;
}

struct MapCase
{
    const char *name;
    PixelRule rule;
    double x, y;
    ScreenPoint expected;
};

class WorldToScreen : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(WorldToScreen, RoundsByTheRuleAndSaturates)
{
    const MapCase &c = GetParam();
    EXPECT_EQ(toScreen(newWindow(), {c.x, c.y}, c.rule), c.expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    View, WorldToScreen,
    ::testing::Values(
        MapCase{"LowerLeftCornerSingle", PixelRule::Single, -10, -10, {0, 440}},
        MapCase{"LowerLeftCornerDouble", PixelRule::Double, -10, -10, {0, 440}},
        // -10.175 * 4 + 40 + 0.5 = -0.2 (and so is y): toward zero in single precision, down
        // in double.
        MapCase{"NegativeFractionSingle", PixelRule::Single, -10.175, 100.175, {0, 0}},
        MapCase{"NegativeFractionDouble", PixelRule::Double, -10.175, 100.175, {-1, -1}},
        MapCase{"FarPointSaturatesSingle", PixelRule::Single, 1e30, -1e30, {kIntMax, kIntMax}},
        MapCase{"FarPointSaturatesDouble", PixelRule::Double, -1e30, 1e30, {kIntMin, kIntMin}},
        MapCase{"InfinitySaturates", PixelRule::Double, kInf, kInf, {kIntMax, kIntMin}},
        MapCase{"NaNGivesZeroSingle", PixelRule::Single, kNaN, kNaN, {0, 0}},
        MapCase{"NaNGivesZeroDouble", PixelRule::Double, kNaN, kNaN, {0, 0}}),
    testing_support::CaseName{});

TEST(View, ScreenToWorldTakesTheDifferencesFirstAndNeverDividesByZero)
{
    for (PixelRule r : {PixelRule::Single, PixelRule::Double}) {
        View v = newWindow();
        EXPECT_DOUBLE_EQ(worldX(v, 0, r), -10.0);
        EXPECT_DOUBLE_EQ(worldY(v, 440, r), -10.0);
        // A saturated point of a far-away world point comes back finite.
        v.originX = 1 << 30;
        EXPECT_TRUE(std::isfinite(worldX(v, kIntMin, r)));
        EXPECT_LT(worldX(v, kIntMin, r), -7e8);
        // A view without a scale yet maps as scale 1.
        v = newWindow();
        v.scale = 0.0f;
        EXPECT_DOUBLE_EQ(worldX(v, 50, r), 10.0);
        v.scale = -1.0f;
        EXPECT_DOUBLE_EQ(worldY(v, 400, r), 0.0);
    }
}

TEST(View, VisibleBoxIsTheClientAreaInTheWorld)
{
    const WorldBox b = visibleBox(newWindow(), PixelRule::Single);
    EXPECT_DOUBLE_EQ(b.xMin, -10.0);
    EXPECT_DOUBLE_EQ(b.yMin, -10.0);
    EXPECT_DOUBLE_EQ(b.xMax, 127.5);
    EXPECT_DOUBLE_EQ(b.yMax, 100.0);
}

TEST(View, OriginsStayWithinTwoToTheThirty)
{
    EXPECT_EQ(clampOrigin(1e12), 1 << 30);
    EXPECT_EQ(clampOrigin(-1e12), -(1 << 30));
    EXPECT_EQ(clampOrigin(kNaN), 0);
    EXPECT_EQ(clampOrigin(-1234.9), -1234);
    EXPECT_EQ(toPixel(-0.9), 0);
    EXPECT_EQ(toPixel(3e9), kIntMax);
}

struct BoundsCase
{
    const char *name;
    WorldBox shown;
    double min, max;
};

class Bounds : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(Bounds, KeepTheShownWorldWithinReachAndVisible)
{
    const BoundsCase &c = GetParam();
    const ScaleBounds b = scaleBounds(c.shown);
    EXPECT_DOUBLE_EQ(b.min, c.min);
    EXPECT_DOUBLE_EQ(b.max, c.max);
}

INSTANTIATE_TEST_SUITE_P(
    View, Bounds,
    ::testing::Values(
        // The model spans at least a thousandth of a pixel and lies within 2^26 pixels.
        BoundsCase{"ModelAtTheOrigin", {0, 0, 100, 50}, 1e-5, kReachPixels / 100},
        BoundsCase{"ModelFarAway", {1e6, -20, 1e6 + 10, -10}, 1e-4, kReachPixels / (1e6 + 10)},
        BoundsCase{"NegativeCorner", {-400, -30, 0, 0}, 1e-3 / 400, kReachPixels / 400},
        // Without an extent only the upper bound holds.
        BoundsCase{"OnePoint", {5, 5, 5, 5}, 1e-12, kReachPixels / 5},
        BoundsCase{"PointAtTheOrigin", {0, 0, 0, 0}, 1e-12, kReachPixels / 1e-9}),
    testing_support::CaseName{});

TEST(View, BoundScaleTurnsWhatIsNoScaleIntoTheLowerBound)
{
    const ScaleBounds b{0.5, 8.0};
    EXPECT_EQ(boundScale(kNaN, b), 0.5);
    EXPECT_EQ(boundScale(-3, b), 0.5);
    EXPECT_EQ(boundScale(0, b), 0.5);
    EXPECT_EQ(boundScale(1e-300, b), 0.5);
    EXPECT_EQ(boundScale(2, b), 2.0);
    EXPECT_EQ(boundScale(1e300, b), 8.0);
    EXPECT_EQ(boundScale(kInf, b), 8.0);
}

// The world point under client point `p`, in double precision whatever the rule.
WorldPoint under(const View &v, ScreenPoint p)
{
    return {(double(p.x) - v.originX) / v.scale, (double(v.height) - v.originY - p.y) / v.scale};
}

TEST(View, ZoomAboutMovesThePointToTheCentreWithinAPixel)
{
    const ScaleBounds b = scaleBounds({0, 0, 100, 50});
    for (const ScreenPoint p : {ScreenPoint{130, 110}, ScreenPoint{0, 439}, ScreenPoint{549, 0}}) {
        View v = newWindow();
        const WorldPoint w = under(v, p);
        zoomAbout(v, p, 10.0, b);
        EXPECT_EQ(v.scale, 10.0f);
        const WorldPoint centre = under(v, {275, 220});
        EXPECT_NEAR(centre.x, w.x, 1.0 / v.scale);
        EXPECT_NEAR(centre.y, w.y, 1.0 / v.scale);
    }
}

TEST(View, ZoomedFourHundredTimesInAndOutStaysFiniteBoundedAndCentred)
{
    const WorldBox model{0, 0, 100, 50};
    const ScaleBounds b = scaleBounds(model);
    View v = newWindow();
    const ScreenPoint centre{v.width / 2, v.height / 2};
    zoomAbout(v, {240, 300}, v.scale, b); // the model's middle to the centre
    auto step = [&](bool in) {
        const WorldPoint before = under(v, centre);
        in ? zoomIn(v, centre, b) : zoomOut(v, centre, b);
        ASSERT_TRUE(std::isfinite(v.scale));
        ASSERT_GE(v.scale, float(b.min));
        ASSERT_LE(v.scale, float(b.max));
        ASSERT_LE(std::abs(v.originX), 1 << 30);
        ASSERT_LE(std::abs(v.originY), 1 << 30);
        // The window keeps showing the same place.
        const WorldPoint after = under(v, centre);
        ASSERT_NEAR(after.x, before.x, 1.0 / v.scale);
        ASSERT_NEAR(after.y, before.y, 1.0 / v.scale);
    };
    for (int i = 0; i < 400; ++i)
        step(true);
    EXPECT_EQ(v.scale, float(b.max));
    for (int i = 0; i < 400; ++i)
        step(false);
    EXPECT_EQ(v.scale, float(b.min));

    // In and out again and again at the centre comes back to the same view.
    View start = newWindow();
    zoomAbout(start, {240, 300}, 3.7, b);
    v = start;
    for (int i = 0; i < 400; ++i) {
        zoomIn(v, centre, b);
        zoomOut(v, centre, b);
    }
    EXPECT_EQ(v.originX, start.originX);
    EXPECT_EQ(v.originY, start.originY);
    EXPECT_NEAR(v.scale, start.scale, start.scale * 1e-4);
}

TEST(View, ZoomAtTheBoundLeavesTheViewWhereItIs)
{
    const ScaleBounds b = scaleBounds({-3, -3, 40, 30});
    View v = newWindow();
    zoomAbout(v, {300, 200}, b.max * 10, b);
    const View atBound = v;
    zoomIn(v, {275, 220}, b);
    EXPECT_EQ(std::memcmp(&v, &atBound, sizeof v), 0);
}

TEST(View, ZoomToRectangleShowsItsLargerRelativeExtentCentred)
{
    const ScaleBounds b = scaleBounds({0, 0, 100, 50});
    View v = newWindow();
    // 110 x 44 pixels, given corner to corner the wrong way: the width decides (550 / 110 = 5).
    const WorldPoint middle = under(v, {155, 122});
    ASSERT_TRUE(zoomToRect(v, {210, 144, 100, 100}, b));
    EXPECT_FLOAT_EQ(v.scale, 4.0f * 5);
    const WorldPoint centre = under(v, {275, 220});
    EXPECT_NEAR(centre.x, middle.x, 1.0 / v.scale);
    EXPECT_NEAR(centre.y, middle.y, 1.0 / v.scale);
    // One-pixel rectangles zoom no further than the bound.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(zoomToRect(v, {10, 10, 11, 11}, b));
    EXPECT_EQ(v.scale, float(b.max));
}

TEST(View, ZoomToARectangleWithoutAreaChangesNothing)
{
    const ScaleBounds b = scaleBounds({0, 0, 100, 50});
    for (const ScreenRect r :
         {ScreenRect{60, 60, 60, 60}, ScreenRect{60, 10, 60, 90}, ScreenRect{10, 60, 90, 60}}) {
        const View before = newWindow();
        View v = before;
        EXPECT_FALSE(zoomToRect(v, r, b));
        EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0);
    }
    View empty;
    EXPECT_FALSE(zoomToRect(empty, {0, 0, 10, 10}, b));
}

// A program's own record: the shared fields first, its own after them.
struct Record : View
{
    float grid = 10.0f;
};

TEST(ViewHistory, KeepsTheLastNineViewsNewestFirst)
{
    ViewHistory h;
    EXPECT_FALSE(h.canGoBack());
    for (int i = 1; i <= 11; ++i) {
        View v;
        v.originX = i;
        h.push(v);
    }
    // The eleventh push overwrote the first; nine views remain reachable, newest first.
    EXPECT_EQ(h.depth(), 9);
    std::vector<int> back;
    View v;
    while (h.goBack(v))
        back.push_back(v.originX);
    EXPECT_EQ(back, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(h.depth(), 0);
}

TEST(ViewHistory, GoingBackRestoresOriginAndScaleOnly)
{
    ViewHistory h;
    Record r;
    r.originX = 1;
    r.originY = 2;
    r.scale = 3.0f;
    r.width = 100;
    r.height = 80;
    h.push(r);
    r.scale = 4.5f;
    h.push(r);
    // Since then resized, scrolled and given another grid.
    r.width = 300;
    r.height = 200;
    r.originX = 77;
    r.grid = 2.5f;
    ASSERT_TRUE(h.goBack(r));
    EXPECT_EQ(r.scale, 4.5f);
    ASSERT_TRUE(h.goBack(r));
    EXPECT_EQ(r.originX, 1);
    EXPECT_EQ(r.originY, 2);
    EXPECT_EQ(r.scale, 3.0f);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.grid, 2.5f);
    EXPECT_FALSE(h.goBack(r));
    EXPECT_EQ(r.scale, 3.0f);
    h.push(r);
    h.clear();
    EXPECT_FALSE(h.canGoBack());
}

} // namespace
} // namespace kx::view
