// A model window's view: the world/device mapping of a new window, zoom at a point and to a
// rectangle, a typed view range and the fit of the model on open, the ring of earlier views,
// scrolling in 32-pixel units, and picking, all without a display; views far from the origin never
// wrap.
#include "pre/core/window/model_view.h"

#include "model/file/example_models.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cstring>

namespace kx::pre {
namespace {

// The view of a freshly opened window of w by h pixels. At 400 x 300, the size used most here, the
// scale is 300 / 110, about 2.73 pixels per unit.
ModelView viewOf(int w, int h)
{
    ModelView v;
    v.setClientSize(w, h);
    v.fitInitial(w, h);
    return v;
}

TEST(ModelView, NewWindowShowsAbout110UnitsFromMinusTen)
{
    // The shorter side sets the scale: 440 / 110 = 4 pixels per unit. World -10 then lies 40
    // pixels before the world origin, which gives 40 for both origins.
    ModelView v = viewOf(550, 440);
    EXPECT_FLOAT_EQ(v.transform().scale, 4.0f);
    EXPECT_EQ(v.transform().originX, 40);
    EXPECT_EQ(v.transform().originY, 40);
    // World (-10, -10) lands on the lower left corner of the client area.
    EXPECT_EQ(model::worldToDevice(v.transform(), model::FPoint{-10.0f, -10.0f}),
              (model::DevicePoint{0, 440}));
}

TEST(ModelView, ZoomInMovesThePointToTheCentreAndBackRestoresExactly)
{
    ModelView v = viewOf(400, 300);
    const model::ViewTransform first = v.transform();
    const model::FPoint under = model::deviceToWorld(first, model::DevicePoint{100, 80});
    v.zoomIn(model::DevicePoint{100, 80});
    // The world point under the click is now at the client centre.
    const model::FPoint centre = model::deviceToWorld(v.transform(), model::DevicePoint{200, 150});
    // Within the two pixels that the truncations of the mapping may cost.
    const double twoPixels = 2.0 / v.transform().scale;
    EXPECT_NEAR(centre.x, under.x, twoPixels);
    EXPECT_NEAR(centre.y, under.y, twoPixels);
    v.zoomIn(model::DevicePoint{100, 80});
    v.zoomIn(model::DevicePoint{200, 150});
    EXPECT_FLOAT_EQ(v.transform().scale, first.scale * 1.5f * 1.5f * 1.5f);
    // The fourth zoom in. Each one stored the view before it, so the loop needs exactly four steps
    // back to reach the first view.
    v.zoomIn(model::DevicePoint{200, 150});
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(v.goBack());
    // Compared byte for byte because the view must come back from storage. Dividing the scale by
    // 1.5 four times could leave it off in the last bits.
    EXPECT_EQ(std::memcmp(&v.transform(), &first, sizeof first), 0);
    EXPECT_FALSE(v.canGoBack());
}

TEST(ModelView, HistoryKeepsNineViews)
{
    ModelView v = viewOf(400, 300);
    // Twelve zooms store twelve views, three more than the ring holds, so only nine steps back
    // succeed.
    for (int i = 0; i < 12; ++i)
        v.zoomOut(model::DevicePoint{10, 10});
    int back = 0;
    while (v.goBack())
        ++back;
    EXPECT_EQ(back, 9);
    EXPECT_FALSE(v.goBack());
}

TEST(ModelView, ZoomToRectangleFitsTheNarrowerSide)
{
    ModelView v = viewOf(400, 300);
    const float s = v.transform().scale;
    // 100 x 30 pixels: the width limits (400 / 100 = 4 < 300 / 30 = 10).
    v.zoomToRect(model::DeviceRect{50, 100, 150, 130});
    EXPECT_NEAR(v.transform().scale, s * 4.0f, 1e-3);
    // A rectangle of no size leaves the view alone.
    const model::ViewTransform before = v.transform();
    v.zoomToRect(model::DeviceRect{60, 60, 60, 60});
    EXPECT_EQ(v.transform().scale, before.scale);
}

// One scroll code applied once to a view standing at vertical position 9, with the position and
// the origin expected afterwards.
struct ScrollCase
{
    const char *name;
    int code;
    int thumb;
    int posAfter;
    // Equals (posAfter - 9) * 32: PageUp goes from 9 to 5, so the origin moves by -4 * 32 = -128.
    int originShift; // of origin y, pixels
};

class VerticalScroll : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(VerticalScroll, MovesByUnitsOf32Pixels)
{
    const ScrollCase &c = GetParam();
    ModelView v = viewOf(400, 300); // page = (300 / 2) / 32 = 4
    v.setScrollRanges(model::DeviceRect{0, 0, 0, 0});
    // Positions start at max - bottom / 32 = 300 / 32 = 9, range [0, 9].
    ASSERT_EQ(v.vPos(), 9);
    // Read after the ranges are set, so that the difference below is the work of the scroll code
    // alone.
    const int oy = v.transform().originY;
    v.scrollVertical(c.code, c.thumb);
    EXPECT_EQ(v.vPos(), c.posAfter);
    EXPECT_EQ(v.transform().originY - oy, c.originShift);
}

using kx::testing_support::operator<<;
// LineDown ends at 10, one past the range, while Bottom stays at 9. Both thumb codes get thumb 2,
// but only ThumbPosition acts on it: (2 - 9) * 32 = -224.
INSTANTIATE_TEST_SUITE_P(
    Codes, VerticalScroll,
    ::testing::Values(ScrollCase{"LineUp", scroll::LineUp, 0, 8, -32},
                      ScrollCase{"LineDown", scroll::LineDown, 0, 10, 32},
                      ScrollCase{"PageUp", scroll::PageUp, 0, 5, -128},
                      ScrollCase{"ThumbPosition", scroll::ThumbPosition, 2, 2, -224},
                      ScrollCase{"ThumbTrackDoesNothing", scroll::ThumbTrack, 2, 9, 0},
                      ScrollCase{"Top", scroll::Top, 0, 0, -288},
                      ScrollCase{"BottomAtBottomDoesNothing", scroll::Bottom, 0, 9, 0}),
    kx::testing_support::CaseName{});

TEST(ModelView, LineScrollsGoPastTheRange)
{
    ModelView v = viewOf(400, 300);
    v.setScrollRanges(model::DeviceRect{0, 0, 0, 0});
    v.scrollVertical(scroll::Top);
    ASSERT_EQ(v.vPos(), 0);
    // A line step is not held to the range: from 0 it goes on to -1, so the user can move beyond
    // the drawing.
    v.scrollVertical(scroll::LineUp);
    EXPECT_EQ(v.vPos(), -1);
    // Horizontally LineDown lowers the origin, whereas vertically it raises it, because origin y
    // counts upward from the lower edge. This first step is not measured; the second must still
    // move a full 32 pixels.
    v.scrollHorizontal(scroll::LineDown);
    const int ox = v.transform().originX;
    v.scrollHorizontal(scroll::LineDown);
    EXPECT_EQ(v.transform().originX, ox - 32);
}

TEST(ModelView, FarFromTheOriginNothingWraps)
{
    ModelView v = viewOf(400, 300);
    // A view at world x = 1e4 with 10 pixels per unit: origin -1e5, beyond 16 bits.
    v.zoomAt(200, 150, 10.0f);
    v.setOrigin(-100000, -50000);
    // The centre shows x = (200 + 100000) / 10 = 10020. Zooming by 1.5 about the centre keeps that
    // point there, so the origin becomes about 200 - 10020 * 15 = -150100, which a 16-bit origin
    // could not hold.
    v.zoomIn(model::DevicePoint{200, 150});
    EXPECT_LT(v.transform().originX, -100000);
    const model::FPoint c = model::deviceToWorld(v.transform(), model::DevicePoint{200, 150});
    EXPECT_NEAR(c.x, 10020.0f, 1.0f);
    v.scrollHorizontal(scroll::LineDown);
    EXPECT_LT(v.transform().originX, -100000);
}

TEST(ViewRange, ShowsTheWholeRangeWithItsLowerLeftAtTheLowerLeft)
{
    struct Case
    {
        const char *name;
        WorldRange range;
        // Expected scale, the smaller of 400 / width and 400 / height: 400 / 2 = 200 for wide, 400
        // / 4 = 100 for tall and 400 / 8 = 50 for far.
        float scale;
    };
    // A square 400 x 400 window: a range twice as wide as high takes its scale from the width.
    const Case cases[] = {{"wide", {-1.0f, 0.0f, 1.0f, 1.0f}, 200.0f},
                          {"tall", {0.0f, 0.0f, 1.0f, 4.0f}, 100.0f},
                          {"far", {1.0e6f, -2.0e6f, 1.0e6f + 8.0f, -2.0e6f + 8.0f}, 50.0f}};
    for (const Case &c : cases) {
        ModelView v = viewOf(400, 400);
        ASSERT_TRUE(v.showRange(c.range)) << c.name;
        EXPECT_FLOAT_EQ(v.transform().scale, c.scale) << c.name;
        const model::DevicePoint ll =
            model::worldToDevice(v.transform(), model::FPoint{c.range.xMin, c.range.yMin});
        // One pixel of slack for the rounding of the origin and of the mapping to whole pixels.
        EXPECT_NEAR(ll.x, 0, 1) << c.name;
        EXPECT_NEAR(ll.y, 400, 1) << c.name;
        const WorldRange shown = v.visibleRange();
        EXPECT_LE(shown.xMin, c.range.xMin + 1e-3f * std::abs(c.range.xMin) + 0.01f) << c.name;
        // In the far case floats near 1e6 are 0.0625 apart, so subtracting 0.01 rounds away and
        // the upper bounds must be reached in full.
        EXPECT_GE(shown.xMax, c.range.xMax - 0.01f) << c.name;
        EXPECT_GE(shown.yMax, c.range.yMax - 0.01f) << c.name;
        EXPECT_TRUE(v.canGoBack()) << c.name;
    }
}

TEST(ViewRange, UnorderedRangeOrEmptyWindowChangesNothing)
{
    // No width, no height, and xMin above xMax: equal bounds count as unordered too.
    for (const WorldRange r :
         {WorldRange{1, 0, 1, 5}, WorldRange{0, 5, 1, 5}, WorldRange{2, 0, 1, 1}}) {
        ModelView v = viewOf(400, 300);
        const model::ViewTransform before = v.transform();
        EXPECT_FALSE(v.showRange(r));
        EXPECT_EQ(std::memcmp(&before, &v.transform(), sizeof before), 0);
        EXPECT_FALSE(v.canGoBack());
    }
    // This view never got a client size, so even an ordered range is refused.
    ModelView empty;
    EXPECT_FALSE(empty.showRange({0, 0, 1, 1}));
}

TEST(ViewRange, VisibleRangeOfTheNewWindow)
{
    // With scale 4 and origin 40 the upper corner is (550 - 40) / 4 = 127.5 and (440 - 40) / 4 =
    // 100. The longer side shows more than 110 units.
    const WorldRange r = viewOf(550, 440).visibleRange();
    EXPECT_FLOAT_EQ(r.xMin, -10.0f);
    EXPECT_FLOAT_EQ(r.yMin, -10.0f);
    EXPECT_FLOAT_EQ(r.xMax, 127.5f);
    EXPECT_FLOAT_EQ(r.yMax, 100.0f);
}

TEST(ModelFit, ASmallModelFillsTheWindowCentred)
{
    model::ModelData store;
    model::file::buildSquareModel(store, false);
    model::FPoint min, max;
    ASSERT_TRUE(ModelExtent(store, min, max));
    ModelView v = viewOf(600, 400);
    ASSERT_TRUE(v.fitModel(store));
    // The lower left corner of the model. Device y grows downward, so a.y is the larger one and
    // a.y - b.y is the model's height in pixels.
    const model::DevicePoint a = model::worldToDevice(v.transform(), min);
    const model::DevicePoint b = model::worldToDevice(v.transform(), max);
    // The shorter side is nearly filled; the model is inside and centred.
    EXPECT_GT(a.y - b.y, 400 * 0.85);
    EXPECT_GE(a.x, 0);
    EXPECT_LE(b.x, 600);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(a.y, 400);
    EXPECT_NEAR((a.x + b.x) / 2, 300, 2);
    EXPECT_NEAR((a.y + b.y) / 2, 200, 2);

    model::ModelData none;
    // A fresh view, so a stored entry could only come from the refused fit, which must not touch
    // the history.
    ModelView w = viewOf(600, 400);
    EXPECT_FALSE(w.fitModel(none));
    EXPECT_FALSE(w.canGoBack());
}

TEST(ModelFit, AModelWithoutKeyPointsHasNoExtentWhateverItsCurveRecords)
{
    // A whole circle about (50, 50) whose ends are the unset key point at the origin.
    model::ModelData store;
    store.CircleTable[0].cx = store.CircleTable[0].cy = 50.0f;
    store.CircleTable[0].wrap = 1;
    store.circleCount = 1;
    model::segment &s = store.SegmentTable[0];
    s.type = model::kSegmentCurve;
    s.curve = model::CurveRef{model::CurveRef::Circle, 0};
    s.startKeyPoint = s.endKeyPoint = 1;
    store.segmentCount = 1;
    // Started away from zero to show that the extent is reset to the origin even when the function
    // returns false.
    model::FPoint min{1, 1}, max{1, 1};
    EXPECT_FALSE(ModelExtent(store, min, max));
    EXPECT_EQ(min, model::FPoint{});
    EXPECT_EQ(max, model::FPoint{});
}

class Picking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The square model gives the tests key points, segments and one region to pick.
        model::file::buildSquareModel(store, false);
        view = viewOf(400, 400);
        // 8 pixels per unit, the square [0, 10] x [0, 10] in the middle of the window.
        view.transform().scale = 8.0f;
        // World 0 to 10 now covers device x 120 to 200 and, counted from the lower edge, y 280 up
        // to 200.
        view.setOrigin(120, 120);
    }
    model::DevicePoint at(float x, float y) const
    {
        return model::worldToDevice(view.transform(), model::FPoint{x, y});
    }

    model::ModelData store;
    ModelView view;
    // In pixels; at scale 8 it reaches 3 / 8 = 0.375 world units.
    int pickSize = 3;
};

TEST_F(Picking, ClickReplacesShiftAddsControlToggles)
{
    // All three kinds may be picked, yet a click on a corner yields the key point alone, although
    // segments end there as well.
    view.setPickMask(pick::KeyPoints | pick::Segments | pick::Regions);
    const model::FPoint k0 = store.KeyPointTable[0].point();
    const model::FPoint k1 = store.KeyPointTable[1].point();
    PickResult r = view.pickAt(store, pickSize, 0, at(k0.x, k0.y));
    ASSERT_EQ(r.added, (std::vector<model::ObjRef>{{model::kObjKeyPoint, 0}}));
    r = view.pickAt(store, pickSize, keys::Shift, at(k1.x, k1.y));
    EXPECT_EQ(view.selection().size(), 2u);
    // Shift on a selected object: nothing changes, both lists empty.
    r = view.pickAt(store, pickSize, keys::Shift, at(k1.x, k1.y));
    EXPECT_TRUE(r.added.empty());
    EXPECT_TRUE(r.removed.empty());
    // Control on a selected object takes it out and reports it as removed; key point 0 stays
    // selected.
    r = view.pickAt(store, pickSize, keys::Control, at(k1.x, k1.y));
    EXPECT_EQ(r.removed, (std::vector<model::ObjRef>{{model::kObjKeyPoint, 1}}));
    EXPECT_EQ(view.selection(), (std::vector<model::ObjRef>{{model::kObjKeyPoint, 0}}));
    // A plain click on the region's inside replaces the selection with the region.
    r = view.pickAt(store, pickSize, 0, at(5.0f, 5.0f));
    // The one object removed is key point 0. The click lies 5 * 8 = 40 pixels from each side, far
    // outside the tolerance, so only the region is hit.
    EXPECT_EQ(r.removed.size(), 1u);
    EXPECT_EQ(view.selection(), (std::vector<model::ObjRef>{{model::kObjRegion, 0}}));
}

TEST_F(Picking, ToleranceIsPickSizeOverScaleAndStrict)
{
    view.setPickMask(pick::KeyPoints);
    const model::FPoint k = store.KeyPointTable[2].point();
    const model::DevicePoint d = at(k.x, k.y);
    // 2 pixels off: inside 3 pixels. 3 pixels off: not strictly closer.
    EXPECT_EQ(view.pickAt(store, pickSize, 0, model::DevicePoint{d.x + 2, d.y}).added.size(), 1u);
    EXPECT_TRUE(view.pickAt(store, pickSize, 0, model::DevicePoint{d.x + 3, d.y}).added.empty());
    // Four pixels would miss with the former tolerance of 3 but lie within 6.
    pickSize = 6;
    EXPECT_EQ(view.pickAt(store, pickSize, 0, model::DevicePoint{d.x + 4, d.y}).added.size(), 1u);
}

TEST_F(Picking, RubberBandAroundRegionAndSegmentsTakesOnlyTheRegion)
{
    view.setPickMask(pick::KeyPoints | pick::Segments | pick::Regions);
    // One world unit, 8 pixels, of margin around the square. Since device y grows downward, hi.y
    // is the top and lo.y the bottom of the rectangles below.
    const model::DevicePoint lo = at(-1.0f, -1.0f), hi = at(11.0f, 11.0f);
    PickResult r = view.pickInRect(store, pickSize, 0, model::DeviceRect{lo.x, hi.y, hi.x, lo.y});
    EXPECT_EQ(r.added, (std::vector<model::ObjRef>{{model::kObjRegion, 0}}));
    // With regions masked out, the same band takes every segment instead.
    view.setPickMask(pick::Segments);
    r = view.pickInRect(store, pickSize, 0, model::DeviceRect{lo.x, hi.y, hi.x, lo.y});
    EXPECT_EQ(r.added.size(), std::size_t(store.segmentCount));
}

TEST_F(Picking, ClickOutsideTheClientClearsAndVetoIsHonoured)
{
    view.setPickMask(pick::KeyPoints);
    view.pickAt(store, pickSize, 0, at(store.KeyPointTable[0].x, store.KeyPointTable[0].y));
    ASSERT_EQ(view.selection().size(), 1u);
    // Left of the client area: nothing can be hit there, but a plain click still empties the
    // selection and reports what it dropped.
    PickResult r = view.pickAt(store, pickSize, 0, model::DevicePoint{-5, 10});
    EXPECT_EQ(r.removed.size(), 1u);
    EXPECT_TRUE(view.selection().empty());
    view.canPick = [](const model::ObjRef &) { return false; };
    // The same click selected the key point above, so only the veto can keep the result empty.
    r = view.pickAt(store, pickSize, 0, at(store.KeyPointTable[0].x, store.KeyPointTable[0].y));
    EXPECT_TRUE(r.added.empty());
}

} // namespace
} // namespace kx::pre
