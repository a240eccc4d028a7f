#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/geometry/segment_geometry.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/dxf/dxf_conversion.h"

namespace kx::pre::dxf {
namespace {

using kx::testing_support::operator<<;

Primitive line(double x1, double y1, double x2, double y2)
{
    return {Primitive::Kind::Line, {x1, y1, x2, y2}};
}
Primitive arc(double cx, double cy, double r, double a1, double a2)
{
    return {Primitive::Kind::Arc, {cx, cy, r, a1, a2}};
}
Primitive circle(double cx, double cy, double r)
{
    return {Primitive::Kind::Circle, {cx, cy, r}};
}

ConversionResult convert(model::ModelData &s, const std::vector<Primitive> &p, Scales scales = {})
{
    ConversionResult r = convertPrimitives(s, p, scales);
    const StoreCheck check = checkStore(s);
    EXPECT_TRUE(check.ok()) << check.text();
    return r;
}

TEST(DxfConversion, EndsCloserThanTheMergeDistanceShareAKeyPoint)
{
    model::ModelData near;
    ASSERT_TRUE(convert(near, {line(0, 0, 1.000001, 2), line(1.000004, 2, 3, 3)}).ok);
    EXPECT_EQ(near.keyPointCount, 3);
    model::ModelData apart;
    ASSERT_TRUE(convert(apart, {line(0, 0, 1.0, 2), line(1.00002, 2, 3, 3)}).ok);
    EXPECT_EQ(apart.keyPointCount, 4);
}

TEST(DxfConversion, CircleBecomesFourQuarterArcsTheLastWrappingThroughZero)
{
    model::ModelData s;
    const ConversionResult r = convert(s, {circle(0, 0, 1)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.circles, 1);
    ASSERT_EQ(s.keyPointCount, 4);
    ASSERT_EQ(s.segmentCount, 4);
    const double h = std::sqrt(0.5);
    const float expected[4][2] = {
        {float(h), float(h)}, {float(-h), float(h)}, {float(-h), float(-h)}, {float(h), float(-h)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.KeyPointTable[i].x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(s.KeyPointTable[i].y, expected[i][1], 1e-6) << i;
        EXPECT_EQ(s.SegmentTable[i].type, model::kSegmentCurve);
        EXPECT_EQ(s.CircleTable[i].wrap, i == 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(s.SegmentTable[3].startKeyPoint, 4);
    EXPECT_EQ(s.SegmentTable[3].endKeyPoint, 1);
}

TEST(DxfConversion, AnglesOutsideOneTurnAreNormalised)
{
    model::ModelData a, b;
    ASSERT_TRUE(convert(a, {arc(0, 0, 1, 370, -10)}).ok);
    ASSERT_TRUE(convert(b, {arc(0, 0, 1, 10, 350)}).ok);
    EXPECT_EQ(testing::Snapshot(a), testing::Snapshot(b));
    // A huge angle takes no time and gives finite points.
    model::ModelData c;
    ASSERT_TRUE(convert(c, {arc(0, 0, 1, 1e300, 45)}).ok);
    EXPECT_TRUE(std::isfinite(c.KeyPointTable[0].x));
}

TEST(DxfConversion, ScaleRatioAndReferencePointMapThePoints)
{
    model::ModelData s;
    Scales scales;
    scales.dxfScale = 4.0f;
    scales.cadScale = 1.0f;
    scales.refX = 5.0f;
    ASSERT_TRUE(convert(s, {{Primitive::Kind::Point, {20, 12}}}, scales).ok);
    ASSERT_EQ(s.keyPointCount, 1);
    EXPECT_EQ(s.KeyPointTable[0].point(), (model::FPoint{10.0f, 3.0f}));
}

// A point far from the origin is imported with the warning naming its distance, however far.
TEST(DxfConversion, FarPointsAreNamedInTheWarning)
{
    model::ModelData s;
    const ConversionResult r = convert(s, {{Primitive::Kind::Point, {1e20, 0}}}, Scales{});
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.message.find("（100000000000000000000）"), std::string::npos) << r.message;
}

// The messages built from a table text with numbers: each number in its place, nothing else.
TEST(DxfConversion, MessagesNameTheirNumbersWhole)
{
    model::ModelData s;
    const ConversionResult far = convert(s, {{Primitive::Kind::Point, {-3e6, 0}}}, Scales{});
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.message,
              "原点から遠い座標（3000000）があるため、キーポイントの精度が落ちています。"
              "基準点で図面を原点の近くへ移して読み込み直してください。");
    model::ModelData full;
    std::vector<Primitive> many;
    for (int i = 0; i <= kMaxKeyPoints; ++i)
        many.push_back({Primitive::Kind::Point, {double(i), 5.0}});
    const ConversionResult refused = convert(full, many);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "モデルの容量を超えるため読み込めません（キーポイント" +
                                   std::to_string(kMaxKeyPoints) + "、線分" +
                                   std::to_string(kMaxSegments) + "、円弧" +
                                   std::to_string(kMaxCircles) + "まで）。");
}

TEST(DxfConversion, ZeroLengthLineKeepsItsKeyPointWithoutASegment)
{
    model::ModelData s;
    ASSERT_TRUE(convert(s, {line(1, 1, 1, 1)}).ok);
    EXPECT_EQ(s.keyPointCount, 1);
    EXPECT_EQ(s.segmentCount, 0);
}

// A line and an arc, or two arcs, on the same two key points are both kept: the arc (of two arcs
// the later) is cut at a key point in its middle, so no two segments join the same key points.
// The ends are (0, 0) and (2, 0); the arcs are halves of the unit circle about (1, 0).
struct SameEndsCase
{
    const char *name;
    std::vector<Primitive> drawn;
    int keyPoints;
    int segments;
    model::FPoint middle;     // the key point the cut arc was cut at
    bool wholeLine;           // a line joins the two ends...
    model::FPoint wholeArcAt; // ...else an uncut arc joining them passes this point
};

const SameEndsCase kSameEnds[] = {
    {"arc then line", {arc(1, 0, 1, 0, 180), line(0, 0, 2, 0)}, 3, 3, {1, 1}, true, {}},
    {"line then arc", {line(0, 0, 2, 0), arc(1, 0, 1, 0, 180)}, 3, 3, {1, 1}, true, {}},
    {"line then arc, imported twice",
     {line(0, 0, 2, 0), arc(1, 0, 1, 0, 180), line(0, 0, 2, 0), arc(1, 0, 1, 0, 180)},
     3,
     3,
     {1, 1},
     true,
     {}},
    {"two halves of a circle",
     {arc(1, 0, 1, 0, 180), arc(1, 0, 1, 180, 0)},
     3,
     3,
     {1, -1},
     false,
     {1, 1}},
    {"two halves of a circle imported twice",
     {arc(1, 0, 1, 0, 180), arc(1, 0, 1, 180, 0), arc(1, 0, 1, 0, 180), arc(1, 0, 1, 180, 0)},
     3,
     3,
     {1, -1},
     false,
     {1, 1}},
    // The halves of a closed two-vertex polyline and its chord: the earlier half is cut by the
    // chord, the later by the first half.
    {"two halves and the chord",
     {arc(1, 0, 1, 180, 0), arc(1, 0, 1, 0, 180), line(0, 0, 2, 0), line(2, 0, 0, 0),
      arc(1, 0, 1, 180, 0)},
     4,
     5,
     {1, 1},
     true,
     {}},
};

class DxfSameEnds : public ::testing::TestWithParam<SameEndsCase>
{
};

TEST_P(DxfSameEnds, KeepsBothAndCutsTheArc)
{
    const SameEndsCase &c = GetParam();
    model::ModelData s;
    ASSERT_TRUE(convert(s, c.drawn).ok);
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_GE(findKeyPointNear(s, s.keyPointCount, c.middle.x, c.middle.y), 0)
        << "no key point at the middle of the cut arc";
    const int a = findKeyPointNear(s, s.keyPointCount, 0, 0);
    const int b = findKeyPointNear(s, s.keyPointCount, 2, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::vector<int> joining;
    for (int i = 0; i < s.segmentCount; ++i) {
        const model::segment &g = s.SegmentTable[i];
        for (int j = 0; j < i; ++j) {
            const model::segment &h = s.SegmentTable[j];
            EXPECT_FALSE((g.startKeyPoint == h.startKeyPoint && g.endKeyPoint == h.endKeyPoint) ||
                         (g.startKeyPoint == h.endKeyPoint && g.endKeyPoint == h.startKeyPoint))
                << "segments " << j << " and " << i << " join the same key points";
        }
        if ((g.startKeyPoint == a + 1 && g.endKeyPoint == b + 1) ||
            (g.startKeyPoint == b + 1 && g.endKeyPoint == a + 1))
            joining.push_back(i);
    }
    ASSERT_EQ(joining.size(), 1u) << "one segment stays whole between the two ends";
    const model::segment &whole = s.SegmentTable[joining[0]];
    EXPECT_EQ(whole.isCurve(), !c.wholeLine);
    if (!c.wholeLine) {
        const model::FPoint mid = model::SegmentGeom(s, joining[0]).PointAt(0.5);
        EXPECT_NEAR(mid.x, c.wholeArcAt.x, 1e-5);
        EXPECT_NEAR(mid.y, c.wholeArcAt.y, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfSameEnds, ::testing::ValuesIn(kSameEnds),
                         kx::testing_support::CaseName{});

// A segment already in the model is never cut by an import: a line on its ends is not made, an
// arc on its ends is made in two halves. The model's segment has 6 divisions locked by an
// earlier step. The ends are (0, 0) and (2, 0).
struct ModelSegmentCase
{
    const char *name;
    Primitive inModel;
    Primitive imported;
    int segments; // after the import
};

const ModelSegmentCase kModelSegment[] = {
    {"line on an arc", arc(1, 0, 1, 0, 180), line(0, 0, 2, 0), 1},
    {"line on an arc, reversed", arc(1, 0, 1, 0, 180), line(2, 0, 0, 0), 1},
    {"line on a line", line(0, 0, 2, 0), line(2, 0, 0, 0), 1},
    {"arc on an arc", arc(1, 0, 1, 0, 180), arc(1, 0, 1, 180, 0), 3},
    {"arc on a line", line(0, 0, 2, 0), arc(1, 0, 1, 0, 180), 3},
};

class DxfModelSegment : public ::testing::TestWithParam<ModelSegmentCase>
{
};

TEST_P(DxfModelSegment, StaysWhole)
{
    const ModelSegmentCase &c = GetParam();
    model::ModelData s;
    ASSERT_TRUE(convert(s, {c.inModel}).ok);
    ASSERT_EQ(s.segmentCount, 1);
    s.SegmentTable[0].divisionCount = 6;
    s.SegmentTable[0].divisionLock = 1;
    const model::segment before = s.SegmentTable[0];
    ASSERT_TRUE(convert(s, {c.imported}).ok);
    EXPECT_EQ(s.segmentCount, c.segments);
    const model::segment &after = s.SegmentTable[0];
    EXPECT_EQ(after.startKeyPoint, before.startKeyPoint);
    EXPECT_EQ(after.endKeyPoint, before.endKeyPoint);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.divisionCount, 6);
    EXPECT_EQ(after.divisionLock, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfModelSegment, ::testing::ValuesIn(kModelSegment),
                         kx::testing_support::CaseName{});

TEST(DxfConversion, RefusedImportLeavesTheStoreAsItWas)
{
    model::ModelData s;
    ASSERT_TRUE(convert(s, {line(0, 0, 1, 0)}).ok);
    (void)s.takePendingChanges();
    const auto before = testing::Snapshot(s);
    std::vector<Primitive> many;
    for (int i = 0; i < kMaxKeyPoints; ++i)
        many.push_back({Primitive::Kind::Point, {double(i), 5.0}});
    const ConversionResult r = convert(s, many);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("容量"), std::string::npos);
    EXPECT_EQ(testing::Snapshot(s), before);
    EXPECT_TRUE(s.takePendingChanges().empty());
}

TEST(DxfConversion, ArcRecordsRunOutBeforeTheSegmentIsMade)
{
    model::ModelData s;
    std::vector<Primitive> arcs;
    for (int i = 0; i <= kMaxCircles; ++i)
        arcs.push_back(arc(3.0 * i, 0, 1, 0, 90));
    const ConversionResult r = convert(s, arcs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.segmentCount, 0);
    EXPECT_EQ(s.circleCount, 0);
}

// The ellipse of axes 2 and 1 about the origin, as a stretched insert gives it; halved by the scale
// ratio and moved 5 to the right.
TEST(DxfConversion, StretchedCircleBecomesFourEllipticQuarterArcs)
{
    model::ModelData s;
    const ConversionResult r =
        convert(s, {{Primitive::Kind::Ellipse, {0, 0, 2, 0, 0.5}}}, {2.0f, 1.0f, 5.0f, 0.0f});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.counts.circles, 1);
    ASSERT_EQ(s.segmentCount, 4);
    ASSERT_EQ(s.ellipseCount, 4);
    EXPECT_EQ(s.circleCount, 0);
    const double h = std::sqrt(0.5);
    const double expected[4][2] = {
        {5 + h, 0.5 * h}, {5 - h, 0.5 * h}, {5 - h, -0.5 * h}, {5 + h, -0.5 * h}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.KeyPointTable[i].x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(s.KeyPointTable[i].y, expected[i][1], 1e-6) << i;
        const model::segment &g = s.SegmentTable[i];
        ASSERT_EQ(g.curve.kind, model::CurveRef::Ellipse) << i;
        const model::CEllipse &e = s.EllipseTable[g.curve.index];
        EXPECT_EQ(e.cx, 5.0f);
        EXPECT_EQ(e.cy, 0.0f);
        EXPECT_EQ(e.axisX, 6.0f);
        EXPECT_EQ(e.axisY, 0.0f);
        EXPECT_EQ(e.ratio, 0.5f);
        EXPECT_EQ(e.wrap, i == 3 ? 1 : 0) << i;
        EXPECT_EQ(g.startKeyPoint, i + 1);
        EXPECT_EQ(g.endKeyPoint, (i + 1) % 4 + 1);
    }
}

// The same elliptic arc twice is one segment; a line of the same drawing on its ends stands beside
// it, the arc cut at its middle as a circular arc would be.
TEST(DxfConversion, EllipticArcsAreNotRepeated)
{
    model::ModelData s;
    const Primitive quarter{Primitive::Kind::EllipticArc, {0, 0, 0, 3, 0.5, 0, 90}};
    const ConversionResult r = convert(s, {quarter, quarter});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.counts.arcs, 1);
    ASSERT_EQ(s.segmentCount, 1);
    // The major axis points up: parametric 0 is (0, 3), 90 is (-1.5, 0).
    EXPECT_NEAR(s.KeyPointTable[0].x, 0.0, 1e-6);
    EXPECT_NEAR(s.KeyPointTable[0].y, 3.0, 1e-6);
    EXPECT_NEAR(s.KeyPointTable[1].x, -1.5, 1e-6);
    EXPECT_NEAR(s.KeyPointTable[1].y, 0.0, 1e-6);
    model::ModelData both;
    ASSERT_TRUE(convert(both, {quarter, line(0, 3, -1.5, 0)}).ok);
    EXPECT_EQ(both.segmentCount, 3);
    EXPECT_EQ(both.ellipseCount, 2);
}

struct RangeCase
{
    const char *name;
    Primitive primitive;
    Scales scales;
};

class DxfConversionRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(DxfConversionRange, PointsBeyondFloatRangeAreRefused)
{
    model::ModelData s;
    const ConversionResult r = convert(s, {GetParam().primitive}, GetParam().scales);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.keyPointCount, 0);
}

const RangeCase kRangeCases[] = {
    {"Coordinate", line(0, 0, 1e39, 0), {}},
    {"Radius", arc(0, 0, 1e39, 0, 90), {}},
    {"ScaledUp", line(0, 0, 1e30, 0), {1e-20f, 1.0f, 0.0f, 0.0f}},
    {"NonFinite", line(0, 0, std::nan(""), 0), {}},
    {"NoScale", line(0, 0, 1, 0), {0.0f, 1.0f, 0.0f, 0.0f}},
};
INSTANTIATE_TEST_SUITE_P(Values, DxfConversionRange, ::testing::ValuesIn(kRangeCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::dxf
