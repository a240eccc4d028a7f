/*
 * Exercises the ways of making region records (all areas at once, around a click, from a list of
 * segments) and the moving of a side's start. A test draws a small model from key points and
 * lines, runs the recogniser, then compares the records, use counts, report or pending changes.
 * Indices handed to the recogniser are 0-based while the entries in a record are signed 1-based
 * numbers, hence the +1 and -1 in the checks. Many expectations name segments by number, so the
 * order in which the helpers draw matters.
 */
#include "pre/model_editors/region_recognition.h"

#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/store_snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace kx::pre {
namespace {

using testing::Line;
using testing::point;

// One material is defined so that new regions have one to take; a model without materials gives
// its regions material number 0, which has a test of its own.
std::unique_ptr<model::ModelData> emptyModel()
{
    auto s = std::make_unique<model::ModelData>();
    s->materialCount = 1;
    s->MaterialNames.push_back({"砂", 0});
    return s;
}

// A closed polygon of straight segments through the points; returns the key points.
std::vector<int> polygon(model::ModelData &s, std::vector<model::FPoint> pts)
{
    std::vector<int> k;
    for (model::FPoint p : pts)
        k.push_back(point(s, p.x, p.y));
    // Segment i runs from point i to point i + 1 and the modulo closes the last onto the first. In
    // a fresh model four points give segments 1 to 4 in point order; a second polygon goes on from
    // 5.
    for (std::size_t i = 0; i < k.size(); ++i)
        Line(s, k[i], k[(i + 1) % k.size()]);
    return k;
}

// Two squares side by side, (0,0)-(10,10) and (10,0)-(20,10); segment 2 runs (10,0) -> (10,10)
// between them.
std::unique_ptr<model::ModelData> twoSquares()
{
    auto s = emptyModel();
    const auto k = polygon(*s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int a = point(*s, 20, 0), b = point(*s, 20, 10);
    // These become segments 5, 6 and 7. Together with segment 2 they bound the right square, which
    // therefore has no left side of its own.
    Line(*s, k[1], a);
    Line(*s, a, b);
    Line(*s, b, k[2]);
    return s;
}

// The signs are dropped, so the result does not depend on which way the boundary runs or where its
// sides start. A multiset keeps a segment that is entered twice visible as two elements.
std::multiset<int> boundarySegments(const model::fukur &r)
{
    std::multiset<int> m;
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int i = 0; i < r.loopLength[l]; ++i)
            m.insert(std::abs(int(r.loops[l][i])));
    return m;
}

// The signed entry of 1-based segment `seg`: positive when the region runs it from its start key
// point. 0 means that the region does not hold it, which no real entry can be.
int entryOf(const model::fukur &r, int seg)
{
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int i = 0; i < r.loopLength[l]; ++i)
            if (std::abs(int(r.loops[l][i])) == seg)
                return r.loops[l][i];
    return 0;
}

// Twice the signed area of the polygon through the key points the region's entries leave.
double turningOf(const model::ModelData &s, const std::vector<int> &chain)
{
    // Shoelace sum: positive for counter-clockwise, negative for clockwise. The square (0,0),
    // (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200. An arc counts as its chord, which is
    // enough for the sign.
    double sum = 0.0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // The key point an entry leaves: the start for +n, the end for -n. Both the entry and the
        // key point number are 1-based, so each loses one before it indexes its table.
        const auto leaves = [&](int e) {
            const model::segment &g = s.SegmentTable[std::abs(e) - 1];
            return s.KeyPointTable[(e > 0 ? g.startKeyPoint : g.endKeyPoint) - 1].point();
        };
        const model::FPoint p = leaves(chain[i]), q = leaves(chain[(i + 1) % chain.size()]);
        sum += double(p.x) * q.y - double(q.x) * p.y;
    }
    return sum;
}

// Every region: four non-empty sides forming one closed chain, turning as its sense says,
// segment use counts matching the records.
void expectSoundRegions(const model::ModelData &s)
{
    // Uses are counted afresh from the entries and compared with the stored counts at the end, so
    // a stale count shows even on a segment that no region holds.
    std::vector<int> use(s.segmentCount, 0);
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        std::vector<int> chain;
        for (int l = 0; l < model::kRegionLoops; ++l) {
            // This rules out the empty fourth side of a region made from a chain of three, so the
            // band test on a triangle makes its own checks.
            EXPECT_GE(reg.loopLength[l], 1) << "region " << r << " side " << l;
            for (int i = 0; i < reg.loopLength[l]; ++i)
                chain.push_back(reg.loops[l][i]);
        }
        // The four sides are checked as one ring: the key point where an entry arrives must be the
        // one the next entry leaves, also across side borders and, by the modulo, from the last
        // entry back to the first.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const model::segment &a = s.SegmentTable[std::abs(chain[i]) - 1];
            const model::segment &b = s.SegmentTable[std::abs(chain[(i + 1) % chain.size()]) - 1];
            const int arrive = chain[i] > 0 ? a.endKeyPoint : a.startKeyPoint;
            const int leave = chain[(i + 1) % chain.size()] > 0 ? b.startKeyPoint : b.endKeyPoint;
            EXPECT_EQ(arrive, leave) << "region " << r << " breaks after entry " << i;
            ++use[std::abs(chain[i]) - 1];
        }
        // Compares the stored sense with the geometry, so either turning passes here; a test that
        // needs counter-clockwise has to ask for it separately.
        EXPECT_EQ(reg.turningSense, turningOf(s, chain) > 0 ? 1 : -1) << "region " << r;
    }
    for (int i = 0; i < s.segmentCount; ++i)
        EXPECT_EQ(s.SegmentTable[i].regionUse, use[i]) << "segment " << i;
}

// A click at world point p with a pick tolerance of 0.01.
int clickAt(model::ModelData &s, model::FPoint p, RecognitionReport &rep)
{
    return recognizeRegionAt(s, p, 0.01, rep);
}

// A drawing and what recognising all its areas must yield: the regions in the table, the areas
// refused, and the triangles that had their longest side split.
struct AllCase
{
    const char *name;
    std::function<void(model::ModelData &)> draw;
    int regions;
    std::size_t skipped;
    int split;
};
// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream &operator<<(std::ostream &o, const AllCase &c)
{
    return o << c.name;
}

const AllCase kAllCases[] = {
    {"square",
     [](model::ModelData &s) {
         polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
     },
     1, 0, 0},
    {"two squares sharing a side",
     [](model::ModelData &s) {
         const auto k = polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         const int a = point(s, 20, 0), b = point(s, 20, 10);
         Line(s, k[1], a);
         Line(s, a, b);
         Line(s, b, k[2]);
     },
     2, 0, 0},
    {"triangle gets a fourth side",
     [](model::ModelData &s) {
         // Three segments cannot fill four sides, so the longest one is split and the region gets
         // four; this is the one kind of case that changes geometry.
         polygon(s, {{0, 0}, {10, 0}, {0, 10}});
     },
     1, 0, 1},
    {"dead end inside is pruned",
     [](model::ModelData &s) {
         const auto k = polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         // The line ends at (5,5) without meeting anything, so it bounds no area and the square
         // keeps its four segments.
         Line(s, k[0], point(s, 5, 5));
     },
     1, 0, 0},
    {"square in a square: the outer has a hole",
     [](model::ModelData &s) {
         polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         // The inner square becomes the region. The outer area is refused because another closed
         // area lies inside it.
         polygon(s, {{3, 3}, {6, 3}, {6, 6}, {3, 6}});
     },
     1, 1, 0},
    {"two squares joined by a bridge",
     [](model::ModelData &s) {
         const auto a = polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         const auto b = polygon(s, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
         // The bridge has the outside on both of its sides, so it bounds neither square and causes
         // no refusal.
         Line(s, a[1], b[0]);
     },
     2, 0, 0},
    {"pinched boundary is refused",
     [](model::ModelData &s) {
         // A square with a notch whose two walls meet at one inner key point twice.
         const auto k = polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         // Three areas arise. The triangles (0,0), (10,0), (5,5) and (5,5), (3,8), (7,8) each get
         // a split side, giving two regions and two splits. The rest of the square passes (5,5)
         // twice on its way round and is refused.
         const int c = point(s, 5, 5);
         const int d = point(s, 3, 8), e = point(s, 7, 8);
         Line(s, c, d);
         Line(s, d, e);
         Line(s, e, c);
         Line(s, k[0], c);
         Line(s, k[1], c);
     },
     2, 1, 2},
    {"side longer than twenty segments",
     [](model::ModelData &s) {
         std::vector<model::FPoint> pts{{0, 0}};
         // The base is 84 segments of length 1 between two right angles, so it forms one side far
         // above the limit of 20. With the other three the outline has 87 segments, more than the
         // 80 that four full sides could hold.
         for (int i = 1; i <= 84; ++i)
             pts.push_back({float(i), 0});
         pts.push_back({84, 10});
         pts.push_back({0, 10});
         polygon(s, pts);
     },
     0, 1, 0},
};

class RecognizeAll : public ::testing::TestWithParam<AllCase>
{
};

TEST_P(RecognizeAll, MakesSoundFourSidedRegions)
{
    const AllCase &c = GetParam();
    auto s = emptyModel();
    c.draw(*s);
    // Empties the changes noted while drawing, so that those read at the end come from the
    // recognition alone.
    s->takePendingChanges();
    const RecognitionReport rep = recognizeAllRegions(*s);
    EXPECT_EQ(s->regionCount, c.regions);
    EXPECT_EQ(rep.skipped.size(), c.skipped);
    EXPECT_EQ(rep.segmentsSplit, c.split);
    expectSoundRegions(*s);
    // The soundness check accepts a clockwise region whose flag says so; areas found all at once
    // must turn counter-clockwise.
    for (int r = 0; r < s->regionCount; ++r)
        EXPECT_EQ(s->RegionTable[r].turningSense, 1) << "region " << r;
    const model::ChangeSet changes = s->takePendingChanges();
    // The table was empty before, so a drawing whose areas are all refused leaves it as it was and
    // must note no change of regions.
    EXPECT_EQ(changes.contains(model::ChangeKind::Regions), c.regions > 0);
    EXPECT_EQ(changes.contains(model::ChangeKind::Geometry), c.split > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognizeAll, ::testing::ValuesIn(kAllCases),
                         kx::testing_support::CaseName{});

TEST(RegionRecognition, SharedSideHasOppositeSignsAndUseTwo)
{
    auto s = twoSquares();
    recognizeAllRegions(*s);
    ASSERT_EQ(s->regionCount, 2);
    const int shared = 2; // segment 2 runs (10,0) -> (10,10)
    EXPECT_EQ(s->SegmentTable[shared - 1].regionUse, 2);
    // Both regions run counter-clockwise, so the left square goes up the shared side (+2) and the
    // right one down it (-2). Comparing one with the negated other leaves open which region comes
    // first in the table.
    EXPECT_EQ(entryOf(s->RegionTable[0], shared), -entryOf(s->RegionTable[1], shared));
}

TEST(RegionRecognition, RunningTwiceKeepsRecordsAndMaterialsAndNotesNothing)
{
    auto s = twoSquares();
    s->materialCount = 2;
    recognizeAllRegions(*s);
    // A material other than the first makes the record recognisable: had the second run built it
    // anew instead of keeping it, the snapshot would differ.
    s->RegionTable[1].materialNumber = 2;
    s->takePendingChanges();
    const auto before = testing::Snapshot(*s);
    const RecognitionReport again = recognizeAllRegions(*s);
    EXPECT_EQ(again.regionsKept, 2);
    EXPECT_EQ(again.regionsMade, 0);
    EXPECT_EQ(testing::Snapshot(*s), before);
    EXPECT_TRUE(s->takePendingChanges().empty());
}

// A square drawn clockwise: every side runs against the region, so each is turned round, and the
// values bound to its ends go with them; a square drawn counter-clockwise keeps its segments.
TEST(RegionRecognition, StraightSidesTakeTheRegionsDirectionWithTheirEndValues)
{
    auto s = emptyModel();
    // Segment 1 (0,0)->(0,10), 2 (0,10)->(10,10), 3 (10,10)->(10,0), 4 (10,0)->(0,0).
    const auto k = polygon(*s, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Different values at the two ends make a missed exchange visible. The record names segment 1,
    // which is index 0 of the table.
    s->SegmentTable[0].flags |= model::segflag::Restraint;
    s->SurfaceRestraintTable[0] = {1, 1.0f, 2.0f, 3.0f, 4.0f};
    s->surfaceRestraintCount = 1;
    s->SegmentTable[1].flags |= model::segflag::LinearLoad;
    s->SegmentLoadTable[0] = {2, 5.0f, 6.0f, 7.0f, 8.0f, 0.0f, 0.0f};
    s->segmentLoadCount = 1;
    s->SegmentTable[3].flags |= model::segflag::ArbitraryLoad;
    model::ArbitraryLoadRecord &a = s->ArbitraryLoadTable[0];
    a.segment = 4;
    a.pointCount = 3;
    a.x = {10, 5, 0};
    a.value1 = {1, 2, 3};
    a.value2 = {4, 5, 6};
    s->arbitraryLoadCount = 1;
    recognizeAllRegions(*s);
    ASSERT_EQ(s->regionCount, 1);
    for (int seg = 1; seg <= 4; ++seg)
        EXPECT_GT(entryOf(s->RegionTable[0], seg), 0) << "segment " << seg;
    // Segment 1 was drawn (0,0) to (0,10) and now runs (0,10) to (0,0), as the counter-clockwise
    // boundary does.
    EXPECT_EQ(s->SegmentTable[0].startKeyPoint, k[1] + 1);
    EXPECT_EQ(s->SegmentTable[0].endKeyPoint, k[0] + 1);
    const model::SurfaceRestraintRecord &r = s->SurfaceRestraintTable[0];
    // Start and end change places within each pair: 1, 2 becomes 2, 1 and 3, 4 becomes 4, 3.
    EXPECT_EQ((std::array{r.v1Start, r.v1End, r.v2Start, r.v2End}),
              (std::array{2.f, 1.f, 4.f, 3.f}));
    const model::SegmentLoadRecord &l = s->SegmentLoadTable[0];
    EXPECT_EQ((std::array{l.v1Start, l.v1End, l.v2Start, l.v2End}),
              (std::array{6.f, 5.f, 8.f, 7.f}));
    // The load's points are reversed as whole rows, so values stay with their x: (10, 1, 4) moves
    // from first to last and (0, 3, 6) from last to first.
    EXPECT_EQ((std::array{a.x[0], a.x[1], a.x[2]}), (std::array{0.f, 5.f, 10.f}));
    EXPECT_EQ((std::array{a.value1[0], a.value1[2], a.value2[0], a.value2[2]}),
              (std::array{3.f, 1.f, 6.f, 4.f}));
    expectSoundRegions(*s);
    // Found again, nothing turns back.
    const auto once = testing::Snapshot(*s);
    // The segments now follow the region, so a second run has nothing to turn. Turning them
    // regardless of direction would exchange the end values back.
    recognizeAllRegions(*s);
    EXPECT_EQ(testing::Snapshot(*s), once);

    auto ccw = emptyModel();
    polygon(*ccw, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const auto before = testing::Snapshot(*ccw);
    recognizeAllRegions(*ccw);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ccw->SegmentTable[i].startKeyPoint, i + 1);
}

TEST(RegionRecognition, TheNewPieceOfASplitSideCarriesNoConditionWithoutARecord)
{
    auto s = emptyModel();
    polygon(*s, {{0, 0}, {10, 0}, {0, 10}}); // the longest side is segment 2
    // The load is given both as a flag on the segment and as a record naming segment 2, and the
    // split has to keep the two in agreement.
    s->SegmentTable[1].flags |= model::segflag::LinearLoad | 0x1;
    s->SegmentLoadTable[0].segment = 2;
    s->segmentLoadCount = 1;
    recognizeAllRegions(*s);
    ASSERT_EQ(s->segmentCount, 4);
    // Index 3 is the piece appended by the split. A copied load or restraint flag would claim a
    // condition for which no record names segment 4.
    EXPECT_EQ(s->SegmentTable[3].flags & (model::segflag::LinearLoad | model::segflag::Restraint),
              0);
    EXPECT_EQ(s->segmentLoadCount, 1); // the record still names the old piece, which keeps it
    EXPECT_NE(s->SegmentTable[1].flags & model::segflag::LinearLoad, 0);
}

TEST(RegionRecognition, NewRegionsOfAModelWithoutMaterialsHaveNone)
{
    model::ModelData s;
    polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    recognizeAllRegions(s);
    ASSERT_EQ(s.regionCount, 1);
    EXPECT_EQ(s.RegionTable[0].materialNumber, 0);
}

TEST(RegionRecognition, CornersAreTheFourSharpestVertices)
{
    auto s = emptyModel();
    // A rectangle with an extra key point in the middle of its bottom side (straight angle).
    polygon(*s, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    recognizeAllRegions(*s);
    ASSERT_EQ(s->regionCount, 1);
    const model::fukur &r = s->RegionTable[0];
    // (5,0) lies on a straight line and starts no side, so the base holds two segments and the
    // other sides one each. Sorting makes the check independent of which side comes first.
    std::vector<int> lengths(r.loopLength.begin(), r.loopLength.end());
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<int>{1, 1, 1, 2}));
}

TEST(RegionRecognition, ClickInsideMakesTheRegionAroundThePointOnce)
{
    auto s = twoSquares();
    RecognitionReport rep;
    EXPECT_EQ(clickAt(*s, {15, 5}, rep), 0);
    ASSERT_EQ(s->regionCount, 1);
    EXPECT_EQ(boundarySegments(s->RegionTable[0]), (std::multiset<int>{2, 5, 6, 7}));
    // A second click in the same area finds the region; nothing new.
    EXPECT_EQ(clickAt(*s, {12, 2}, rep), 0);
    EXPECT_EQ(s->regionCount, 1);
    EXPECT_EQ(clickAt(*s, {50, 50}, rep), -1);
    // The left square is still without a region, so this click appends the second record, index 1;
    // the shared segment 2 is then used twice.
    EXPECT_EQ(clickAt(*s, {5, 5}, rep), 1);
    expectSoundRegions(*s);
}

// A click inside an area: the region is made of the segments between the key points seen from
// the click, without dead ends; what cannot be seen whole makes nothing.
struct ClickCase
{
    const char *name;
    std::function<void(model::ModelData &)> draw;
    model::FPoint click;
    std::multiset<int> boundary; // empty: no region
};
std::ostream &operator<<(std::ostream &o, const ClickCase &c)
{
    return o << c.name;
}

const ClickCase kClickCases[] = {
    {"square",
     [](model::ModelData &s) {
         polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
     },
     {5, 5},
     {1, 2, 3, 4}},
    {"beside a hole whose far side is hidden",
     [](model::ModelData &s) {
         polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         // From (5,2) the upper corners of the small square are hidden behind its lower side. Of
         // its segments only that lower side joins two visible key points; it dangles and is
         // dropped, leaving the outer four. Unlike recognising all areas, the click accepts this
         // outline.
         polygon(s, {{4, 8}, {6, 8}, {6, 9}, {4, 9}});
     },
     {5, 2},
     {1, 2, 3, 4}},
    {"triangle",
     [](model::ModelData &s) {
         // The three corners are seen, but a click needs a chain of at least four and does not
         // split a side to get it.
         polygon(s, {{0, 0}, {10, 0}, {0, 10}});
     },
     {2, 2},
     {}},
    {"arm of an L that cannot see the other arm's corner",
     [](model::ModelData &s) {
         // From (8,1) the side at y = 5 hides (5,10). The two segments meeting there drop out, the
         // remaining four form an open chain, and nothing is made.
         polygon(s, {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
     },
     {8, 1},
     {}},
    {"on a segment",
     [](model::ModelData &s) {
         polygon(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
     },
     {5, 0.005f},
     {}},
};

class RecognizeAtClick : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(RecognizeAtClick, MakesTheRegionOfTheBoundarySeenFromThePoint)
{
    const ClickCase &c = GetParam();
    auto s = emptyModel();
    c.draw(*s);
    const int keyPoints = s->keyPointCount, segments = s->segmentCount;
    RecognitionReport rep;
    const int r = clickAt(*s, c.click, rep);
    EXPECT_EQ(s->keyPointCount, keyPoints) << "a click makes no key point";
    EXPECT_EQ(s->segmentCount, segments);
    if (c.boundary.empty()) {
        EXPECT_EQ(r, -1);
        EXPECT_EQ(s->regionCount, 0);
        return;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(boundarySegments(s->RegionTable[0]), c.boundary);
    expectSoundRegions(*s);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognizeAtClick, ::testing::ValuesIn(kClickCases),
                         kx::testing_support::CaseName{});

TEST(RegionRecognition, ABandAroundATriangleMakesThreeSidesAndAnEmptyFourth)
{
    auto s = emptyModel();
    polygon(*s, {{0, 0}, {10, 0}, {0, 10}});
    RecognitionReport rep;
    // The band accepts a chain of three as it is: no side is split, so the model keeps three key
    // points and three segments.
    ASSERT_EQ(recognizeRegionFromSegments(*s, {0, 1, 2}, rep), 0);
    EXPECT_EQ(s->keyPointCount, 3);
    EXPECT_EQ(s->segmentCount, 3);
    const model::fukur &r = s->RegionTable[0];
    EXPECT_EQ((std::array{int(r.loopLength[0]), int(r.loopLength[1]), int(r.loopLength[2]),
                          int(r.loopLength[3])}),
              (std::array{1, 1, 1, 0}));
    EXPECT_EQ(boundarySegments(r), (std::multiset<int>{1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->SegmentTable[i].regionUse, 1);
}

TEST(RegionRecognition, SegmentsOfABandFormTheirRegion)
{
    auto s = emptyModel();
    polygon(*s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int tail = Line(*s, 0, point(*s, -5, -5)); // dangling: dropped
    RecognitionReport rep;
    EXPECT_EQ(recognizeRegionFromSegments(*s, {0, 1, 2, 3, tail}, rep), 0);
    expectSoundRegions(*s);
    // An open chain makes nothing.
    auto t = emptyModel();
    polygon(*t, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Without segment 4 the chain has two free ends, and dropping dangling segments one after
    // another leaves nothing.
    EXPECT_EQ(recognizeRegionFromSegments(*t, {0, 1, 2}, rep), -1);
    EXPECT_EQ(t->regionCount, 0);
}

// A region made by a click or a band keeps the order of the chain it was made from and takes
// its turning sense from the way the chain runs; all areas at once turn counter-clockwise.
struct WindingCase
{
    const char *name;
    std::vector<model::FPoint> drawn; // segment i runs from point i to point i + 1
    std::function<int(model::ModelData &, RecognitionReport &)> make;
    // Signed as in the record, in side order starting with the first side; this pins both the
    // starting side and the direction.
    std::array<int, 4> sides; // the one entry of each side
    int turning;
};
std::ostream &operator<<(std::ostream &o, const WindingCase &c)
{
    return o << c.name;
}

const std::vector<model::FPoint> kClockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<model::FPoint> kCounterClockwise{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

int clickInside(model::ModelData &s, RecognitionReport &rep)
{
    return clickAt(s, {5, 5}, rep);
}
int bandAround(model::ModelData &s, RecognitionReport &rep)
{
    return recognizeRegionFromSegments(s, {0, 1, 2, 3}, rep);
}
// Success is one region made or kept, so it also holds on the second run, where the region is
// found again and none is made.
int allAreas(model::ModelData &s, RecognitionReport &)
{
    const RecognitionReport rep = recognizeAllRegions(s);
    return rep.regionsMade + rep.regionsKept == 1 ? 0 : -1;
}

const WindingCase kWindingCases[] = {
    {"clockwise clicked", kClockwise, clickInside, {1, 2, 3, 4}, -1},
    {"counter-clockwise clicked", kCounterClockwise, clickInside, {1, 2, 3, 4}, 1},
    {"clockwise in a band", kClockwise, bandAround, {1, 2, 3, 4}, -1},
    {"counter-clockwise in a band", kCounterClockwise, bandAround, {1, 2, 3, 4}, 1},
    // All areas at once run counter-clockwise: the lines drawn clockwise are turned to follow.
    {"clockwise, all areas", kClockwise, allAreas, {1, 4, 3, 2}, 1},
    {"counter-clockwise, all areas", kCounterClockwise, allAreas, {1, 2, 3, 4}, 1},
};

// Inside this unnamed namespace the fixture's name hides the enum `RegionWinding` of the header,
// so a test here that needs the enum must qualify it.
class RegionWinding : public ::testing::TestWithParam<WindingCase>
{
};

TEST_P(RegionWinding, FollowsTheChainForAClickOrABand)
{
    const WindingCase &c = GetParam();
    auto s = emptyModel();
    polygon(*s, c.drawn);
    RecognitionReport rep;
    ASSERT_EQ(c.make(*s, rep), 0);
    ASSERT_EQ(s->regionCount, 1);
    const model::fukur &r = s->RegionTable[0];
    EXPECT_EQ((std::array{int(r.loopLength[0]), int(r.loopLength[1]), int(r.loopLength[2]),
                          int(r.loopLength[3])}),
              (std::array{1, 1, 1, 1}));
    // The entries are positive in both turnings: a clicked or banded chain follows the drawn
    // lines, while for all areas at once the lines drawn clockwise are turned first, which gives
    // the order 1, 4, 3, 2.
    EXPECT_EQ((std::array{int(r.loops[0][0]), int(r.loops[1][0]), int(r.loops[2][0]),
                          int(r.loops[3][0])}),
              c.sides);
    EXPECT_EQ(r.turningSense, c.turning);
    expectSoundRegions(*s);
    // A second click or band over the same area finds that region again.
    EXPECT_EQ(c.make(*s, rep), 0);
    EXPECT_EQ(s->regionCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionWinding, ::testing::ValuesIn(kWindingCases),
                         kx::testing_support::CaseName{});

TEST(RegionRecognition, ASideStartMovesToAnotherVertex)
{
    auto s = emptyModel();
    // A rectangle with a key point in the middle of its base: corners at the four right angles.
    const auto k = polygon(*s, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    recognizeAllRegions(*s);
    s->takePendingChanges();
    EXPECT_FALSE(moveRegionCorner(*s, 0, k[1], k[0])); // the middle is no side start
    EXPECT_FALSE(moveRegionCorner(*s, 0, k[0], k[2])); // the target already starts a side
    const model::fukur before = s->RegionTable[0];
    // Neither refused move may have noted a change; this also leaves nothing pending before the
    // move that succeeds.
    EXPECT_TRUE(s->takePendingChanges().empty());
    ASSERT_TRUE(moveRegionCorner(*s, 0, k[2], k[1]));
    const RegionVertices v = regionVertices(*s, 0);
    for (std::size_t i = 0; i < v.keyPoints.size(); ++i)
        EXPECT_EQ(v.corners[i], v.keyPoints[i] != k[2]) << "key point " << v.keyPoints[i];
    EXPECT_EQ(s->RegionTable[0].materialNumber, before.materialNumber);
    EXPECT_TRUE(s->takePendingChanges().contains(model::ChangeKind::Regions));
    expectSoundRegions(*s);
}

// A side start moved rewrites the region's sides: its segments that no other region holds and
// that are no members lose their division lock; a shared one, a beam and the other region's keep
// theirs.
TEST(RegionRecognition, AMovedSideStartFreesTheLocksOfItsOwnSegments)
{
    auto s = twoSquares();
    const int middle = point(*s, 5, 0);
    // The split takes 1-based numbers, unlike the region functions. It cuts the left square's base
    // at (5,0), which gives that region a vertex starting no side, a valid target for the move.
    ASSERT_TRUE(SplitSegmentAtKeyPoint(*s, 1, middle + 1).ok());
    recognizeAllRegions(*s);
    ASSERT_EQ(s->regionCount, 2);
    const int left = regionAtPoint(*s, {2.5f, 5.0f});
    ASSERT_GE(left, 0);
    for (int i = 0; i < s->segmentCount; ++i)
        s->SegmentTable[i].divisionLock = 1;
    s->SegmentTable[3].flags |= model::segflag::Beam; // (0, 10) -> (0, 0)
    const int corner = 1;                             // (10, 0)
    ASSERT_TRUE(moveRegionCorner(*s, left, corner, middle));
    const std::multiset<int> own = boundarySegments(s->RegionTable[left]);
    for (int i = 0; i < s->segmentCount; ++i) {
        // Index 1 is the side shared with the right square and index 3 the beam; the region's
        // other segments, both halves of the base included, are freed.
        const bool freed = own.contains(i + 1) && i != 1 && i != 3;
        EXPECT_EQ(s->SegmentTable[i].divisionLock, freed ? 0 : 1) << "segment " << i;
    }
    expectSoundRegions(*s);
}

TEST(RegionRecognition, ArcsBoundRegions)
{
    auto s = emptyModel();
    // The boundary is made of arcs alone; its turning is judged from the polygon through their key
    // points, which runs the same way as the circle.
    ASSERT_TRUE(CreateCircleSegments(*s, 0, 0, 5).ok());
    recognizeAllRegions(*s);
    EXPECT_EQ(s->regionCount, 1);
    expectSoundRegions(*s);
}

} // namespace
} // namespace kx::pre
