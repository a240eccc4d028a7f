// The crossing arc by its centre and two ends: the arc the clicks and the mouse's path give is
// crossed with the range as every crossing arc is, or nothing is made; a refusal leaves the store
// byte for byte as it was.
#include "pre/geometry_editor/tools/arc_tool.h"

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

// One step of the script: a mouse move or a click, at a device point of the script view.
struct Step
{
    bool click;
    model::DevicePoint at;
};

// The range is the line (100, 100)-(200, 100); the centre is (150, 80), the first end (180, 80).
struct CentreEndsCase
{
    std::string name;
    std::vector<Step> steps;
    int16_t lock;  // the range line's division lock
    int keyPoints; // afterwards
    int segments;
    bool rangeCut;   // the range was crossed and is gone
    Refusal message; // of a refusal, else kNoRefusal
};
using kx::testing_support::operator<<;

class CrossingArcFromCentre : public ::testing::TestWithParam<CentreEndsCase>
{
};

TEST_P(CrossingArcFromCentre, CutsTheRangeOrMakesNothing)
{
    const CentreEndsCase &c = GetParam();
    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelData s;
    testing::internal::addLine(s, {100, 100}, {200, 100}, c.lock);
    Selection range;
    range.segments = {0};
    ArcTool tool(mode::ArcCentreEnds, &range);
    EXPECT_EQ(tool.command(), cmd::CrossingArc);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, cmd::CrossingArc};
    pre::testing::StoreSnapshot before;
    ToolOutcome out;
    for (const Step &st : c.steps) {
        if (!st.click) {
            tool.moveTo(env, st.at, false);
            continue;
        }
        before = pre::testing::Snapshot(s, range);
        out = tool.acceptPoint(s, env, {model::deviceToWorld(view, st.at), st.at, true, false});
    }
    if (c.message != kNoRefusal) {
        EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
        EXPECT_EQ(out.refusal, c.message);
        EXPECT_EQ(pre::testing::Snapshot(s, range), before);
        return;
    }
    EXPECT_TRUE(tool.finished());
    EXPECT_EQ(s.keyPointCount, c.keyPoints);
    EXPECT_EQ(s.segmentCount, c.segments);
    EXPECT_EQ(range.empty(), c.rangeCut);
    const StoreCheck check = checkStore(s, range);
    EXPECT_TRUE(check.ok()) << check.text();
    const std::string faults = testing::geometryFaults(s);
    EXPECT_TRUE(faults.empty()) << faults;
}

// Device points of the script view (world y = 400 - device y).
constexpr Step kCentre{true, {150, 320}};
constexpr Step kFirstEnd{true, {180, 320}};

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingArcFromCentre,
    ::testing::Values(
        // Up over the top to 180 degrees: the half circle crosses the line twice; three pieces
        // of each, the middle arc piece halved since the middle line piece joins its ends.
        CentreEndsCase{
            "CounterClockwiseCrossesTwice",
            {kCentre, kFirstEnd, {false, {171, 299}}, {false, {150, 290}}, {true, {120, 320}}},
            0,
            7,
            7,
            true,
            kNoRefusal},
        // Down under the centre to 180 degrees: the arc stays below the line, made whole.
        CentreEndsCase{
            "ClockwiseMissesTheLine",
            {kCentre, kFirstEnd, {false, {171, 341}}, {false, {150, 350}}, {true, {120, 320}}},
            0,
            4,
            2,
            true,
            kNoRefusal},
        // The second end's direction gives the first end again: no arc, the command ends.
        CentreEndsCase{"SecondEndOnTheFirstMakesNothing",
                       {kCentre, kFirstEnd, {false, {200, 321}}, {true, {200, 321}}},
                       0,
                       2,
                       1,
                       false,
                       kNoRefusal},
        // The first end on the locked range line is refused.
        CentreEndsCase{"FirstEndOnALockedSegmentRefused",
                       {{true, {150, 330}}, {true, {150, 300}}},
                       1,
                       2,
                       1,
                       false,
                       prestr::SegmentLocked}),
    kx::testing_support::CaseName{});

// The pointer is held where the arc needs it: in the centre phase of the two-point arc on the
// arc's centre (so on the chord's perpendicular bisector), after the first end of the arc by
// centre and ends on the circle. A move to where it was put changes nothing.
struct HeldCase
{
    const char *name;
    int mode;
    std::vector<model::DevicePoint> clicks;
    model::DevicePoint pointer;
    model::DevicePoint held;
};

class HeldPointer : public ::testing::TestWithParam<HeldCase>
{
};

TEST_P(HeldPointer, StaysOnTheBisectorOrTheCircle)
{
    const HeldCase &c = GetParam();
    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelData s;
    ArcTool tool(c.mode);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, cmd::Arc};
    for (model::DevicePoint at : c.clicks)
        tool.acceptPoint(s, env, {model::deviceToWorld(view, at), at, true, false});
    ASSERT_EQ(tool.step(), 2);
    EXPECT_FALSE(tool.heldCursor().has_value()) << "nothing held before a move";
    tool.moveTo(env, c.pointer, false);
    ASSERT_TRUE(tool.heldCursor().has_value());
    EXPECT_EQ(*tool.heldCursor(), c.held);
    const Preview shown = tool.preview(s, env);
    tool.moveTo(env, c.held, false);
    EXPECT_EQ(tool.preview(s, env).shapes.size(), shown.shapes.size());
    EXPECT_EQ(tool.heldCursor(), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HeldPointer,
    ::testing::Values(
        // The chord (100, 100)-(200, 100); the pointer at (180, 180) off its bisector x = 150:
        // the centre is the bisector's point at the pointer's height, (150, 180), device
        // (150, 220).
        HeldCase{"TwoPointsCentrePhase",
                 mode::ArcTwoPointsCentre,
                 {{100, 300}, {200, 300}},
                 {180, 220},
                 {150, 220}},
        // The centre (200, 200), the first end (300, 200); the pointer straight above the centre
        // is held on the circle at (200, 300), device (200, 100).
        HeldCase{"CentreAndEndsOnTheCircle",
                 mode::ArcCentreEnds,
                 {{200, 200}, {300, 200}},
                 {200, 150},
                 {200, 100}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::pre::draw
