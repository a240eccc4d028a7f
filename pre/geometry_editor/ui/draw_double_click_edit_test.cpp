// Under the end-point edit a double click on a key point asks for its new coordinates, in the
// coordinate dialog preset with where the point stands. A point on an arc must be typed on the
// arc (else prestr::TypedPointOffArc); a typed point on another key point is refused
// (prestr::TypedPointOffArc when the move itself fails, prestr::CannotMoveOntoExisting when the
// check of an arc's point finds it); a refusal leaves the model as it was.
#include "library/ui/numeric_edit.h"
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/ui/ui_text.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/geometry_editor/ui/testing/draw_window_fixture.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <optional>

namespace kx::pre::ui {
namespace {

namespace dcmd = draw::cmd;
using draw::testing::internal::addLine;
using draw::testing::internal::addPoint;

// A line (100, 100)-(200, 100) and a free key point (300, 300).
void lineAndPoint(model::ModelData &s)
{
    addLine(s, {100, 100}, {200, 100});
    addPoint(s, 300, 300);
}

// A quarter circle about (200, 200) from (300, 200) to (200, 300).
void quarterCircle(model::ModelData &s)
{
    const int a = addPoint(s, 300, 200), b = addPoint(s, 200, 300);
    ASSERT_TRUE(AddArcSegment(s, 200, 200, a, b).ok());
    s.takePendingChanges();
}

struct EditCase
{
    const char *name;
    std::function<void(model::ModelData &)> setup;
    QPoint at;              // the double click (device); world y = 400 - device y
    model::FPoint typed;    // what the dialog is given
    int key;                // the key point that the edit moves (0-based)
    model::FPoint expected; // where it stands afterwards
    Refusal refusal;        // the message of a refusal, kNoRefusal when none
};

class DoubleClickEdit : public DrawWindowFixture, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(DoubleClickEdit, TypesTheNewPositionOfTheKeyPoint)
{
    const EditCase &c = GetParam();
    c.setup(app->store().fileAccess());
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->updateCommands();
    wnd->commandAction(dcmd::ModifyEndPoint)->trigger();
    const model::ModelData &d = app->store().data();
    const model::FPoint before = d.KeyPointTable[c.key].point();

    std::optional<QString> presetX, presetY;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<CXYInput *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        presetX = dlg->field(0)->text();
        presetY = dlg->field(1)->text();
        dlg->field(0)->setText(QString::number(c.typed.x));
        dlg->field(1)->setText(QString::number(c.typed.y));
        dlg->accept();
    });
    answering.start(10);
    send(QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, c.at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
    answering.stop();

    ASSERT_TRUE(presetX.has_value()) << "the coordinate dialog was shown";
    EXPECT_DOUBLE_EQ(presetX->toDouble(), before.x);
    EXPECT_DOUBLE_EQ(presetY->toDouble(), before.y);
    EXPECT_NEAR(d.KeyPointTable[c.key].x, c.expected.x, 1e-3);
    EXPECT_NEAR(d.KeyPointTable[c.key].y, c.expected.y, 1e-3);
    const std::vector<std::string> status = host.texts("status");
    if (const auto text = c.refusal.message()) {
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), kx::ui::text(*text).toStdString());
    } else {
        EXPECT_TRUE(status.empty()) << status.back();
    }
    EXPECT_EQ(wnd->controller().step(), 0) << "the edit has ended";
}

const EditCase kEdits[] = {
    {"StraightEndMovesWhereTyped", lineAndPoint, {100, 300}, {150, 50}, 0, {150, 50}, kNoRefusal},
    {"ArcEndMovesAlongTheArc",
     quarterCircle,
     {300, 200},
     {280.0f, 260.0f},
     0,
     {280, 260},
     kNoRefusal},
    {"ArcEndTypedOffTheArc",
     quarterCircle,
     {300, 200},
     {350, 250},
     0,
     {300, 200},
     prestr::TypedPointOffArc},
    {"ArcEndTypedOntoItsOtherEnd",
     quarterCircle,
     {300, 200},
     {200, 300},
     0,
     {300, 200},
     prestr::CannotMoveOntoExisting},
    {"StraightEndTypedOntoAnotherKeyPoint",
     lineAndPoint,
     {100, 300},
     {300, 300},
     0,
     {100, 100},
     prestr::TypedPointOffArc},
};

INSTANTIATE_TEST_SUITE_P(Edits, DoubleClickEdit, ::testing::ValuesIn(kEdits),
                         [](const auto &info) { return std::string(info.param.name); });

// A double click beside every key point opens nothing and moves nothing.
TEST_F(DrawWindowFixture, DoubleClickOffAKeyPointAsksNothing)
{
    lineAndPoint(app->store().fileAccess());
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->updateCommands();
    wnd->commandAction(dcmd::ModifyEndPoint)->trigger();
    bool asked = false;
    QTimer watching;
    QObject::connect(&watching, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->reject();
        }
    });
    watching.start(10);
    send(QEvent::MouseButtonDblClick, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(asked);
    EXPECT_EQ(wnd->controller().step(), 0);
}

// Numeric input under the end-point edit, cancelled while a point is picked, gives the edit up:
// the point stays where it was, the cursor goes back onto it and the mouse is free.
TEST_F(DrawWindowFixture, CancelledNumericInputGivesThePickedPointUp)
{
    lineAndPoint(app->store().fileAccess());
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->updateCommands();
    wnd->commandAction(dcmd::ModifyEndPoint)->trigger();
    click({100, 300}); // picks the key point (100, 100)
    ASSERT_EQ(wnd->controller().step(), 1);
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    answering.start(10);
    wnd->commandAction(dcmd::NumericInput)->trigger();
    answering.stop();
    EXPECT_EQ(wnd->controller().step(), 0);
    EXPECT_EQ(wnd->controller().command(), dcmd::ModifyEndPoint);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(canvas()->mapFromGlobal(QCursor::pos()), QPoint(100, 300));
    EXPECT_EQ(app->store().data().KeyPointTable[0].point(), (model::FPoint{100, 100}));
}

// Under the end-point edit the segments at the picked point are drawn selected (red) with their
// labels; Esc gives the point up with the cursor back on it, as a cancelled numeric input does.
TEST_F(DrawWindowFixture, PickedPointShowsItsSegmentsSelectedAndEscPutsTheCursorBack)
{
    lineAndPoint(app->store().fileAccess());
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->updateCommands();
    wnd->commandAction(dcmd::ModifyEndPoint)->trigger();
    const QColor red(255, 0, 0);
    auto lineRed = [&] {
        // Beside the label (20 pixels left of the midpoint) and the end marks.
        const QImage img = canvas()->grab().toImage();
        return img.pixelColor(110, 300) == red && img.pixelColor(190, 300) == red;
    };
    EXPECT_FALSE(lineRed());
    click({100, 300}); // picks the key point (100, 100)
    ASSERT_EQ(wnd->controller().step(), 1);
    EXPECT_TRUE(lineRed()) << "the line at the point is drawn selected";
    QCursor::setPos(canvas()->mapToGlobal(QPoint(160, 250)));
    send(QEvent::MouseMove, {160, 250}, Qt::NoButton, Qt::NoButton);
    wnd->commandAction(dcmd::CancelLastAction)->trigger();
    EXPECT_EQ(wnd->controller().step(), 0);
    EXPECT_EQ(wnd->controller().command(), dcmd::ModifyEndPoint);
    EXPECT_EQ(canvas()->mapFromGlobal(QCursor::pos()), QPoint(100, 300));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(lineRed());
    EXPECT_EQ(app->store().data().KeyPointTable[0].point(), (model::FPoint{100, 100}));
}

} // namespace
} // namespace kx::pre::ui
