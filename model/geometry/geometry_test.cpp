// Guards: the device mapping, outline points, extents and the arithmetic of segments and curves.
#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/geometry_object.h"
#include "model/geometry/segment_geometry.h"
#include "model/geometry/testing/geometry_builders.h"

namespace kx::model {
namespace {

using testing::circleArc;
using testing::ellipticArc;
using testing::Line;
using testing::point;

constexpr double kAngleTol = 1e-6;
constexpr double kCoordTol = 1e-4;
constexpr double kLengthTol = 1e-3;

// The zero vector has no direction of its own and is expected to count as pointing down, like (0,
// -2). The other rows take the remaining axes and one diagonal per quadrant; (1, -1) must come out
// as 7/4 pi, not as a negative angle.
TEST(VectorAngle, Quadrants)
{
    struct Case
    {
        float dx, dy;
        double expected;
    } cases[] = {
        {0, 0, model::kThreeHalfPiF},
        {0, -2, model::kThreeHalfPiF},
        {0, 2, model::kHalfPiF},
        {-1, 0, model::kPiF},
        {3, 0, 0.0},
        {1, 1, M_PI / 4},
        {-1, 1, model::kPiF - M_PI / 4},
        {-1, -1, model::kPiF + M_PI / 4},
        {1, -1, model::kTwoPiF - M_PI / 4},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(model::VectorAngle(c.dx, c.dy), c.expected, kAngleTol) << c.dx << "," << c.dy;
    // Compared exactly, unlike the rows above: the zero vector must give this very float, not just
    // a value near it.
    EXPECT_EQ(model::VectorAngle(0, 0), static_cast<float>(model::kThreeHalfPiF));
}

TEST(NormalizeAngle, IntoZeroToTwoPi)
{
    EXPECT_NEAR(model::NormalizeAngle(-0.5), model::kTwoPiF - 0.5, kAngleTol);
    EXPECT_NEAR(model::NormalizeAngle(model::kTwoPiF + 0.25), 0.25, kAngleTol);
    // The range excludes its upper end, so a full turn must become exactly 0.
    EXPECT_EQ(model::NormalizeAngle(model::kTwoPiF), 0.0);
    EXPECT_GE(model::NormalizeAngle(1e300), 0.0); // finishes on a huge angle
}

TEST(ViewTransform, DeviceMappingRoundsHalfUpAndTruncatesTowardZero)
{
    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.height = 0;
    v.scale = 1.0f;
    struct Case
    {
        float x;
        int32_t device;
    } cases[] = {{0.4999f, 0}, {-0.4999f, 0}, {-0.7f, 0}, {0.5f, 1}, {-1.7f, -1}, {2.0f, 2}};
    for (const Case &c : cases) {
        EXPECT_EQ(model::worldToDevice(v, {c.x, 0}).x, c.device) << c.x;
        // The single-axis function must round like the point function, or the two would place the
        // same x on different pixels.
        EXPECT_EQ(model::WorldToDeviceX(v, c.x), c.device) << c.x;
    }
}

// Zoomed in on one end of a long segment, the other end lies far outside the window: its device
// point must stay on the segment's line, or the segment is drawn at a wrong angle.
TEST(ViewTransform, FarEndsKeepTheDirectionOfTheirSegment)
{
    model::ViewTransform v;
    v.height = 400;
    v.width = 600;
    v.scale = 200.0f;
    const model::FPoint a{0, 0}, b{1000, -500};
    // At scale 200 the ends are 1000 * 200 = 200000 pixels apart in x and 500 * 200 = 100000 in y,
    // which gives the slope 0.5. Limiting one coordinate alone would change that ratio.
    const model::DevicePoint da = model::worldToDevice(v, a), db = model::worldToDevice(v, b);
    EXPECT_GT(db.x - da.x, 100000); // far beyond the window
    EXPECT_NEAR(double(db.y - da.y) / double(db.x - da.x), 0.5, 1e-6);
    // The device polygon and rectangle of the family take the same points.
    model::ModelData d;
    point(d, a.x, a.y);
    point(d, b.x, b.y);
    // The builder takes 0-based key point indexes, as point returns them, although a segment
    // stores numbers that start at 1.
    ASSERT_NO_THROW(Line(d, 0, 1));
    const auto poly = model::GetDevicePolygon(d, model::ObjRef{model::kObjSegment, 0}, v);
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[0], da);
    EXPECT_EQ(poly[1], db);
    // Beyond the integer range the points saturate, and a key point's pick square with them.
    EXPECT_EQ(model::WorldToDeviceX(v, 3e38f), 2147483647);
    const int far = point(d, 3e38f, -3e38f);
    // Both coordinates of the point saturate at 2147483647. Taking off 5 gives 2147483642, while
    // adding 5 saturates again, so the square loses its right and lower part instead of wrapping
    // to negative values.
    EXPECT_EQ(model::GetDeviceRect(d, model::ObjRef{model::kObjKeyPoint, far}, v, 5),
              (model::DeviceRect{2147483642, 2147483642, 2147483647, 2147483647}));
}

TEST(ViewTransform, DeviceToWorldInvertsTheMapping)
{
    model::ViewTransform v;
    v.height = 500;
    v.originX = 40;
    v.originY = 60;
    v.scale = 4.0f;
    const model::FPoint w{12.5f, -3.25f};
    const model::DevicePoint d = model::worldToDevice(v, w);
    // x is 40 + 12.5 * 4 = 90; y is flipped, so it is 500 - 60 + 3.25 * 4 = 453.
    EXPECT_EQ(d, (model::DevicePoint{90, 453}));
    const model::FPoint back = model::deviceToWorld(v, d);
    // The tolerance is half a pixel in world units, 0.5 / 4 = 0.125, the most that rounding to a
    // pixel can lose.
    EXPECT_NEAR(back.x, w.x, 0.5 / v.scale);
    EXPECT_NEAR(back.y, w.y, 0.5 / v.scale);
}

TEST(GeometryObject, EmptyExtent)
{
    model::ModelData s;
    point(s, 5, 5);
    // Starting the corners at 9 shows that the call really writes zeros. The key point itself lies
    // at (5, 5), so its position must not appear as an extent.
    model::FPoint tl{9, 9}, br{9, 9};
    model::GetExtent(s, {model::kObjKeyPoint, 0}, tl, br);
    EXPECT_EQ(tl, (model::FPoint{0, 0}));
    EXPECT_EQ(br, (model::FPoint{0, 0}));
    model::GetExtent(s, {model::kObjOther, 3}, tl, br);
    EXPECT_EQ(tl, (model::FPoint{0, 0}));
}

TEST(GeometryObject, KeyPointRectFollowsPickSizeNotZoom)
{
    model::ModelData s;
    point(s, 10, 10);
    model::ViewTransform v;
    v.height = 300;
    for (int pick : {2, 3, 6}) {
        for (float scale : {1.0f, 10.0f}) {
            v.scale = scale;
            const model::DeviceRect r = model::GetDeviceRect(s, {model::kObjKeyPoint, 0}, v, pick);
            // The pick size counts pixels, so the widths are 4, 6 and 12 at both scales.
            EXPECT_EQ(r.right - r.left, 2 * pick);
            EXPECT_EQ(r.bottom - r.top, 2 * pick);
        }
    }
}

TEST(GeometryObject, SegmentDeviceRectIsNormalised)
{
    model::ModelData s;
    Line(s, point(s, 10, 0), point(s, 0, 10));
    model::ViewTransform v;
    v.height = 100;
    v.originX = 0;
    v.originY = 0;
    v.scale = 2.0f;
    // The segment runs from (10, 0) to (0, 10), so neither end is the top-left corner. At scale 2,
    // x spans 0 to 20 and y spans 100 - 20 = 80 to 100.
    EXPECT_EQ(model::GetDeviceRect(s, {model::kObjSegment, 0}, v, 3),
              (model::DeviceRect{0, 80, 20, 100}));
}

// Segment 0 is the long line and segment 1 the zero-length one, in the order SetUp adds them; the
// tests rely on these indexes. The test framework makes a new fixture object per test, so changes
// to the store do not carry over.
class StraightSegment : public ::testing::Test
{
protected:
    // A (0, 0) -> B (10, 0) and a zero-length one at (5, 5).
    void SetUp() override
    {
        Line(s, point(s, 0, 0), point(s, 10, 0));
        const int p = point(s, 5, 5);
        const int q = point(s, 5, 5);
        Line(s, p, q);
    }
    model::ModelData s;
};

TEST_F(StraightSegment, PointsParametersAndLength)
{
    const model::SegmentGeom g(s, 0);
    EXPECT_EQ(g.PointAt(0.25), (model::FPoint{2.5f, 0}));
    EXPECT_EQ(g.PointAt(1.5), (model::FPoint{15, 0}));    // not limited to [0, 1]
    // The point lies 5 units behind A on a line of length 10, giving 5 / 10 = 0.5. The sign is
    // lost, so a caller cannot tell from the parameter on which side of A the point was.
    EXPECT_NEAR(g.ParamOfPoint({-5, 0}), 0.5, kAngleTol); // never negative
    EXPECT_NEAR(g.Length(0), 10.0, kLengthTol);
    EXPECT_NEAR(g.GetReferenceParam(), 0.5, kAngleTol);
    EXPECT_EQ(g.GetReferencePoint(), (model::FPoint{5, 0}));
    EXPECT_EQ(g.Project({3, 7}), (model::FPoint{3, 0}));
    EXPECT_NEAR(g.DirectionAt({}), 0.0, kAngleTol);
}

// Omission applies to the list after reversal: 4 leaves (0, 0), but 5, reverse plus omit last,
// leaves (10, 0). With 6 both ends go, and a straight segment has nothing between them, so the
// list is empty. regionPoints depends on the results for 4 and 5.
TEST_F(StraightSegment, PointListFlags)
{
    struct Case
    {
        unsigned flags;
        std::vector<model::FPoint> points;
    } cases[] = {{0, {{0, 0}, {10, 0}}}, {1, {{10, 0}, {0, 0}}}, {2, {{10, 0}}},
                 {4, {{0, 0}}},          {5, {{10, 0}}},         {6, {}}};
    for (const Case &c : cases) {
        std::vector<model::FPoint> out;
        model::SegmentGeom(s, 0).GetPoints(out, c.flags);
        EXPECT_EQ(out, c.points) << c.flags;
    }
}

// Both ends of segment 1 lie at (5, 5), so dividing by its length would give NaN or infinity.
// Fixed results are expected instead: direction 0, parameter 0, an unshifted offset line and a
// projection onto the common point.
TEST_F(StraightSegment, ZeroLengthHasNoDirectionShiftOrDivision)
{
    const model::SegmentGeom g(s, 1);
    EXPECT_EQ(g.DirectionAt({1, 1}), 0.0);
    model::ViewTransform v;
    v.height = 100;
    const auto [a, b] = g.offsetLine(v, 3.0f);
    EXPECT_EQ(a, model::worldToDevice(v, {5, 5}));
    EXPECT_EQ(b, a);
    EXPECT_EQ(g.ParamOfPoint({9, 9}), 0.0);
    EXPECT_EQ(g.Project({9, 9}), (model::FPoint{5, 5}));
}

TEST_F(StraightSegment, OffsetLiesRightOfTheDirectionOnScreen)
{
    model::ViewTransform v;
    v.height = 100;
    const auto [a, b] = model::SegmentGeom(s, 0).offsetLine(v, 3.0f);
    // Heading east, the right-hand side on screen is down (larger device y).
    EXPECT_EQ(a.y, model::worldToDevice(v, {0, 0}).y + 3);
    EXPECT_EQ(b.y, model::worldToDevice(v, {10, 0}).y + 3);
}

// The point is moved only on a hit; the two misses must leave it as it was. The third row also
// shows that a hit just beyond the end keeps its foot at x = 10.5 and is not pulled back to B at x
// = 10.
TEST_F(StraightSegment, HitTestIsStrictAtTheTolerance)
{
    struct Case
    {
        model::FPoint p;
        double tol;
        int hit;
        model::FPoint after;
    } cases[] = {
        {{5, 1}, 1.0, 0, {5, 1}},            // exactly the tolerance away: a miss
        {{5, 0.99f}, 1.0, 1, {5, 0}},        // moved onto the segment
        {{10.5f, 0.1f}, 1.0, 1, {10.5f, 0}}, // less than the tolerance beyond the end
        {{11.5f, 0.1f}, 1.0, 0, {11.5f, 0.1f}},
    };
    for (const Case &c : cases) {
        // HitTest writes the foot into its argument, so it gets a copy and the table keeps the
        // original for the message.
        model::FPoint p = c.p;
        EXPECT_EQ(model::SegmentGeom(s, 0).HitTest(p, c.tol), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(p, c.after);
    }
}

// The mode picks the coordinate that is trusted; the 100 in several rows is the ignored one. On
// segment 1, x = 1 gives y = 9 - 3 * 1 = 6; on segment 2, y = 3 gives x = 3 / 3 = 1. The slope is
// compared with its sign, so a steep falling line still takes y from x.
TEST(SegmentPointAtXY, ModesAndClamping)
{
    model::ModelData s;
    Line(s, point(s, 0, 0), point(s, 10, 5)); // slope 0.5
    Line(s, point(s, 0, 9), point(s, 3, 0));  // slope -3
    Line(s, point(s, 0, 0), point(s, 3, 9));  // slope 3
    struct Case
    {
        int seg;
        model::FPoint xy;
        int mode;
        model::FPoint expected;
    } cases[] = {
        {0, {4, 100}, 0, {4, 2}}, // y from x
        {0, {100, 1}, 1, {2, 1}}, // x from y
        {0, {20, 0}, 0, {10, 5}}, // beyond the end: the end point
        {1, {1, 100}, 2, {1, 6}}, // slope -3 is not above 1: y from x
        {2, {100, 3}, 2, {1, 3}}, // slope 3: x from y
        {0, {4, 1}, 7, {4, 1}},   // other modes keep the point (clamped to the box)
    };
    for (const Case &c : cases) {
        const model::FPoint p = model::SegmentGeom(s, c.seg).PointAtXY(c.xy.x, c.xy.y, c.mode);
        EXPECT_NEAR(p.x, c.expected.x, kCoordTol) << c.seg << " mode " << c.mode;
        EXPECT_NEAR(p.y, c.expected.y, kCoordTol) << c.seg << " mode " << c.mode;
    }
}

TEST(SegmentProjectInMiddle, ClampsIntoTheMiddleThird)
{
    model::ModelData s;
    Line(s, point(s, 0, 0), point(s, 9, 0));
    model::FPoint foot, p{1, 2};
    // Two results come back: foot is the plain projection (1, 0), while p is also limited to the
    // middle third. That third begins at 9 / 3 = 3, so p moves from (1, 2) to (3, 0).
    model::SegmentGeom(s, 0).ProjectInMiddle(foot, p, 1.0f / 3.0f);
    EXPECT_EQ(foot, (model::FPoint{1, 0}));
    EXPECT_NEAR(p.x, 3.0, kCoordTol);
    EXPECT_NEAR(p.y, 0.0, kCoordTol);
}

class CircleArc : public ::testing::Test
{
protected:
    // Unit-radius arc about the origin between 45 and 135 degrees.
    int Arc(int wrap)
    {
        // With both coordinates at sqrt(0.5) in size, the ends lie at distance 1 from the centre,
        // as a unit circle needs.
        const float c = static_cast<float>(std::sqrt(0.5));
        const int a = point(s, c, c);
        const int b = point(s, -c, c);
        EXPECT_NO_THROW(circleArc(s, 0, 0, a, b, static_cast<int16_t>(wrap)));
        // The segment just made is the last one, so a test can call Arc repeatedly and keep each
        // index.
        return s.segmentCount - 1;
    }
    model::ModelData s;
};

// Both arcs have the same ends and centre, and only the wrap flag tells them apart: 0 gives the
// quarter through 90 degrees, 1 the rest of the circle. Each tested angle therefore hits exactly
// one of them, and the lengths pi/2 and 3/2 pi add up to a full circle.
TEST_F(CircleArc, WrapFlagChoosesTheArc)
{
    const int quarter = Arc(0);
    const int threeQuarters = Arc(1);
    struct Case
    {
        int seg;
        double angleDeg;
        int hit;
    } cases[] = {{quarter, 90, 1},       {quarter, 0, 0},       {quarter, 270, 0},
                 {threeQuarters, 90, 0}, {threeQuarters, 0, 1}, {threeQuarters, 270, 1}};
    for (const Case &c : cases) {
        const double a = c.angleDeg * M_PI / 180.0;
        model::FPoint p{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        EXPECT_EQ(model::SegmentGeom(s, c.seg).HitTest(p, 0.01), c.hit)
            << c.seg << " " << c.angleDeg;
    }
    EXPECT_NEAR(model::SegmentGeom(s, quarter).Length(0), M_PI / 2, kLengthTol);
    EXPECT_NEAR(model::SegmentGeom(s, threeQuarters).Length(0), 3 * M_PI / 2, kLengthTol);
}

TEST_F(CircleArc, ParameterEndsAndMiddle)
{
    const model::SegmentGeom g(s, Arc(0));
    // A parameter below 0 stops at A here, whereas the straight segment runs on past its ends.
    EXPECT_EQ(g.PointAt(-0.1), g.A());
    EXPECT_EQ(g.PointAt(1.0), g.B());
    const model::FPoint mid = g.PointAt(0.5);
    EXPECT_NEAR(mid.x, 0.0, kCoordTol);
    EXPECT_NEAR(mid.y, 1.0, kCoordTol);
    EXPECT_NEAR(g.ParamOfPoint(mid), 0.5, 1e-5);
    EXPECT_EQ(g.GetReferencePoint(), mid); // placed at 0.5 when made
}

// At the top of the circle, counter-clockwise travel heads west, which is pi, and clockwise travel
// heads east, which is 0. Swapping the ends with wrap 0 keeps the same quarter and reverses only
// the direction.
TEST_F(CircleArc, DirectionFollowsTheArc)
{
    const model::SegmentGeom g(s, Arc(0)); // counter-clockwise from 45 to 135 degrees
    EXPECT_NEAR(g.DirectionAt({0, 1}), model::kPiF, kAngleTol);
    // The same arc entered from 135 to 45 degrees runs clockwise.
    const float c = static_cast<float>(std::sqrt(0.5));
    ASSERT_NO_THROW(circleArc(s, 0, 0, point(s, -c, c), point(s, c, c), 0));
    EXPECT_NEAR(model::SegmentGeom(s, s.segmentCount - 1).DirectionAt({0, 1}), 0.0, kAngleTol);
}

TEST(CirclePoints, QuarterHasItsEndsAndTheGridBetween)
{
    model::ModelData s;
    ASSERT_NO_THROW(circleArc(s, 0, 0, point(s, 1, 0), point(s, 0, 1), 0));
    std::vector<model::FPoint> pts;
    model::SegmentGeom(s, 0).GetPoints(pts, 0);
    // A quarter turn holds 32 steps of pi/64, hence 33 points: two exact ends and 31 between them.
    ASSERT_EQ(pts.size(), 33u);
    EXPECT_EQ(pts.front(), (model::FPoint{1, 0}));
    EXPECT_EQ(pts.back(), (model::FPoint{0, 1}));
    for (int i = 1; i <= 31; ++i) {
        EXPECT_NEAR(pts[i].x, std::cos(i * model::kPiOver64F), kCoordTol);
        EXPECT_NEAR(pts[i].y, std::sin(i * model::kPiOver64F), kCoordTol);
    }
    std::vector<model::FPoint> rev;
    model::SegmentGeom(s, 0).GetPoints(rev, 5); // reversed, last left out
    // Flags 5 drop the last point after reversal, which is (1, 0), so 32 remain and the list
    // starts at the arc's end (0, 1).
    ASSERT_EQ(rev.size(), 32u);
    EXPECT_EQ(rev.front(), (model::FPoint{0, 1}));
}

// The chords an arc is drawn with: 10 degrees while the arc is small on screen, shorter as it
// grows (radius 100 at scale 10: about 1.85 degrees), the ends exact.
struct ArcStepCase
{
    const char *name;
    double scale;
    double stepDeg;
};

class ArcDrawingStep : public ::testing::TestWithParam<ArcStepCase>
{
};

TEST_P(ArcDrawingStep, ChordsFollowTheZoom)
{
    const ArcStepCase &c = GetParam();
    model::ModelData s;
    ASSERT_NO_THROW(circleArc(s, 0, 0, point(s, 100, 0), point(s, 0, 100), 0));
    const model::SegmentGeom g(s, 0);
    std::vector<model::FPoint> pts;
    g.curve().arcDrawingPoints(pts, c.scale, g.A(), g.B(), 0.0f);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_EQ(pts.front(), g.A());
    EXPECT_NEAR(pts.back().x, 0.0, 1e-3);
    EXPECT_NEAR(pts.back().y, 100.0, 1e-3);
    // The loop stops before the last point, because the final chord takes whatever is left: at
    // 1.85 degrees, 90 / 1.85 is about 48.6 steps, so the last one is shorter than the rest.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const double step =
            (std::atan2(pts[i].y, pts[i].x) - std::atan2(pts[i - 1].y, pts[i - 1].x)) * 180.0 /
            M_PI;
        EXPECT_NEAR(step, c.stepDeg, 0.01) << i;
        EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 100.0, 1e-3);
    }
}

// The second expected step works out as 10 / (20 / 3.7) = 1.85 degrees. The lambda names each case
// by its name field, which must hold only letters and digits to be a valid test name.
INSTANTIATE_TEST_SUITE_P(Scales, ArcDrawingStep,
                         ::testing::Values(ArcStepCase{"SmallOnScreen", 1.0, 10.0},
                                           ArcStepCase{"RadiusHundredAtScaleTen", 10.0,
                                                       10.0 / (2.0 * 10.0 / 3.7)}),
                         [](const auto &info) { return std::string(info.param.name); });

class EllipseArc : public ::testing::Test
{
protected:
    // Quarter of the ellipse a = 2, b = 1 about the origin from (2, 0) to (0, 1).
    void SetUp() override
    {
        // axisX = 2 sets the end of the first half axis, and the ratio 0.5 makes the other one 2 *
        // 0.5 = 1.
        model::CEllipse e{};
        e.axisX = 2;
        e.ratio = 0.5f;
        ASSERT_NO_THROW(ellipticArc(s, e, point(s, 2, 0), point(s, 0, 1), 0));
    }
    model::ModelData s;
};

TEST_F(EllipseArc, LengthAndParameter)
{
    const model::SegmentGeom g(s, 0);
    // A quarter of the perimeter of this ellipse, which is about 9.688.
    EXPECT_NEAR(g.Length(1), 2.4221, kLengthTol);
    EXPECT_EQ(g.PointAt(0.0), g.A());
    EXPECT_EQ(g.PointAt(1.0), g.B());
    EXPECT_NE(g.PointAt(1.1), g.B()); // only exactly 0 and 1 are special
    const model::FPoint mid = g.PointAt(0.5);
    EXPECT_NEAR(mid.x * mid.x / 4 + mid.y * mid.y, 1.0, 1e-3); // on the ellipse
    EXPECT_NEAR(g.ParamOfPoint(mid), 0.5, 1e-3);
}

// Polar and parametric angle agree on the axes, so 0 and a quarter turn are compared exactly and
// must come through without rounding. Between them they differ: the tangent is scaled by a / b =
// 2.
TEST_F(EllipseArc, ParamOfExactQuarterAngleIsItself)
{
    const model::CCirEll c = model::SegmentGeom(s, 0).curve();
    EXPECT_EQ(c.ParamOfAngle(model::kHalfPiF), model::kHalfPiF);
    EXPECT_EQ(c.ParamOfAngle(0.0), 0.0);
    // Polar 45 degrees on a = 2, b = 1 is the parametric angle atan(2).
    EXPECT_NEAR(c.ParamOfAngle(M_PI / 4), std::atan(2.0), 1e-5);
}

TEST_F(EllipseArc, CachedLengthIsTrustedUntilRecomputed)
{
    const double before = model::SegmentGeom(s, 0).Length(0);
    s.KeyPointTable[s.SegmentTable[0].endKeyPoint - 1] =
        model::CKeyPoint{0, -2, 0, 0, 0}; // to the far side
    EXPECT_EQ(model::SegmentGeom(s, 0).Length(0), before);
    model::SetReferenceAt(s, 0, 0.5); // refreshes the cache first
    EXPECT_NEAR(model::SegmentGeom(s, 0).Length(0), 2 * 2.4221, 2 * kLengthTol);
}

TEST_F(EllipseArc, HitTestSnapsOntoTheArc)
{
    // The point lies slightly outside the ellipse: 2.25 / 4 + 0.49 = 1.0525, where a point on it
    // gives 1. Its mirror image q is just as near to the full ellipse but not to this quarter, so
    // it must miss.
    model::FPoint p{1.5f, 0.7f};
    ASSERT_EQ(model::SegmentGeom(s, 0).HitTest(p, 0.1), 1);
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-4);
    model::FPoint q{-1.5f, -0.7f};
    EXPECT_EQ(model::SegmentGeom(s, 0).HitTest(q, 0.1), 0);
}

// The copy refers to the same curve record instead of getting one of its own, so a later change to
// that record affects both segments. The work field is expected to be 0 in the copy.
TEST(CopyFrom, SegmentsShareTheCurveRecord)
{
    model::ModelData s;
    ASSERT_NO_THROW(circleArc(s, 0, 0, point(s, 1, 0), point(s, 0, 1), 0));
    model::segment copy;
    copy.CopyFrom(s.SegmentTable[0]);
    EXPECT_EQ(copy.curve, s.SegmentTable[0].curve);
    EXPECT_EQ(copy.work, 0u);
}

} // namespace
} // namespace kx::model
