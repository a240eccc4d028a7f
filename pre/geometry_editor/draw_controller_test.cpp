// Invariant: clicks, moves and typed points into the drawing controller make exactly the key
// points and segments the command's rules give, refuse with their message and a beep, keep the
// store consistent after every event, and change the model in one undo step per command (none
// when nothing changed); a refused click leaves the store byte for byte as it was, but for what a
// segment, box or arc click had made before its refusal.

#include "pre/geometry_editor/draw_controller.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/curve_scripts.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/drawing.h"
#include "pre/geometry_editor/testing/script_expectations.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using testing::DrawScript;

// ASSERT_GT returns from the function it stands in, so this must return void. The suites call it
// before their first test because tests compare refusals with the text of kx::text(), which comes
// from the loaded strings.
void registerStrings()
{
    ASSERT_GT(pre::testing::loadPreStrings(), 2);
}

using testing::Drawing;

// Plays a script into the controller.
class ControllerTarget : public testing::ScriptTarget
{
public:
    // Only the reference is kept, so the controller must outlive the target. The outcomes of the
    // calls are dropped: a script is judged afterwards by the store, the step, the host's messages
    // and the range.
    explicit ControllerTarget(DrawController &c) : m_c(c) {}
    void command(int id) override { m_c.selectCommand(id); }
    void click(model::DevicePoint p, bool shift) override { m_c.click(p, shift); }
    void move(model::DevicePoint p, bool shift) override { m_c.move(p, shift); }
    void typed(double x, double y) override { m_c.typedPoint(x, y); }
    void typedRadius(double r) override { m_c.typedRadius(r); }
    void doubleClick(model::DevicePoint p) override { m_c.doubleClick(p); }
    void cancel() override { m_c.cancel(); }
    // Range selection takes the button as press and release, every other command as one click.
    // Asking the controller at the time of the press lets one script switch between both kinds of
    // command.
    void press(model::DevicePoint p, bool) override
    {
        if (m_c.takesPressAndRelease())
            m_c.rangePress(p);
        else
            m_c.click(p);
    }
    // A drag goes to move(), as the controller expects for the moves between rangePress() and
    // rangeRelease().
    void drag(model::DevicePoint p, bool) override { m_c.move(p); }
    // Outside range selection the press was already played as a whole click, so the release must
    // do nothing or the event would count twice.
    void release(model::DevicePoint p, bool ctrl) override
    {
        if (m_c.takesPressAndRelease())
            (void)m_c.rangeRelease(p, ctrl);
    }

private:
    DrawController &m_c;
};

// Answers the length-and-angle questions from a script's list; a question beyond it fails.
AskLengthAngle scriptedAnswers(std::vector<std::optional<LengthAngle>> answers, int &asked)
{
    // The list is moved into the callback but the counter is held by reference: the test reads it
    // after the run, so it must live as long as questions can be asked. The preset passed in is
    // ignored.
    return [answers = std::move(answers), &asked](double) -> std::optional<LengthAngle> {
        // Checked before indexing. The answer for a question too many is a cancel, so the script
        // still runs to its end and its other checks are reported as well.
        if (asked >= static_cast<int>(answers.size())) {
            ADD_FAILURE() << "unexpected length-and-angle question";
            return std::nullopt;
        }
        // The counter rises with each answer given: with two answers the first question takes
        // index 0, the second index 1, and a third finds 2 >= 2 and fails.
        return answers[static_cast<std::size_t>(asked++)];
    };
}

// Answers the ellipse dialog from a script's list; a question beyond it fails.
AskEllipse scriptedEllipses(std::vector<std::optional<EllipseInput>> answers, int &asked)
{
    // Same scheme as for the length and angle, with a counter of its own so that a script can mix
    // both dialogs; the point handed to the dialog is ignored.
    return [answers = std::move(answers), &asked](model::FPoint) -> std::optional<EllipseInput> {
        if (asked >= static_cast<int>(answers.size())) {
            ADD_FAILURE() << "unexpected ellipse question";
            return std::nullopt;
        }
        return answers[static_cast<std::size_t>(asked++)];
    };
}

// Answers the arc dialog from a script's list; a question beyond it fails.
AskArc scriptedArcs(std::vector<std::optional<ArcByAngles>> answers, int &asked)
{
    // The arc dialog gets no argument, so the answers depend on nothing but the order of the
    // questions.
    return [answers = std::move(answers), &asked]() -> std::optional<ArcByAngles> {
        if (asked >= static_cast<int>(answers.size())) {
            ADD_FAILURE() << "unexpected arc question";
            return std::nullopt;
        }
        return answers[static_cast<std::size_t>(asked++)];
    };
}

// One fixture serves all the script lists below, so a new list needs just another instantiation.
// The strings are loaded once per suite, not once per script.
class DrawScripts : public ::testing::TestWithParam<DrawScript>
{
protected:
    static void SetUpTestSuite() { registerStrings(); }
};

// Model, settings, dialog answers and box answers are all in place before the first event. The
// store is then checked after each event and the result once at the end, so a store broken
// half-way is caught even if later events would mend it.
TEST_P(DrawScripts, LeavesExpectedGeometry)
{
    const DrawScript &script = GetParam();
    Drawing d;
    // The set-up is optional; without it the script starts from the drawing as constructed.
    if (script.setup)
        script.setup(d.model());
    // A script target has no call for the settings, so they are fixed here and hold for the whole
    // run.
    d.controller.settings().gridSnapEnabled = script.gridSnap;
    d.controller.settings().lineInputMode = script.lineInputMode;
    d.controller.settings().arcInputMode = script.arcInputMode;
    d.controller.settings().ellipseInputMode = script.ellipseInputMode;
    int asked = 0;
    d.controller.setAskLengthAngle(scriptedAnswers(script.answers, asked));
    int ellipsesAsked = 0;
    d.controller.setAskEllipse(scriptedEllipses(script.ellipseAnswers, ellipsesAsked));
    int arcsAsked = 0;
    d.controller.setAskArc(scriptedArcs(script.arcAnswers, arcsAsked));
    // A refusal told in a box is acknowledged.
    for (std::size_t i = 0; i < script.messages.size(); ++i)
        d.host.boxAnswers.push_back(id::Ok);
    ControllerTarget target(d.controller);
    // An ASSERT inside a lambda leaves only the lambda, so the script plays on after a broken
    // store; the event's index in the message tells where it first went wrong. The range is
    // checked along with the store, since events can delete or renumber what it refers to.
    testing::runScript(script, target, [&](std::size_t i) {
        const StoreCheck check = checkStore(d.data(), d.editor.selection);
        ASSERT_TRUE(check.ok()) << "after event " << i << ":\n" << check.text();
    });

    testing::expectScriptResult(script, d.data(), d.controller.step(), d.host, d.editor.selection);
    // A question too many already fails in the callback; this comparison catches the opposite, a
    // script whose dialog came up less often than it has answers for.
    EXPECT_EQ(asked, static_cast<int>(script.answers.size()));
    EXPECT_EQ(ellipsesAsked, static_cast<int>(script.ellipseAnswers.size()));
    EXPECT_EQ(arcsAsked, static_cast<int>(script.arcAnswers.size()));
}

// The first argument becomes the prefix of the test names, as in
// Commands/DrawScripts.LeavesExpectedGeometry, and has to differ between the instantiations of
// this suite.
INSTANTIATE_TEST_SUITE_P(Commands, DrawScripts, ::testing::ValuesIn(testing::DrawScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(Curves, DrawScripts, ::testing::ValuesIn(testing::curveScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(EndPointEdit, DrawScripts,
                         ::testing::ValuesIn(testing::endPointEditScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(Crossing, DrawScripts, ::testing::ValuesIn(testing::crossingScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(TypedArcs, DrawScripts, ::testing::ValuesIn(testing::typedArcScripts()),
                         kx::testing_support::CaseName{});

// googletest builds a new fixture object for each test, so each one starts with its own drawing,
// controller, host and counters at zero.
class DrawControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerStrings(); }
    // Tests click in device coordinates and expect model coordinates. In the default view x is the
    // same in both and y is turned over within a height of 400: device (100, 300) is the model
    // point (100, 100), and device (130, 260) is (130, 140).
    Drawing d;
};

TEST_F(DrawControllerTest, EachClickIsOneUndoStepAndOneNotice)
{
    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    EXPECT_EQ(d.notices, 0) << "the first click creates nothing";
    EXPECT_EQ(d.snapshots, 0);

    // One leg: two key points and a segment, one command.
    d.controller.click({200, 300});
    // Both counters are tested together because one command must give exactly one of each; two
    // would mean that the key points and the segment went in as separate edits.
    EXPECT_EQ(d.notices, 1);
    EXPECT_EQ(d.snapshots, 1);

    // Clicking the leg's end again is too close: nothing changes, no undo step.
    d.controller.click({201, 300});
    // The click is one device unit beside the end at (200, 300), which at this scale is one model
    // unit. The undo count staying at 1 shows that a command without effect leaves no empty step
    // behind.
    EXPECT_EQ(d.snapshots, 1);

    // An existing key point: taken, nothing made, but the model is marked changed all the
    // same.
    d.model().Doc.modified = 0;
    // The click that follows lands on key point 0, the start of the leg made above, so the table
    // must stay at two key points.
    d.controller.selectCommand(cmd::EndPoint);
    d.controller.click({100, 300});
    // Setting the changed mark counts as a change of its own, so this click gives a notice and an
    // undo step although no geometry is added.
    EXPECT_EQ(d.notices, 2);
    EXPECT_EQ(d.snapshots, 2);
    EXPECT_EQ(d.data().keyPointCount, 2);
    // The mark was set back to 0 before this click, so the 1 cannot be left over from drawing the
    // leg.
    EXPECT_EQ(d.data().Doc.modified, 1);
}

// A click refused part-way keeps what it had made: the box's corners and the sides that found
// room, a segment's start key point. Each is still one command: one notice, one undo step.
TEST_F(DrawControllerTest, BoxThatSplitsAndThenRunsOutOfRoomKeepsItsCorners)
{
    // Room for the four sides the pre-check asks for, but the corners on existing segments
    // take part of it by splitting them.
    model::ModelData &s = d.model();
    // The box runs from (100, 100) to (200, 200). Its two left corners, (100, 100) and (100, 200),
    // fall in the middle of these two lines and split them; the two right corners lie on nothing.
    testing::internal::addLine(s, {50, 100}, {150, 100});
    testing::internal::addLine(s, {50, 200}, {150, 200});
    // From four free segments the two splits take two, leaving room for two of the four sides.
    // Filled any further, the first press would already be refused and the later refusal would not
    // be reached.
    testing::internal::fillSegments(s, kMaxSegments - 4);
    // Read after the filling, so the expected count is relative and does not depend on how many
    // key points the filler uses.
    const int keyPoints = d.data().keyPointCount;

    d.controller.selectCommand(cmd::Box);
    d.controller.click({100, 300});
    const ToolOutcome out = d.controller.click({200, 200});

    // Refused does not mean unchanged here: the outcome reports the missing sides while the checks
    // below find the corners and the first sides in the store.
    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(out.refusal, prestr::CapacityExceeded);
    // All four corners are made before the sides, so a lack of segments costs none of them.
    EXPECT_EQ(d.data().keyPointCount, keyPoints + 4) << "the corners stay";
    EXPECT_EQ(d.data().segmentCount, kMaxSegments) << "two splits and the two sides that fit";
    EXPECT_EQ(d.notices, 1);
    EXPECT_EQ(d.snapshots, 1);
    // Partial work must still be a valid store: both halves of each split line and the two sides
    // have to refer to existing key points.
    EXPECT_TRUE(checkStore(d.data()).ok()) << checkStore(d.data()).text();
}

TEST_F(DrawControllerTest, SegmentWhoseEndFindsNoRoomKeepsItsStart)
{
    // The start splits one line, which takes the last room; the end on the other is refused.
    model::ModelData &s = d.model();
    // The start at device (100, 300) is (100, 100) on the first line and the end at device (100,
    // 200) is (100, 200) on the second, so each end needs a split of its own.
    testing::internal::addLine(s, {50, 100}, {150, 100});
    testing::internal::addLine(s, {50, 200}, {150, 200});
    // One free segment is enough for the first split and nothing more. The second click then finds
    // the table full both for the other split and for the new segment.
    testing::internal::fillSegments(s, kMaxSegments - 1);
    const int keyPoints = d.data().keyPointCount;

    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    const ToolOutcome out = d.controller.click({100, 200});

    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(out.refusal, prestr::CapacityExceeded);
    EXPECT_EQ(d.data().keyPointCount, keyPoints + 1) << "the start key point stays";
    // New key points are appended, so the start stands at the index that was the count before the
    // click.
    EXPECT_EQ(d.data().KeyPointTable[keyPoints].point(), (model::FPoint{100, 100}));
    EXPECT_EQ(d.data().segmentCount, kMaxSegments);
    EXPECT_EQ(d.snapshots, 1);
    EXPECT_TRUE(checkStore(d.data()).ok()) << checkStore(d.data()).text();
}

TEST_F(DrawControllerTest, PressRefusedForCapacityLeavesStoreUntouched)
{
    // Three free key points are one fewer than the corners of a box, so the refusal comes at the
    // first press, before a sequence opens.
    testing::internal::fillKeyPoints(d.model(), kMaxKeyPoints - 3);
    // Taken after the filling, so the comparison at the end covers only what the command and its
    // press did.
    const auto before = pre::testing::Snapshot(d.data());
    d.controller.selectCommand(cmd::Box);
    const ToolOutcome out = d.controller.click({100, 300});
    EXPECT_EQ(out.refusal, prestr::CapacityExceeded);
    // A refused first press must not count as the first corner; otherwise the next click would
    // draw a box from a point the user was told was not accepted.
    EXPECT_EQ(d.controller.step(), 0);
    EXPECT_EQ(pre::testing::Snapshot(d.data()), before);
}

// A press onto a segment whose division is locked is refused before the command takes it, for
// the commands that would split the segment there; the others take the press.
TEST_F(DrawControllerTest, PressOntoALockedSegmentIsRefusedByTheSplittingCommands)
{
    // The arc mode matters to the arc rows alone; the other rows carry one just to fill the field.
    struct Case
    {
        const char *name;
        int command;
        int arcMode;
        bool refused;
    };
    // The arc command stands here twice because the lock check depends on the mode as well as on
    // the command: the same press is refused in one mode and taken in the other.
    const Case cases[] = {
        {"Segment", cmd::Segment, mode::ArcTwoPointsCentre, true},
        {"ArcByTwoPointsAndACentre", cmd::Arc, mode::ArcTwoPointsCentre, true},
        {"ArcByCentreAndEnds", cmd::Arc, mode::ArcCentreEnds, false},
        {"Circle", cmd::Circle, mode::ArcTwoPointsCentre, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A drawing per row, so that neither an open sequence nor a status message of one row can
        // reach the next.
        Drawing fresh;
        // The press at device (150, 300) hits this line at its middle, (150, 100), where a key
        // point would have to divide it. The last argument locks the division.
        testing::internal::addLine(fresh.model(), {100, 100}, {200, 100}, 1);
        fresh.controller.settings().arcInputMode = c.arcMode;
        fresh.controller.selectCommand(c.command);
        const ToolOutcome out = fresh.controller.click({150, 300});
        EXPECT_EQ(out.result == ToolOutcome::Result::Refused, c.refused);
        // A taken press opens the sequence and gives step 1; a refused one leaves the command
        // waiting for its first point.
        EXPECT_EQ(fresh.controller.step(), c.refused ? 0 : 1);
        if (c.refused) {
            EXPECT_EQ(out.refusal, prestr::SegmentLocked);
            // The whole list is compared, so a second message for the same press would fail as
            // well.
            EXPECT_EQ(fresh.host.texts("status"),
                      std::vector<std::string>{kx::text(prestr::SegmentLocked)});
        }
    }
}

TEST_F(DrawControllerTest, EllipsePressChecksTheEllipseTable)
{
    // Only the count is raised and no records are filled in: the refusal has to come from the
    // capacity check alone. Three free records are too few for an ellipse press.
    d.model().ellipseCount = kMaxEllipses - 3;
    d.controller.selectCommand(cmd::Ellipse);
    const ToolOutcome out = d.controller.click({100, 300});
    EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
    EXPECT_EQ(out.refusal, prestr::CapacityExceeded);
}

TEST_F(DrawControllerTest, ReusedRecordsStartClean)
{
    // Slots that held a restrained, loaded key point and a curved wire segment before a delete.
    model::ModelData &s = d.model();
    // The counts are still zero, so these records are free slots with old contents. The segment
    // drawn below takes exactly key points 0 and 1 and segment 0, and must overwrite each field
    // set here.
    s.KeyPointTable[0].flags = 0x27;
    s.KeyPointTable[0].nodeNumber = 9;
    s.KeyPointTable[1].flags = 0x4;
    s.SegmentTable[0].flags = 0x100;
    s.SegmentTable[0].memberSet = 4;
    s.SegmentTable[0].curve = {model::CurveRef::Circle, 3};
    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    d.controller.click({200, 300});
    // Fatal, because the checks below read record 0 and mean nothing unless the segment was made
    // there.
    ASSERT_EQ(d.data().segmentCount, 1);
    EXPECT_EQ(d.data().KeyPointTable[0].flags, 0);
    EXPECT_EQ(d.data().KeyPointTable[0].nodeNumber, 0);
    EXPECT_EQ(d.data().KeyPointTable[1].flags, 0);
    EXPECT_EQ(d.data().SegmentTable[0].flags, 0);
    // A new segment belongs to set 1, not 0, so clearing the record to zeros would not be enough.
    EXPECT_EQ(d.data().SegmentTable[0].memberSet, 1);
    EXPECT_TRUE(d.data().SegmentTable[0].curve.empty());
    EXPECT_TRUE(checkStore(d.data()).ok()) << checkStore(d.data()).text();
}

TEST_F(DrawControllerTest, TypedNumbersMustBeFinite)
{
    d.controller.selectCommand(cmd::EndPoint);
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, and would turn
    // infinite when stored as a coordinate. The check must therefore look at the value as a float.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e39, -1e39};
    // Each value is tried once as x and once as y beside a good number, so a check of one
    // coordinate alone would fail here.
    for (double v : bad) {
        EXPECT_EQ(d.controller.typedPoint(v, 1.0).result, ToolOutcome::Result::Refused) << v;
        EXPECT_EQ(d.controller.typedPoint(1.0, v).result, ToolOutcome::Result::Refused) << v;
    }
    EXPECT_EQ(d.data().keyPointCount, 0);
    EXPECT_EQ(d.snapshots, 0);
}

TEST_F(DrawControllerTest, FarPointsAndFarZoomStayInRange)
{
    // A typed point at the edge of float range, seen at a large scale: its device point lies far
    // outside any integer, and must saturate instead of overflowing.
    d.view.scale = 1e6f;
    d.controller.selectCommand(cmd::Segment);
    // 3e38 is still below the float limit of about 3.4e38, so the point is accepted; times the
    // scale of 1e6 it is far beyond any float or 32-bit integer.
    EXPECT_EQ(d.controller.typedPoint(3e38, -3e38).result, ToolOutcome::Result::Taken);
    d.controller.move({10, 10});
    const Preview p = d.controller.preview();
    // Fatal, since back() on an empty list of shapes is undefined.
    ASSERT_EQ(p.count(PreviewShape::Kind::Line), 1);
    // Both coordinates saturate to the maximum, not to opposite ends: the y of -3e38 points
    // downwards in the model, and device y grows downwards.
    EXPECT_EQ(p.shapes.back().a.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.shapes.back().a.y, std::numeric_limits<int32_t>::max());
    // The ends now differ by 6e38 in each coordinate, more than a float can hold, and the leg
    // still has to be made with a consistent store.
    EXPECT_EQ(d.controller.typedPoint(-3e38, 3e38).result, ToolOutcome::Result::Taken);
    EXPECT_EQ(d.data().segmentCount, 1);
    EXPECT_TRUE(checkStore(d.data()).ok());
}

TEST_F(DrawControllerTest, PolylinePreviewIsOneRubberBandUntilCancel)
{
    d.controller.selectCommand(cmd::Segment);
    EXPECT_TRUE(d.controller.preview().empty());
    // A move without an open sequence must not be remembered as a band; there is no start point to
    // draw it from.
    d.controller.move({150, 150});
    EXPECT_TRUE(d.controller.preview().empty()) << "no sequence open";

    d.controller.click({100, 300});
    Preview p = d.controller.preview();
    EXPECT_EQ(p.count(PreviewShape::Kind::Marker), 1) << "the start's mark";
    EXPECT_EQ(p.count(PreviewShape::Kind::Line), 0) << "no rubber band before the mouse moves";

    d.controller.move({200, 250});
    p = d.controller.preview();
    ASSERT_EQ(p.count(PreviewShape::Kind::Line), 1);
    // The band is the last shape of the preview, behind the start's mark, which is why the checks
    // here read shapes.back().
    EXPECT_EQ(p.shapes.back(),
              (PreviewShape{PreviewShape::Kind::Line, {100, 300}, {200, 250}, brush::KeyPoint}));

    // After a leg the band starts again from the new end.
    d.controller.click({200, 250});
    // A click alone does not bring the band back; it takes a move after it, just as after the
    // first point.
    d.controller.move({250, 250});
    p = d.controller.preview();
    ASSERT_EQ(p.count(PreviewShape::Kind::Line), 1);
    EXPECT_EQ(p.shapes.back().a, (model::DevicePoint{200, 250}));

    // Shift holds the band to eight directions, as the click will.
    d.controller.move({300, 245}, true);
    // From (200, 250) the pointer is 100 to the right and 5 up, nearest to the horizontal, so the
    // band ends at y 250 instead of 245. Without the same rule in preview and click, the leg would
    // not land where the band showed it.
    EXPECT_EQ(d.controller.preview().shapes.back().b, (model::DevicePoint{300, 250}));

    d.controller.cancel();
    EXPECT_TRUE(d.controller.preview().empty());
    EXPECT_FALSE(d.controller.sequenceOpen());
}

TEST_F(DrawControllerTest, BoxPreviewFollowsTheMouseAndHidesKeyPointsWhenAsked)
{
    // Hiding key points takes away the start's mark but must not touch the figure itself: the
    // rectangle is expected as the only shape.
    d.editor.showKeyPoints = false;
    d.controller.selectCommand(cmd::Box);
    d.controller.click({100, 300});
    d.controller.move({180, 220});
    const Preview p = d.controller.preview();
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_EQ(p.shapes[0],
              (PreviewShape{PreviewShape::Kind::Rect, {100, 300}, {180, 220}, brush::KeyPoint}));

    // Choosing another command in the middle of the box drops the box's sequence, so its rectangle
    // may not show up in the check below.
    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    EXPECT_TRUE(d.controller.preview().empty()) << "key points hidden: no start mark";
}

TEST_F(DrawControllerTest, SnappedPointsMoveTheCursor)
{
    d.controller.settings().gridSnapEnabled = true;
    d.controller.selectCommand(cmd::EndPoint);
    // Device (103, 296) is the model point (103, 104), which snaps to (100, 100). The cursor is
    // sent to that point's device position, (100, 300), so that it stands where the key point was
    // made.
    const ToolOutcome out = d.controller.click({103, 296});
    ASSERT_TRUE(out.cursorTo.has_value());
    EXPECT_EQ(*out.cursorTo, (model::DevicePoint{100, 300}));
    // Grid snapping is still on here, so the missing cursor position comes from the point being
    // typed and not from the setting.
    EXPECT_FALSE(d.controller.typedPoint(33.0, 33.0).cursorTo.has_value())
        << "a typed point is neither snapped nor followed by the cursor";
}

TEST_F(DrawControllerTest, ChoosingACommandStartsItsClickStateAndClearsTheRange)
{
    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    // The range is filled directly, not by clicks, so that no range command has to run in between
    // and only the two choices of command can clear it.
    d.editor.selection.keyPoints = {0};
    d.controller.selectCommand(cmd::MoveRange);
    EXPECT_EQ(d.editor.selection.keyPoints.size(), 1u) << "range commands keep the range";
    // A drawing command does not work on a range, so choosing it clears the range, and choosing
    // the same command again also starts its sequence anew.
    d.controller.selectCommand(cmd::Segment);
    EXPECT_EQ(d.controller.step(), 0);
    EXPECT_TRUE(d.editor.selection.empty());
    EXPECT_EQ(d.controller.prompt(), Prompt::numbered(cmd::Segment));
    // A replaced model must leave no command behind, since an open sequence would hold points of
    // the old one.
    d.controller.reset();
    EXPECT_EQ(d.controller.command(), cmd::None);
}

// ---- line-based segments

TEST(GuideLineKinds, EqualCoordinatesGiveVerticalOrHorizontal)
{
    // Kind 1 is vertical with the constant as x, kind 2 horizontal with the constant as y, and
    // kind 0 is y = slope * x + constant. For a vertical line the slope is set to 0, as it would
    // need a division by zero.
    struct Case
    {
        model::FPoint a, b;
        int kind;
        float slope, constant;
    };
    // In the third row the slope is (5 - 1) / (2 - 0) = 2 and the constant 1 - 2 * 0 = 1; in the
    // last it is (-1 - 3) / (1 + 1) = -2 and 3 - 2 = 1. Equal x must be caught before the
    // division.
    const Case cases[] = {
        {{5, 1}, {5, 9}, 1, 0, 5},    // x = 5
        {{1, -2}, {7, -2}, 2, 0, -2}, // y = -2
        {{0, 1}, {2, 5}, 0, 2, 1},    // y = 2x + 1
        {{-1, 3}, {1, -1}, 0, -2, 1}, // y = -2x + 1
    };
    for (const Case &c : cases) {
        const GuideLine g = makeGuideLine(c.a, c.b);
        EXPECT_EQ(g.kind, c.kind) << c.a.x << "," << c.a.y;
        EXPECT_FLOAT_EQ(g.slope, c.slope) << c.a.x << "," << c.a.y;
        EXPECT_FLOAT_EQ(g.constant, c.constant) << c.a.x << "," << c.a.y;
    }
}

TEST_F(DrawControllerTest, GuideLineAsksWithTheDistanceToTheClickAndMakesOneUndoStep)
{
    d.controller.settings().lineInputMode = mode::LineGuideLine;
    std::vector<double> presets;
    // The callback records each preset it is offered, which shows both how often the question came
    // and with what distance.
    d.controller.setAskLengthAngle([&](double preset) -> std::optional<LengthAngle> {
        presets.push_back(preset);
        // Beyond one turn either way the direction is the same.
        return LengthAngle{40, 720};
    });
    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 300});
    EXPECT_EQ(d.controller.prompt(), Prompt(prestr::GuideLineSecondPoint))
        << "the second point of the guide line";
    d.controller.move({180, 240});
    const Preview p = d.controller.preview();
    ASSERT_EQ(p.count(PreviewShape::Kind::Line), 1);
    EXPECT_EQ(p.count(PreviewShape::Kind::Marker), 1);
    // The guide line runs across the whole window through the first point and the pointer.
    const PreviewShape &line = p.shapes.back();
    EXPECT_EQ(line.brush, brush::GuidePoint);
    // Through (100, 300) and (180, 240) the line falls by 0.75 per unit of x, so it meets the left
    // edge at y 375 and the right edge at y 75. Both lie inside the window, hence the full width
    // from 0 to 400.
    EXPECT_EQ(line.a.x, 0);
    EXPECT_EQ(line.b.x, 400);
    // Picking the first point and moving the mouse are not edits; the model changes with the
    // second click only.
    EXPECT_EQ(d.notices, 0);

    d.controller.click({130, 260}); // (130, 140): 3-4-5 from (100, 100)
    ASSERT_EQ(presets.size(), 1u);
    // From (100, 100) to (130, 140) the offset is (30, 40), so the preset is the root of 900 +
    // 1600, 50.
    EXPECT_DOUBLE_EQ(presets[0], 50.0);
    ASSERT_EQ(d.data().segmentCount, 1);
    // The click gives the direction, the answer the length: 40 along (0.6, 0.8) is (24, 32), added
    // to the start (100, 100). The two full turns of the angle change nothing.
    EXPECT_EQ(d.data().KeyPointTable[1].x, 124.0f);
    EXPECT_EQ(d.data().KeyPointTable[1].y, 132.0f);
    EXPECT_EQ(d.notices, 1);
    EXPECT_EQ(d.snapshots, 1);
    EXPECT_EQ(d.controller.step(), 0) << "the guide line is used up";
    EXPECT_TRUE(d.controller.preview().empty());
}

TEST_F(DrawControllerTest, GuideLineRefusesLengthsBeyondFloatRange)
{
    d.controller.settings().lineInputMode = mode::LineGuideLine;
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e39};
    for (double v : bad) {
        d.controller.setAskLengthAngle([v](double) -> std::optional<LengthAngle> {
            return LengthAngle{v, 0};
        });
        // Choosing the command again starts each value with an empty click state, whatever the
        // refused round before it left.
        d.controller.selectCommand(cmd::Segment);
        d.controller.click({100, 300});
        EXPECT_EQ(d.controller.click({200, 300}).result, ToolOutcome::Result::Refused) << v;
    }
    d.controller.setAskLengthAngle([](double) -> std::optional<LengthAngle> {
        return LengthAngle{1, std::numeric_limits<double>::infinity()};
    });
    // The length is a plain 1 this time, so the refusal can only come from the angle, which has no
    // direction when infinite.
    d.controller.click({100, 300});
    EXPECT_EQ(d.controller.click({200, 300}).result, ToolOutcome::Result::Refused);
    // The start key point must not stay either: the numbers are refused before anything is put
    // into the store.
    EXPECT_EQ(d.data().keyPointCount, 0);
    EXPECT_EQ(d.snapshots, 0);
}

// A picked guide line is followed by its prompt (prestr::GuideLinePicked), in every mode that
// picks one; the second point's prompt (prestr::GuideLineSecondPoint) comes before it.
struct GuidePromptCase
{
    // Used as the test's name, so it may hold letters and digits but no spaces.
    const char *name;
    int command;
    int lineMode;
    int arcMode;
};

// Joins the drawing of the plain fixture with a parameter, so the prompts are tested on the same
// set-up as the other tests.
class GuideLinePrompt : public DrawControllerTest,
                        public ::testing::WithParamInterface<GuidePromptCase>
{
};

TEST_P(GuideLinePrompt, FollowsThePickedGuideLine)
{
    const GuidePromptCase &c = GetParam();
    d.controller.settings().lineInputMode = c.lineMode;
    d.controller.settings().arcInputMode = c.arcMode;
    // A length-and-angle question is answered with a cancel, so no segment is made and the prompt
    // alone is under test.
    d.controller.setAskLengthAngle([](double) { return std::optional<LengthAngle>{}; });
    d.controller.selectCommand(c.command);
    // Before the first click the prompt depends on the command alone; the mode shows from the
    // first point on.
    EXPECT_EQ(d.controller.prompt(), Prompt::numbered(c.command));
    d.controller.click({100, 300});
    EXPECT_EQ(d.controller.prompt(), prestr::GuideLineSecondPoint);
    d.controller.click({200, 300});
    EXPECT_EQ(d.controller.prompt(), prestr::GuideLinePicked);
}

INSTANTIATE_TEST_SUITE_P(Modes, GuideLinePrompt,
                         ::testing::Values(GuidePromptCase{"LineBasedSegment", cmd::Segment,
                                                           mode::LineGuideLine,
                                                           mode::ArcTwoPointsCentre},
                                           GuidePromptCase{"ArcByGuideLine", cmd::Arc,
                                                           mode::LineNormal, mode::ArcGuideLine},
                                           GuidePromptCase{"ArcByCentreAndEnds", cmd::Arc,
                                                           mode::LineNormal, mode::ArcCentreEnds}),
                         [](const auto &info) { return std::string(info.param.name); });

// The end-point edit waits 400 ms after its pick: a move before then shows no figure, and a
// second click before then is no drop (the point stays picked); at 400 ms both count.
TEST_F(DrawControllerTest, EndPointEditTakesNothingWithin400MsOfThePick)
{
    // The click at device (100, 300) falls on key point 0, the left end of this line, and picks
    // it.
    testing::internal::addLine(d.model(), {100, 100}, {200, 100});
    d.controller.selectCommand(cmd::ModifyEndPoint);
    ASSERT_EQ(d.controller.click({100, 300}, false, 1000).result, ToolOutcome::Result::Taken);
    // Counting lines tells whether the figure of the moved end is shown, without depending on its
    // marks.
    auto lines = [&] { return d.controller.preview().count(PreviewShape::Kind::Line); };
    // The pick was at 1000, so this is 399 ms later, the last moment that is still too soon.
    d.controller.move({120, 250}, false, 1399);
    EXPECT_EQ(lines(), 0) << "a move within 400 ms";
    // Ignored, not refused: a second click that comes too soon is likely the rest of a double
    // click and deserves no message.
    EXPECT_EQ(d.controller.click({120, 250}, false, 1399).result, ToolOutcome::Result::Ignored);
    EXPECT_EQ(d.controller.step(), 1) << "still picked";
    EXPECT_EQ(d.data().KeyPointTable[0].point(), (model::FPoint{100, 100}));
    // Now 1400 - 1000 is exactly 400, so the limit itself already counts as late enough.
    d.controller.move({120, 250}, false, 1400);
    EXPECT_EQ(lines(), 1) << "the move at 400 ms";
    EXPECT_EQ(d.controller.click({120, 250}, false, 1400).result, ToolOutcome::Result::Taken);
    EXPECT_EQ(d.data().KeyPointTable[0].point(), (model::FPoint{120, 150}));
}

// ---- range selection

class RangeSelection : public DrawControllerTest
{
protected:
    void SetUp() override
    {
        testing::internal::twoLinesAndAPoint(d.model());
        d.controller.selectCommand(cmd::RangeSelect);
    }
    void clickAt(model::DevicePoint p, bool copy = false)
    {
        // Press and release at the same point without a move between them select what lies there
        // instead of dragging it or drawing a rectangle.
        d.controller.rangePress(p);
        (void)d.controller.rangeRelease(p, copy);
    }
};

TEST_F(RangeSelection, SelectingChangesNoModel)
{
    clickAt({150, 300});
    d.controller.rangePress({90, 80});
    d.controller.move({310, 210});
    (void)d.controller.rangeRelease({310, 210}, true);
    EXPECT_EQ(d.editor.selection.segments, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(d.notices, 0);
    EXPECT_EQ(d.snapshots, 0);
    d.controller.releaseRange();
    EXPECT_TRUE(d.editor.selection.empty());
    // Releasing the range is not a change of command: the next press selects again.
    EXPECT_EQ(d.controller.command(), cmd::RangeSelect);
    EXPECT_EQ(d.snapshots, 0);
}

TEST_F(RangeSelection, RectangleAndMovedSelectionPreviews)
{
    d.controller.rangePress({90, 80});
    EXPECT_TRUE(d.controller.preview().empty()) << "nothing before the mouse moves";
    d.controller.move({200, 150});
    Preview p = d.controller.preview();
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_EQ(p.shapes[0], (PreviewShape{PreviewShape::Kind::Rect,
                                         {90, 80},
                                         {200, 150},
                                         brush::KeyPoint,
                                         PreviewShape::Pen::RangeDots}));
    (void)d.controller.rangeRelease({310, 210}, false);
    EXPECT_TRUE(d.controller.preview().empty());
    // The release was at (310, 210) while the last move ended at (200, 150). Key point 4 at device
    // (300, 100) lies only within the larger rectangle, so the release point decides, not the last
    // preview.
    ASSERT_EQ(d.editor.selection.segments, (std::vector<int16_t>{1}));
    ASSERT_EQ(d.editor.selection.keyPoints, (std::vector<int16_t>{4}));

    // Pressing the selected line arms a drag: the selection follows the mouse, dotted.
    d.controller.rangePress({150, 200});
    EXPECT_TRUE(d.controller.rangeDragArmed());
    d.controller.move({160, 180});
    p = d.controller.preview();
    // Two shapes for two selected things: a square for the lone key point and a line for the
    // segment, whose own ends get no squares.
    ASSERT_EQ(p.shapes.size(), 2u);
    for (const PreviewShape &s : p.shapes) {
        EXPECT_EQ(s.pen, PreviewShape::Pen::Selection);
    }
    // The drag from (150, 200) to (160, 180) is an offset of (10, -20), which takes the key point
    // from device (300, 100) to (310, 80) and the line's left end from (100, 200) to (110, 180).
    EXPECT_EQ(p.shapes[0], (PreviewShape{PreviewShape::Kind::Square,
                                         {310, 80},
                                         {310, 80},
                                         brush::KeyPoint,
                                         PreviewShape::Pen::Selection}));
    EXPECT_EQ(p.shapes[1].a, (model::DevicePoint{110, 180}));
    EXPECT_EQ(p.shapes[1].b, (model::DevicePoint{210, 180}));
    d.controller.cancel();
    EXPECT_FALSE(d.controller.rangeDragArmed());
    // Key point 2 is an end of the dragged line. Its old height shows that the drag lived in the
    // preview alone and that cancelling has nothing to undo in the model.
    EXPECT_EQ(d.data().KeyPointTable[2].y, 200.0f);
}

TEST_F(RangeSelection, DragIsOneUndoStepAndKeepsTheRange)
{
    // The first press only selects; it takes a second press on the selected line to arm the drag.
    clickAt({150, 300});
    d.controller.rangePress({150, 300});
    d.controller.move({150, 250});
    const RangeRelease r = d.controller.rangeRelease({150, 250}, false);
    EXPECT_EQ(r.result, RangeRelease::Result::Moved);
    EXPECT_EQ(d.notices, 1);
    EXPECT_EQ(d.snapshots, 1);
    // The range is kept so that the same line can be dragged again at once.
    EXPECT_EQ(d.editor.selection.segments, (std::vector<int16_t>{0}));
    // The moved line keeps its label point at its middle.
    EXPECT_EQ(d.data().SegmentTable[0].refX, 150.0f);
    // The line went up by 50 device units, from y 100 to y 150, and its label point has to go with
    // it, since it is stored and not worked out from the ends.
    EXPECT_EQ(d.data().SegmentTable[0].refY, 150.0f);
    EXPECT_TRUE(checkStore(d.data(), d.editor.selection).ok());
}

TEST_F(RangeSelection, DragTearingAnArcIsRefusedWithABoxButACopyIsNot)
{
    // An arc from the selected line's end (100, 100) to a key point outside the range.
    model::ModelData &s = d.model();
    // The centre (100, 150) is 50 away from both the line's end at (100, 100) and this point at
    // (50, 150). Moving the line would carry off one end of the arc and leave the other, and no
    // arc about that centre would fit.
    const int k = testing::internal::addPoint(s, 50, 150);
    ASSERT_TRUE(AddArcSegment(s, 100, 150, 0, k).ok());
    // Takes the changes of the set-up out of the store, so the counts below start with the drag.
    s.takePendingChanges();
    clickAt({150, 300});
    const auto before = pre::testing::Snapshot(d.data(), d.editor.selection);
    d.host.boxAnswers = {id::Ok};
    d.controller.rangePress({150, 300});
    d.controller.move({150, 250});
    const RangeRelease r = d.controller.rangeRelease({150, 250}, false);
    EXPECT_EQ(r.result, RangeRelease::Result::Refused);
    EXPECT_EQ(r.refusal, prestr::EndPointOnArc);
    EXPECT_EQ(pre::testing::Snapshot(d.data(), d.editor.selection), before);
    EXPECT_EQ(d.snapshots, 0);
    ASSERT_FALSE(d.host.shown.empty());
    // The refusal must be told twice, in a box with the program's title and on the status bar. The
    // loop looks for each in the whole record, so their order does not matter.
    bool boxed = false, beeped = false;
    for (const ScriptedHost::Shown &e : d.host.shown) {
        boxed = boxed || (e.kind == "box" && e.text == kx::text(prestr::EndPointOnArc) &&
                          e.caption == kx::text(prestr::AppTitle));
        beeped = beeped || (e.kind == "status" && e.text == kx::text(prestr::EndPointOnArc));
    }
    EXPECT_TRUE(boxed);
    EXPECT_TRUE(beeped);

    // The refusal left the range as it was, so the same line can be pressed and dragged again
    // without selecting it first.
    d.controller.rangePress({150, 300});
    d.controller.move({150, 250});
    EXPECT_EQ(d.controller.rangeRelease({150, 250}, true).result, RangeRelease::Result::Copied);
    // Two lines and the arc, and now the copied line. The copy has key points of its own, so the
    // arc keeps both its ends and there is nothing to refuse.
    EXPECT_EQ(d.data().segmentCount, 4);
    EXPECT_EQ(d.snapshots, 1);
}

TEST_F(RangeSelection, CopyWithoutRoomLeavesTheStoreUntouched)
{
    // One key point is free, but the copy of a line needs two.
    testing::internal::fillKeyPoints(d.model(), kMaxKeyPoints - 1);
    clickAt({150, 300});
    const auto before = pre::testing::Snapshot(d.data(), d.editor.selection);
    d.controller.rangePress({150, 300});
    d.controller.move({150, 250});
    const RangeRelease r = d.controller.rangeRelease({150, 250}, true);
    EXPECT_EQ(r.result, RangeRelease::Result::Refused);
    EXPECT_EQ(r.refusal, prestr::CapacityExceeded);
    // The copy is all or nothing: a single key point made before the room ran out would show up
    // here.
    EXPECT_EQ(pre::testing::Snapshot(d.data(), d.editor.selection), before);
    EXPECT_EQ(d.snapshots, 0);
}

} // namespace
} // namespace kx::pre::draw

namespace kx::pre::draw {
namespace {

// Extend (4019): the range's one segment lengthened or shortened at a clicked end by a typed
// increment; a length that brings the end onto the other end is refused.
TEST_F(DrawControllerTest, ExtendMovesTheClickedEndByTheTypedIncrement)
{
    model::ModelData &m = d.model();
    // AddKeyPoint returns a number counted from one, while the tables and addStraightSegment take
    // indexes from zero, hence the - 1.
    const int a = AddKeyPoint(m, {100, 100}) - 1;
    const int b = AddKeyPoint(m, {200, 100}) - 1;
    ASSERT_TRUE(addStraightSegment(m, a, b).ok());
    m.takePendingChanges();
    // The moving end goes from x 200 to 225, then by -225 to 0, past the fixed end at 100. The
    // third answer cancels. The last shortens the length of 100 to nothing and would put the end
    // on the other at x 100.
    std::vector<std::optional<double>> answers = {25.0, -225.0, std::nullopt, -100.0};
    std::size_t asked = 0;
    d.controller.setAskIncrement([&](int type) -> std::optional<double> {
        EXPECT_EQ(type, 1);
        return asked < answers.size() ? answers[asked++] : std::nullopt;
    });
    // The command works on the range it finds when it is chosen, so the segment must be selected
    // first.
    d.editor.selection.segments = {0};
    d.controller.selectCommand(cmd::Extend);
    // The segment's value label shows while the command waits, and follows each extension.
    auto label = [&] {
        std::vector<std::string> texts;
        for (const PreviewShape &s : d.controller.preview().shapes)
            if (s.kind == PreviewShape::Kind::Label)
                texts.push_back(s.text);
        return texts;
    };
    EXPECT_EQ(label(), std::vector<std::string>{"100.00"});
    d.controller.click({200, 300}); // the end at (200, 100): 25 longer
    EXPECT_EQ(d.data().KeyPointTable[b].point(), (model::FPoint{225, 100}));
    EXPECT_EQ(label(), std::vector<std::string>{"125.00"});
    d.controller.click({225, 300}); // 225 shorter: past the other end
    // A decrease larger than the length is allowed: of the 225 the first 125 bring the end to x
    // 100 and the other 100 carry it on to x 0.
    EXPECT_EQ(d.data().KeyPointTable[b].point(), (model::FPoint{0, 100}));
    d.controller.click({150, 300}); // no end there: nothing asked
    d.controller.click({0, 300});   // cancelled: nothing moves
    EXPECT_EQ(d.data().KeyPointTable[b].point(), (model::FPoint{0, 100}));
    const auto before = pre::testing::Snapshot(d.data());
    d.controller.click({0, 300}); // onto the other end: refused
    EXPECT_EQ(pre::testing::Snapshot(d.data()), before);
    // Five clicks after these four answers: the one at (150, 300) hits no end and must not use one
    // up.
    EXPECT_EQ(asked, answers.size());
    // One message for the whole run: a click beside the ends and a cancelled question are both
    // silent.
    EXPECT_EQ(d.host.texts("status"),
              std::vector<std::string>{kx::text(prestr::CannotMoveOntoExisting)});
    EXPECT_EQ(d.editor.selection.segments, std::vector<int16_t>{0}) << "the range stays";
}

// The extend command waits for its clicks without holding the mouse (menus and other windows
// stay in reach); a segment being drawn holds it until the sequence ends.
TEST_F(DrawControllerTest, ExtendWaitsWithoutHoldingTheMouse)
{
    testing::internal::addLine(d.model(), {100, 100}, {200, 100});
    d.editor.selection.segments = {0};
    d.controller.selectCommand(cmd::Extend);
    // The step is 1 without a click, so sequenceOpen() is true as soon as the command is chosen.
    // That is why holdsMouse() has to treat this command apart.
    EXPECT_EQ(d.controller.step(), 1);
    EXPECT_FALSE(d.controller.holdsMouse());

    d.controller.selectCommand(cmd::Segment);
    d.controller.click({100, 200});
    EXPECT_TRUE(d.controller.holdsMouse());
    d.controller.cancel();
    EXPECT_FALSE(d.controller.holdsMouse());
}

// Leaving the extend command for range selection clears its range; the commands that work on
// the range take it over.
TEST_F(DrawControllerTest, LeavingExtendForRangeSelectionClearsTheRange)
{
    testing::internal::addLine(d.model(), {100, 100}, {200, 100});
    d.model().takePendingChanges();
    for (const int next : {cmd::RangeSelect, cmd::CrossingLineInRange, cmd::CrossingBox,
                           cmd::CrossingArc, cmd::CrossingCircle, cmd::MoveOntoGuideLine}) {
        // Filled anew in each round, because the round with range selection empties it and the
        // others would then have nothing to take over.
        d.editor.selection.segments = {0};
        d.controller.selectCommand(cmd::Extend);
        d.controller.selectCommand(next);
        EXPECT_EQ(d.editor.selection.empty(), next == cmd::RangeSelect) << next;
    }
    // This time the extend command is not the one being left, so even the first of the two choices
    // must keep the range.
    d.editor.selection.segments = {0};
    d.controller.selectCommand(cmd::RangeSelect);
    d.controller.selectCommand(cmd::RangeSelect);
    EXPECT_FALSE(d.editor.selection.empty()) << "range selection itself keeps its range";
}

// Projection onto a guide line by direction: along x, along y, or the shortest way.
TEST(MoveOntoGuideLine, TargetsFollowTheDirection)
{
    // Wide enough to hold each target below, so an empty result comes from the direction and not
    // from the range's limits.
    const WorldRange all{-100, -100, 100, 100};
    const GuideLine diagonal = makeGuideLine({0, 0}, {10, 10});
    const GuideLine horizontal = makeGuideLine({0, 5}, {10, 5});
    const GuideLine vertical = makeGuideLine({5, 0}, {5, 10});
    // The nearest point of y = x to (2, 0) is (1, 1). Moving along x keeps y at 0 and ends at (0,
    // 0); moving along y keeps x at 2 and ends at (2, 2).
    EXPECT_EQ(projectOntoGuideLine({2, 0}, diagonal, mode::OnLineMoveShortest, all),
              (std::optional<model::FPoint>{model::FPoint{1, 1}}));
    EXPECT_EQ(projectOntoGuideLine({2, 0}, diagonal, mode::OnLineMoveAlongX, all),
              (std::optional<model::FPoint>{model::FPoint{0, 0}}));
    EXPECT_EQ(projectOntoGuideLine({2, 0}, diagonal, mode::OnLineMoveAlongY, all),
              (std::optional<model::FPoint>{model::FPoint{2, 2}}));
    // A move parallel to the line does not reach it, so there is no target; the slope formula
    // would divide by zero here.
    EXPECT_FALSE(projectOntoGuideLine({2, 0}, horizontal, mode::OnLineMoveAlongX, all));
    EXPECT_FALSE(projectOntoGuideLine({2, 0}, vertical, mode::OnLineMoveAlongY, all));
    EXPECT_EQ(projectOntoGuideLine({2, 0}, vertical, mode::OnLineMoveAlongX, all),
              (std::optional<model::FPoint>{model::FPoint{5, 0}}));
    // The target would be (5, 0) as before, but x 5 lies beyond the limit of 4, and a target
    // outside the range is no target.
    EXPECT_FALSE(projectOntoGuideLine({2, 0}, vertical, mode::OnLineMoveAlongX, {-1, -1, 4, 4}));
}

// 4013: the range's points go onto the picked line when confirmed, and stay when not; either
// way range selection follows with the range kept.
TEST_F(DrawControllerTest, RangePointsMoveOntoTheGuideLineWhenConfirmed)
{
    model::ModelData &m = d.model();
    const int a = AddKeyPoint(m, {100, 100}) - 1;
    // The ends differ in height so that both have to move, by 50 and by 30, to reach y 150.
    const int b = AddKeyPoint(m, {200, 120}) - 1;
    ASSERT_TRUE(addStraightSegment(m, a, b).ok());
    m.takePendingChanges();
    // The refusal comes first, so the second round also shows that a declined move leaves the
    // command usable.
    std::vector<bool> answers = {false, true};
    std::size_t asked = 0;
    d.controller.setAskConfirm([&] { return asked < answers.size() && answers[asked++]; });
    d.controller.settings().onLineMoveDirection = mode::OnLineMoveAlongY;
    d.editor.selection.segments = {0};
    for (int round = 0; round < 2; ++round) {
        d.controller.selectCommand(cmd::MoveOntoGuideLine);
        // Fatal, because the command can be turned down when it is chosen, and the clicks would
        // then go to another command.
        ASSERT_EQ(d.controller.command(), cmd::MoveOntoGuideLine);
        d.controller.click({50, 250}); // the guide line y = 150
        d.controller.click({300, 250});
        // The test does not choose range selection itself: the controller goes back to it with the
        // second click, whichever way the question was answered.
        EXPECT_EQ(d.controller.command(), cmd::RangeSelect);
        EXPECT_EQ(d.editor.selection.segments, std::vector<int16_t>{0}) << "round " << round;
    }
    EXPECT_EQ(asked, 2u);
    // Along y the x of each point stays, so the ends come to (100, 150) and (200, 150), not to the
    // nearest or the clicked points.
    EXPECT_EQ(d.data().KeyPointTable[a].point(), (model::FPoint{100, 150}));
    EXPECT_EQ(d.data().KeyPointTable[b].point(), (model::FPoint{200, 150}));
    EXPECT_EQ(d.snapshots, 1) << "the refused round changed nothing";
}

TEST_F(DrawControllerTest, RangeWithAnArcCannotMoveOntoALine)
{
    model::ModelData &m = d.model();
    const int a = AddKeyPoint(m, {100, 100}) - 1;
    const int b = AddKeyPoint(m, {200, 100}) - 1;
    // Half a circle of radius 50 about (150, 100). Moving its ends onto a line one by one would in
    // general leave them at unequal distances from the centre.
    ASSERT_TRUE(AddArcSegment(m, 150, 100, a, b).ok());
    m.takePendingChanges();
    d.editor.selection.segments = {0};
    d.controller.selectCommand(cmd::MoveOntoGuideLine);
    // The refusal comes with the choice of the command, before any click, so the user does not
    // pick a line in vain.
    EXPECT_NE(d.controller.command(), cmd::MoveOntoGuideLine);
    EXPECT_EQ(d.host.texts("status"), std::vector<std::string>{kx::text(prestr::RangeArcAttached)});
}

} // namespace
} // namespace kx::pre::draw
