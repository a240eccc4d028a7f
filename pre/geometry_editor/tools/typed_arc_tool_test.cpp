// Invariant: the typed arc modes make the arc their values give, counter-clockwise from its
// first end, or nothing at all: values that give no arc (zero radius, one angle twice, ends that
// meet, numbers out of range) make nothing; the crossing arc cuts the range where it meets it and
// leaves the store consistent; a refusal leaves the store byte for byte as it was.
#include "pre/geometry_editor/tools/typed_arc_tool.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/geometry_faults.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct NoArcCase
{
    std::string name;
    ArcByAngles in;
};
using kx::testing_support::operator<<;

class ValuesWithoutAnArc : public ::testing::TestWithParam<NoArcCase>
{
};

TEST_P(ValuesWithoutAnArc, GiveNone)
{
    EXPECT_FALSE(arcFromAngles(GetParam().in, 3.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValuesWithoutAnArc,
                         ::testing::Values(NoArcCase{"ZeroRadius", {0, 0, 0, 0, 90}},
                                           NoArcCase{"OneAngleTwice", {0, 0, 10, 45, 45}},
                                           NoArcCase{"FullTurnEndsMeet", {0, 0, 10, 0, 360}},
                                           NoArcCase{"EndsCloserThanTheTolerance",
                                                     {0, 0, 10, 0, 10}},
                                           NoArcCase{"RadiusBeyondFloat", {0, 0, 1e39, 0, 90}},
                                           NoArcCase{"CentreBeyondFloat", {1e39, 0, 10, 0, 90}},
                                           NoArcCase{"AngleNotANumber", {0, 0, 10, kNaN, 90}},
                                           NoArcCase{"AngleInfinite", {0, 0, 10, 0, HUGE_VAL}},
                                           NoArcCase{"EndsBeyondFloat", {3e38, 0, 1e38, 0, 90}}),
                         kx::testing_support::CaseName{});

TEST(ArcFromGuideLine, SweepsFromTheGuideLineBothWaysAndNeverByZero)
{
    const GuideLine g = makeGuideLine({0, 0}, {0, 50}); // pointing up
    const auto ccw = arcFromGuideLine(g, 10, 90, 0.5);
    ASSERT_TRUE(ccw);
    EXPECT_NEAR(ccw->from.x, 0, 1e-5);
    EXPECT_NEAR(ccw->from.y, 10, 1e-5);
    EXPECT_NEAR(ccw->to.x, -10, 1e-5);
    EXPECT_NEAR(ccw->to.y, 0, 1e-5);
    // Clockwise: the arc runs counter-clockwise from the swept end back to the guide line.
    const auto cw = arcFromGuideLine(g, 10, -90, 0.5);
    ASSERT_TRUE(cw);
    EXPECT_NEAR(cw->from.x, 10, 1e-5);
    EXPECT_NEAR(cw->from.y, 0, 1e-5);
    EXPECT_NEAR(cw->to.x, 0, 1e-5);
    EXPECT_NEAR(cw->to.y, 10, 1e-5);
    // Many turns are as good as their remainder.
    const auto far = arcFromGuideLine(g, 10, 720.0 + 90.0, 0.5);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->to.x, -10, 1e-4);
    EXPECT_FALSE(arcFromGuideLine(g, 10, 0, 0.5));
    EXPECT_FALSE(arcFromGuideLine(g, 0, 90, 0.5));
    EXPECT_FALSE(arcFromGuideLine(g, -10, 90, 0.5));
    EXPECT_FALSE(arcFromGuideLine(g, 10, 360, 0.5));
    EXPECT_FALSE(arcFromGuideLine(g, kNaN, 90, 0.5));
}

// The range line (100, 100)-(200, 100), selected, under a scripted host.
struct RangeLine
{
    explicit RangeLine(int16_t lock = 0)
    {
        testing::internal::addLine(s, {100, 100}, {200, 100}, lock);
        range.segments = {0};
    }
    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelData s;
    Selection range;
};

// The crossing arc over the range line (100, 100)-(200, 100): clicks in the script view.
struct CrossingCase
{
    std::string name;
    int mode;
    std::vector<model::DevicePoint> clicks;
    ArcByAngles arc;    // mode 1035
    LengthAngle answer; // mode 1036
    int16_t lock;       // the range line's division lock
    int keyPoints;      // afterwards; 2 and 1 segment when refused
    int segments;
    Refusal message; // of the refusal, else kNoRefusal
};

class TypedCrossingArc : public ::testing::TestWithParam<CrossingCase>
{
};

TEST_P(TypedCrossingArc, CutsTheRangeOrChangesNothing)
{
    const CrossingCase &c = GetParam();
    RangeLine line(c.lock);
    model::ModelData &s = line.s;
    Selection &range = line.range;
    const auto before = pre::testing::Snapshot(s, range);
    const AskArc askArc = [&] { return std::optional<ArcByAngles>(c.arc); };
    const AskLengthAngle askRadius = [&](double) { return std::optional<LengthAngle>(c.answer); };
    TypedArcTool tool(c.mode, askArc, askRadius, &range);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, cmd::CrossingArc};
    ToolOutcome out;
    for (model::DevicePoint d : c.clicks)
        out = tool.acceptPoint(s, env, {model::deviceToWorld(view, d), d, true, false});
    if (c.message != kNoRefusal) {
        EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
        EXPECT_EQ(out.refusal, c.message);
        EXPECT_EQ(pre::testing::Snapshot(s, range), before);
        return;
    }
    EXPECT_TRUE(tool.finished());
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_TRUE(range.empty());
    const StoreCheck check = checkStore(s, range);
    EXPECT_TRUE(check.ok()) << check.text();
    const std::string faults = testing::geometryFaults(s);
    EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCrossingArc,
    ::testing::Values(
        // Centre (150, 80), radius 30, 30 to 150 degrees: two crossings; the arc's middle piece
        // is halved, as the middle line piece joins its ends already.
        CrossingCase{"TwoAnglesCrossTwice",
                     mode::ArcTwoAngles,
                     {{50, 50}},
                     {150, 80, 30, 30, 150},
                     {},
                     0,
                     7,
                     7,
                     kNoRefusal},
        // From 0 to 90 degrees about (150, 80): one crossing, each cut in two.
        CrossingCase{"TwoAnglesCrossOnce",
                     mode::ArcTwoAngles,
                     {{50, 50}},
                     {150, 80, 30, 0, 90},
                     {},
                     0,
                     5,
                     4,
                     kNoRefusal},
        CrossingCase{"TwoAnglesBelowTheLineCrossNothing",
                     mode::ArcTwoAngles,
                     {{50, 50}},
                     {150, 50, 30, 0, 90},
                     {},
                     0,
                     4,
                     2,
                     kNoRefusal},
        // Guide line from (150, 80) to the right, half a turn of radius 30.
        CrossingCase{"GuideLineSweepCrossesTwice",
                     mode::ArcGuideLine,
                     {{150, 320}, {170, 320}},
                     {},
                     {30, 180},
                     0,
                     7,
                     7,
                     kNoRefusal},
        // An end on the locked range line is refused before anything is made.
        CrossingCase{"EndOnALockedLineIsRefused",
                     mode::ArcTwoAngles,
                     {{50, 50}},
                     {150, 70, 30, 0, 90},
                     {},
                     1,
                     2,
                     1,
                     prestr::SegmentLocked}),
    kx::testing_support::CaseName{});

// Typed values whose ends fall on (100, 100) and (200, 100), which a line joins already: the arc
// about (150, 50) from 45 to 135 degrees. Neither the plain nor the crossing arc makes anything,
// and the crossing arc keeps its range.
struct JoinedEndsCase
{
    std::string name;
    int mode;
    bool crossing;
    std::vector<model::DevicePoint> clicks;
};

class TypedArcOnJoinedEnds : public ::testing::TestWithParam<JoinedEndsCase>
{
};

TEST_P(TypedArcOnJoinedEnds, MakesNothing)
{
    const JoinedEndsCase &c = GetParam();
    RangeLine line;
    model::ModelData &s = line.s;
    Selection &range = line.range;
    const auto before = pre::testing::Snapshot(s, range);
    const double radius = std::hypot(50.0, 50.0);
    const AskArc askArc = [&] {
        return std::optional<ArcByAngles>(ArcByAngles{150, 50, radius, 45, 135});
    };
    const AskLengthAngle askRadius = [&](double) {
        return std::optional<LengthAngle>(LengthAngle{radius, 90});
    };
    TypedArcTool tool(c.mode, askArc, askRadius, c.crossing ? &range : nullptr);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, c.crossing ? cmd::CrossingArc : cmd::Arc};
    for (model::DevicePoint d : c.clicks)
        (void)tool.acceptPoint(s, env, {model::deviceToWorld(view, d), d, true, false});
    EXPECT_EQ(pre::testing::Snapshot(s, range), before);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TypedArcOnJoinedEnds,
    ::testing::Values(
        JoinedEndsCase{"TwoAngles", mode::ArcTwoAngles, false, {{50, 50}}},
        JoinedEndsCase{"TwoAnglesCrossing", mode::ArcTwoAngles, true, {{50, 50}}},
        // Guide line from (150, 50) at 45 degrees, a quarter turn.
        JoinedEndsCase{"GuideLine", mode::ArcGuideLine, false, {{150, 350}, {170, 330}}},
        JoinedEndsCase{"GuideLineCrossing", mode::ArcGuideLine, true, {{150, 350}, {170, 330}}}),
    kx::testing_support::CaseName{});

// Mode 1036 answered without a radius or without a sweep makes nothing and says nothing; ends the
// pick tolerance cannot tell apart beep as a bad value. The guide line runs from (150, 80) to the
// right; the range line lies 20 below its first point.
struct GuideLineAnswerCase
{
    std::string name;
    LengthAngle answer;
    bool beeps;
};

class GuideLineAnswerWithoutArc : public ::testing::TestWithParam<GuideLineAnswerCase>
{
};

TEST_P(GuideLineAnswerWithoutArc, MakesNothing)
{
    const GuideLineAnswerCase &c = GetParam();
    for (bool crossing : {false, true}) {
        RangeLine line;
        const auto before = pre::testing::Snapshot(line.s, line.range);
        const AskArc askArc;
        const AskLengthAngle askRadius = [&](double) {
            return std::optional<LengthAngle>(c.answer);
        };
        TypedArcTool tool(mode::ArcGuideLine, askArc, askRadius, crossing ? &line.range : nullptr);
        const model::ViewTransform view = testing::scriptView();
        const DrawEnv env{view, 3, true, false, crossing ? cmd::CrossingArc : cmd::Arc};
        ToolOutcome out;
        for (model::DevicePoint d : {model::DevicePoint{150, 320}, model::DevicePoint{170, 320}})
            out = tool.acceptPoint(line.s, env, {model::deviceToWorld(view, d), d, true, false});
        EXPECT_EQ(out.result, ToolOutcome::Result::Ignored) << crossing;
        EXPECT_EQ(pre::testing::Snapshot(line.s, line.range), before) << crossing;
        EXPECT_EQ(line.host.texts("beep").size(), c.beeps ? 1u : 0u) << crossing;
        EXPECT_TRUE(line.host.texts("box").empty()) << crossing;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GuideLineAnswerWithoutArc,
                         ::testing::Values(GuideLineAnswerCase{"NoAngle", {30, 0}, false},
                                           GuideLineAnswerCase{"NoRadius", {0, 90}, false},
                                           GuideLineAnswerCase{"NegativeRadius", {-30, 90}, false},
                                           GuideLineAnswerCase{
                                               "EndsWithinThePickTolerance", {30, 1}, true}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
