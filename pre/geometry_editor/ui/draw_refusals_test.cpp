// A refused input in the drawing window is heard and read: the beep, and the refusal's text in
// the prompt pane for its three seconds, after which the prompt of the command comes back. The
// prompt the window sets after the input must not wipe the text at once.
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/tools/onto_guide_line_tool.h"
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"
#include "pre/geometry_editor/ui/testing/draw_window_fixture.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace kx::pre::ui {
namespace {

namespace dcmd = draw::cmd;
using draw::testing::internal::addLine;
using draw::testing::internal::addPoint;

// Declared ahead because RefusalCase takes the fixture in its input function, while the fixture's
// base class needs RefusalCase.
class DrawRefusals;

struct RefusalCase
{
    const char *name;
    // The text the prompt pane must show, compared in full.
    prestr::Id message;
    // The model before the input, then the input that is refused.
    std::function<void(model::ModelData &)> setup;
    // Gets the fixture itself, so a case can send commands, clicks and typed points. The refusal
    // must be the last thing it causes, since the pane is read straight afterwards.
    std::function<void(DrawRefusals &)> input;
};

class DrawRefusals : public DrawWindowFixture, public ::testing::WithParamInterface<RefusalCase>
{
public:
    void SetUp() override
    {
        DrawWindowFixture::SetUp();
        // The program's host puts status texts into the frame's prompt pane.
        host.onStatus = [this](const std::string &text, int ms) {
            frame()->FlashStatusText(QString::fromStdString(text), ms);
        };
    }
    // Triggering a disabled QAction does nothing, so the commands are updated to the present model
    // and selection first.
    void command(int id)
    {
        frame()->updateCommands();
        wnd->commandAction(id)->trigger();
    }
    // Drags a box from a to b. As in real mouse events, the move names no button of its own but
    // has the left one held, and the release has none held any more.
    void selectRange(QPoint a, QPoint b)
    {
        command(dcmd::RangeSelect);
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    QString pane() { return frame()->promptBar()->paneText(0); }
};

TEST_P(DrawRefusals, ShowTheirTextForThreeSecondsThenThePrompt)
{
    const RefusalCase &c = GetParam();
    c.setup(app->store().fileAccess());
    // The setup wrote to the model directly, so the windows are notified and left to settle before
    // the beeps are counted; only those of the input then matter.
    frame()->BroadcastToStepWnds(0x7E9);
    settle();
    const size_t beeps = host.texts("beep").size();
    // From before the input: a slow machine must not make the three seconds look shorter.
    QElapsedTimer t;
    t.start();
    c.input(*this);

    EXPECT_GT(host.texts("beep").size(), beeps) << "the refusal beeps";
    const QString refusal = kx::ui::text(c.message);
    EXPECT_EQ(pane(), refusal) << "right after the input";
    settle();
    EXPECT_EQ(pane(), refusal) << "after the window has settled";

    // The 60 second limit ends the wait if the refusal never goes away; the prompt comparison
    // below then fails instead of the test hanging.
    while (pane() == refusal && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Allows 100 ms for timer inaccuracy. There is no tight upper bound, so a slow machine still
    // passes.
    EXPECT_GE(t.elapsed(), 2900) << "shown for its three seconds";
    EXPECT_EQ(pane(), kx::ui::numberedText(frame()->currentPrompt().number()));
    // The refusal must have been a passing text, not the command's own prompt, or the comparison
    // above would prove nothing.
    EXPECT_NE(frame()->currentPrompt(), Prompt(c.message));
}

// Answers the mirror axis box: vertical, OK.
void answerVerticalAxis(QTimer &answering)
{
    // The axis box is modal, so it is answered from a timer that fires while it is open. Ticks
    // that find no such box do nothing, and the next one tries again.
    QObject::connect(&answering, &QTimer::timeout, [] {
        if (auto *dlg = qobject_cast<CZConfirm *>(QApplication::activeModalWidget())) {
            dlg->findChild<QRadioButton *>("verticalAxis")->setChecked(true);
            dlg->accept();
        }
    });
    answering.start(10);
}

// Clicks and ranges are window pixels with y downward, while typed points and the setups use model
// coordinates. In these cases model y is 400 minus pixel y: the end point (100, 100) is clicked at
// (100, 300).
const RefusalCase kRefusals[] = {
    {"DropOntoAnotherKeyPoint", prestr::CannotMoveOntoExisting,
     [](model::ModelData &s) {
         addLine(s, {100, 100}, {200, 100});
         addPoint(s, 300, 300);
     },
     [](DrawRefusals &f) {
         f.command(dcmd::ModifyEndPoint);
         f.click({100, 300});
         f.wnd->typedPoint(300, 300);
     }},
    {"TypedPointOffTheArc", prestr::TypedPointOffArc,
     [](model::ModelData &s) {
         // A quarter arc of radius 100 about (200, 200), from (300, 200) to (200, 300).
         const int a = addPoint(s, 300, 200), b = addPoint(s, 200, 300);
         ASSERT_TRUE(AddArcSegment(s, 200, 200, a, b).ok());
         s.takePendingChanges();
     },
     [](DrawRefusals &f) {
         f.command(dcmd::ModifyEndPoint);
         f.click({300, 200});
         // This point lies about 158 from the centre (150 across, 50 up), so it cannot be on the
         // arc of radius 100.
         f.wnd->typedPoint(350, 250);
     }},
    {"MirrorAxisInsideTheRange", prestr::MirrorAxisInRange,
     [](model::ModelData &s) {
         addLine(s, {100, 100}, {200, 100});
     },
     [](DrawRefusals &f) {
         // In model terms the box spans x 90 to 210 and y 80 to 120, which holds the whole line.
         f.selectRange({90, 280}, {210, 320});
         f.command(dcmd::MirrorCopy);
         // Must be running before the click that brings up the box; being local, it stops when the
         // case returns.
         QTimer answering;
         answerVerticalAxis(answering);
         f.click({150, 300}); // the axis x = 150 runs through the range
     }},
    {"PressOnALockedSegment", prestr::SegmentLocked,
     [](model::ModelData &s) {
         addLine(s, {100, 100}, {200, 100}, 1);
     },
     [](DrawRefusals &f) {
         f.command(dcmd::Segment);
         // The middle of the line, model (150, 100), away from both end points.
         f.click({150, 300});
     }},
    {"CrossingBoxOverALockedSelection", prestr::SelectionLocked,
     [](model::ModelData &s) {
         addLine(s, {100, 100}, {200, 100}, 1);
     },
     [](DrawRefusals &f) {
         f.selectRange({90, 280}, {210, 320});
         // Here the command itself is refused, with no click after it.
         f.command(dcmd::CrossingBox);
     }},
    {"CrossingLineOverALockedSelection", prestr::SelectionLocked,
     [](model::ModelData &s) {
         addLine(s, {100, 100}, {200, 100}, 1);
     },
     [](DrawRefusals &f) {
         f.selectRange({90, 280}, {210, 320});
         f.command(dcmd::CrossingLineInRange);
         EXPECT_EQ(f.wnd->controller().command(), dcmd::RangeSelect) << "the command stays";
     }},
    {"RangeJoinedToArcsOntoAGuideLine", prestr::RangeArcAttached,
     [](model::ModelData &s) {
         const int a = addPoint(s, 300, 200), b = addPoint(s, 200, 300);
         ASSERT_TRUE(AddArcSegment(s, 200, 200, a, b).ok());
         s.takePendingChanges();
     },
     [](DrawRefusals &f) {
         // The box spans model x 150 to 350 and y 150 to 350, so both end points of the arc are
         // selected.
         f.selectRange({150, 50}, {350, 250});
         f.command(dcmd::MoveOntoGuideLine);
     }},
};

// The case names become part of the test names, so googletest needs them unique and without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Refusals, DrawRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::pre::ui
