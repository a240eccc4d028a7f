// The overview's miniature holds the model and what the active window shows inside its 15-pixel
// margins, centred; the frame is the window's client area at the miniature's factor, and dropping
// the frame on a world point gives the window the origin that puts that point at its top-left
// corner. A window without area or scale divides nothing by zero.
#include "library/view/overview_fit.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::view {
namespace {

using testing_support::operator<<;

// 400 x 300 pixels at 20 per unit, showing [0, 20] x [0, 15]: the lower left quarter of the
// model [0, 40] x [0, 30].
View activeWindow()
{
    View v;
    v.width = 400;
    v.height = 300;
    v.scale = 20.0f;
    return v;
}
constexpr WorldBox kModel{0, 0, 40, 30};

struct FitCase
{
    const char *name;
    PixelRule rule;
    bool withModel;
    double factor;
    View miniature;
    ScreenRect frame;
    bool showsAll;
};

class OverviewFits : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(OverviewFits, FitsTheUnionInsideTheMarginsAndFramesTheWindow)
{
    const FitCase &c = GetParam();
    const View active = activeWindow();
    const OverviewFit o =
        fitOverview(active, c.withModel ? std::optional(kModel) : std::nullopt, 230, 200, c.rule);
    EXPECT_DOUBLE_EQ(o.factor, c.factor);
    EXPECT_EQ(o.miniature.originX, c.miniature.originX);
    EXPECT_EQ(o.miniature.originY, c.miniature.originY);
    EXPECT_EQ(o.miniature.width, 230);
    EXPECT_EQ(o.miniature.height, 200);
    EXPECT_FLOAT_EQ(o.miniature.scale, c.miniature.scale);
    EXPECT_EQ(o.frame, c.frame);
    EXPECT_EQ(overviewShowsAll(o, active), c.showsAll);

    // Dropping the frame's corner on the model's top-left corner moves it to the window's.
    const ScreenPoint corner = toScreen(o.miniature, {0, 30}, c.rule);
    View moved = active;
    const ScreenPoint origin = originForOverviewCorner(o, active, corner, c.rule);
    moved.originX = origin.x;
    moved.originY = origin.y;
    EXPECT_EQ(toScreen(moved, {0, 30}, c.rule), (ScreenPoint{0, 0}));
}

View miniature(std::int32_t ox, std::int32_t oy, float scale)
{
    View m;
    m.originX = ox;
    m.originY = oy;
    m.scale = scale;
    return m;
}

// The overview is 230 x 200: 200 x 170 inside the margins.
INSTANTIATE_TEST_SUITE_P(
    View, OverviewFits,
    ::testing::Values(
        // The model (800 x 600 window pixels) at a quarter: 200 x 150, centred vertically.
        FitCase{"ModelSingle", PixelRule::Single, true, 0.25, miniature(15, 25, 5.0f),
                ScreenRect{15, 100, 115, 175}, false},
        FitCase{"ModelDouble", PixelRule::Double, true, 0.25, miniature(15, 25, 5.0f),
                ScreenRect{15, 100, 115, 175}, false},
        // Without a model the window's own area fills the miniature: nothing to pan.
        FitCase{"WindowOnly", PixelRule::Double, false, 0.5, miniature(15, 25, 10.0f),
                ScreenRect{15, 25, 215, 175}, true}),
    testing_support::CaseName{});

TEST(OverviewFit, DegenerateWindowDividesNothingByZero)
{
    View active; // no client area, scale 1
    for (const auto model : {std::optional<WorldBox>{}, std::optional(WorldBox{3, 3, 3, 3})}) {
        const OverviewFit o = fitOverview(active, model, 10, 10, PixelRule::Double);
        EXPECT_TRUE(std::isfinite(o.factor));
        EXPECT_GT(o.miniature.scale, 0.0f);
    }
    active.scale = 0.0f; // not scaled yet
    const OverviewFit o = fitOverview(active, kModel, 100, 100, PixelRule::Single);
    EXPECT_TRUE(std::isfinite(o.miniature.scale));
}

} // namespace
} // namespace kx::view
