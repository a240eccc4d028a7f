// Restraint and load symbols: marks on restrained key points (not code 0 or 4) and along
// restrained segments at least every 30 pixels (3 marks on a short line), member lines in their
// colours, load arrows scaled so that the largest load is 18 pixels, none for zero loads, a
// reversed segment reversing the stations, and distributed loads with coincident points drawn
// without NaN.

#include "post/views/condition_symbols.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::post {
namespace {

// Four key points of a 10 x 10 square, segments along its sides (1 base, 2 right, 3 top, 4 left).
PostModel Square()
{
    PostModel m;
    m.keyPoints = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}};
    m.segments.resize(4);
    for (int s = 0; s < 4; ++s) {
        m.segments[std::size_t(s)].useCount = 1;
        m.segments[std::size_t(s)].shape = 1;
        m.segments[std::size_t(s)].startKeyPoint = std::int16_t(s + 1);
        m.segments[std::size_t(s)].endKeyPoint = std::int16_t(s == 3 ? 1 : s + 2);
    }
    return m;
}

ViewTransform View(float scale)
{
    ViewTransform v;
    v.scale = scale;
    v.height = 400;
    v.width = 400;
    v.originX = 20;
    v.originY = 20;
    return v;
}

TEST(SupportSymbols, KeyPointCodesAndMarksAlongSegments)
{
    PostModel m = Square();
    m.keyPoints[0].restraint = 3;
    m.keyPoints[1].restraint = 4; // not a restraint symbol
    m.keyPoints[2].restraint = 5;
    m.segments[0].restraint = 2;
    m.segments[1].memberKind = 6;
    m.segments[2].memberKind = 8;
    m.segments[3].memberKind = 7;
    const ViewTransform v = View(30); // 300-pixel sides
    const SupportSymbols s = supportSymbolsOf(m, v);
    int onBase = 0;
    bool atKeyPoint1 = false, atKeyPoint2 = false, atKeyPoint3 = false;
    for (const SupportMark &k : s.marks) {
        if (k.code == 2) {
            ++onBase;
            EXPECT_EQ(k.y, WorldToScreenY(0, v));
        }
        atKeyPoint1 |= k.code == 3 && k.x == WorldToScreenX(0, v) && k.y == WorldToScreenY(0, v);
        atKeyPoint2 |= k.x == WorldToScreenX(10, v) && k.y == WorldToScreenY(0, v) && k.code == 4;
        atKeyPoint3 |= k.code == 5 && k.x == WorldToScreenX(10, v) && k.y == WorldToScreenY(10, v);
    }
    EXPECT_EQ(onBase, 300 / 30 + 1);
    EXPECT_TRUE(atKeyPoint1);
    EXPECT_FALSE(atKeyPoint2);
    EXPECT_TRUE(atKeyPoint3);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0].entry, kWireEntry);
    EXPECT_EQ(s.lines[1].entry, kBeamEntry);
    EXPECT_EQ(s.lines[2].entry, kContactEntry);

    // A line shorter than 60 pixels still gets 3 marks, the last at its end.
    const SupportSymbols small = supportSymbolsOf(m, View(4));
    std::vector<SupportMark> base;
    for (const SupportMark &k : small.marks)
        if (k.code == 2)
            base.push_back(k);
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base.back().x, WorldToScreenX(10, View(4)));
}

// After an excavation the removed layer's sides stay in the segment table with their restraint
// codes but no region uses them: they are not part of the shown step and get no marks. A free
// member (no region either) keeps its line and its marks.
TEST(SupportSymbols, SegmentsOutsideTheShownStepHaveNoMarks)
{
    PostModel m = Square();
    for (Segment &s : m.segments)
        s.restraint = 1;
    m.segments[1].useCount = 0; // excavated
    m.segments[2].useCount = 0; // a free wire
    m.segments[2].memberKind = 6;
    m.segments[2].flags = 0x10;
    m.segments[3].useCount = -1; // between two materials
    const ViewTransform v = View(30);
    const SupportSymbols s = supportSymbolsOf(m, v);
    const int right = WorldToScreenX(10, v);
    const int top = WorldToScreenY(10, v);
    int onRightOnly = 0, onTop = 0;
    for (const SupportMark &k : s.marks) {
        onRightOnly += k.x == right && k.y != WorldToScreenY(0, v) && k.y != top;
        onTop += k.y == top;
    }
    EXPECT_EQ(onRightOnly, 0) << "the excavated segment";
    EXPECT_EQ(onTop, 300 / 30 + 1 + 1) << "the wire's marks and the left side's first one";
    EXPECT_EQ(s.marks.size(), 3u * (300 / 30 + 1));
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].segment, 2);
    EXPECT_EQ(s.endArrowSegments, std::vector<int>{2});
}

TEST(LoadSymbols, LargestLoadIs18PixelsAndZeroLoadsDrawNoArrows)
{
    PostModel m = Square();
    m.pointLoads = {{3, 0, -50}};
    SegmentValue top;
    top.number = 3;
    top.v = {10, 25, 0, 0};
    m.segmentLoads = {top};
    const ViewTransform v = View(30);
    const LoadSymbols s = loadSymbolsOf(m, v, false);
    EXPECT_DOUBLE_EQ(s.pixelsPerLoad, 18.0 / 50);
    ASSERT_EQ(s.pointSquares.size(), 1u);
    EXPECT_EQ(s.loadedSegments, std::vector<int>{2});
    int pointArrows = 0;
    for (const LoadArrow &a : s.arrows) {
        const double len = std::hypot(a.tip.x - a.tail.x, a.tip.y - a.tail.y);
        if (a.entry == kTangentialLoadEntry) {
            ++pointArrows;
            EXPECT_NEAR(len, 18 + 9, 1e-9) << "the largest load: 18 pixels and its head";
            EXPECT_EQ(a.tip.x, WorldToScreenX(10, v));
            EXPECT_EQ(a.tip.y, WorldToScreenY(10, v)) << "pointing down onto its key point";
            EXPECT_LT(a.tail.y, a.tip.y);
        } else {
            EXPECT_EQ(a.entry, kNormalLoadEntry);
            // On the top segment, pointing into the square (left of its travel from 3 to 4).
            EXPECT_NEAR(a.tip.y, WorldToScreenY(10, v), 1e-9);
            EXPECT_LT(a.tail.y, a.tip.y);
            EXPECT_LE(len, 18 * 25.0 / 50 + 9 + 1e-9);
        }
    }
    EXPECT_EQ(pointArrows, 1);
    EXPECT_EQ(s.arrows.size(), 1u + 300 / 30 + 1);

    // The same loads at 0: segments and squares, no arrows.
    m.pointLoads[0].v2 = 0;
    m.segmentLoads[0].v = {0, 0, 0, 0};
    const LoadSymbols zero = loadSymbolsOf(m, v, false);
    EXPECT_TRUE(zero.arrows.empty());
    EXPECT_EQ(zero.pointSquares.size(), 1u);
    EXPECT_EQ(zero.loadedSegments.size(), 1u);
    // Regions filled (the deformation window): no squares.
    EXPECT_TRUE(loadSymbolsOf(m, v, true).pointSquares.empty());
}

TEST(LoadSymbols, NegativeSegmentNumberReversesTheStations)
{
    PostModel m = Square();
    SegmentValue load;
    load.number = 3;
    load.v = {0, 40, 0, 0}; // growing along the top from key point 3 to 4
    m.segmentLoads = {load};
    const ViewTransform v = View(30);
    const LoadSymbols forward = loadSymbolsOf(m, v, false);
    m.segmentLoads[0].number = -3;
    const LoadSymbols backward = loadSymbolsOf(m, v, false);
    ASSERT_EQ(forward.arrows.size(), backward.arrows.size());
    // The longest arrow sits at the end of travel: key point 4 forwards, key point 3 backwards.
    auto longestAt = [](const LoadSymbols &s) {
        const LoadArrow *best = &s.arrows.front();
        for (const LoadArrow &a : s.arrows)
            if (std::fabs(a.tip.y - a.tail.y) > std::fabs(best->tip.y - best->tail.y))
                best = &a;
        return best->tip.x;
    };
    EXPECT_EQ(longestAt(forward), WorldToScreenX(0, v));
    EXPECT_EQ(longestAt(backward), WorldToScreenX(10, v));
}

TEST(LoadSymbols, DistributedLoadWithCoincidentPointsStaysFinite)
{
    PostModel m = Square();
    DistributedLoad d;
    d.segment = 1;
    d.pointCount = 4;
    const float xs[] = {0, 5, 5, 10}, v1[] = {10, 20, 20, 10};
    for (int k = 0; k < 4; ++k) {
        d.values[0][std::size_t(k)] = xs[k];
        d.values[1][std::size_t(k)] = 0;
        d.values[2][std::size_t(k)] = v1[k];
    }
    m.distributedLoads = {d};
    const LoadSymbols s = loadSymbolsOf(m, View(30), false);
    ASSERT_FALSE(s.arrows.empty());
    for (const LoadArrow &a : s.arrows) {
        EXPECT_TRUE(std::isfinite(a.tail.x) && std::isfinite(a.tail.y));
        EXPECT_EQ(a.entry, kDistributedLoadEntry);
    }
}

// A distributed load of four points is drawn along the load curve the pre-processor draws and
// gives the solver (11.587 at x = 8 for these points; a natural spline would give 18.962).
TEST(LoadSymbols, DistributedLoadFollowsTheModelsLoadCurve)
{
    PostModel m = Square();
    DistributedLoad d;
    d.segment = 1; // the base, (0, 0) to (10, 0)
    d.pointCount = 4;
    const float xs[] = {0, 3, 6, 10}, normal[] = {10, 40, 20, 30};
    for (int k = 0; k < 4; ++k) {
        d.values[0][std::size_t(k)] = xs[k];
        d.values[2][std::size_t(k)] = normal[k];
    }
    m.distributedLoads = {d};
    const ViewTransform v = View(30);
    const LoadSymbols s = loadSymbolsOf(m, v, false);
    ASSERT_GT(s.pixelsPerLoad, 0);
    const double at = WorldToScreenX(8, v);
    const LoadArrow *found = nullptr;
    for (const LoadArrow &a : s.arrows)
        if (std::fabs(a.tip.x - at) < 0.5 || std::fabs(a.tail.x - at) < 0.5)
            found = &a;
    ASSERT_NE(found, nullptr);
    const double reach = std::hypot(found->tail.x - found->tip.x, found->tail.y - found->tip.y);
    EXPECT_NEAR(reach - kArrowHead, 11.587 * s.pixelsPerLoad, 0.01);
}

// On an arc only the first two points count: their values run straight over the swept angle,
// whatever lies between them or beyond (the largest load still sets the scale).
TEST(LoadSymbols, DistributedLoadOnAnArcUsesItsFirstTwoPoints)
{
    PostModel m = Square();
    m.segments[0].shape = 2; // the base as a half circle about (5, 0)
    m.segments[0].circle = 0;
    m.circles = {{0, 0, 5, 0}};
    DistributedLoad d;
    d.segment = 1;
    d.pointCount = 3;
    const float xs[] = {1, 9, 5}, ys[] = {4, 4, 5}, v1[] = {10, 30, 100};
    for (std::size_t k = 0; k < 3; ++k) {
        d.values[0][k] = xs[k];
        d.values[1][k] = ys[k];
        d.values[2][k] = v1[k];
    }
    m.distributedLoads = {d};
    const LoadSymbols s = loadSymbolsOf(m, View(30), false);
    const double k = 18.0 / 100;
    ASSERT_DOUBLE_EQ(s.pixelsPerLoad, k);
    ASSERT_GE(s.arrows.size(), 3u);
    std::vector<double> shafts;
    for (const LoadArrow &a : s.arrows)
        shafts.push_back(std::hypot(a.tip.x - a.tail.x, a.tip.y - a.tail.y) - 9);
    EXPECT_NEAR(shafts.front(), 10 * k, 1e-6);
    EXPECT_NEAR(shafts.back(), 30 * k, 1e-6);
    for (std::size_t i = 1; i < shafts.size(); ++i)
        EXPECT_GE(shafts[i], shafts[i - 1] - 1e-9) << "straight from the first value to the second";
}

TEST(LoadArrow, DirectionLengthAndOffset)
{
    // Angle 0 body to the right: a positive length points left onto (100, 50).
    const auto a = loadArrowAt(0, 100, 50, 20, false, 6);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->tip.x, 100);
    EXPECT_DOUBLE_EQ(a->tail.x, 129);
    // Negative: from the point away to the right.
    const auto b = loadArrowAt(0, 100, 50, -20, false, 6);
    EXPECT_DOUBLE_EQ(b->tail.x, 100);
    EXPECT_DOUBLE_EQ(b->tip.x, 129);
    // Offset: starts 10 pixels along and turns round.
    const auto c = loadArrowAt(0, 100, 50, 20, true, 7);
    EXPECT_DOUBLE_EQ(c->tail.x, 110);
    EXPECT_DOUBLE_EQ(c->tip.x, 139);
    EXPECT_FALSE(loadArrowAt(0, 0, 0, 1e-7, false, 6));
}

} // namespace
} // namespace kx::post
