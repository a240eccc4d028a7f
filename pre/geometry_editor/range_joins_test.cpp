// Invariant: the range commands that draw onto the drawing join what they land on. In every input
// mode the crossing arc's (4009) ends land on a key point or cut the segment they lie on, in the
// range or not; an end on a locked segment refuses the arc with one message and nothing changed.
// A chord over two key points a segment joins is refused (21) and the arc waits for its first
// point again; a chord shorter than 10 pixels keeps it waiting for the chord's end; an arc by
// centre and ends onto joined key points makes nothing. The crossing circle (4010) takes its
// clicks as they are. A mirror copy's point on a segment cuts it; on a locked one it stops the
// copy with one message.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/range_commands.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/drawing.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {
using kx::testing_support::operator<<;

using pre::testing::Snapshot;

// The lines (100, 100)-(200, 100), the range, and (100, 200)-(200, 200) with a free key point,
// in the script view (world y = 400 - device y).
class RangeJoins : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GT(pre::testing::loadPreStrings(), 2); }

    RangeJoins()
    {
        testing::internal::twoLinesAndAPoint(model());
        model().takePendingChanges();
        controller.selectCommand(cmd::RangeSelect);
    }

    // Chooses the command in the arc input mode over the first line.
    void start(int command, int arcMode = mode::ArcTwoPointsCentre)
    {
        controller.settings().arcInputMode = arcMode;
        selection().segments = {0};
        ASSERT_EQ(range.run(command).next, RangeCommands::Next::ToolStarted);
    }
    ToolOutcome clicks(const std::vector<model::DevicePoint> &at)
    {
        ToolOutcome out;
        for (model::DevicePoint p : at)
            out = controller.click(p);
        return out;
    }
    model::ModelData &model() { return d.model(); }
    const model::ModelData &data() const { return d.data(); }
    Selection &selection() { return d.editor.selection; }
    pre::testing::StoreSnapshot state() { return Snapshot(d.data(), d.editor.selection); }
    // The beeps with a message (in the status bar), as their texts.
    std::vector<std::string> beeps() const { return d.host.texts("status"); }
    std::vector<std::string> said(prestr::Id id) const { return {kx::text(id)}; }

    testing::Drawing d;
    DrawController &controller = d.controller;
    RangeCommands range{d.store, d.editor, d.controller, d.view, ports()};

private:
    static RangeCommands::Ports ports()
    {
        // The mirror's axis: vertical.
        RangeCommands::Ports p;
        p.askMirrorVertical = [](bool, model::FPoint) { return std::optional<bool>(true); };
        return p;
    }
};

// The arc about (200, 125) from (150, 200), on the second line, counter-clockwise to (150, 50):
// it crosses the range line once, at (113.4, 100).
constexpr double kRadius = 90.13878188659973; // hypot(50, 75)
constexpr double kFromDegrees = 123.69006752597979;
constexpr double kToDegrees = 236.3099324740202;

struct ModeCase
{
    const char *name;
    int mode;
    std::vector<model::DevicePoint> clicks;
};

const ModeCase kModes[] = {
    // The chord's ends, then the centre on its bisector.
    {"TwoPointsCentre", mode::ArcTwoPointsCentre, {{150, 200}, {150, 350}, {200, 275}}},
    // The dialog's values, on any click.
    {"TwoAngles", mode::ArcTwoAngles, {{50, 50}}},
    // The guide line from the centre towards the first end, then radius and sweep.
    {"GuideLine", mode::ArcGuideLine, {{200, 275}, {150, 200}}},
    // The centre, the first end, the direction of the second end.
    {"CentreEnds", mode::ArcCentreEnds, {{200, 275}, {150, 200}, {150, 350}}},
};

class CrossingArcEnds : public RangeJoins, public ::testing::WithParamInterface<ModeCase>
{
protected:
    void SetUp() override
    {
        controller.setAskArc([] {
            return std::optional<ArcByAngles>({200, 125, kRadius, kFromDegrees, kToDegrees});
        });
        controller.setAskLengthAngle([](double) {
            return std::optional<LengthAngle>({kRadius, kToDegrees - kFromDegrees});
        });
    }
};

TEST_P(CrossingArcEnds, CutTheLineOutsideTheRangeTheyLandOn)
{
    start(cmd::CrossingArc, GetParam().mode);
    EXPECT_EQ(clicks(GetParam().clicks).result, ToolOutcome::Result::Taken);
    EXPECT_TRUE(controller.rangeToolFinished());
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(beeps(), std::vector<std::string>{});
    // Both ends, the crossing; both lines and the arc cut once.
    EXPECT_EQ(data().keyPointCount, 8);
    EXPECT_EQ(data().segmentCount, 6);
    const int end = HitKeyPointWorld(data(), 150, 200, 0.01);
    ASSERT_NE(end, kNone);
    int straight = 0, curved = 0;
    for (int j = 0; j < data().segmentCount; ++j)
        if (data().SegmentTable[j].endsAt(end + 1))
            ++(data().SegmentTable[j].isCurve() ? curved : straight);
    EXPECT_EQ(straight, 2) << "the second line runs on through the arc's end";
    EXPECT_EQ(curved, 1);
    const StoreCheck check = checkStore(data(), selection());
    EXPECT_TRUE(check.ok()) << check.text();
}

TEST_P(CrossingArcEnds, OnALockedLineRefuseTheArcOnce)
{
    model().SegmentTable[1].divisionLock = 1;
    model().takePendingChanges();
    start(cmd::CrossingArc, GetParam().mode);
    const auto before = state();
    clicks(GetParam().clicks);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(beeps(), said(prestr::SegmentLocked));
}

INSTANTIATE_TEST_SUITE_P(Modes, CrossingArcEnds, ::testing::ValuesIn(kModes),
                         kx::testing_support::CaseName{});

TEST_F(RangeJoins, ChordOverJoinedKeyPointsIsRefusedAndTheArcStartsAgain)
{
    start(cmd::CrossingArc);
    const auto before = state();
    const ToolOutcome out = clicks({{100, 300}, {200, 300}}); // the range line's two ends
    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(beeps(), said(prestr::DuplicateSegment));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(controller.step(), 0);
    EXPECT_FALSE(controller.rangeToolFinished()) << "the command stays";
    // The next chord starts from its first point again.
    clicks({{150, 200}, {150, 350}, {200, 275}});
    EXPECT_EQ(data().segmentCount, 6);
}

TEST_F(RangeJoins, ChordOfNinePixelsKeepsWaitingTenStartsTheCentre)
{
    start(cmd::CrossingArc);
    clicks({{250, 350}, {259, 350}});
    EXPECT_EQ(controller.step(), 1);
    clicks({{260, 350}});
    EXPECT_EQ(controller.step(), 2);
}

TEST_F(RangeJoins, CentreAndEndsOntoJoinedKeyPointsMakeNothing)
{
    start(cmd::CrossingArc, mode::ArcCentreEnds);
    const auto before = Snapshot(d.data());
    // About (150, 50) from (100, 100) to (200, 100), which the range line joins.
    clicks({{150, 350}, {100, 300}, {200, 300}});
    EXPECT_EQ(Snapshot(d.data()), before);
    EXPECT_EQ(beeps(), std::vector<std::string>{});
}

TEST_F(RangeJoins, CircleTakesItsCentreAndRimAsClicked)
{
    start(cmd::CrossingCircle);
    // Within the pick size of the key point (100, 100) and of the range line.
    clicks({{102, 302}, {152, 302}});
    EXPECT_TRUE(controller.rangeToolFinished());
    int curves = 0;
    for (int j = 0; j < data().segmentCount; ++j) {
        const model::segment &g = data().SegmentTable[j];
        if (!g.isCurve())
            continue;
        ++curves;
        const model::CCircle &c = data().CircleTable[g.curve.index];
        EXPECT_EQ((model::FPoint{c.cx, c.cy}), (model::FPoint{102, 98})) << j;
    }
    EXPECT_GE(curves, 3);
}

// The range line mirrored about x = 250 onto a line from (300, 50) to (300, 150): its end
// (200, 100) lands on the line's middle.
class MirrorOntoALine : public RangeJoins
{
protected:
    void mirror(int16_t lock)
    {
        testing::internal::addLine(model(), {300, 50}, {300, 150}, lock);
        model().takePendingChanges();
        selection().segments = {0};
        ASSERT_EQ(range.run(cmd::MirrorCopy).next, RangeCommands::Next::ToolStarted);
        d.host.boxAnswers = {id::Yes};
        controller.click({250, 350});
        range.afterPoint();
    }
};

TEST_F(MirrorOntoALine, CutsTheLineWhereTheCopyLands)
{
    mirror(0);
    EXPECT_EQ(data().keyPointCount, 9);
    EXPECT_EQ(data().segmentCount, 5);
    const int k = HitKeyPointWorld(data(), 300, 100, 0.01);
    ASSERT_NE(k, kNone);
    int ending = 0;
    for (int j = 0; j < data().segmentCount; ++j)
        ending += data().SegmentTable[j].endsAt(k + 1);
    EXPECT_EQ(ending, 3) << "the copy meets both halves of the line";
    EXPECT_EQ(beeps(), std::vector<std::string>{});
    const StoreCheck check = checkStore(data(), selection());
    EXPECT_TRUE(check.ok()) << check.text();
}

TEST_F(MirrorOntoALine, StopsAtALockedLineWithOneMessage)
{
    mirror(1);
    // The copy's first point, (400, 100), stays.
    EXPECT_EQ(data().keyPointCount, 8);
    EXPECT_EQ(data().segmentCount, 3);
    EXPECT_EQ(beeps(), said(prestr::SegmentLocked));
}

} // namespace
} // namespace kx::pre::draw
