// The crossing arc by its centre and two ends: the arc the clicks and the mouse's path give is
// crossed with the range as every crossing arc is, or nothing is made; a refusal leaves the store
// byte for byte as it was.
#include "pre/geometry_editor/tools/arc_tool.h"

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/geometry_faults.h"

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
    bool rangeCut; // the range was crossed and is gone
    int message;   // of a refusal, else 0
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
    std::vector<uint8_t> before;
    ToolOutcome out;
    for (const Step &st : c.steps) {
        if (!st.click) {
            tool.moveTo(env, st.at, false);
            continue;
        }
        before = pre::testing::Snapshot(s, range);
        out = tool.acceptPoint(s, env, {model::deviceToWorld(view, st.at), st.at, true, false});
    }
    if (c.message) {
        EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
        EXPECT_EQ(out.messageId, c.message);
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
            0},
        // Down under the centre to 180 degrees: the arc stays below the line, made whole.
        CentreEndsCase{
            "ClockwiseMissesTheLine",
            {kCentre, kFirstEnd, {false, {171, 341}}, {false, {150, 350}}, {true, {120, 320}}},
            0,
            4,
            2,
            true,
            0},
        // The second end's direction gives the first end again: no arc, the command ends.
        CentreEndsCase{"SecondEndOnTheFirstMakesNothing",
                       {kCentre, kFirstEnd, {false, {200, 321}}, {true, {200, 321}}},
                       0,
                       2,
                       1,
                       false,
                       0},
        // The first end on the locked range line is refused.
        CentreEndsCase{"FirstEndOnALockedSegmentRefused",
                       {{true, {150, 330}}, {true, {150, 300}}},
                       1,
                       2,
                       1,
                       false,
                       text::SegmentLocked}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
