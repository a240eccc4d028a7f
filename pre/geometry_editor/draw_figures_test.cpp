// The drawing window's figures: the grid paper hides below one pixel per step and never draws
// the axes on the first pixel row or column or outside the client area; every device value is
// finite and clamped at any zoom; value labels give a length or the sweep of the arc as it runs,
// also for arcs that pass angle 0; the guide line spans the whole client area.
#include "pre/geometry_editor/draw_figures.h"

#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>

namespace kx::pre::draw {
namespace {

using kx::testing_support::operator<<;

model::ViewTransform view(float scale, int32_t ox = 50, int32_t oy = 50, float spacing = 10.0f)
{
    model::ViewTransform v;
    v.originX = ox;
    v.originY = oy;
    v.width = 400;
    v.height = 300;
    v.scale = scale;
    v.gridSpacingX = v.gridSpacingY = spacing;
    return v;
}

struct GridCase
{
    const char *name;
    float spacing;
    float scale;
    bool linesDrawn;
};

class GridPaper : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(GridPaper, LinesOnlyFromOnePixelPerStep)
{
    const GridCase &c = GetParam();
    const GridLines g = computeGridLines(view(c.scale, 50, 50, c.spacing));
    EXPECT_EQ(!g.vertical.empty(), c.linesDrawn);
    EXPECT_EQ(!g.horizontal.empty(), c.linesDrawn);
    // The axes do not depend on the spacing.
    EXPECT_TRUE(g.xAxis);
    EXPECT_TRUE(g.yAxis);
}

constexpr GridCase kGridCases[] = {
    {"default 10 at 3.6 (36 px)", 10.0f, 3.6f, true},
    {"0.05 at 3.6 (0.18 px) hidden", 0.05f, 3.6f, false},
    {"0.25 at 3.6 (0.9 px) hidden", 0.25f, 3.6f, false},
    {"0.5 at 2 (exactly 1 px) drawn", 0.5f, 2.0f, true},
    {"zero spacing hidden", 0.0f, 3.6f, false},
    {"negative spacing hidden", -10.0f, 3.6f, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, GridPaper, ::testing::ValuesIn(kGridCases),
                         kx::testing_support::CaseName{});

TEST(GridPaper, LinePositionsFollowTheOriginAndStep)
{
    const GridLines g = computeGridLines(view(4.0f, 50, 50));
    // x = trunc(i * 40) + 50 within [0, 400]; line 0 gives way to the axis.
    std::vector<int32_t> vertical = g.vertical;
    std::sort(vertical.begin(), vertical.end());
    EXPECT_EQ(vertical, (std::vector<int32_t>{10, 90, 130, 170, 210, 250, 290, 330, 370}));
    // y = 300 - trunc(i * 40) - 50 within [0, 300].
    std::vector<int32_t> horizontal = g.horizontal;
    std::sort(horizontal.begin(), horizontal.end());
    EXPECT_EQ(horizontal, (std::vector<int32_t>{10, 50, 90, 130, 170, 210, 290}));
    EXPECT_EQ(g.axisX, 50);
    EXPECT_EQ(g.axisY, 250);
    // The float scale is used as it is: 3.6f * 10 is just below 36, so the lines truncate.
    const GridLines f = computeGridLines(view(3.6f, 50, 50));
    EXPECT_NE(std::find(f.vertical.begin(), f.vertical.end(), 85), f.vertical.end());
}

TEST(GridPaper, AxesOnTheFirstPixelOrOutsideAreLeftOut)
{
    EXPECT_FALSE(computeGridLines(view(3.6f, 0, 50)).yAxis); // first column
    EXPECT_TRUE(computeGridLines(view(3.6f, 1, 50)).yAxis);
    EXPECT_FALSE(computeGridLines(view(3.6f, 400, 50)).yAxis); // right of the area
    EXPECT_FALSE(computeGridLines(view(3.6f, -5, 50)).yAxis);
    EXPECT_FALSE(computeGridLines(view(3.6f, 50, 300)).xAxis); // y0 = 0: first row
    EXPECT_FALSE(computeGridLines(view(3.6f, 50, -10)).xAxis); // below the area
}

TEST(GridPaper, FarZoomsAndFarOriginsStayBounded)
{
    for (const model::ViewTransform &v :
         {view(1e30f), view(3.6f, -2000000000, 2000000000), view(3.6f, 2000000000, -2000000000),
          view(std::numeric_limits<float>::max(), 50, 50, 1e30f), view(1e-30f),
          view(std::numeric_limits<float>::infinity()), view(std::nanf(""))}) {
        const GridLines g = computeGridLines(v);
        EXPECT_LE(g.vertical.size(), size_t(v.width) + 1);
        EXPECT_LE(g.horizontal.size(), size_t(v.height) + 1);
        for (int32_t x : g.vertical)
            EXPECT_TRUE(x >= 0 && x <= v.width) << x;
        for (int32_t y : g.horizontal)
            EXPECT_TRUE(y >= 0 && y <= v.height) << y;
    }
}

// The figures place world points where the view's one mapping puts them, at every zoom: the
// axes, a vertical guide line and a value label 20 pixels left of its reference point, however
// far the mapping saturates.
TEST(FigureMapping, TheAxesGuidesAndLabelsFollowTheViewsMapping)
{
    model::ModelData d;
    const int a = AddKeyPoint(d, model::FPoint{0, 0}) - 1,
              b = AddKeyPoint(d, model::FPoint{3, 4}) - 1;
    ASSERT_TRUE(addStraightSegment(d, a, b).ok());
    d.SegmentTable[0].refX = 1.25f;
    d.SegmentTable[0].refY = 2.5f;
    for (const model::ViewTransform &v :
         {view(1.0f), view(3.6f, -7, 13), view(0.37f, 2000000000, 50), view(1e30f), view(-1e30f)}) {
        SCOPED_TRACE(v.scale);
        const GridLines g = computeGridLines(v);
        EXPECT_EQ(g.axisX, model::worldToDevice(v, model::FPoint{0, 0}).x);
        EXPECT_EQ(g.axisY, model::worldToDevice(v, model::FPoint{0, 0}).y);
        const DeviceLine l = guideLineAcross(v, model::FPoint{1.25f, 0}, model::FPoint{1.25f, 5});
        EXPECT_EQ(l.x1, model::WorldToDeviceX(v, 1.25f));
        const SegmentLabel label = segmentValueLabel(d, 0, v);
        const model::DevicePoint ref = model::worldToDevice(v, model::FPoint{1.25f, 2.5f});
        EXPECT_EQ(label.x, view::toPixel(double(ref.x) - 20));
        EXPECT_EQ(label.y, ref.y);
    }
}

// A store with a segment of length 12.345 and circular arcs.
class ValueLabels : public ::testing::Test
{
protected:
    int addPoint(float x, float y) { return AddKeyPoint(d, model::FPoint{x, y}) - 1; }
    int addArc(float startDeg, float endDeg)
    {
        const double r = 10.0, a1 = startDeg * M_PI / 180.0, a2 = endDeg * M_PI / 180.0;
        const int a = addPoint(float(r * std::cos(a1)), float(r * std::sin(a1)));
        const int b = addPoint(float(r * std::cos(a2)), float(r * std::sin(a2)));
        EXPECT_TRUE(AddArcSegment(d, 0.0f, 0.0f, a, b).ok());
        return d.segmentCount - 1;
    }
    model::ModelData d;
    model::ViewTransform v = view(2.0f);
};

TEST_F(ValueLabels, StraightSegmentShowsItsLengthTwentyPixelsLeft)
{
    const int a = addPoint(0.0f, 0.0f), b = addPoint(12.345f, 0.0f);
    ASSERT_TRUE(addStraightSegment(d, a, b).ok());
    const SegmentLabel l = segmentValueLabel(d, 0, v);
    EXPECT_EQ(l.text, " 12.35");
    const auto &s = d.SegmentTable[0];
    EXPECT_EQ(l.x, model::WorldToDeviceX(v, s.refX) - 20);
    EXPECT_EQ(l.y, model::WorldToDeviceY(v, s.refY));
}

TEST_F(ValueLabels, ArcsShowTheirSweepAsTheyRun)
{
    struct Case
    {
        float from, to;
        const char *text;
    };
    for (const Case &c : {Case{0, 90, " 90.00°"}, Case{315, 45, " 90.00°"}, Case{270, 0, " 90.00°"},
                          Case{300, 240, "300.00°"}, Case{90, 270, "180.00°"}}) {
        const int s = addArc(c.from, c.to);
        const SegmentLabel l = segmentValueLabel(d, s, v);
        EXPECT_EQ(l.text, c.text) << c.from << " -> " << c.to;
        EXPECT_EQ(l.x, model::WorldToDeviceX(v, d.SegmentTable[s].refX) - 30);
    }
}

TEST_F(ValueLabels, LabelIsLocaleIndependentAndSafeForBadIndices)
{
    // A decimal comma locale, where it exists, must not reach the labels.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatFixed("%6.2f°", 90.0), " 90.00°");
    EXPECT_EQ(formatFixed("%6.2f", 12.346), " 12.35");
    EXPECT_EQ(formatFixed("%6.2f", 123456.789), "123456.79");
    EXPECT_EQ(formatFixed("%6.2f", -1.5), " -1.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(segmentValueLabel(d, 5, v).text, "");
    EXPECT_EQ(segmentSweep(d, -1), 0.0);
}

TEST(GuideLine, SpansTheClientArea)
{
    const model::ViewTransform v = view(1.0f, 0, 0);
    // Vertical through x = 0: full height.
    const DeviceLine vert = guideLineAcross(v, model::FPoint{0, 0}, model::FPoint{0, 5});
    EXPECT_EQ(vert.x1, 0);
    EXPECT_EQ(vert.x2, 0);
    EXPECT_EQ(vert.y1, 0);
    EXPECT_EQ(vert.y2, 300);
    // Horizontal through y = 10: full width.
    const DeviceLine hor = guideLineAcross(v, model::FPoint{1, 10}, model::FPoint{7, 10});
    EXPECT_EQ(hor.x1, 0);
    EXPECT_EQ(hor.x2, 400);
    EXPECT_EQ(hor.y1, 290);
    EXPECT_EQ(hor.y2, 290);
    // The diagonal through (0, 0) and (1, 1) at scale 1: from the top edge to the bottom-left
    // corner.
    const DeviceLine diag = guideLineAcross(v, model::FPoint{0, 0}, model::FPoint{1, 1});
    EXPECT_EQ(diag.x1, 300);
    EXPECT_EQ(diag.y1, 0);
    EXPECT_EQ(diag.x2, 0);
    EXPECT_EQ(diag.y2, 300);
    // A flat line is evaluated at the left and right edges.
    const DeviceLine flat = guideLineAcross(v, model::FPoint{0, 0}, model::FPoint{4, 1});
    EXPECT_EQ(flat.x1, 0);
    EXPECT_EQ(flat.y1, 300);
    EXPECT_EQ(flat.x2, 400);
    EXPECT_EQ(flat.y2, 200);
}

TEST(GuideLine, FarPointsGiveSaturatedEnds)
{
    const model::ViewTransform v = view(1e30f);
    const DeviceLine l = guideLineAcross(v, model::FPoint{0, 0}, model::FPoint{1e30f, 3e29f});
    EXPECT_EQ(l.x1, 0);
    EXPECT_EQ(l.x2, v.width);
    EXPECT_EQ(l.y1, model::WorldToDeviceY(v, 0.3f * view::visibleBox(v, model::kPixelRule).xMin));
}

} // namespace
} // namespace kx::pre::draw
