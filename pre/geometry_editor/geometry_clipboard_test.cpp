// Invariant: a copied range comes back from its clipboard block with every type, direction flag,
// centre and ellipse axis it had; a block that is damaged or from something else is refused and
// changes nothing; a paste reuses key points within its tolerance, never doubles a segment, and
// takes everything or nothing.

#include "pre/geometry_editor/geometry_clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/geometry/segment_geometry.h"
#include "platform/formats/little_endian.h"
#include "platform/testing/case_names.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using kx::testing_support::operator<<;
using testing::internal::addLine;
using testing::internal::addLineBetween;
using testing::internal::addPoint;
namespace L = clip_layout;

// Each int becomes one byte, so the expected header can be written in the order it lies in the
// block.
std::vector<std::byte> bytesOf(std::initializer_list<int> v)
{
    std::vector<std::byte> out;
    for (int b : v)
        out.push_back(std::byte(b));
    return out;
}

// Pins the block layout byte by byte, then decodes the same block and pastes it. The selection
// holds loose key points only, so every byte after the header belongs to a point.
TEST(GeometryClipboard, TwoKeyPointsGiveTheDocumentedBlockAndPasteAtTheirCorner)
{
    model::ModelData s;
    addPoint(s, 0.0f, 0.0f);
    addPoint(s, 10.7f, 5.2f);
    // The first list of a Selection names segments, the second key points; here no segment and
    // points 0 and 1.
    const ClipGeometry g = copySelection(s, Selection{{}, {0, 1}});
    const std::vector<std::byte> block = encodeClip(g);
    // 8 header bytes plus two points of two 4-byte floats each. This stops the test before the
    // reads below could run past a shorter block.
    ASSERT_EQ(block.size(), 8u + 16u);
    // Header: width 10, height 5 (truncated), two points, no segment.
    const std::vector<std::byte> header = bytesOf({10, 0, 5, 0, 2, 0, 0, 0});
    EXPECT_TRUE(std::equal(header.begin(), header.end(), block.begin()));
    // The second point's x starts 8 bytes into the point data and its y 12 bytes in. Both must
    // come back exactly: only the width and height in the header lose their fractions, never the
    // coordinates.
    EXPECT_EQ(readLeFloat(block, 8 + 8), 10.7f);
    EXPECT_EQ(readLeFloat(block, 8 + 12), 5.2f);

    ClipGeometry back;
    ASSERT_TRUE(decodeClip(block, back).ok());
    model::ModelData t;
    ASSERT_TRUE(pasteGeometry(t, back, 3.0f, 4.0f, 0.01).ok());
    ASSERT_EQ(t.keyPointCount, 2);
    EXPECT_EQ(t.KeyPointTable[0].point(), (model::FPoint{3.0f, 4.0f}));
    // The expected value is written as the same float sum the paste forms; a literal 13.7f could
    // differ from it in the last bit.
    EXPECT_EQ(t.KeyPointTable[1].point(), (model::FPoint{10.7f + 3.0f, 5.2f + 4.0f}));
}

// One segment of each shape goes through copy, encode, decode and paste. The clip is checked first
// and the pasted store second, so a failure shows which half lost the value.
TEST(GeometryClipboard, LineCircleArcAndEllipticArcSurviveTheRoundTrip)
{
    model::ModelData s;
    const int a = addPoint(s, 10, 10), b = addPoint(s, 20, 10), c = addPoint(s, 20, 20);
    const int d = addPoint(s, 40, 10);
    addLineBetween(s, a, b);
    ASSERT_TRUE(AddArcSegment(s, 20, 15, c, b, 1).ok()); // about (20, 15), flag 1
    // Centre (30, 10) and axis point (40, 10) give a half axis of 10 along x, so d at (40, 10) and
    // b at (20, 10) are its two ends. The ratio 0.5 makes the other half axis 5.
    model::CEllipse e;
    e.cx = 30;
    e.cy = 10;
    e.axisX = 40;
    e.axisY = 10;
    e.ratio = 0.5f;
    ASSERT_TRUE(CreateEllipticArc(s, e, d, b, 0).ok());
    const Selection all{{0, 1, 2}, {}};
    ClipGeometry back;
    ASSERT_TRUE(decodeClip(encodeClip(copySelection(s, all)), back).ok());
    // An assertion and not an expectation, because the lines below index three segments.
    ASSERT_EQ(back.segments.size(), 3u);
    EXPECT_EQ(back.segments[0].type, model::kSegmentStraight);
    EXPECT_EQ(back.segments[1].type, model::kSegmentCurve);
    EXPECT_EQ(back.segments[1].direction, 1);
    // The circular arc carries ratio 0 and the elliptic one its own 0.5; after the paste they must
    // end up in different curve tables.
    EXPECT_EQ(back.segments[1].ratio, 0.0f);
    EXPECT_EQ(back.segments[2].ratio, 0.5f);
    // The bounding box starts at (10, 10): centres and axis points are relative to it, also the
    // unused centre of the straight segment.
    EXPECT_EQ(back.segments[0].centre, (model::FPoint{-10, -10}));
    // World centre (20, 15) less the corner (10, 10). The axis point below works the same way:
    // (40, 10) less (10, 10) is (30, 0).
    EXPECT_EQ(back.segments[1].centre, (model::FPoint{10, 5}));
    EXPECT_EQ(back.segments[2].axis, (model::FPoint{30, 0}));

    model::ModelData t;
    // The corner was at (10, 10), so pasting at (110, 10) moves everything by 100 in x and by
    // nothing in y: centre x 20 becomes 120 and axis x 40 becomes 140.
    ASSERT_TRUE(pasteGeometry(t, back, 110.0f, 10.0f, 0.01).ok());
    EXPECT_TRUE(checkStore(t).ok()) << checkStore(t).text();
    ASSERT_EQ(t.segmentCount, 3);
    const model::segment &arc = t.SegmentTable[1];
    // The curve index only has a meaning together with its kind, so the kind is asserted before
    // the index is used on a table.
    ASSERT_EQ(arc.curve.kind, model::CurveRef::Circle);
    EXPECT_EQ(t.CircleTable[arc.curve.index].wrap, 1);
    EXPECT_EQ(t.CircleTable[arc.curve.index].cx, 120.0f);
    const model::segment &ell = t.SegmentTable[2];
    ASSERT_EQ(ell.curve.kind, model::CurveRef::Ellipse);
    EXPECT_EQ(t.EllipseTable[ell.curve.index].ratio, 0.5f);
    EXPECT_EQ(t.EllipseTable[ell.curve.index].axisX, 140.0f);
}

// A valid block of one straight segment (0,0)-(10,0) to damage.
std::vector<std::byte> oneSegmentBlock()
{
    ClipGeometry g;
    g.width = 10;
    // No loose points are added, so this segment's record is the only data behind the header.
    g.segments.push_back({{0, 0}, {10, 0}, model::kSegmentStraight, 0, {}, {}, 0.0f});
    return encodeClip(g);
}

// One way to damage the block. The function is a plain pointer, so the lambdas in the table must
// not capture anything.
struct DamageCase
{
    const char *name;
    void (*damage)(std::vector<std::byte> &b);
};

void setWord(std::vector<std::byte> &b, std::size_t at, int v)
{
    // The cast keeps the low 16 bits, so -1 is stored as 0xFFFF and reads back as -1 when taken as
    // signed.
    writeLe16(b, at, static_cast<uint16_t>(v));
}
void setFloat(std::vector<std::byte> &b, std::size_t at, float v)
{
    writeLeFloat(b, at, v);
}
// Offset of the segment record. It follows the header directly only because the block holds no
// points.
constexpr std::size_t kSeg = L::HeaderSize;

// Each entry should break one rule and leave the rest valid, so that it tests that rule and not
// another. The arc cases therefore first turn the straight segment into a curve by writing type 2.
const DamageCase kDamage[] = {
    {"empty block", [](std::vector<std::byte> &b) { b.clear(); }},
    {"shorter than the header", [](std::vector<std::byte> &b) { b.resize(6); }},
    {"one byte short", [](std::vector<std::byte> &b) { b.pop_back(); }},
    {"one byte too many", [](std::vector<std::byte> &b) { b.push_back(std::byte{0}); }},
    {"negative point count", [](std::vector<std::byte> &b) { setWord(b, L::Points, -1); }},
    {"segment count beyond the table",
     [](std::vector<std::byte> &b) { setWord(b, L::Segs, 30000); }},
    {"no geometry at all",
     [](std::vector<std::byte> &b) {
         // The length is cut along with the count, so the two still agree and only the emptiness
         // is left to refuse.
         b.resize(L::HeaderSize);
         setWord(b, L::Segs, 0);
     }},
    {"NaN coordinate",
     [](std::vector<std::byte> &b) {
         setFloat(b, kSeg + L::SegEndX, std::numeric_limits<float>::quiet_NaN());
     }},
    {"infinite coordinate",
     [](std::vector<std::byte> &b) {
         setFloat(b, kSeg + L::SegStartY, std::numeric_limits<float>::infinity());
     }},
    {"unknown segment type", [](std::vector<std::byte> &b) { setWord(b, kSeg + L::SegType, 7); }},
    {"arc with direction flag 5",
     [](std::vector<std::byte> &b) {
         // Centre (5, 0) is 5 away from both ends, a valid half circle, which leaves the flag as
         // the only error.
         setWord(b, kSeg + L::SegType, 2);
         setFloat(b, kSeg + L::SegCentreX, 5);
         setFloat(b, kSeg + L::SegCentreY, 0);
         setWord(b, kSeg + L::SegDirection, 5);
     }},
    {"arc ending at its centre",
     [](std::vector<std::byte> &b) {
         // The centre falls on the start point (0, 0), so the radius is 0 at one end and 10 at the
         // other.
         setWord(b, kSeg + L::SegType, 2);
         setFloat(b, kSeg + L::SegCentreX, 0);
         setFloat(b, kSeg + L::SegCentreY, 0);
     }},
    {"arc whose ends lie on two circles",
     [](std::vector<std::byte> &b) {
         // From (3, 0) the ends are 3 and 7 away, so no single circle passes through both.
         setWord(b, kSeg + L::SegType, 2);
         setFloat(b, kSeg + L::SegCentreX, 3);
         setFloat(b, kSeg + L::SegCentreY, 0);
     }},
    {"centre far beyond any drawing",
     [](std::vector<std::byte> &b) {
         // This centre is finite and equally far from both ends, so neither a finiteness test nor
         // a test for equal radii would catch it. Its square, however, is beyond float range.
         setWord(b, kSeg + L::SegType, 2);
         setFloat(b, kSeg + L::SegCentreX, 5);
         setFloat(b, kSeg + L::SegCentreY, -1.7e38f);
     }},
    {"ellipse with a negative ratio",
     [](std::vector<std::byte> &b) {
         // Centre and axis point suit the segment; the centre's y is not written because it is
         // already 0.
         setWord(b, kSeg + L::SegType, 2);
         setFloat(b, kSeg + L::SegCentreX, 5);
         setFloat(b, kSeg + L::SegAxisX, 10);
         setFloat(b, kSeg + L::SegRatio, -0.5f);
     }},
    {"segment of zero length",
     [](std::vector<std::byte> &b) { setFloat(b, kSeg + L::SegEndX, 0); }},
};

class DamagedClip : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedClip, IsRefusedAndLeavesTheTargetAsItWas)
{
    std::vector<std::byte> block = oneSegmentBlock();
    ClipGeometry sound;
    // Proves that the block is accepted before the damage; otherwise a case could pass for a
    // reason of its own.
    ASSERT_TRUE(decodeClip(block, sound).ok());
    GetParam().damage(block);
    ClipGeometry out;
    // A marker value: if a refused decode wrote to its output, the width would no longer be 77.
    out.width = 77.0f;
    EXPECT_EQ(decodeClip(block, out).refusal, prestr::ClipboardDamaged);
    EXPECT_EQ(out.width, 77.0f);
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedClip, ::testing::ValuesIn(kDamage),
                         kx::testing_support::CaseName{});

// Both sizes exceed the signed 16-bit maximum of 32767. Keeping only the low 16 bits would turn
// 40000 into -25536 and 70000 into 4464, so the header has to clamp.
TEST(GeometryClipboard, WideGeometryKeepsTheLargestHeaderWidthInsteadOfWrapping)
{
    model::ModelData s;
    addLine(s, {0, 0}, {40000.5f, 70000});
    const std::vector<std::byte> block = encodeClip(copySelection(s, Selection{{0}, {}}));
    EXPECT_EQ(static_cast<int16_t>(readLe16(block, L::Width)), 32767);
    EXPECT_EQ(static_cast<int16_t>(readLe16(block, L::Height)), 32767);
}

TEST(GeometryClipboard, PasteReusesNearbyKeyPointsAndNeverDoublesASegment)
{
    model::ModelData s;
    addLine(s, {0, 0}, {10, 0});
    const ClipGeometry g = copySelection(s, Selection{{0}, {}});
    // At scale 3.6 the tolerance is one pixel: 1/3.6 world units.
    const double tol = pasteTolerance(3.6f);
    EXPECT_NEAR(tol, 1.0 / 3.6, 1e-6);
    const auto before = pre::testing::Snapshot(s);
    // An offset of (0.1, 0.1) is a distance of about 0.14, within the tolerance of about 0.28, so
    // both ends land on existing key points and the segment between them already exists.
    ASSERT_TRUE(pasteGeometry(s, g, 0.1f, 0.1f, tol).ok());
    EXPECT_EQ(pre::testing::Snapshot(s), before) << "same place: nothing new";
    // The copy runs from (10, 0) to (20, 0). Its start is the old end point, so two key points
    // grow to three and not to four.
    ASSERT_TRUE(pasteGeometry(s, g, 10.0f, 0.0f, tol).ok());
    EXPECT_EQ(s.keyPointCount, 3) << "the shared end is reused";
    EXPECT_EQ(s.segmentCount, 2);
    EXPECT_TRUE(checkStore(s).ok()) << checkStore(s).text();
}

TEST(GeometryClipboard, IdenticalArcsPastedOverEachOtherStayOne)
{
    model::ModelData s;
    const int a = addPoint(s, 10, 0), b = addPoint(s, 0, 10);
    ASSERT_TRUE(AddArcSegment(s, 0, 0, a, b).ok());
    const ClipGeometry g = copySelection(s, Selection{{0}, {}});
    ASSERT_TRUE(pasteGeometry(s, g, 0.0f, 0.0f, 0.01).ok());
    EXPECT_EQ(s.segmentCount, 1);
    // The circle table must not grow either: a record added before the duplicate was noticed would
    // be left without a segment.
    EXPECT_EQ(s.circleCount, 1);
}

// Disjoint segments need two new key points each: a check of points plus segments would let
// this paste run out of key points half-way. Room is checked point by point, so the refusal
// leaves a consistent store for the paste command's edit to take back (range_commands_test).
TEST(GeometryClipboard, PasteNeedingMoreKeyPointsThanRemainIsRefused)
{
    ClipGeometry g;
    g.width = 30;
    g.height = 10;
    g.segments.push_back({{0, 0}, {10, 0}, model::kSegmentStraight, 0, {}, {}, 0.0f});
    g.segments.push_back({{20, 10}, {30, 10}, model::kSegmentStraight, 0, {}, {}, 0.0f});
    struct
    {
        const char *name;
        // Key points already in the store before the paste. With room for three, the first segment
        // takes two and the second finds one place for its two ends, so the paste is refused with
        // one segment in the store.
        int filled;
        bool ok;
    } rows[] = {
        {"room for three of four points", kMaxKeyPoints - 3, false},
        {"room for all four", kMaxKeyPoints - 4, true},
    };
    for (const auto &row : rows) {
        model::ModelData s;
        testing::internal::fillKeyPoints(s, row.filled);
        const Outcome o = pasteGeometry(s, g, 0.0f, 0.0f, 0.01);
        EXPECT_EQ(o.ok(), row.ok) << row.name;
        if (!row.ok) {
            EXPECT_EQ(o.refusal, prestr::CapacityExceeded) << row.name;
            EXPECT_EQ(s.segmentCount, 1) << row.name << ": the second segment found no room";
        } else {
            EXPECT_EQ(s.segmentCount, 2) << row.name;
        }
        // Checked for both rows, since a refused paste must leave valid records too.
        EXPECT_TRUE(checkStore(s).ok()) << row.name << checkStore(s).text();
    }
}

TEST(GeometryClipboard, PasteBeyondFloatRangeIsRefused)
{
    ClipGeometry g;
    // The point and the paste position are each finite floats; only their sum, 6e38, passes the
    // float maximum of about 3.4e38. The result has to be checked, not just the inputs.
    g.points.push_back({3.0e38f, 0});
    model::ModelData s;
    const auto before = pre::testing::Snapshot(s);
    EXPECT_EQ(pasteGeometry(s, g, 3.0e38f, 0.0f, 0.01).refusal, kRefusedBadValue);
    EXPECT_EQ(pre::testing::Snapshot(s), before);
}

} // namespace
} // namespace kx::pre::draw
