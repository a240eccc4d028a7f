// Invariant: a full circle or ellipse is made whole or not at all. Running out of room for a
// point, an arc or a curve record half-way, or a point on a locked segment, refuses the figure,
// and the refusable edit the drawing command runs it in leaves the store byte for byte as it
// was; the ellipse of two clicks and of the dialog are the ones their rules
// name, and an arc from the dialog never joins a key point to itself.

#include "pre/geometry_editor/curve_builders.h"

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "model/geometry/cir_ell.h"
#include "model/model_store.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using pre::testing::Line;
using pre::testing::point;
using pre::testing::Snapshot;

// Void because ASSERT_GT returns from the function on failure, which googletest allows only in
// functions without a result. Both fixtures that need the strings call it once for their whole
// suite.
void registerStrings()
{
    ASSERT_GT(pre::testing::loadPreStrings(), 2);
}

// A builder as a drawing command runs it: in a refusable edit, taken back when refused.
Outcome buildAsACommand(model::ModelStore &store,
                        const std::function<Outcome(model::ModelData &)> &build)
{
    // The scope is opened before the builder runs, so what it writes belongs to one edit, and a
    // refusal is undone before the scope closes. The outcome is held apart from the store, so the
    // caller can still read it after the rollback.
    model::EditScope edit(store, model::kRefusable);
    const Outcome o = build(edit.data());
    if (!o.ok())
        edit.rollback();
    return o;
}

// (ax, ay) is the end point of the axis, not its length: centre (200, 200) with axis end (300,
// 200) and ratio 0.5 has semi-axes 100 and 50.
model::CEllipse ellipseOf(float cx, float cy, float ax, float ay, float ratio)
{
    model::CEllipse e;
    e.cx = cx;
    e.cy = cy;
    e.axisX = ax;
    e.axisY = ay;
    e.ratio = ratio;
    return e;
}

// A store filled to the brim of one table, and the builder run on it.
struct FullCase
{
    std::string name;
    std::function<void(model::ModelData &)> fill;
    std::function<Outcome(model::ModelData &)> build;
    Refusal message;
};
using kx::testing_support::operator<<;

// Each new x is the current count past 1000, so no two of these points coincide and they lie well
// away from the figures under test.
void fillKeyPoints(model::ModelData &s, int count)
{
    while (s.keyPointCount < count)
        point(s, 1000.0f + s.keyPointCount, 1000.0f);
}

// Segments far away: a zigzag of key points, each joined to the next two.
void fillSegments(model::ModelData &s, int count)
{
    // The zigzag yields two segments for each further key point, so the segment table can be
    // filled with about half as many points as a plain chain would need. On an empty store, k = 0
    // makes point 2 and joins 0-1 and 0-2, and k = 1 makes point 3 and joins 1-2 and 1-3.
    const int first = point(s, 5000.0f, 0.0f);
    point(s, 5001.0f, 1.0f);
    for (int k = first; s.segmentCount < count; ++k) {
        point(s, 5002.0f + k, float(k % 2));
        Line(s, k, k + 1);
        // Tested again because one pass can add two segments: with a count of 3, the second pass
        // stops after 1-2.
        if (s.segmentCount < count)
            Line(s, k, k + 2);
    }
}

// Arcs far away, a chain of half circles from one key point to the next.
void fillCircles(model::ModelData &s, int count)
{
    // From (3000, 0) the next point is (3002, 0), with the centre between them at (3001, 0) and
    // radius 1. A failed ASSERT_TRUE leaves the function, so a refusal cannot keep the loop
    // running without end.
    int a = point(s, 3000.0f, 0.0f);
    while (s.circleCount < count) {
        const float x = s.KeyPointTable[a].x;
        const int b = point(s, x + 2.0f, 0.0f);
        ASSERT_TRUE(AddArcSegment(s, x + 1.0f, 0.0f, a, b).ok());
        a = b;
    }
}

// Elliptic quarters far away, a chain from one key point to the next.
void fillEllipses(model::ModelData &s, int count)
{
    // Each quarter runs from the axis end to the top of its own ellipse: from (3002, 0), about
    // centre (3000, 0) with semi-axes 2 and 1, to (3000, 1). The chain therefore climbs to the
    // left.
    int a = point(s, 3002.0f, 0.0f);
    while (s.ellipseCount < count) {
        const model::FPoint pa = s.KeyPointTable[a].point();
        const int b = point(s, pa.x - 2.0f, pa.y + 1.0f);
        ASSERT_TRUE(
            CreateEllipticArc(s, ellipseOf(pa.x - 2.0f, pa.y, pa.x, pa.y, 0.5f), a, b).ok());
        a = b;
    }
}

class CurvesWithoutRoom : public ::testing::TestWithParam<FullCase>
{
protected:
    static void SetUpTestSuite() { registerStrings(); }
};

TEST_P(CurvesWithoutRoom, LeaveTheStoreAsItWas)
{
    const FullCase &c = GetParam();
    ScriptedHost host;
    HostScope scope(host);
    model::ModelStore store;
    int notices = 0;
    store.addChangeListener([&notices](model::ChangeSet) { ++notices; });
    c.fill(store.fileAccess());
    // The changes made by the fill are taken out here, so that they are not counted as notices of
    // the edit under test.
    store.fileAccess().takePendingChanges();
    const auto before = Snapshot(store.data());
    const Outcome o = buildAsACommand(store, c.build);
    EXPECT_EQ(o.refusal, c.message);
    EXPECT_EQ(Snapshot(store.data()), before);
    // A refused edit has to be silent as well as undone: listeners hear of no change.
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(host.texts("beep").size(), 1u) << "one refusal, one beep";
}

const model::CEllipse kEllipse = ellipseOf(200, 200, 300, 200, 0.5f);

// The cases stop at different stages. With room for two key points, the third of four is refused
// before any arc is made. With room for three segments or three circle records, the four points
// and three arcs exist when the fourth arc is refused, so the rollback has both kinds to take
// back.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurvesWithoutRoom,
    ::testing::Values(
        FullCase{"CircleWithRoomForTwoKeyPoints",
                 [](model::ModelData &s) { fillKeyPoints(s, kMaxKeyPoints - 2); },
                 [](model::ModelData &s) { return CreateCircleByCentreRadius(s, 0, 0, 10); },
                 prestr::CapacityExceeded},
        FullCase{"CircleWithRoomForThreeArcs",
                 [](model::ModelData &s) { fillSegments(s, kMaxSegments - 3); },
                 [](model::ModelData &s) { return CreateCircleByCentreRadius(s, 0, 0, 10); },
                 prestr::CapacityExceeded},
        FullCase{"CircleWithRoomForThreeCircleRecords",
                 [](model::ModelData &s) { fillCircles(s, kMaxCircles - 3); },
                 [](model::ModelData &s) { return CreateCircleByCentreRadius(s, 0, 0, 10); },
                 prestr::CapacityExceeded},
        FullCase{"CircleWhoseThirdPointIsOnALockedSegment",
                 [](model::ModelData &s) {
                     // The third quarter point, at 225 degrees, is about (-7.07, -7.07). The
                     // segment runs 5 to either side, from x = -12.07 to -2.07, so it does not
                     // reach the fourth point at x = 7.07, and two points are already made when
                     // the lock refuses the cut.
                     const model::FPoint p = circlePointAt(0, 0, 10, kQuarterPointAngles[2]);
                     const int seg = Line(s, point(s, p.x - 5, p.y), point(s, p.x + 5, p.y));
                     s.SegmentTable[seg].divisionLock = 1;
                 },
                 [](model::ModelData &s) { return CreateCircleByCentreRadius(s, 0, 0, 10); },
                 prestr::SegmentLocked},
        FullCase{"EllipseWithRoomForTwoEllipseRecords",
                 [](model::ModelData &s) { fillEllipses(s, kMaxEllipses - 2); },
                 [](model::ModelData &s) { return CreateFullEllipse(s, kEllipse); },
                 prestr::CapacityExceeded},
        FullCase{"TypedArcWithRoomForOneKeyPoint",
                 [](model::ModelData &s) { fillKeyPoints(s, kMaxKeyPoints - 1); },
                 [](model::ModelData &s) {
                     // The arc needs (300, 200) and (200, 250): the first takes the last free key
                     // point and the second is refused.
                     return createEllipseFromInput(s, {200, 200, 300, 200, 0.5, 0, 90}, 1.0f);
                 },
                 prestr::CapacityExceeded}),
    kx::testing_support::CaseName{});

TEST(CurveBuilders, ACircleOverAnIdenticalOneAddsNothing)
{
    model::ModelData s;
    ASSERT_TRUE(CreateCircleByCentreRadius(s, 5, 5, 20).ok());
    const auto once = Snapshot(s);
    // The second call finds the four points and the segments between them, so no arc is added.
    ASSERT_TRUE(CreateCircleByCentreRadius(s, 5, 5, 20).ok());
    EXPECT_EQ(Snapshot(s), once);
    EXPECT_EQ(s.segmentCount, 4);
    EXPECT_TRUE(checkStore(s, {}).ok());
}

TEST(CurveBuilders, AFullEllipseIsFourQuartersRoundItsCentre)
{
    model::ModelData s;
    ASSERT_TRUE(CreateFullEllipse(s, kEllipse).ok());
    ASSERT_EQ(s.keyPointCount, 4);
    ASSERT_EQ(s.segmentCount, 4);
    ASSERT_EQ(s.ellipseCount, 4);
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
    // Every point on the ellipse (x/a)^2 + (y/b)^2 = 1, one in each quadrant.
    for (int k = 0; k < 4; ++k) {
        // Offsets are divided by the semi-axes, so that a point on the ellipse gives 1. For
        // (270.7, 235.4) both are about 0.707 and their squares add up to 1.
        const double u = (s.KeyPointTable[k].x - 200.0) / 100.0;
        const double v = (s.KeyPointTable[k].y - 200.0) / 50.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-5) << k;
    }
    // On an empty store the points lie in the table in the order they are made, so index 0 is at
    // 45 degrees and index 2 at 225.
    EXPECT_GT(s.KeyPointTable[0].x, 200.0f);
    EXPECT_GT(s.KeyPointTable[0].y, 200.0f);
    EXPECT_LT(s.KeyPointTable[2].x, 200.0f);
    EXPECT_LT(s.KeyPointTable[2].y, 200.0f);
}

// The ellipse two clicks make in each click mode.
struct ClickCase
{
    std::string name;
    int mode;
    model::FPoint first, second;
    bool made;
    model::FPoint centre, axis;
    float ratio;
};

class EllipseFromClicks : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(EllipseFromClicks, FollowsTheMode)
{
    const ClickCase &c = GetParam();
    const std::optional<model::CEllipse> e = ellipseFromClicks(c.mode, c.first, c.second);
    ASSERT_EQ(e.has_value(), c.made);
    if (!e)
        return;
    // Exact comparison works because the cases use values that floats represent exactly, such as
    // 0.25 and 150.
    EXPECT_EQ(e->cx, c.centre.x);
    EXPECT_EQ(e->cy, c.centre.y);
    EXPECT_EQ(e->axisX, c.axis.x);
    EXPECT_EQ(e->axisY, c.axis.y);
    EXPECT_EQ(e->ratio, c.ratio);
}

// The four AxisEnds cases take the four diagonal directions between the clicks, two for either
// choice of centre. The last two cases share an x or a y.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseFromClicks,
    ::testing::Values(
        ClickCase{"CornersAnyOrder",
                  mode::EllipseCorners,
                  {300, 200},
                  {100, 100},
                  true,
                  {200, 150},
                  {300, 150},
                  0.5f},
        ClickCase{"CentreAndCorner",
                  mode::EllipseCentreAxes,
                  {0, 0},
                  {-40, 10},
                  true,
                  {0, 0},
                  {40, 0},
                  0.25f},
        ClickCase{"AxisEndsUpRight",
                  mode::EllipseAxisEnds,
                  {0, 0},
                  {10, 20},
                  true,
                  {0, 20},
                  {10, 20},
                  2.0f},
        ClickCase{"AxisEndsDownLeft",
                  mode::EllipseAxisEnds,
                  {10, 20},
                  {0, 0},
                  true,
                  {10, 0},
                  {20, 0},
                  2.0f},
        ClickCase{
            "AxisEndsUpLeft", mode::EllipseAxisEnds, {10, 0}, {0, 20}, true, {0, 0}, {10, 0}, 2.0f},
        ClickCase{"AxisEndsDownRight",
                  mode::EllipseAxisEnds,
                  {0, 20},
                  {10, 0},
                  true,
                  {10, 20},
                  {20, 20},
                  2.0f},
        ClickCase{"SameXMakesNone", mode::EllipseCorners, {5, 0}, {5, 9}, false, {}, {}, 0},
        ClickCase{"SameYMakesNone", mode::EllipseAxisEnds, {0, 9}, {5, 9}, false, {}, {}, 0}),
    kx::testing_support::CaseName{});

// The dialog's values: what they make, or the refusal (BadEllipseInput unless a point is
// refused).
struct InputCase
{
    std::string name;
    EllipseInput in;
    Refusal message;
    int segments; // made when not refused
};

class EllipseFromInput : public ::testing::TestWithParam<InputCase>
{
protected:
    static void SetUpTestSuite() { registerStrings(); }
};

TEST_P(EllipseFromInput, MakesWhatTheValuesName)
{
    const InputCase &c = GetParam();
    ScriptedHost host;
    HostScope scope(host);
    // Answers the warning box that refused values bring up.
    host.boxAnswers.push_back(id::Ok);
    model::ModelStore store;
    const model::ModelData &s = store.data();
    const auto before = Snapshot(s);
    // At scale 1 a length in the model equals its length in pixels, which the semi-axis cases
    // depend on.
    const Outcome o = buildAsACommand(
        store, [&c](model::ModelData &d) { return createEllipseFromInput(d, c.in, 1.0f); });
    EXPECT_EQ(o.refusal, c.message);
    if (c.message != kNoRefusal) {
        EXPECT_EQ(Snapshot(s), before);
        return;
    }
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
    for (int i = 0; i < s.segmentCount; ++i)
        EXPECT_NE(s.SegmentTable[i].startKeyPoint, s.SegmentTable[i].endKeyPoint) << i;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The cases sit on either side of the limits: 30 and 32 are exactly 2 apart and give the whole
// ellipse, 0 and 3 an arc. For 1 and 362 the typed difference is 361, and 362 becomes 2 within one
// turn, so an arc of one degree is made. A semi-axis of 2 is refused and one of 3 accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseFromInput,
    ::testing::Values(
        InputCase{"EqualAnglesWhole", {0, 0, 10, 0, 0.5, 0, 0}, kNoRefusal, 4},
        InputCase{"TwoDegreesApartWhole", {0, 0, 10, 0, 0.5, 30, 32}, kNoRefusal, 4},
        InputCase{"ThreeDegreesApartAnArc", {0, 0, 10, 0, 0.5, 0, 3}, kNoRefusal, 1},
        InputCase{"ZeroAndFullTurnWhole", {0, 0, 10, 0, 0.5, 0, 360}, kNoRefusal, 4},
        InputCase{"TenAndTenPlusATurnWhole", {0, 0, 10, 0, 0.5, 10, 370}, kNoRefusal, 4},
        InputCase{"ATurnAndADegreeApartAnArc", {0, 0, 10, 0, 0.5, 1, 362}, kNoRefusal, 1},
        InputCase{"ATurnLessADegreeApartAnArc", {0, 0, 10, 0, 0.5, 359, 0}, kNoRefusal, 1},
        InputCase{"NegativeAnglesAnArc", {0, 0, 10, 0, 0.5, -90, 0}, kNoRefusal, 1},
        InputCase{"RatioBelowAHundredth", {0, 0, 10, 0, 0.005, 0, 0}, prestr::BadEllipseInput, 0},
        InputCase{"SemiAxisOfTwoPixels", {0, 0, 2, 0, 1, 0, 0}, prestr::BadEllipseInput, 0},
        InputCase{"SemiAxisOfThreePixels", {0, 0, 3, 0, 1, 0, 0}, kNoRefusal, 4},
        InputCase{"NotANumber", {kNaN, 0, 10, 0, 0.5, 0, 0}, prestr::BadEllipseInput, 0},
        InputCase{"Infinite", {0, 0, 10, 0, 0.5, 0, kInf}, prestr::BadEllipseInput, 0},
        InputCase{"BeyondTheBound", {0, 0, 3e7, 0, 0.5, 0, 0}, prestr::BadEllipseInput, 0}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
