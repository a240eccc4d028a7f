// Invariant: after the automatic intersections no two range segments cross, touch or overlap
// anywhere but at a shared key point, no two join the same key points, every piece stays in the
// range, and the store stays consistent.

#include "pre/geometry_editor/auto_intersections.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using kx::testing_support::operator<<;
using testing::internal::addLine;
using testing::internal::addPoint;

// Gives the arc two key points of its own. A refusal throws, so a case whose geometry cannot be
// built fails instead of comparing counts of a half-made drawing.
void arc(model::ModelData &s, float cx, float cy, model::FPoint a, model::FPoint b)
{
    const int ka = addPoint(s, a.x, a.y), kb = addPoint(s, b.x, b.y);
    if (!AddArcSegment(s, cx, cy, ka, kb).ok())
        throw std::logic_error("arc refused");
    s.takePendingChanges();
}

struct IntersectionCase
{
    const char *name;
    void (*setup)(model::ModelData &s);
    int keyPoints;
    int segments;
    // Circle and ellipse records together; each piece of an arc has its own, so an arc cut once
    // counts as two.
    int curved;
};

// Key points are numbered from 0 in the order they are added. addLine makes two new ones even
// where another already lies at that place, so cases that need a shared key point pass indices to
// addLineBetween or AddArcSegment.
const IntersectionCase kCases[] = {
    {"two lines in an X",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 10});
         addLine(s, {0, 10}, {10, 0});
     },
     5, 4, 0},
    {"T-junction on a vertical stem",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         // The foot of the stem is already a key point, so the bar is cut there and no key point
         // is added.
         addLine(s, {5, 0}, {5, 10});
     },
     4, 3, 0},
    {"T-junction on an oblique stem",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         addLine(s, {5, 0}, {8, 7});
     },
     4, 3, 0},
    {"two lines sharing an end only",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         testing::internal::addLineBetween(s, 1, addPoint(s, 10, 10));
     },
     3, 2, 0},
    {"two lines whose ends lie on each other",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         // The two key points at (10, 0) stay separate: an end within the tolerance of the other
         // segment's end is no place to cut.
         addLine(s, {10, 0}, {10, 10});
     },
     4, 2, 0},
    {"two identical lines",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         testing::internal::addLineBetween(s, 0, 1);
     },
     2, 1, 0},
    {"collinear overlapping lines",
     [](model::ModelData &s) {
         addLine(s, {0, 0}, {10, 0});
         // Each line ends inside the other. The cuts at x = 5 and x = 10 give four pieces, two of
         // them between the same key points from 5 to 10, and one of these is deleted.
         addLine(s, {5, 0}, {15, 0});
     },
     4, 3, 0},
    // Both are cut in three; the line's middle piece and the arc's join the same key points and
    // stay, the arc's cut at its middle.
    {"line crossing an arc twice",
     [](model::ModelData &s) {
         arc(s, 0, 0, {10, 0}, {-10, 0}); // upper half circle
         // The crossings lie near x = -8.66 and x = 8.66. Four ends, two crossings and the middle
         // of the arc make 7 key points; three line pieces and four arc pieces make 7 segments.
         addLine(s, {-20, 5}, {20, 5});
     },
     7, 7, 4},
    {"two arcs crossing",
     [](model::ModelData &s) {
         arc(s, 0, 0, {10, 0}, {-10, 0});
         arc(s, 10, 0, {20, 0}, {0, 0});
     },
     5, 4, 4},
    // A line and an arc between the same two key points both stay, whichever came first.
    {"arc and its chord",
     [](model::ModelData &s) {
         arc(s, 0, 0, {10, 0}, {-10, 0});
         testing::internal::addLineBetween(s, 0, 1);
     },
     3, 3, 2},
    {"chord and its arc",
     [](model::ModelData &s) {
         addLine(s, {10, 0}, {-10, 0});
         if (!AddArcSegment(s, 0, 0, 0, 1).ok())
             throw std::logic_error("arc refused");
     },
     3, 3, 2},
    {"two arcs forming a lens",
     [](model::ModelData &s) {
         arc(s, 0, 0, {10, 0}, {-10, 0});
         // Swapping the ends gives the other half of the circle. Ends are compared in both
         // directions, so the two halves still count as joining the same key points.
         if (!AddArcSegment(s, 0, 0, 1, 0).ok())
             throw std::logic_error("arc refused");
     },
     3, 3, 3},
};

class AutoIntersections : public ::testing::TestWithParam<IntersectionCase>
{
};

TEST_P(AutoIntersections, CutEveryMeetingAndKeepThePiecesInTheRange)
{
    const IntersectionCase &c = GetParam();
    model::ModelData s;
    c.setup(s);
    Selection sel;
    for (int j = 0; j < s.segmentCount; ++j)
        sel.segments.push_back(static_cast<int16_t>(j));
    const IntersectionResult r = generateIntersections(s, sel, 0.1);
    EXPECT_TRUE(r.outcome.ok());
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_EQ(s.circleCount + s.ellipseCount, c.curved);
    // Pieces join the range and deleted segments leave it, so the range must be as long as the
    // table.
    EXPECT_EQ(static_cast<int>(sel.segments.size()), s.segmentCount);
    const StoreCheck check = checkStore(s, sel);
    EXPECT_TRUE(check.ok()) << check.text();
    // A second run finds nothing more.
    const auto once = pre::testing::Snapshot(s, sel);
    generateIntersections(s, sel, 0.1);
    s.takePendingChanges();
    EXPECT_EQ(pre::testing::Snapshot(s, sel), once);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoIntersections, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// generateIntersections applies SameEnds::FirstArcCut, so even an exact copy of an arc is kept and
// the first of the two is halved. Under the CopyGoes rule of crossWithRange the copy would be
// deleted instead.
TEST(AutoIntersections, OneArcTwiceIsCutAtItsMiddleNotDeleted)
{
    model::ModelData s;
    arc(s, 0, 0, {10, 0}, {-10, 0});
    ASSERT_TRUE(AddArcSegment(s, 0, 0, 0, 1).ok());
    Selection sel{{0, 1}, {}};
    EXPECT_TRUE(generateIntersections(s, sel, 0.1).outcome.ok());
    ASSERT_EQ(s.segmentCount, 3);
    EXPECT_EQ(s.circleCount, 3);
    ASSERT_EQ(s.keyPointCount, 3);
    // The first arc is the one cut, at its reference point (0, 10); the second stays whole.
    EXPECT_NEAR(s.KeyPointTable[2].x, 0.0f, 1e-4);
    EXPECT_NEAR(s.KeyPointTable[2].y, 10.0f, 1e-4);
    EXPECT_EQ(s.SegmentTable[1].startKeyPoint, 1);
    EXPECT_EQ(s.SegmentTable[1].endKeyPoint, 2);
    EXPECT_TRUE(checkStore(s, sel).ok()) << checkStore(s, sel).text();
}

TEST(AutoIntersectionsRefusal, RegionsMembersAndTinySegments)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 0});
    // This line is 0.2 long: twice the tolerance 0.1, which is refused, but twenty times 0.01,
    // which passes.
    addLine(s, {0, 5}, {0.2f, 5});
    const Selection both{{0, 1}, {}};
    EXPECT_EQ(autoIntersectionsRefusal(s, both, 0.1), prestr::ZoomForPrecision);
    EXPECT_EQ(autoIntersectionsRefusal(s, both, 0.01), std::nullopt);
    s.SegmentTable[0].flags = model::segflag::Wire;
    EXPECT_EQ(autoIntersectionsRefusal(s, both, 0.01), prestr::IntersectionsInRegion);
}

TEST(AutoIntersectionsRefusal, LockedSegmentStopsTheRunConsistently)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 10}, 1); // division locked
    addLine(s, {0, 10}, {10, 0});
    Selection sel{{0, 1}, {}};
    const IntersectionResult r = generateIntersections(s, sel, 0.1);
    EXPECT_EQ(r.outcome.refusal, prestr::SegmentLocked);
    EXPECT_EQ(s.segmentCount, 2);
    // The locks of both lines are tested before a key point is made at the crossing (5, 5), so the
    // refusal leaves just the four original ends.
    EXPECT_EQ(s.keyPointCount, 4);
    EXPECT_TRUE(checkStore(s, sel).ok()) << checkStore(s, sel).text();
}

} // namespace
} // namespace kx::pre::draw
