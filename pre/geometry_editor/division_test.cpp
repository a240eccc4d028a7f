// Invariant: segment division and wires place their points at the spacing the values name, wires
// on the right of the path (the left after a repeated preview), never a wire end that is not a
// number, and the made division keeps the store consistent: region sides that named a divided
// segment name its pieces, no count wraps, and a division that does not fit changes nothing.

#include "pre/geometry_editor/division.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using pre::testing::Line;
using pre::testing::point;
using pre::testing::Region;
using pre::testing::Snapshot;

// Compared in x and in y separately. The vertices in these cases are either exactly on a division
// point or at least 1 unit from it, so snapping can only catch the exact hits: a point at 3 stays
// clear of the vertex at 4.
constexpr double kTol = 0.05;   // snap tolerance of the previews, world units
// Much tighter than kTol, so a point left somewhere inside the snap tolerance instead of at its
// computed place would fail.
constexpr double kPlace = 1e-4; // placement of a point, world units

// A straight path through the given points, one segment per leg; returns the segments.
std::vector<int16_t> polyline(model::ModelData &s, const std::vector<model::FPoint> &pts)
{
    // Line gives back a 0-based segment index, the form Division::begin takes.
    std::vector<int16_t> segs;
    // Needs at least one point in the list. A single point makes a key point and returns no
    // segments.
    int prev = point(s, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const int k = point(s, pts[i].x, pts[i].y);
        segs.push_back(static_cast<int16_t>(Line(s, prev, k)));
        // Each leg starts at the key point where the last one ended. Separate key points at the
        // same place would leave the legs unconnected, and the path could not be chained.
        prev = k;
    }
    return segs;
}

// One row of the preview table. The path is always one that begin accepts, so a refusal named here
// has to come from the values.
struct PreviewCase
{
    std::string name;
    std::vector<model::FPoint> path;
    DivisionValues values;
    Refusal message;                     // kNoRefusal: previewed
    std::vector<model::FPoint> points;   // division points in order (interior, then E, then S)
    // Must be empty or as long as points, because both lists are read with the same index.
    std::vector<model::FPoint> wireEnds; // wire ends in the same order (empty: none)
};
using kx::testing_support::operator<<;

class DivisionPreview : public ::testing::TestWithParam<PreviewCase>
{
};

// Runs begin and preview on a fresh model and compares the points by position in the list, so the
// order interior, end, start is tested as well as the coordinates.
TEST_P(DivisionPreview, PlacesPointsAndWires)
{
    const PreviewCase &c = GetParam();
    model::ModelData s;
    const std::vector<int16_t> segs = polyline(s, c.path);
    Division d;
    ASSERT_TRUE(d.begin(s, segs).ok());
    const Outcome o = d.preview(s, c.values, kTol);
    ASSERT_EQ(o.refusal, c.message);
    // A refused row has no expected points, so there is nothing further to compare.
    if (c.message != kNoRefusal)
        return;
    // Fatal on a mismatch, because the loop below indexes both lists up to the expected size.
    ASSERT_EQ(d.points().size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_NEAR(d.points()[i].at.x, c.points[i].x, kPlace) << "point " << i;
        EXPECT_NEAR(d.points()[i].at.y, c.points[i].y, kPlace) << "point " << i;
        // Fatal too, since the wire end is dereferenced next. It also proves that rows without
        // expected wires get none.
        ASSERT_EQ(d.points()[i].wireEnd.has_value(), !c.wireEnds.empty()) << "point " << i;
        if (!c.wireEnds.empty()) {
            EXPECT_NEAR(d.points()[i].wireEnd->x, c.wireEnds[i].x, kPlace) << "wire " << i;
            EXPECT_NEAR(d.points()[i].wireEnd->y, c.wireEnds[i].y, kPlace) << "wire " << i;
        }
    }
}

// 12 long with inner vertices at 4 and 8. At a pitch of 3 the points 3, 6 and 9 fall inside the
// first, second and third leg, one each.
const std::vector<model::FPoint> kThreeLegs = {{0, 0}, {4, 0}, {8, 0}, {12, 0}};
// The x and y share of a wire 2 long at 45 degrees, about 1.4142. At the corner (4, 0) the path
// turns from +x to +y; the right sides are -y and +x, so the bisecting wire ends near (5.4142,
// -1.4142).
const double kDiag = 2.0 / std::sqrt(2.0);

// Equal spacing by n divides the length by n - 1: 12 / 4 = 3 for five, 12 / 2 = 6 for three. A
// pitch of 3 on a length of 9 reaches the end exactly, which must appear once. On the path that
// turns back, the right sides at (10, 0) are opposite and cancel, so the wire is expected on the
// right of the incoming leg; the last leg runs in -x, so its right is +y. A pitch equal to the
// whole length leaves no interior point and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivisionPreview,
    ::testing::Values(
        // Five wires: at 3, 6 and 9 and at both ends, on the right of the path (below it).
        PreviewCase{"EqualSpacingFiveWiresOnTheRight",
                    kThreeLegs,
                    {division::EqualSpacing, 5, 2, false},
                    kNoRefusal,
                    {{3, 0}, {6, 0}, {9, 0}, {12, 0}, {0, 0}},
                    {{3, -2}, {6, -2}, {9, -2}, {12, -2}, {0, -2}}},
        PreviewCase{"CountsBelowThreeActAsThree",
                    kThreeLegs,
                    {division::EqualSpacing, 1, 0, false},
                    kNoRefusal,
                    {{6, 0}, {12, 0}, {0, 0}},
                    {}},
        PreviewCase{"LengthPitchDoesNotDoubleTheEnd",
                    {{0, 0}, {9, 0}},
                    {division::LengthPitch, 3, 0, false},
                    kNoRefusal,
                    {{3, 0}, {6, 0}, {9, 0}, {0, 0}},
                    {}},
        PreviewCase{"PointOnAVertexTakesItAndItsWireBisects",
                    {{0, 0}, {4, 0}, {4, 4}},
                    {division::EqualSpacing, 3, 2, false},
                    kNoRefusal,
                    {{4, 0}, {4, 4}, {0, 0}},
                    {{4 + kDiag, -kDiag}, {6, 4}, {0, -2}}},
        PreviewCase{"PathTurningRightBackHasFiniteWires",
                    {{0, 0}, {10, 0}, {5, 0}},
                    {division::LengthPitch, 5, 1, false},
                    kNoRefusal,
                    {{5, 0}, {10, 0}, {5, 0}, {0, 0}},
                    {{5, -1}, {10, -1}, {5, 1}, {0, -1}}},
        PreviewCase{"SegmentsOnlyMakeNoWires",
                    kThreeLegs,
                    {division::EqualSpacing, 5, 2, true},
                    kNoRefusal,
                    {{3, 0}, {6, 0}, {9, 0}, {12, 0}, {0, 0}},
                    {}},
        PreviewCase{"AnglePitchOnALineRefused",
                    kThreeLegs,
                    {division::AnglePitch, 10, 0, false},
                    prestr::DivisionBadValues,
                    {},
                    {}},
        PreviewCase{"PitchAsLongAsThePathRefused",
                    kThreeLegs,
                    {division::LengthPitch, 12, 0, false},
                    prestr::DivisionBadValues,
                    {},
                    {}},
        PreviewCase{"NegativeWireRefused",
                    kThreeLegs,
                    {division::EqualSpacing, 3, -1, false},
                    prestr::DivisionBadValues,
                    {},
                    {}},
        PreviewCase{"NotANumberRefused",
                    kThreeLegs,
                    {division::LengthPitch, std::nan(""), 0, false},
                    prestr::DivisionBadValues,
                    {},
                    {}},
        // Counts far beyond the tables are refused at once instead of wrapping a 16-bit count.
        PreviewCase{"HugeCountRefusedForRoom",
                    kThreeLegs,
                    {division::EqualSpacing, 2147483647, 0, false},
                    prestr::CapacityExceeded,
                    {},
                    {}},
        PreviewCase{"TinyPitchRefusedForRoom",
                    kThreeLegs,
                    {division::LengthPitch, 1e-6, 0, false},
                    prestr::CapacityExceeded,
                    {},
                    {}}),
    kx::testing_support::CaseName{});

// The turn depends on state kept in the Division object between previews, so all three previews
// use the same one.
TEST(Division, ARepeatedPreviewPutsTheWiresOnTheOtherSide)
{
    model::ModelData s;
    const std::vector<int16_t> segs = polyline(s, kThreeLegs);
    Division d;
    ASSERT_TRUE(d.begin(s, segs).ok());
    const DivisionValues v{division::EqualSpacing, 5, 2, false};
    ASSERT_TRUE(d.preview(s, v, kTol).ok());
    for (const DivisionPoint &p : d.points())
        EXPECT_LT(p.wireEnd->y, 0.0f);
    ASSERT_TRUE(d.preview(s, v, kTol).ok());
    // Guards the loop that follows, which would pass without checking anything on an empty list.
    ASSERT_EQ(d.points().size(), 5u);
    for (const DivisionPoint &p : d.points())
        EXPECT_GT(p.wireEnd->y, 0.0f);
    // Other values: no turn.
    ASSERT_TRUE(d.preview(s, {division::EqualSpacing, 5, 3, false}, kTol).ok());
    // A new wire length of 3 does not turn the path again, but it does not undo the earlier turn
    // either: the wires stay above the path.
    for (const DivisionPoint &p : d.points())
        EXPECT_GT(p.wireEnd->y, 0.0f);
}

// A quarter circle of radius 10 about the origin, from (10, 0) to (0, 10). A pitch of 45 degrees
// leaves one interior point, at about (7.071, 7.071).
TEST(Division, WiresOnAnArcStandOnItsRadius)
{
    model::ModelData s;
    const int a = point(s, 10, 0);
    const int b = point(s, 0, 10);
    ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
    Division d;
    ASSERT_TRUE(d.begin(s, {0}).ok());
    ASSERT_TRUE(d.preview(s, {division::AnglePitch, 45, 1, false}, kTol).ok());
    ASSERT_EQ(d.points().size(), 3u); // at 45 degrees, and both ends
    const DivisionPoint &mid = d.points()[0];
    // The distance from the centre and the equal coordinates checked next together fix the point
    // at 45 degrees on the arc.
    EXPECT_NEAR(std::hypot(mid.at.x, mid.at.y), 10.0, kPlace);
    EXPECT_NEAR(mid.at.x, mid.at.y, kPlace);
    // Counter-clockwise path: its right is the outside.
    EXPECT_NEAR(std::hypot(mid.wireEnd->x, mid.wireEnd->y), 11.0, kPlace);
}

// Selections the command refuses before its dialog.
struct SelectionCase
{
    std::string name;
    // Fills the model it is given and returns the selection, so a row can also set locks or
    // regions before begin sees them.
    std::function<std::vector<int16_t>(model::ModelData &)> make;
    Refusal message;
};

class DivisionSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(DivisionSelection, IsRefusedWithItsMessage)
{
    const SelectionCase &c = GetParam();
    model::ModelData s;
    // The model has to be built before begin, which reads the segments and regions that the
    // selection refers to.
    const std::vector<int16_t> sel = c.make(s);
    Division d;
    EXPECT_EQ(d.begin(s, sel).refusal, c.message);
}

// The first four rows fail as paths, the last two hold a single segment that is a proper path but
// may not be divided.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivisionSelection,
    ::testing::Values(
        SelectionCase{"Nothing", [](model::ModelData &) { return std::vector<int16_t>{}; },
                      prestr::DivisionNoPath},
        SelectionCase{"ClosedLoop",
                      [](model::ModelData &s) {
                          std::vector<int16_t> a = polyline(s, {{0, 0}, {4, 0}, {4, 4}});
                          // Joins the third key point to the first, so no free end is left to
                          // start from.
                          a.push_back(static_cast<int16_t>(Line(s, 2, 0)));
                          return a;
                      },
                      prestr::DivisionNoPath},
        SelectionCase{"Gap",
                      [](model::ModelData &s) {
                          std::vector<int16_t> a = polyline(s, {{0, 0}, {4, 0}});
                          // The second call makes its own key points, so nothing links (4, 0) to
                          // (8, 0).
                          const std::vector<int16_t> b = polyline(s, {{8, 0}, {9, 0}});
                          a.insert(a.end(), b.begin(), b.end());
                          return a;
                      },
                      prestr::DivisionNoPath},
        SelectionCase{"Branch",
                      [](model::ModelData &s) {
                          std::vector<int16_t> a = polyline(s, {{0, 0}, {4, 0}, {8, 0}});
                          // Key point 1, at (4, 0), now has three segments, and the path could go
                          // on in two ways.
                          a.push_back(static_cast<int16_t>(Line(s, 1, point(s, 4, 4))));
                          return a;
                      },
                      prestr::DivisionNoPath},
        SelectionCase{"Locked",
                      [](model::ModelData &s) {
                          std::vector<int16_t> a = polyline(s, {{0, 0}, {4, 0}});
                          // One segment alone is a valid open path, so only the lock can cause
                          // this refusal.
                          s.SegmentTable[0].divisionLock = 1;
                          return a;
                      },
                      prestr::NoWireOnFixedSegment},
        SelectionCase{"OwnedByOneRegion",
                      [](model::ModelData &s) {
                          polyline(s, {{0, 0}, {4, 0}, {4, 4}});
                          Line(s, 2, 0);
                          // Region sides are 1-based, so side 1 is the segment selected below as
                          // 0. With only this region beside it the segment is refused; one shared
                          // by two regions is accepted, as a later test shows.
                          Region(s, {1, 2, 3});
                          return std::vector<int16_t>{0};
                      },
                      prestr::NoWireOnFixedSegment}),
    kx::testing_support::CaseName{});

// The segments are stored as k3-k2, k0-k1 and k2-k1 and passed with the middle one last, so only
// the shared key points can give the order.
TEST(Division, PathIsChainedWhateverTheOrderAndDirectionOfTheSegments)
{
    model::ModelData s;
    const int k0 = point(s, 0, 0), k1 = point(s, 1, 0), k2 = point(s, 2, 0), k3 = point(s, 3, 0);
    const int c = Line(s, k3, k2);
    const int a = Line(s, k0, k1);
    const int b = Line(s, k2, k1);
    const auto path = ChainSegmentsIntoPath(s, {c, a, b});
    ASSERT_TRUE(path.has_value());
    // The walk goes k3, k2, k1, k0. The first two segments run that way themselves, while a is
    // stored from k0 to k1 and is therefore passed backwards, giving -1.
    EXPECT_EQ(*path, (std::vector<PathStep>{{c, 1}, {b, 1}, {a, -1}}));
}

// Two squares side by side; the segment between them bounds both.
struct TwoSquares
{
    model::ModelData s;
    int shared = 0;
    TwoSquares()
    {
        const int k0 = point(s, 0, 0), k1 = point(s, 10, 0), k2 = point(s, 10, 10),
                  k3 = point(s, 0, 10), k4 = point(s, 20, 0), k5 = point(s, 20, 10);
        Line(s, k0, k1);          // 1
        // Holds the 0-based index 1 for the selection, while the regions name the same segment as
        // 2.
        shared = Line(s, k1, k2); // 2
        Line(s, k2, k3);          // 3
        Line(s, k3, k0);          // 4
        Line(s, k1, k4);          // 5
        Line(s, k4, k5);          // 6
        Line(s, k5, k2);          // 7
        Region(s, {1, 2, 3, 4});
        // The minus sign means the side is passed from end to start: this loop goes k1, k4, k5, k2
        // and returns to k1 against the direction of the shared segment.
        Region(s, {5, 6, 7, -2});
        s.takePendingChanges();
    }
};

TEST(Division, DividingASegmentBetweenTwoRegionsKeepsBothRegionsWhole)
{
    TwoSquares t;
    // Checked before dividing too, so that a failure afterwards can only come from the division.
    ASSERT_TRUE(checkStore(t.s, {}).ok()) << checkStore(t.s, {}).text();
    Division d;
    ASSERT_TRUE(d.begin(t.s, {static_cast<int16_t>(t.shared)}).ok());
    // Spacing by 4 on a length of 10 gives a pitch of 10 / 3, hence two new points and three
    // pieces. No wires are made, so the counts below change through the split alone.
    ASSERT_TRUE(d.preview(t.s, {division::EqualSpacing, 4, 0, true}, kTol).ok());
    ASSERT_TRUE(d.create(t.s).ok());
    const StoreCheck check = checkStore(t.s, {});
    EXPECT_TRUE(check.ok()) << check.text();
    EXPECT_EQ(t.s.keyPointCount, 8);
    EXPECT_EQ(t.s.segmentCount, 9);
    // Both regions go round through the two new points.
    EXPECT_EQ(t.s.RegionTable[0].loopLength[0], 6);
    // Four sides, one of them replaced by three pieces, make six. This is the region that passes
    // the shared segment backwards.
    EXPECT_EQ(t.s.RegionTable[1].loopLength[0], 6);
}

TEST(Division, WiresAreMadeAsPreviewed)
{
    model::ModelData s;
    const std::vector<int16_t> segs = polyline(s, kThreeLegs);
    Division d;
    ASSERT_TRUE(d.begin(s, segs).ok());
    ASSERT_TRUE(d.preview(s, {division::EqualSpacing, 5, 2, false}, kTol).ok());
    ASSERT_TRUE(d.create(s).ok());
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
    // Four path key points, three interior division points and five free wire ends. The wires at
    // both path ends stand on key points that exist already.
    EXPECT_EQ(s.keyPointCount, 4 + 3 + 5);
    // Each of the three interior points adds one segment by splitting a leg, and there are five
    // wires: 11 in all.
    EXPECT_EQ(s.segmentCount, 3 + 5 + 3);
    // Every wire is 2 long and every coordinate a number.
    int wires = 0;
    for (int i = 0; i < s.segmentCount; ++i) {
        // Segments store 1-based key point numbers, hence the - 1 for the table index.
        const model::FPoint a = s.KeyPointTable[s.SegmentTable[i].startKeyPoint - 1].point();
        const model::FPoint b = s.KeyPointTable[s.SegmentTable[i].endKeyPoint - 1].point();
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
                    std::isfinite(b.y));
        // The path lies on y = 0 and the wires stand at right angles to it, so only a wire has
        // ends that differ in y.
        wires += a.y != b.y ? 1 : 0;
    }
    EXPECT_EQ(wires, 5);
}

TEST(Division, WithoutRoomNothingIsMade)
{
    model::ModelData s;
    const std::vector<int16_t> segs = polyline(s, kThreeLegs);
    // Far away, a zigzag of segments leaving room for 7 of the 8 the division needs (3 pieces, 5
    // wires).
    const int first = point(s, 500.0f, 0.0f);
    point(s, 501.0f, 1.0f);
    // A round adds one key point, numbered k + 2, and up to two segments to it and its neighbour,
    // so key points are used up at about half the rate of segments.
    for (int k = first; s.segmentCount < kMaxSegments - 7; ++k) {
        point(s, 502.0f + k, float(k % 2));
        Line(s, k, k + 1);
        // Tested again inside the round, so that the filling stops at exactly 7 free places and
        // never goes one past.
        if (s.segmentCount < kMaxSegments - 7)
            Line(s, k, k + 2);
    }
    s.takePendingChanges();
    Division d;
    ASSERT_TRUE(d.begin(s, segs).ok());
    // The preview still succeeds with the table this full; the refusal has to come from create.
    ASSERT_TRUE(d.preview(s, {division::EqualSpacing, 5, 2, false}, kTol).ok());
    // Taken after the preview, so the comparison covers create alone.
    const auto before = Snapshot(s);
    EXPECT_EQ(d.create(s).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(Snapshot(s), before);
}

} // namespace
} // namespace kx::pre::draw
