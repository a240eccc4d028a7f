// The marks and arrows in device pixels: stations 30 pixels apart from end to end, only those
// in the window at any zoom, arrows of the largest value 18 pixels plus the head pointing the way
// the load acts, pin triangles at the pinned ends, labels in the same digits in every locale.
#include "pre/core/loads/condition_drawing.h"

#include "model/loads/load_ops.h"
#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/load_editors/load_commands.h"
#include "pre/load_editors/restraint_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace kx::pre::drawing {
namespace {

using testing::Line;
using testing::point;
using kx::testing_support::operator<<;

model::ViewTransform view(float scale, int32_t ox = 0, int32_t oy = 0)
{
    model::ViewTransform v;
    v.originX = ox;
    v.originY = oy;
    v.width = 600;
    v.height = 400;
    v.scale = scale;
    return v;
}
const model::DeviceRect kWindow{0, 0, 600, 400};

struct StationCase
{
    const char *name;
    float length; // world units at 1 pixel a unit
    std::size_t stations;
};
class Stations : public ::testing::TestWithParam<StationCase>
{
};

TEST_P(Stations, StandAbout30PixelsApartFromEndToEnd)
{
    model::ModelData d;
    Line(d, point(d, 10, 100), point(d, 10 + GetParam().length, 100));
    const auto s = segmentStations(d, 0, view(1.0f), kWindow, StationRule::LoadArrows);
    ASSERT_EQ(s.size(), GetParam().stations);
    EXPECT_DOUBLE_EQ(s.front().t, 0.0);
    EXPECT_DOUBLE_EQ(s.back().t, 1.0);
    EXPECT_NEAR(s.back().p.x - s.front().p.x, GetParam().length, 1e-3);
}
INSTANTIATE_TEST_SUITE_P(Lengths, Stations,
                         ::testing::Values(StationCase{"under_60_pixels", 50, 3},
                                           StationCase{"300_pixels", 300, 11},
                                           StationCase{"zero_length", 0, 3}),
                         kx::testing_support::CaseName{});

TEST(Stations, AtAnyZoomOnlyThoseInTheWindowAndOnTheSegment)
{
    model::ModelData d;
    Line(d, point(d, 0, 0), point(d, 10, 10));
    for (float scale : {1.0f, 1e3f, 1e6f, 1e8f}) {
        SCOPED_TRACE(scale);
        // The segment's middle at the window's centre (origins stay within the int range).
        const model::ViewTransform v =
            view(scale, int32_t(300 - 5.0 * scale), int32_t(200 - 5.0 * scale));
        const auto s = segmentStations(d, 0, v, kWindow, StationRule::RestraintMarks);
        EXPECT_GE(s.size(), 3u);
        EXPECT_LE(s.size(), 2 + std::size_t(std::hypot(680, 480) / kStationSpacing) + 2);
        for (const Station &st : s) {
            EXPECT_GE(st.p.x, -kClipMargin);
            EXPECT_LE(st.p.x, 600 + kClipMargin);
            // On the diagonal: device x - 300 = -(device y - 200), but for the truncations
            // toward zero of the start's pixel and of the station's.
            EXPECT_NEAR(st.p.x - 300, -(st.p.y - 200), 2.0);
        }
    }
    // Far outside the window nothing is made.
    EXPECT_TRUE(
        segmentStations(d, 0, view(1.0f, 5000, 0), kWindow, StationRule::LoadArrows).empty());
}

TEST(Arrow, LargestValueGetsAShaftOf18PixelsPlusTheHead)
{
    model::ModelData d;
    const int k = point(d, 100, 100);
    Line(d, k, point(d, 100, 0));
    d.SegmentTable[0].regionUse = 1;
    ASSERT_TRUE(loadcmd::setPointLoad(d, k, 10.0, 0.0).ok());
    LoadDrawing l = loadDrawing(d, view(1.0f), kWindow);
    ASSERT_EQ(l.point.size(), 1u);
    // (10, 0): from the point to the right, pointing right.
    EXPECT_NEAR(l.point[0].tail.x, 100.5, 1e-9);
    EXPECT_NEAR(l.point[0].tip.x - l.point[0].tail.x, kArrowLength + kArrowHead, 1e-9);
    ASSERT_TRUE(loadcmd::setPointLoad(d, k, -10.0, 5.0).ok());
    l = loadDrawing(d, view(1.0f), kWindow);
    ASSERT_EQ(l.point.size(), 2u);
    EXPECT_NEAR(l.point[0].tip.x, 100.5, 1e-9) << "pointing left, its tip at the point";
    EXPECT_NEAR(l.point[1].tail.y - l.point[1].tip.y, kArrowLength / 2 + kArrowHead, 1e-9)
        << "half the value, half the shaft, upwards";
    EXPECT_EQ(arrowOutline({{0, 0}, {1e-7, 0}}).size(), 0u);
    const auto o = arrowOutline({{0, 0}, {27, 0}});
    ASSERT_EQ(o.size(), 7u);
    EXPECT_DOUBLE_EQ(o[0].x, 27.0);
    EXPECT_DOUBLE_EQ(o[3].x, 0.0);
}

// A local pressure stands outside the region and points at the segment, whichever way the
// segment runs in its region.
TEST(Arrow, LocalPressurePointsIntoTheRegion)
{
    for (bool regionLeft : {false, true}) {
        SCOPED_TRACE(regionLeft);
        model::ModelData d;
        // The top side of a block below it, run right to left (region on the left) or left to
        // right (region on the right).
        const int a = point(d, 10, 100), b = point(d, 110, 100);
        regionLeft ? Line(d, b, a) : Line(d, a, b);
        d.SegmentTable[0].regionUse = 1;
        if (regionLeft)
            d.SegmentTable[0].flags |= model::segflag::Reversed;
        model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
        l.values[0].value2 = l.values[1].value2 = 10.0;
        ASSERT_TRUE(loadcmd::setLinearLoad(d, 0, l).ok());
        const LoadDrawing ld = loadDrawing(d, view(1.0f), kWindow);
        ASSERT_GE(ld.normal.size(), 3u);
        for (const Arrow &arrow : ld.normal)
            EXPECT_GT(arrow.tip.y, arrow.tail.y) << "downwards on the screen, into the block";
        EXPECT_TRUE(ld.shear.empty());
    }
}

// A positive local shear points a quarter turn on from the side away from the region: along the
// segment from start to end, from end to start on a segment that runs reversed in its region.
TEST(Arrow, LocalShearTurnsWithTheSegmentsSenseInItsRegion)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        model::ModelData d;
        Line(d, point(d, 10, 100), point(d, 110, 100)); // left to right
        d.SegmentTable[0].regionUse = 1;
        if (reversed)
            d.SegmentTable[0].flags |= model::segflag::Reversed;
        model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
        l.values[0].value1 = l.values[1].value1 = 10.0;
        ASSERT_TRUE(loadcmd::setLinearLoad(d, 0, l).ok());
        const LoadDrawing ld = loadDrawing(d, view(1.0f), kWindow);
        ASSERT_GE(ld.shear.size(), 3u);
        for (const Arrow &arrow : ld.shear) {
            if (reversed) {
                EXPECT_LT(arrow.tip.x, arrow.tail.x) << "from end to start";
            } else {
                EXPECT_GT(arrow.tip.x, arrow.tail.x) << "from start to end";
            }
        }
    }
}

// The load list is scaled to its own largest value, whatever the arbitrary loads hold.
TEST(Arrow, TheListsLargestValueGetsTheFullShaft)
{
    model::ModelData d;
    Line(d, point(d, 10, 100), point(d, 310, 100));
    Line(d, point(d, 10, 300), point(d, 310, 300));
    d.SegmentTable[0].regionUse = d.SegmentTable[1].regionUse = 1;
    model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
    l.values[0].value2 = l.values[1].value2 = 10.0;
    ASSERT_TRUE(loadcmd::setLinearLoad(d, 0, l).ok());
    model::ArbitraryLoadRecord &r = d.ArbitraryLoadTable[0];
    r.segment = 2;
    r.pointCount = 2;
    r.x = {10, 310};
    r.y = {300, 300};
    r.value1 = {100, 100};
    d.arbitraryLoadCount = 1;
    const LoadDrawing ld = loadDrawing(d, view(1.0f), kWindow);
    int listArrows = 0;
    for (const Arrow &a : ld.normal) {
        if (std::abs(a.tip.y - 300.5) > 50) // the list load's, on the first segment
            continue;
        ++listArrows;
        EXPECT_NEAR(std::hypot(a.tip.x - a.tail.x, a.tip.y - a.tail.y), kArrowLength + kArrowHead,
                    1e-6);
    }
    EXPECT_EQ(listArrows, 11);
}

// The arrows of a load with an inner value point follow its interpolation: the parabola through
// the three points for a spline load, straight lines through the points for a linear one.
struct CurveCase
{
    const char *name;
    int interpolation;
    double (*value)(double t); // the expected value at segment parameter t
};
class LoadArrows : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(LoadArrows, FollowTheLoadsInterpolation)
{
    model::ModelData d;
    // 300 pixels at scale 1: eleven stations at t = 0, 0.1, ... 1.
    Line(d, point(d, 0, 100), point(d, 300, 100));
    d.SegmentTable[0].regionUse = 1;
    model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
    l.values[0].value2 = l.values[1].value2 = 10.0;
    l.values.insert(l.values.begin() + 1, {0.3, 0.0, 40.0, 0.0});
    model::loads::interpolation(l) = GetParam().interpolation;
    ASSERT_TRUE(loadcmd::setLinearLoad(d, 0, l).ok());
    const LoadDrawing ld = loadDrawing(d, view(1.0f), kWindow);
    ASSERT_EQ(ld.normal.size(), 11u);
    const double k = kArrowLength / 40.0;
    // The tips stand on the segment, from its start to its end.
    const auto [first, last] =
        std::minmax_element(ld.normal.begin(), ld.normal.end(),
                            [](const Arrow &a, const Arrow &b) { return a.tip.x < b.tip.x; });
    const double x0 = first->tip.x, x1 = last->tip.x;
    for (const Arrow &a : ld.normal) {
        const double t = (a.tip.x - x0) / (x1 - x0);
        const double shaft = std::hypot(a.tip.x - a.tail.x, a.tip.y - a.tail.y) - kArrowHead;
        // The load curve is evaluated in single precision.
        EXPECT_NEAR(shaft, GetParam().value(t) * k, 1e-4) << "at t " << t;
    }
}
INSTANTIATE_TEST_SUITE_P(Interpolations, LoadArrows,
                         ::testing::Values(CurveCase{"spline", 1,
                                                     [](double t) {
                                                         return 10.0 + 30.0 / 0.21 * t * (1.0 - t);
                                                     }},
                                           CurveCase{"linear", 0,
                                                     [](double t) {
                                                         return t <= 0.3
                                                                    ? 10.0 + 30.0 * t / 0.3
                                                                    : 40.0 - 30.0 * (t - 0.3) / 0.7;
                                                     }}),
                         kx::testing_support::CaseName{});

TEST(Restraints, MarksOnRestrainedSegmentsAndPointsAndPinsAtPinnedEnds)
{
    model::ModelData d;
    const int a = point(d, 10, 10), b = point(d, 310, 10), c = point(d, 10, 200);
    Line(d, a, b);
    Line(d, a, c);
    d.SegmentTable[0].regionUse = d.SegmentTable[1].regionUse = 1;
    d.SegmentTable[1].flags |= model::segflag::Beam;
    ASSERT_TRUE(
        conditions::setSurfaceRestraint(d, {{model::kObjSegment, 0}}, 2, std::nullopt, false).ok());
    ASSERT_TRUE(conditions::setPin(d, 1, false, true).ok());
    const RestraintDrawing r = restraintDrawing(d, view(1.0f), kWindow);
    EXPECT_EQ(r.marks.size(), 11u);
    for (const RestraintMark &m : r.marks) {
        EXPECT_EQ(m.flags, 2u);
        EXPECT_EQ(m.p.y, 390);
    }
    ASSERT_EQ(r.pins.size(), 1u);
    EXPECT_NEAR(r.pins[0].corners[0].y, 400 - 200 + 0.5, 1e-9) << "tip at the pinned end";
    EXPECT_GT(r.pins[0].corners[1].y, r.pins[0].corners[0].y) << "base inside the segment";
}

TEST(MarkedSquares, AlongMarkedSegmentsAndAtMarkedKeyPoints)
{
    model::ModelData d;
    const int a = point(d, 10, 10), b = point(d, 310, 10), c = point(d, 10, 200);
    Line(d, a, b);
    Line(d, a, c);
    d.SegmentTable[0].flags |= model::segflag::Marked | model::segflag::Restraint;
    d.KeyPointTable[c].flags |= model::kpflag::Marked;
    const std::vector<RestraintMark> marks = markedSquares(d, view(1.0f), kWindow);
    ASSERT_EQ(marks.size(), 12u) << "11 stations of the marked segment and the marked key point";
    for (const RestraintMark &m : marks)
        EXPECT_EQ(m.flags, kMarkedSquare) << "the square alone, not the restraint";
    EXPECT_EQ(marks.front().p, (model::DevicePoint{10, 390}));
    EXPECT_EQ(marks[10].p, (model::DevicePoint{310, 390}));
    EXPECT_EQ(marks.back().p, (model::DevicePoint{10, 200}));
    d.SegmentTable[0].flags &= uint16_t(~model::segflag::Marked);
    d.KeyPointTable[c].flags = 0;
    EXPECT_TRUE(markedSquares(d, view(1.0f), kWindow).empty());
}

// Where marks and arrows stand, in whole pixels: along a straight segment at the truncated steps
// of trunc(length / n) pixels (restraint marks after adding 0.4 of a pixel, arrows without), along
// an elliptic arc at equal steps of the angle of 30 pixels on its first half axis (100 here: five
// steps over the quarter), turned with the ellipse when its axis is turned.
struct PlaceCase
{
    const char *name;
    void (*build)(model::ModelData &);
    std::vector<model::DevicePoint> marks, arrows;
};

void diagonal(model::ModelData &d)
{
    Line(d, point(d, 0, 0), point(d, 100, 50));
}

void quarterEllipse(model::ModelData &d, bool turned)
{
    model::CEllipse e;
    e.axisX = turned ? 0.0f : 100.0f;
    e.axisY = turned ? 100.0f : 0.0f;
    e.ratio = 0.5f;
    const int a = turned ? point(d, 0, 100) : point(d, 100, 0);
    const int b = turned ? point(d, -50, 0) : point(d, 0, 50);
    ASSERT_TRUE(CreateEllipticArc(d, e, a, b).ok());
}

const std::vector<model::DevicePoint> kQuarter{{200, 300}, {184, 273}, {157, 259},
                                               {134, 253}, {116, 251}, {100, 250}};
const std::vector<model::DevicePoint> kTurnedQuarter{{100, 200}, {73, 216}, {59, 243},
                                                     {53, 266},  {51, 284}, {50, 300}};

const PlaceCase kPlaces[] = {
    {"diagonal line",
     diagonal,
     {{100, 300}, {133, 283}, {166, 267}, {200, 250}},
     {{100, 300}, {133, 283}, {166, 266}, {200, 250}}},
    {"elliptic arc", [](model::ModelData &d) { quarterEllipse(d, false); }, kQuarter, kQuarter},
    {"turned elliptic arc", [](model::ModelData &d) { quarterEllipse(d, true); }, kTurnedQuarter,
     kTurnedQuarter},
};

class Places : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(Places, MarksAndArrowsStandAtTheirTruncatedSteps)
{
    const model::ViewTransform v = view(1.0f, 100, 100);
    model::ModelData d;
    GetParam().build(d);
    d.SegmentTable[0].regionUse = 1;
    model::ModelData restrained = d;
    ASSERT_TRUE(conditions::setSurfaceRestraint(restrained, {{model::kObjSegment, 0}}, 3,
                                                std::nullopt, false)
                    .ok());
    std::vector<model::DevicePoint> marks;
    for (const RestraintMark &m : restraintDrawing(restrained, v, kWindow).marks)
        marks.push_back(m.p);
    EXPECT_EQ(marks, GetParam().marks);

    model::C2DQLoad l = model::loads::makeSegmentLoad(d, 0);
    l.values[0].value2 = l.values[1].value2 = 10.0;
    ASSERT_TRUE(loadcmd::setLinearLoad(d, 0, l).ok());
    std::vector<model::DevicePoint> tips;
    for (const Arrow &a : loadDrawing(d, v, kWindow).normal) {
        // A pressure's tip stands on its station.
        EXPECT_EQ(a.tip.x, std::trunc(a.tip.x));
        EXPECT_EQ(a.tip.y, std::trunc(a.tip.y));
        tips.push_back({int(a.tip.x), int(a.tip.y)});
    }
    EXPECT_EQ(tips, GetParam().arrows);
}
INSTANTIATE_TEST_SUITE_P(Segments, Places, ::testing::ValuesIn(kPlaces),
                         kx::testing_support::CaseName{});

TEST(Labels, AreTheSameInACommaLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(valueLabel("Fx", 3.0), "Fx=3.000000");
    EXPECT_EQ(valueLabel("Fy", -0.25), "Fy=-0.250000");
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma locale installed; the C locale was checked";
}

} // namespace
} // namespace kx::pre::drawing
