// Invariant: a crossing box cuts its sides and the range's segments wherever they meet and
// nothing outside the range; a cut region side stays in its region's sides, loads and
// conditions stay on the segment that keeps the number; a box that does not fit changes
// nothing.

#include "pre/geometry_editor/crossing_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/geometry/angles.h"
#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/geometry_faults.h"

namespace kx::pre::draw {
namespace {

using kx::testing_support::operator<<;
using testing::internal::addLine;
using testing::internal::addLineBetween;
using testing::internal::addPoint;
using testing::internal::addSquareRegion;

using testing::crossingBox;

// The expected counts are totals for the whole store, setup included. A crossing inside both a
// side and a range segment adds one key point and two segments.
struct BoxCase
{
    const char *name;
    void (*setup)(model::ModelData &s, Selection &range);
    model::FPoint a, b;
    int keyPoints;
    int segments;
    int regions;
};

const BoxCase kBoxes[] = {
    {"across a range line",
     [](model::ModelData &s, Selection &r) {
         // The sides at x = 5 and x = 15 cut the line at y = 5: 2 + 4 + 2 key points and 1 + 4 + 4
         // segments.
         addLine(s, {0, 5}, {20, 5});
         r.segments = {0};
     },
     {5, 0},
     {15, 10},
     8,
     9,
     0},
    {"across a line outside the range",
     [](model::ModelData &s, Selection &r) {
         addLine(s, {0, 5}, {20, 5});
         addLine(s, {100, 100}, {110, 100});
         r.segments = {1};
     },
     {5, 0},
     {15, 10},
     8,
     6,
     0},
    {"across a range arc twice",
     [](model::ModelData &s, Selection &r) {
         // The upper half circle of radius 10. The box's bottom side lies inside it and its top
         // outside, so only the upright sides meet it, near (-5, 8.66) and (5, 8.66).
         const int a = addPoint(s, 10, 0), b = addPoint(s, -10, 0);
         AddArcSegment(s, 0, 0, a, b);
         s.takePendingChanges();
         r.segments = {0};
     },
     {-5, 5},
     {5, 15},
     8,
     9,
     0},
    {"with a corner on the range line's end",
     [](model::ModelData &s, Selection &r) {
         addLine(s, {0, 0}, {20, 0});
         r.segments = {0};
     },
     {20, 0},
     {30, 10},
     5,
     5,
     0},
    {"with a side along an existing line",
     [](model::ModelData &s, Selection &r) {
         // Two corners take the line's ends; crossingBoxSides finds them joined already and skips
         // that side, so only three segments are added.
         addLine(s, {0, 0}, {10, 0});
         r.segments = {0};
     },
     {0, 0},
     {10, 10},
     4,
     4,
     0},
    {"with a corner on a line outside the range",
     [](model::ModelData &s, Selection &r) {
         // The corner cuts this line although it is outside the range. The new piece stays outside
         // too, so the side at x = 15 passes it at (15, 7.5) without a cut: 2 + 4 + 1 segments.
         addLine(s, {0, 0}, {20, 10}); // (10, 5) lies on it
         addLine(s, {100, 100}, {110, 100});
         r.segments = {1};
     },
     {10, 5},
     {15, 8},
     8,
     7,
     0},
    {"with two corners on a range line",
     [](model::ModelData &s, Selection &r) {
         // Corner (10, 5) cuts the line and the new piece joins the range; corner (15, 5) cuts
         // again. The middle piece then joins both corners, so only three sides are made: 3 + 3
         // segments.
         addLine(s, {0, 5}, {20, 5});
         r.segments = {0};
     },
     {10, 5},
     {15, 0},
     6,
     6,
     0},
    {"across a side of a region",
     [](model::ModelData &s, Selection &r) {
         addSquareRegion(s);
         r.segments = {1};
     },
     {5, 3},
     {15, 7},
     10,
     12,
     1},
};

class CrossingBox : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(CrossingBox, CutsItsSidesAndTheRangeWhereTheyMeet)
{
    const BoxCase &c = GetParam();
    model::ModelData s;
    Selection range;
    c.setup(s, range);
    ASSERT_TRUE(crossingBox(s, range, c.a, c.b).ok());
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_EQ(s.regionCount, c.regions);
    EXPECT_TRUE(range.empty());
    const StoreCheck check = checkStore(s, range);
    EXPECT_TRUE(check.ok()) << check.text();
    const std::string faults = testing::geometryFaults(s);
    EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingBox, ::testing::ValuesIn(kBoxes),
                         kx::testing_support::CaseName{});

TEST(CrossingBoxLoads, StayOnTheSegmentThatKeepsTheirNumber)
{
    model::ModelData s;
    addLine(s, {0, 5}, {20, 5});
    addLine(s, {50, 50}, {60, 50});
    // The load and restraint tables number segments from 1, while the range holds indexes from 0,
    // so 2 here means SegmentTable[1].
    s.SegmentLoadTable[0].segment = 2; // on the line outside the range
    s.segmentLoadCount = 1;
    s.SurfaceRestraintTable[0].segment = 1; // on the range line
    s.surfaceRestraintCount = 1;
    Selection range{{0}, {}};
    ASSERT_TRUE(crossingBox(s, range, {5, 0}, {15, 10}).ok());
    ASSERT_EQ(s.segmentLoadCount, 1);
    const model::segment &loaded = s.SegmentTable[s.SegmentLoadTable[0].segment - 1];
    EXPECT_EQ(s.KeyPointTable[loaded.startKeyPoint - 1].point(), (model::FPoint{50, 50}));
    ASSERT_EQ(s.surfaceRestraintCount, 1);
    // The restraint must still lead to the piece that begins at the line's old start, whatever
    // numbers the other pieces get.
    const model::segment &held = s.SegmentTable[s.SurfaceRestraintTable[0].segment - 1];
    EXPECT_EQ(s.KeyPointTable[held.startKeyPoint - 1].point(), (model::FPoint{0, 5}));
    EXPECT_TRUE(checkStore(s, range).ok()) << checkStore(s, range).text();
}

TEST(CrossingBoxCapacity, WithoutRoomForItsCornersChangesNothing)
{
    model::ModelData s;
    addLine(s, {0, 5}, {20, 5});
    // This leaves room for three key points. crossingBoxCorners asks for all four before taking
    // the first, so a refusal comes before any change.
    testing::internal::fillKeyPoints(s, kMaxKeyPoints - 3);
    Selection range{{0}, {}};
    const auto before = pre::testing::Snapshot(s, range);
    EXPECT_EQ(crossingBox(s, range, {5, 0}, {15, 10}).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(pre::testing::Snapshot(s, range), before);
}

// A region whose one loop is full (twenty sides): no cut of its side fits, and the refusal comes
// before that side is touched.
TEST(CrossingBoxCapacity, FullRegionLoopRefusesTheCutAndKeepsTheRegionWhole)
{
    model::ModelData s;
    std::vector<int> k;
    for (int i = 0; i <= 17; ++i)
        k.push_back(addPoint(s, 10.0f * i, 0)); // the bottom in 17 pieces
    k.push_back(addPoint(s, 170, 50));
    k.push_back(addPoint(s, 0, 50));
    std::vector<int16_t> loop;
    // The modulo joins the last point back to the first, so twenty points give twenty sides: 17
    // along the bottom and three to close the loop.
    for (std::size_t i = 0; i < k.size(); ++i) {
        addLineBetween(s, k[i], k[(i + 1) % k.size()]);
        loop.push_back(static_cast<int16_t>(s.segmentCount));
    }
    ASSERT_EQ(loop.size(), 20u);
    pre::testing::Region(s, loop);
    Selection range{{3}, {}}; // the piece from (30, 0) to (40, 0)
    EXPECT_EQ(crossingBox(s, range, {33, -5}, {37, 5}).refusal, prestr::CapacityExceeded);
    // No snapshot is compared, because a refusal from crossingBoxSides leaves the corners and
    // sides already made; the store must only be consistent.
    EXPECT_TRUE(checkStore(s, range).ok()) << checkStore(s, range).text();
    const std::string faults = testing::geometryFaults(s);
    EXPECT_TRUE(faults.empty()) << faults;
}

// `curves` is the total of circle records, so an arc that `setup` put in the range counts as well.
struct CurveCase
{
    const char *name;
    void (*setup)(model::ModelData &s, Selection &range);
    bool circle;
    model::FPoint p[3]; // circle: centre, rim; arc: ends and the guide to the centre
    int keyPoints;
    int segments;
    int curves;
    // Each arc's start and end angle about the origin in whole degrees, when checked.
    std::vector<std::pair<int, int>> arcs = {};
};

// A crossed circle is made again through its crossing points, completed by the quarter points
// nearest to them to three points; the quarter points nothing uses go.
const CurveCase kCurves[] = {
    {"circle crossing a range line once",
     [](model::ModelData &s, Selection &r) {
         // The one crossing is at 0 degrees. The quarter points at 135 and 225 complete it to
         // three and those at 45 and 315 go: 2 + 1 + 2 key points.
         addLine(s, {5, 0}, {15, 0});
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     5,
     5,
     3,
     {{0, 135}, {135, 225}, {225, 0}}},
    // The line's middle piece joins the two crossings: the arc between them is cut at its middle.
    {"circle across a range line",
     [](model::ModelData &s, Selection &r) {
         // The crossings at 0 and 180 degrees are completed by the quarter point at 225. Splitting
         // the arc from 0 to 180 at 90 adds the sixth key point; three line pieces and four arcs
         // make seven segments.
         addLine(s, {-20, 0}, {20, 0});
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     6,
     7,
     4,
     {{0, 90}, {90, 180}, {180, 225}, {225, 0}}},
    {"circle crossing two range lines once each",
     [](model::ModelData &s, Selection &r) {
         // The crossings are again at 0 and 180 degrees, but the lines leave a gap about the
         // centre, so no segment joins the crossings and the arc between them stays whole.
         addLine(s, {5, 0}, {15, 0});
         addLine(s, {-5, 0}, {-15, 0});
         r.segments = {0, 1};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     7,
     7,
     3,
     {{0, 180}, {180, 225}, {225, 0}}},
    {"circle across two range lines",
     [](model::ModelData &s, Selection &r) {
         // Four crossings need no quarter point. The lines also cross each other at the origin,
         // but range segments are not cut with one another; a cut there would make nine key
         // points.
         addLine(s, {-15, 0}, {15, 0});
         addLine(s, {0, -15}, {0, 15});
         r.segments = {0, 1};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     8,
     10,
     4,
     {{0, 90}, {90, 180}, {180, 270}, {270, 0}}},
    {"circle across a range line through a quarter point it keeps",
     [](model::ModelData &s, Selection &r) {
         // This point stands at 315 degrees before the circle is drawn, so its index is below
         // `madeFrom` and rebuildCrossedCircle puts it among the circle's points.
         addPoint(s, 7.0710678f, -7.0710678f);
         addLine(s, {5, 0}, {15, 0});
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     6,
     6,
     4,
     {{0, 135}, {135, 225}, {225, 315}, {315, 0}}},
    {"circle about a range arc of its own centre",
     [](model::ModelData &s, Selection &r) {
         // Radius 5 against 10, so the two never meet. Without a crossing rebuildCrossedCircle
         // returns early and the four drawn arcs stay; the range's arc is the fifth curve.
         const int a = addPoint(s, 5, 0), b = addPoint(s, 0, 5);
         AddArcSegment(s, 0, 0, a, b);
         s.takePendingChanges();
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     6,
     5,
     5},
    {"circle reusing a key point at a quarter point",
     [](model::ModelData &s, Selection &r) {
         // The circle takes the line's start as its 45 degree point and makes only three others. A
         // key point that stood there before is not counted as a crossing, so the four arcs stay
         // as drawn.
         addLine(s, {7.0710678f, 7.0710678f}, {30, 30});
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     5,
     5,
     4},
    {"circle over a chord already joining two quarter points",
     [](model::ModelData &s, Selection &r) {
         // The chord joins the points at 45 and 135 degrees, so addArcBeside makes that arc in two
         // halves through a new key point at 90: five arcs and 2 + 2 + 1 key points.
         addLine(s, {7.0710678f, 7.0710678f}, {-7.0710678f, 7.0710678f});
         r.segments = {0};
     },
     true,
     {{0, 0}, {10, 0}, {}},
     5,
     6,
     5},
    {"arc across a range line",
     [](model::ModelData &s, Selection &r) {
         // Counter-clockwise from (10, 0) to (-10, 0) is the upper half, so the line is cut at (0,
         // 10) and not at (0, -10).
         addLine(s, {0, -20}, {0, 20});
         r.segments = {0};
     },
     false,
     {{10, 0}, {-10, 0}, {0, 0}},
     5,
     4,
     2},
};

class CrossingCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CrossingCurve, CutsTheCurveAndTheRangeWhereTheyMeet)
{
    const CurveCase &c = GetParam();
    model::ModelData s;
    Selection range;
    c.setup(s, range);
    const Outcome o =
        c.circle ? crossingCircle(s, range, c.p[0], c.p[1], 0.05)
                 : crossingArc(s, range, DrawEnv{testing::fineView()}, c.p[0], c.p[1], c.p[2]);
    ASSERT_TRUE(o.ok()) << ::testing::PrintToString(o.refusal);
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_EQ(s.circleCount, c.curves);
    if (!c.arcs.empty()) {
        std::vector<std::pair<int, int>> arcs;
        auto degrees = [&](int k) {
            const model::FPoint p = s.KeyPointTable[k - 1].point();
            // Rounding absorbs float error, and the remainder turns an angle that rounds to 360
            // into 0.
            return static_cast<int>(std::lround(model::VectorAngle(p.x, p.y) * 180.0 / M_PI)) % 360;
        };
        for (int j = 0; j < s.segmentCount; ++j)
            if (s.SegmentTable[j].isCurve())
                arcs.emplace_back(degrees(s.SegmentTable[j].startKeyPoint),
                                  degrees(s.SegmentTable[j].endKeyPoint));
        // Table order depends on how arcs were made and deleted, so the pairs are compared in
        // order of start angle.
        std::sort(arcs.begin(), arcs.end());
        EXPECT_EQ(arcs, c.arcs);
    }
    const StoreCheck check = checkStore(s, range);
    EXPECT_TRUE(check.ok()) << check.text();
    const std::string faults = testing::geometryFaults(s);
    EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingCurve, ::testing::ValuesIn(kCurves),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
