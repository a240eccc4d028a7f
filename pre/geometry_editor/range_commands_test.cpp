// Invariant: the range commands run without a window. An edit at once ends back in range
// selection and tells its refusal with the beep; a refusal of a click tool, of the division or
// of an edit part-way takes the whole command back (model and range; a crossing box ends in range
// selection with the range cleared) with no undo step and no notice; a crossing box's corner on
// a segment cuts it, on a locked one stops the box with the corners made so far; the mirror copy
// copies only with a direction and a yes; a paste refuses a damaged clipboard with a box; any other
// command ends a click tool still waiting.

#include "pre/geometry_editor/range_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/drawing.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {
using kx::testing_support::operator<<;

using pre::testing::Snapshot;
using testing::internal::addLine;
using testing::internal::addPoint;

// The drawing of the controller tests (the script view: world y = 400 - device y) with the
// range commands on it; the window's ports recorded or scripted.
class RangeCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GT(pre::testing::loadPreStrings(), 2); }

    RangeCommandsTest()
    {
        // Two lines, (100, 100)-(200, 100) and (100, 200)-(200, 200), and a free key point.
        testing::internal::twoLinesAndAPoint(model());
        model().takePendingChanges();
        controller.selectCommand(cmd::RangeSelect);
    }

    RangeCommands::Ports ports()
    {
        RangeCommands::Ports p;
        p.putOnClipboard = [this](const std::vector<std::byte> &b) { clipboard = b; };
        p.clipboardDrawing = [this] { return clipboard; };
        p.askMirrorVertical = [this](bool preset, model::FPoint) {
            presets.push_back(preset);
            return mirrorAnswer;
        };
        return p;
    }
    model::ModelData &model() { return d.model(); }
    const model::ModelData &data() const { return d.data(); }
    Selection &selection() { return d.editor.selection; }
    pre::testing::StoreSnapshot state() { return Snapshot(d.data(), d.editor.selection); }
    // The beeps with a message (in the status bar), as their texts.
    std::vector<std::string> beeps() const { return d.host.texts("status"); }

    testing::Drawing d;
    ScriptedHost &host = d.host;
    DrawController &controller = d.controller;
    const int &notices = d.notices;
    const int &snapshots = d.snapshots;
    std::optional<std::vector<std::byte>> clipboard;
    std::optional<bool> mirrorAnswer;
    std::vector<bool> presets;
    RangeCommands range{d.store, d.editor, d.controller, d.view, ports()};
};

// ---- commands that act at once

struct AtOnceCase
{
    std::string name;
    int command;
    bool regionUnderTheRange; // the selected line is a side of a region
    Refusal refusal;          // the beep's message, kNoRefusal none
    int segmentsAfter;
};

class RangeAtOnce : public RangeCommandsTest, public ::testing::WithParamInterface<AtOnceCase>
{
};

TEST_P(RangeAtOnce, EndInRangeSelectionAndTellTheirRefusal)
{
    const AtOnceCase &c = GetParam();
    if (c.regionUnderTheRange) {
        // A square region whose bottom side is the first line.
        model::ModelData &s = model();
        const int k = addPoint(s, 200, 0);
        testing::internal::addLineBetween(s, 1, k);
        const int k2 = addPoint(s, 100, 0);
        testing::internal::addLineBetween(s, k, k2);
        testing::internal::addLineBetween(s, k2, 0);
        pre::testing::Region(s, {1, 3, 4, 5});
        s.takePendingChanges();
    }
    selection().segments = {0};
    const auto before = state();
    const RangeCommands::Run r = range.run(c.command);
    EXPECT_EQ(r.next, RangeCommands::Next::BackToRange);
    EXPECT_EQ(controller.command(), cmd::RangeSelect);
    EXPECT_EQ(data().segmentCount, c.segmentsAfter);
    if (const auto text = c.refusal.message()) {
        EXPECT_EQ(beeps(), std::vector<std::string>{kx::text(*text)});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(snapshots, 0);
        EXPECT_EQ(notices, 0);
    } else {
        EXPECT_TRUE(beeps().empty());
        EXPECT_EQ(snapshots, 1) << "one undo step";
    }
    EXPECT_TRUE(checkStore(data(), selection()).ok()) << checkStore(data(), selection()).text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeAtOnce,
    ::testing::Values(AtOnceCase{"DeleteOfTheRange", cmd::DeleteRange, false, kNoRefusal, 1},
                      AtOnceCase{"DeleteOfARegionSideIsRefused", cmd::DeleteKey, true,
                                 prestr::RegionSegmentUndeletable, 5},
                      AtOnceCase{"GatherIntoOnePoint", cmd::CollapseRange, false, kNoRefusal, 1},
                      AtOnceCase{"GatherOfARegionSideIsRefused", cmd::CollapseRange, true,
                                 prestr::GatherInRegion, 5}),
    kx::testing_support::CaseName{});

TEST_F(RangeCommandsTest, CutGoesToTheClipboardAndPastesWhereClicked)
{
    selection().segments = {0};
    EXPECT_EQ(range.run(cmd::Cut).next, RangeCommands::Next::BackToRange);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(data().segmentCount, 1);
    EXPECT_TRUE(selection().empty());

    const RangeCommands::Run r = range.run(cmd::Paste);
    EXPECT_EQ(r.next, RangeCommands::Next::ToolStarted);
    EXPECT_EQ(r.cursorTo, (model::DevicePoint{200, 200})) << "in the middle of the window";
    ASSERT_NE(controller.rangeTool(), nullptr);
    controller.move({300, 100});
    controller.click({300, 100}); // the reference (100, 100) lands at (300, 300)
    range.afterPoint();
    EXPECT_TRUE(controller.rangeToolFinished());
    ASSERT_EQ(data().segmentCount, 2);
    const model::segment &g = data().SegmentTable[1];
    EXPECT_EQ(data().KeyPointTable[g.startKeyPoint - 1].point(), (model::FPoint{300, 300}));
    EXPECT_TRUE(checkStore(data(), selection()).ok());
}

// The paste finds out what it needs as it goes (which points land on existing ones): run out of
// key points half-way, the command is taken back whole, with no undo step and no notice.
TEST_F(RangeCommandsTest, APasteOutOfRoomHalfWayChangesNothing)
{
    selection().segments = {0, 1};
    EXPECT_EQ(range.run(cmd::CopyToClipboard).next, RangeCommands::Next::BackToRange);
    ASSERT_TRUE(clipboard);
    // Room for three of the four new points.
    testing::internal::fillKeyPoints(model(), kMaxKeyPoints - 3);
    model().takePendingChanges();
    ASSERT_EQ(range.run(cmd::Paste).next, RangeCommands::Next::ToolStarted);
    const auto before = state();
    controller.move({20, 380});
    const ToolOutcome out = controller.click({20, 380}); // the lines land at y 20 and 120
    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(out.refusal, prestr::CapacityExceeded);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(checkStore(data(), selection()).ok());
}

// A copy of the range that the tables cannot hold is refused with message 5 when it is chosen,
// before the user places it; the command stays as it was.
TEST_F(RangeCommandsTest, ACopyWithoutRoomIsRefusedWhenChosen)
{
    selection().segments = {0};
    testing::internal::fillKeyPoints(model(), kMaxKeyPoints - 1); // room for one end of two
    model().takePendingChanges();
    const auto before = state();
    EXPECT_EQ(range.run(cmd::CopyRange).next, RangeCommands::Next::Stay);
    EXPECT_EQ(beeps(), std::vector<std::string>{kx::text(prestr::CapacityExceeded)});
    EXPECT_EQ(controller.rangeTool(), nullptr);
    EXPECT_EQ(controller.command(), cmd::RangeSelect);
    EXPECT_EQ(state(), before);
}

// A paste or a mirror copy asks for room for its segments, a key point for each point and
// segment and its curves when it is chosen; without it the command is refused with message 5.
TEST_F(RangeCommandsTest, APasteOrAMirrorCopyWithoutRoomIsRefusedWhenChosen)
{
    struct Case
    {
        const char *name;
        int command;
        void (*fill)(model::ModelData &);
    };
    const Case cases[] = {
        {"PasteWithoutAKeyPoint", cmd::Paste,
         [](model::ModelData &s) { testing::internal::fillKeyPoints(s, kMaxKeyPoints); }},
        {"MirrorCopyWithoutASegment", cmd::MirrorCopy,
         [](model::ModelData &s) { testing::internal::fillSegments(s, kMaxSegments); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::Drawing fresh;
        testing::internal::twoLinesAndAPoint(fresh.model());
        std::optional<std::vector<std::byte>> held;
        RangeCommands::Ports p;
        p.putOnClipboard = [&](const std::vector<std::byte> &b) { held = b; };
        p.clipboardDrawing = [&] { return held; };
        RangeCommands commands{fresh.store, fresh.editor, fresh.controller, fresh.view, p};
        fresh.controller.selectCommand(cmd::RangeSelect);
        fresh.editor.selection.segments = {0};
        ASSERT_EQ(commands.run(cmd::CopyToClipboard).next, RangeCommands::Next::BackToRange);
        fresh.editor.selection.segments = {0};
        c.fill(fresh.model());
        fresh.model().takePendingChanges();
        const auto before = Snapshot(fresh.data(), fresh.editor.selection);
        EXPECT_EQ(commands.run(c.command).next, RangeCommands::Next::Stay);
        EXPECT_EQ(fresh.host.texts("status"),
                  std::vector<std::string>{kx::text(prestr::CapacityExceeded)});
        EXPECT_EQ(fresh.controller.rangeTool(), nullptr);
        EXPECT_EQ(fresh.controller.command(), cmd::RangeSelect);
        EXPECT_EQ(Snapshot(fresh.data(), fresh.editor.selection), before);
    }
}

TEST_F(RangeCommandsTest, DamagedClipboardIsRefusedWithABoxAndStartsNothing)
{
    clipboard = std::vector<std::byte>(7, std::byte{1});
    host.boxAnswers = {id::Ok};
    const auto before = state();
    EXPECT_EQ(range.run(cmd::Paste).next, RangeCommands::Next::Stay);
    EXPECT_EQ(host.texts("box"), std::vector<std::string>{kx::text(prestr::ClipboardDamaged)});
    EXPECT_EQ(controller.rangeTool(), nullptr);
    EXPECT_EQ(state(), before);
}

// ---- click tools

TEST_F(RangeCommandsTest, ARefusedCrossingTakesTheModelBackAndEndsInRangeSelection)
{
    selection().segments = {0};
    ASSERT_EQ(range.run(cmd::CrossingBox).next, RangeCommands::Next::ToolStarted);
    // Locked since the command started: the box is made before the cut of the line is refused.
    model().SegmentTable[0].divisionLock = 1;
    model().takePendingChanges();
    const auto before = Snapshot(data(), Selection{});

    controller.click({150, 250});
    const ToolOutcome out = controller.click({170, 350});
    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(out.refusal, prestr::SegmentLocked);
    EXPECT_EQ(Snapshot(data(), Selection{}), before);
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(controller.rangeToolFinished());
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(beeps(), std::vector<std::string>{kx::text(prestr::SegmentLocked)});
}

// A box from (150, 150) to (170, 200) over the range's first line: its corners (170, 200) and
// (150, 200) land on the second line, outside the range.
struct CornerCase
{
    const char *name;
    bool locked; // the second line's division is locked
    int keyPoints;
    int segments;
    bool refused;
};

class CrossingBoxCorners : public RangeCommandsTest,
                           public ::testing::WithParamInterface<CornerCase>
{
};

TEST_P(CrossingBoxCorners, CutTheSegmentTheyLandOnOrStopTheBox)
{
    const CornerCase &c = GetParam();
    selection().segments = {0};
    model().SegmentTable[1].divisionLock = c.locked ? 1 : 0;
    ASSERT_EQ(range.run(cmd::CrossingBox).next, RangeCommands::Next::ToolStarted);
    controller.click({150, 250});
    controller.click({170, 200});
    EXPECT_EQ(data().keyPointCount, c.keyPoints);
    EXPECT_EQ(data().segmentCount, c.segments);
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(controller.rangeToolFinished());
    EXPECT_EQ(beeps(), c.refused ? std::vector<std::string>{kx::text(prestr::SegmentLocked)}
                                 : std::vector<std::string>{});
    // The second line runs from (100, 200) to (200, 200) through the corners it holds.
    const StoreCheck check = checkStore(data(), selection());
    EXPECT_TRUE(check.ok()) << check.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingBoxCorners,
    ::testing::Values(
        // Cut twice; the side between the two corners is the piece between them.
        CornerCase{"OnAnOutsideLine", false, 9, 7, false},
        // The first two corners stay, no side is made.
        CornerCase{"OnALockedLine", true, 7, 2, true}),
    kx::testing_support::CaseName{});

struct NarrowCase
{
    const char *name;
    model::DevicePoint second; // the first corner is (150, 250), the pick size 3 pixels
    bool made;
};

class CrossingBoxSize : public RangeCommandsTest, public ::testing::WithParamInterface<NarrowCase>
{
};

TEST_P(CrossingBoxSize, ABoxNarrowerThanThePickToleranceIsIgnored)
{
    const NarrowCase &c = GetParam();
    selection().segments = {0};
    ASSERT_EQ(range.run(cmd::CrossingBox).next, RangeCommands::Next::ToolStarted);
    controller.click({150, 250});
    const ToolOutcome out = controller.click(c.second);
    EXPECT_EQ(out.result, c.made ? ToolOutcome::Result::Taken : ToolOutcome::Result::Ignored);
    EXPECT_EQ(data().keyPointCount, c.made ? 9 : 5);
    EXPECT_EQ(controller.rangeToolFinished(), c.made);
    EXPECT_EQ(controller.step(), c.made ? 0 : 1) << "an ignored corner keeps the box waiting";
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingBoxSize,
                         ::testing::Values(NarrowCase{"TwoPixelsWide", {152, 220}, false},
                                           NarrowCase{"TwoPixelsHigh", {180, 248}, false},
                                           NarrowCase{"FourPixelsWide", {154, 220}, true}),
                         kx::testing_support::CaseName{});

TEST_F(RangeCommandsTest, AnotherCommandEndsAWaitingToolButNumericInputDoesNot)
{
    selection().segments = {0};
    const RangeCommands::Run r = range.run(cmd::MoveRange);
    ASSERT_EQ(r.next, RangeCommands::Next::ToolStarted);
    EXPECT_EQ(r.cursorTo, (model::DevicePoint{100, 300})) << "the mouse starts at the reference";
    EXPECT_TRUE(controller.holdsMouse());
    EXPECT_EQ(range.run(cmd::NumericInput).next, RangeCommands::Next::NotRange);
    EXPECT_NE(controller.rangeTool(), nullptr);
    EXPECT_EQ(range.run(cmd::Segment).next, RangeCommands::Next::NotRange);
    EXPECT_EQ(controller.rangeTool(), nullptr);
    EXPECT_EQ(controller.command(), cmd::RangeSelect);
    EXPECT_FALSE(controller.holdsMouse());
}

TEST_F(RangeCommandsTest, CrossingWithoutARangeLeadsToSelectingOne)
{
    EXPECT_EQ(range.run(cmd::CrossingCircle).next, RangeCommands::Next::SelectFirst);
    EXPECT_EQ(controller.rangeTool(), nullptr);
    EXPECT_EQ(controller.command(), cmd::RangeSelect);
}

// The mirror copy about an axis through (100, 50), below the range's first line.
struct MirrorCase
{
    std::string name;
    std::optional<bool> typed; // the direction typed with the point
    std::optional<bool> asked; // the dialog's answer (empty: cancelled)
    int confirm;               // the answer to the copy question
    int segmentsAfter;
};

class MirrorCopy : public RangeCommandsTest, public ::testing::WithParamInterface<MirrorCase>
{
};

TEST_P(MirrorCopy, CopiesOnlyWithADirectionAndAYes)
{
    const MirrorCase &c = GetParam();
    selection().segments = {0};
    ASSERT_EQ(range.run(cmd::MirrorCopy).next, RangeCommands::Next::ToolStarted);
    mirrorAnswer = c.asked;
    host.boxAnswers = {c.confirm};
    range.setTypedMirrorVertical(c.typed);
    controller.click({100, 350});
    range.afterPoint();
    EXPECT_EQ(presets.size(), c.typed ? 0u : 1u) << "a typed direction is not asked again";
    EXPECT_EQ(data().segmentCount, c.segmentsAfter);
    if (c.segmentsAfter == 3) {
        // Horizontal axis y = 50: the line at y = 100 is copied to y = 0.
        const model::segment &g = data().SegmentTable[2];
        EXPECT_EQ(data().KeyPointTable[g.startKeyPoint - 1].y, 0.0f);
        EXPECT_TRUE(controller.rangeToolFinished());
        EXPECT_FALSE(range.mirrorAxisVertical());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorCopy,
    ::testing::Values(MirrorCase{"AskedHorizontalAndConfirmed", {}, false, id::Yes, 3},
                      MirrorCase{"TypedHorizontalAndConfirmed", false, {}, id::Yes, 3},
                      MirrorCase{"AskedButNotConfirmed", {}, false, id::No, 2},
                      MirrorCase{"DirectionCancelled", {}, {}, id::Yes, 2}),
    kx::testing_support::CaseName{});

// ---- delete all and the division

TEST_F(RangeCommandsTest, DeleteAllAsksFirst)
{
    controller.selectCommand(cmd::Segment);
    host.boxAnswers = {id::No};
    range.deleteAll();
    EXPECT_EQ(data().segmentCount, 2);
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(controller.command(), cmd::Segment) << "answered no, the command stays";
    host.boxAnswers = {id::Yes};
    range.deleteAll();
    EXPECT_EQ(data().segmentCount, 0);
    EXPECT_EQ(data().keyPointCount, 0);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(controller.command(), cmd::RangeSelect);
}

TEST_F(RangeCommandsTest, ADivisionRefusedPartWayMakesNothing)
{
    Division d;
    ASSERT_TRUE(d.begin(data(), {0}).ok());
    ASSERT_TRUE(d.preview(data(), {division::EqualSpacing, 5, 0, true}, 0.05).ok());
    // Since the preview, the line became a side of a region whose loop is full: its points are
    // made before the cut of the line is refused.
    model::ModelData &s = model();
    s.regionCount = 1;
    s.RegionTable[0].loopLength[0] = kLoopCapacity;
    s.RegionTable[0].loops[0][0] = 1;
    s.takePendingChanges();
    const auto before = state();
    host.boxAnswers = {id::Ok};
    EXPECT_EQ(range.divide(d).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(host.texts("box"), std::vector<std::string>{kx::text(prestr::CapacityExceeded)});
}

} // namespace
} // namespace kx::pre::draw
