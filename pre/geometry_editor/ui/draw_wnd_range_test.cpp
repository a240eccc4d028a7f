// The range commands through the real drawing window offscreen: a range dragged out with the
// mouse goes to the system clipboard under its own type and comes back where the paste click
// lands, also after the model was replaced; a damaged clipboard is refused with a box and
// changes nothing; a rotation shows its angle while the mouse moves and turns the range by it;
// the mirror copy asks for its axis and copies only when confirmed.
#include "library/ui/numeric_edit.h"
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/ui_text.h"
#include "pre/core/store_invariants.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/geometry_editor/ui/testing/draw_window_fixture.h"
#include "pre/geometry_editor/ui/testing/typing.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

namespace dcmd = draw::cmd;

class RangeWindow : public DrawWindowFixture
{
public:
    void SetUp() override
    {
        DrawWindowFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    const model::ModelData &model() { return app->store().data(); }
    void command(int id)
    {
        app->frame()->updateCommands(); // as the menu does when it opens
        QAction *a = wnd->commandAction(id);
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    bool enabled(int id)
    {
        app->frame()->updateCommands();
        return wnd->commandAction(id)->isEnabled();
    }
    // A line (100, 100)-(200, 100) in world units: device y = 400 - world y.
    void drawLine()
    {
        model::ModelData &d = app->store().fileAccess();
        draw::testing::internal::addLine(d, {100, 100}, {200, 100});
        app->frame()->BroadcastToStepWnds(0x7E9);
    }
    // Range selection of everything between two device corners.
    void selectRange(QPoint a, QPoint b)
    {
        command(dcmd::RangeSelect);
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void expectConsistent()
    {
        const StoreCheck c = checkStore(model(), app->frame()->editor().selection);
        EXPECT_TRUE(c.ok()) << c.text();
    }
};

TEST_F(RangeWindow, CopiedRangePastesWhereClickedAlsoIntoAReplacedModel)
{
    drawLine();
    EXPECT_FALSE(enabled(dcmd::CopyToClipboard)) << "no range yet";
    EXPECT_FALSE(enabled(dcmd::Paste)) << "nothing on the clipboard";
    selectRange({90, 280}, {210, 320});
    ASSERT_EQ(app->frame()->editor().selection.segments.size(), 1u);
    command(dcmd::CopyToClipboard);
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->hasFormat(QString::fromLatin1(draw::kGeometryClipMimeType.data())));
    EXPECT_TRUE(enabled(dcmd::Paste));

    // Another model in the same program: the clipboard outlives it.
    app->store().fileAccess().StoreReset();
    app->frame()->editor().clearModelState();
    app->frame()->BroadcastToStepWnds(0x7E9);
    command(dcmd::Paste);
    EXPECT_EQ(wnd->controller().command(), dcmd::Paste);
    send(QEvent::MouseMove, {60, 340}, Qt::NoButton, Qt::NoButton);
    click({50, 350}); // world (50, 50)
    ASSERT_EQ(model().segmentCount, 1);
    EXPECT_EQ(model().KeyPointTable[0].point(), (model::FPoint{50, 50}));
    EXPECT_EQ(model().KeyPointTable[1].point(), (model::FPoint{150, 50}));
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    expectConsistent();
}

TEST_F(RangeWindow, DamagedClipboardIsRefusedWithABoxAndChangesNothing)
{
    drawLine();
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(draw::kGeometryClipMimeType.data()),
                  QByteArray("\x01\x00\x01\x00\xff\x7f\x00\x00", 8));
    QGuiApplication::clipboard()->setMimeData(mime);
    const int segments = model().segmentCount, keyPoints = model().keyPointCount;
    host.boxAnswers.push_back(id::Ok);
    command(dcmd::Paste);
    ASSERT_FALSE(host.texts("box").empty());
    EXPECT_EQ(wnd->controller().command() == dcmd::Paste, false);
    click({50, 350});
    EXPECT_EQ(model().segmentCount, segments);
    EXPECT_EQ(model().keyPointCount, keyPoints);
}

TEST_F(RangeWindow, RotationShowsItsAngleAndTurnsTheRange)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::RotateRange);
    click({100, 300}); // the centre: the line's left end
    send(QEvent::MouseMove, {100, 200}, Qt::NoButton, Qt::NoButton); // straight up
    // The readout is painted on the drawing 5 pixels below the centre, as the value labels are:
    // blue on light grey.
    const QImage img = canvas()->grab().toImage();
    int text = 0, ground = 0;
    for (int x = 102; x < 150; ++x)
        for (int y = 306; y < 322; ++y) {
            text += img.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
            ground += img.pixelColor(x, y) == QColor(200, 200, 200) ? 1 : 0;
        }
    EXPECT_GT(text, 0) << "the angle below the centre";
    EXPECT_GT(ground, text) << "on its light grey box";
    click({100, 200});
    EXPECT_NEAR(model().KeyPointTable[1].x, 100.0f, 1e-3);
    EXPECT_NEAR(model().KeyPointTable[1].y, 200.0f, 1e-3);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    expectConsistent();
}

// Numeric input after the rotation's centre asks for the angle (as an increment, from 0) and
// turns the range by what is typed, whatever the mouse points at; a turn beyond a full one
// counts from 0.
TEST_F(RangeWindow, TypedRotationAsksForTheAngleAndTurnsTheRangeByIt)
{
    struct Case
    {
        const char *typed;
        model::FPoint end; // where the line's right end (200, 100) lands about (100, 100)
    };
    for (const Case &c : {Case{"90", {100, 200}}, Case{"-450", {100, 0}}}) {
        SCOPED_TRACE(c.typed);
        app->store().fileAccess().StoreReset();
        app->frame()->editor().clearModelState();
        drawLine();
        selectRange({90, 280}, {210, 320});
        command(dcmd::RotateRange);
        click({100, 300}); // the centre: the line's left end
        send(QEvent::MouseMove, {150, 350}, Qt::NoButton, Qt::NoButton); // elsewhere
        QString label;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dlg = qobject_cast<CParaInput *>(modal);
            if (!dlg) {
                if (auto *other = qobject_cast<QDialog *>(modal))
                    other->reject(); // not the angle's question
                return;
            }
            label = qobject_cast<QLabel *>(
                        dlg->findChild<QFormLayout *>()->labelForField(dlg->field(0)))
                        ->text();
            EXPECT_EQ(dlg->field(0)->text().toDouble(), 0.0);
            testing::typeInto(dlg->field(0), QString::fromLatin1(c.typed));
            testing::pressEnter(dlg->field(0));
        });
        answering.start(5);
        command(dcmd::NumericInput);
        answering.stop();
        EXPECT_EQ(label, kx::ui::text(prestr::AngleStepLabel));
        EXPECT_NEAR(model().KeyPointTable[1].x, c.end.x, 1e-3);
        EXPECT_NEAR(model().KeyPointTable[1].y, c.end.y, 1e-3);
        EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
        expectConsistent();
    }
}

TEST_F(RangeWindow, MirrorCopyAsksForTheAxisAndCopiesWhenConfirmed)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::MirrorCopy);
    // The axis dialog is answered as the user would: vertical, OK.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<CZConfirm *>(QApplication::activeModalWidget())) {
            dlg->findChild<QRadioButton *>("verticalAxis")->setChecked(true);
            dlg->accept();
        }
    });
    answering.start(10);
    host.boxAnswers.push_back(id::No);
    click({250, 300}); // axis x = 250, answered No: nothing
    EXPECT_EQ(model().segmentCount, 1);
    host.boxAnswers.push_back(id::Yes);
    command(dcmd::MirrorCopy);
    click({250, 300});
    ASSERT_EQ(model().segmentCount, 2);
    EXPECT_EQ(model().KeyPointTable[2].point(), (model::FPoint{400, 100}));
    expectConsistent();
}

// The axis box shows the axis it would take through the clicked point, under its group, and
// follows the choice of direction before anything is copied.
TEST_F(RangeWindow, MirrorAxisBoxNamesTheAxisAndFollowsTheChoice)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::MirrorCopy);
    QString group, staticText, verticalAxis, horizontalAxis;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<CZConfirm *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (auto *g = dlg->findChild<QGroupBox *>(); g && g->findChild<QRadioButton *>())
            group = g->title();
        for (QLabel *l : dlg->findChildren<QLabel *>())
            if (l->objectName().isEmpty())
                staticText = l->text();
        auto *axis = dlg->findChild<QLabel *>("1066");
        if (!axis)
            return dlg->reject();
        dlg->findChild<QRadioButton *>("verticalAxis")->click();
        verticalAxis = axis->text();
        dlg->findChild<QRadioButton *>("horizontalAxis")->click();
        horizontalAxis = axis->text();
        dlg->reject();
    });
    answering.start(10);
    const int segments = model().segmentCount;
    click({250, 300}); // world (250, 100)
    EXPECT_EQ(group, QString::fromUtf8("対称軸タイプ"));
    EXPECT_EQ(staticText, QString::fromUtf8("垂直直線"));
    EXPECT_EQ(verticalAxis, "X = 250.00");
    EXPECT_EQ(horizontalAxis, "Y = 100.00");
    EXPECT_EQ(model().segmentCount, segments) << "cancelled: nothing copied";
}

// Numeric input while the mirror copy waits for its axis asks for the axis point and its
// direction together, so the direction is not asked again; the next one starts with the
// direction chosen last.
TEST_F(RangeWindow, TypedMirrorAxisGivesPointAndDirectionAtOnce)
{
    drawLine(); // (100, 100)-(200, 100)
    struct Answer
    {
        const char *name;
        bool vertical;
        QString x, y;
        model::FPoint copiedStart; // where the copy of the line's first point lands
    };
    const Answer answers[] = {{"vertical axis x = 250", true, "250", "7", {400, 100}},
                              {"horizontal axis y = 50", false, "-3", "50", {100, 0}}};
    bool lastVertical = true;
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.name);
        const int segments = model().segmentCount;
        selectRange({90, 280}, {210, 320}); // the first line only
        command(dcmd::MirrorCopy);
        int shown = 0, confirmShown = 0;
        bool startedVertical = false;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (qobject_cast<CZConfirm *>(modal)) {
                ++confirmShown;
                static_cast<QDialog *>(modal)->reject();
                return;
            }
            auto *dlg = qobject_cast<CZhouCopy *>(modal);
            if (!dlg)
                return;
            ++shown;
            startedVertical = dlg->verticalButton()->isChecked();
            (a.vertical ? dlg->verticalButton() : dlg->horizontalButton())->click();
            for (auto [e, text] : {std::pair{dlg->field(0), a.x}, std::pair{dlg->field(1), a.y}}) {
                e->setFocus();
                QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
                QApplication::sendEvent(e, &all);
                for (QChar ch : text) {
                    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(e, &k);
                }
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dlg->field(1), &enter);
        });
        answering.start(5);
        host.boxAnswers.push_back(id::Yes); // "copy with this axis?"
        command(dcmd::NumericInput);
        answering.stop();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(confirmShown, 0) << "the direction was typed";
        EXPECT_EQ(startedVertical, lastVertical);
        lastVertical = a.vertical;
        ASSERT_EQ(model().segmentCount, segments + 1);
        const model::segment &copy = model().SegmentTable[segments];
        const model::FPoint ends[] = {model().KeyPointTable[copy.startKeyPoint - 1].point(),
                                      model().KeyPointTable[copy.endKeyPoint - 1].point()};
        EXPECT_TRUE(ends[0] == a.copiedStart || ends[1] == a.copiedStart);
        EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
        expectConsistent();
    }
}

TEST_F(RangeWindow, AutomaticIntersectionsCutTheCrossingLinesOfTheRange)
{
    model::ModelData &d = app->store().fileAccess();
    draw::testing::internal::addLine(d, {100, 100}, {200, 200});
    draw::testing::internal::addLine(d, {100, 200}, {200, 100});
    app->frame()->BroadcastToStepWnds(0x7E9);
    EXPECT_FALSE(enabled(dcmd::AutoIntersections)) << "no range yet";
    selectRange({90, 90}, {210, 310});
    command(dcmd::AutoIntersections);
    EXPECT_EQ(model().segmentCount, 4);
    EXPECT_EQ(model().keyPointCount, 5);
    EXPECT_EQ(app->frame()->editor().selection.segments.size(), 4u);
    expectConsistent();
}

TEST_F(RangeWindow, CrossingBoxCutsTheRangeLineAndEndsTheRange)
{
    drawLine();
    EXPECT_FALSE(enabled(dcmd::CrossingBox)) << "no range yet";
    selectRange({90, 280}, {210, 320});
    command(dcmd::CrossingBox);
    send(QEvent::MouseMove, {130, 330}, Qt::NoButton, Qt::NoButton);
    click({130, 330}); // world (130, 70)
    send(QEvent::MouseMove, {160, 270}, Qt::NoButton, Qt::NoButton);
    click({160, 270}); // world (160, 130)
    EXPECT_EQ(model().keyPointCount, 8);
    EXPECT_EQ(model().segmentCount, 9);
    EXPECT_TRUE(app->frame()->editor().selection.empty());
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    expectConsistent();
}

TEST_F(RangeWindow, ValueDisplayInABoxShowsTheClickedSegmentEachTime)
{
    drawLine();
    wnd->controller().settings().valueDisplayMode = draw::mode::ValuesInDialog;
    command(dcmd::ShowValues);
    host.boxAnswers = {id::Ok, id::Ok};
    click({150, 300});
    click({150, 300});
    const std::vector<std::string> boxes = host.texts("box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("100.00"), std::string::npos) << boxes[1];
    // Captioned 値表示, with an OK button and no icon.
    const auto box = std::find_if(host.shown.rbegin(), host.shown.rend(),
                                  [](const auto &s) { return s.kind == "box"; });
    EXPECT_EQ(box->caption, kx::ui::text(kx::prestr::ShowValuesTitle).toStdString());
    EXPECT_EQ(box->style, unsigned(mb::Ok));
    EXPECT_EQ(wnd->controller().command(), dcmd::ShowValues);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Esc goes back to the range only from a range command that has taken a point; before its
// first point the command stays chosen, and the value display stays chosen with nothing shown.
TEST_F(RangeWindow, CancelReturnsToTheRangeOnlyAfterAPointWasTaken)
{
    struct Case
    {
        const char *name;
        int command;
        bool clickFirst; // a point is taken before the cancel
        int after;
    };
    const Case cases[] = {
        {"RotationBeforeItsCentre", dcmd::RotateRange, false, dcmd::RotateRange},
        {"RotationAfterItsCentre", dcmd::RotateRange, true, dcmd::RangeSelect},
        {"MirrorCopyBeforeItsAxis", dcmd::MirrorCopy, false, dcmd::MirrorCopy},
        {"ValueDisplayShowingASegment", dcmd::ShowValues, true, dcmd::ShowValues},
    };
    drawLine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectRange({90, 280}, {210, 320});
        command(c.command);
        if (c.clickFirst)
            click({100, 300}); // the line's left end
        wnd->commandAction(dcmd::CancelLastAction)->trigger();
        EXPECT_EQ(wnd->controller().command(), c.after);
        EXPECT_EQ(wnd->controller().step(), 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(model().KeyPointTable[1].point(), (model::FPoint{200, 100})) << "nothing moved";
        if (c.after == dcmd::RangeSelect) {
            EXPECT_EQ(app->frame()->editor().selection.segments.size(), 1u) << "the range stays";
        }
    }
}

// The drawing modes open on the page of the current command also while a range command waits
// for its points, and the command stays current after OK: the crossing arc on the arc page, the
// value display on the value page, the rotation on the first page.
TEST_F(RangeWindow, DrawingModesOpenOnTheCurrentCommandsPageAndKeepIt)
{
    struct Case
    {
        const char *name;
        int command;
        int page;           // index of the page the sheet opens on
        const char *choice; // the radio button clicked before OK
    };
    const Case cases[] = {
        {"CrossingArc", dcmd::CrossingArc, 1, "1037"},
        {"ValueDisplay", dcmd::ShowValues, 3, "1041"},
        {"Rotation", dcmd::RotateRange, 0, "1039"},
    };
    drawLine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectRange({90, 280}, {210, 320});
        command(c.command);
        int openedOn = -1;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            if (auto *sheet = qobject_cast<COptionSheet *>(QApplication::activeModalWidget())) {
                answering.stop();
                openedOn = sheet->pages()->currentIndex();
                sheet->findChild<QRadioButton *>(QString::fromLatin1(c.choice))->click();
                sheet->accept();
            }
        });
        answering.start(5);
        wnd->commandAction(dcmd::DrawingModes)->trigger();
        answering.stop();
        EXPECT_EQ(openedOn, c.page);
        EXPECT_EQ(wnd->controller().command(), c.command);
        ASSERT_NE(wnd->controller().rangeTool(), nullptr);
        EXPECT_EQ(wnd->controller().rangeTool()->command(), c.command);
        wnd->controller().settings() = draw::DrawSettings{};
        command(dcmd::RangeSelect);
    }
    // The value display shows in a box now that it was chosen so while current.
    command(dcmd::ShowValues);
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto *sheet = qobject_cast<COptionSheet *>(QApplication::activeModalWidget())) {
            answering.stop();
            sheet->findChild<QRadioButton *>("1041")->click();
            sheet->accept();
        }
    });
    answering.start(5);
    wnd->commandAction(dcmd::DrawingModes)->trigger();
    answering.stop();
    host.boxAnswers = {id::Ok};
    click({150, 300});
    EXPECT_EQ(host.texts("box").size(), 1u);
}

// A mode chosen on another command's page keeps the current command and the point it took; a
// new mode on the command's own page starts it again.
TEST_F(RangeWindow, OnlyTheCommandsOwnPageRestartsIt)
{
    struct Case
    {
        const char *name;
        int command;
        const char *choice; // the radio button clicked before OK
        bool keeps;
    };
    const Case cases[] = {
        {"ArcPageUnderSegment", dcmd::Segment, "1035", true},
        {"RangePageUnderSegment", dcmd::Segment, "1050", true},
        {"LinePageUnderSegment", dcmd::Segment, "1039", false},
        {"EllipsePageUnderArc", dcmd::Arc, "1077", true},
        {"ArcPageUnderArc", dcmd::Arc, "1037", false},
    };
    int y = 380; // each case on a line of its own
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        y -= 20;
        command(c.command);
        click({50, y});
        ASSERT_EQ(wnd->controller().step(), 1);
        const auto answering =
            kx::ui::testing::answerNextModal<COptionSheet>([&](COptionSheet *sheet) {
                sheet->findChild<QRadioButton *>(QString::fromLatin1(c.choice))->click();
                sheet->accept();
            });
        wnd->commandAction(dcmd::DrawingModes)->trigger();
        EXPECT_EQ(wnd->controller().command(), c.command);
        EXPECT_EQ(wnd->controller().step(), c.keeps ? 1 : 0);
        if (c.keeps && c.command == dcmd::Segment) {
            // The line goes on from the point taken before the sheet.
            const int before = model().segmentCount;
            click({150, y});
            ASSERT_EQ(model().segmentCount, before + 1);
            const model::segment &g = model().SegmentTable[before];
            EXPECT_EQ(model().KeyPointTable[g.startKeyPoint - 1].point(),
                      (model::FPoint{50, float(400 - y)}));
        }
        wnd->controller().settings() = draw::DrawSettings{};
        command(dcmd::RangeSelect);
    }
}

// The grid settings clear the range and start the current command's clicks again; the command
// stays, the value display too.
TEST_F(RangeWindow, GridSettingsClearTheRangeAndTheClicksNotTheCommand)
{
    drawLine();
    auto gridSettings = [&] {
        const auto answering =
            kx::ui::testing::answerNextModal<CGridSet>([](CGridSet *dlg) { dlg->reject(); });
        wnd->commandAction(dcmd::GridSettings)->trigger();
    };
    selectRange({90, 280}, {210, 320});
    ASSERT_FALSE(app->frame()->editor().selection.empty());
    gridSettings();
    EXPECT_TRUE(app->frame()->editor().selection.empty());
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);

    command(dcmd::Segment);
    click({50, 350});
    ASSERT_EQ(wnd->controller().step(), 1);
    gridSettings();
    EXPECT_EQ(wnd->controller().command(), dcmd::Segment);
    EXPECT_EQ(wnd->controller().step(), 0);

    command(dcmd::ShowValues);
    gridSettings();
    EXPECT_EQ(wnd->controller().command(), dcmd::ShowValues);
    ASSERT_NE(wnd->controller().rangeTool(), nullptr);
    EXPECT_EQ(wnd->controller().rangeTool()->command(), dcmd::ShowValues);
}

// The value display draws the segment it shows as selected (red) beside its values.
TEST_F(RangeWindow, ValueDisplayDrawsItsSegmentSelected)
{
    drawLine();
    command(dcmd::ShowValues);
    auto lineRed = [&] {
        // Clear of the labels at the middle and of the end marks.
        const QImage img = canvas()->grab().toImage();
        return img.pixelColor(110, 300) == QColor(255, 0, 0) &&
               img.pixelColor(190, 300) == QColor(255, 0, 0);
    };
    EXPECT_FALSE(lineRed());
    click({150, 300});
    ASSERT_EQ(wnd->controller().step(), 1);
    EXPECT_TRUE(lineRed());
}

TEST_F(RangeWindow, CrossingCircleAboutTheRangeLineCutsItTwice)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::CrossingCircle);
    click({150, 300}); // centre at world (150, 100)
    send(QEvent::MouseMove, {180, 300}, Qt::NoButton, Qt::NoButton);
    click({180, 300}); // radius 30
    // Made again through the two crossings and one quarter point; the arc over the line's piece
    // between the crossings is cut at its middle.
    EXPECT_EQ(model().keyPointCount, 6);
    EXPECT_EQ(model().segmentCount, 7);
    EXPECT_EQ(model().circleCount, 4);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    expectConsistent();
}

// Numeric input after the crossing circle's centre asks for its radius, and the typed radius
// makes the circle as the click would.
TEST_F(RangeWindow, CrossingCircleTakesATypedRadiusAfterItsCentre)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::CrossingCircle);
    click({150, 300});                                               // centre at world (150, 100)
    send(QEvent::MouseMove, {170, 300}, Qt::NoButton, Qt::NoButton); // the preview's radius 20
    QString label, preset;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dlg = qobject_cast<CParaInput *>(modal);
        if (!dlg) {
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject(); // not the radius's question
            return;
        }
        label =
            qobject_cast<QLabel *>(dlg->findChild<QFormLayout *>()->labelForField(dlg->field(0)))
                ->text();
        preset = dlg->field(0)->text();
        testing::typeInto(dlg->field(0), "30");
        testing::pressEnter(dlg->field(0));
    });
    answering.start(5);
    command(dcmd::NumericInput);
    answering.stop();
    EXPECT_EQ(label, kx::ui::text(prestr::CircleRadiusLabel));
    EXPECT_FALSE(preset.isEmpty());
    // As the clicked radius of 30: through the two crossings and one quarter point.
    EXPECT_EQ(model().keyPointCount, 6);
    EXPECT_EQ(model().segmentCount, 7);
    EXPECT_EQ(model().circleCount, 4);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    expectConsistent();
}

// The crossing arc in the arc modes whose arc is typed: the dialog is answered by key presses
// and the arc crosses the range line twice, so both are cut.
struct TypedCrossingArc
{
    std::string name;
    int arcMode;
    std::vector<QPoint> clicks; // device points
    std::vector<QString> typed; // the dialog's fields in order
    const char *lengthLabel;    // the first field's label, or none
};
using kx::testing_support::operator<<;

class TypedCrossingArcs : public RangeWindow, public ::testing::WithParamInterface<TypedCrossingArc>
{
};

TEST_P(TypedCrossingArcs, CutTheRangeLineAndEndTheRange)
{
    const TypedCrossingArc &c = GetParam();
    drawLine();
    selectRange({90, 280}, {210, 320});
    wnd->controller().settings().arcInputMode = c.arcMode;
    command(dcmd::CrossingArc);
    int answered = 0;
    QString label;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg || (!qobject_cast<CArcInput *>(dlg) && !qobject_cast<CAngInput *>(dlg)))
            return;
        ++answered;
        const QList<QLineEdit *> edits = dlg->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), c.typed.size());
        for (qsizetype i = 0; i < edits.size(); ++i) {
            QLineEdit *e = edits[i];
            e->setFocus();
            QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QApplication::sendEvent(e, &all);
            for (QChar ch : c.typed[static_cast<std::size_t>(i)]) {
                QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(e, &k);
            }
        }
        if (auto *a = qobject_cast<CAngInput *>(dlg))
            for (QLabel *l : a->findChildren<QLabel *>())
                if (l->buddy() == a->lengthEdit())
                    label = l->text();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edits.back(), &enter);
    });
    answering.start(5);
    for (QPoint p : c.clicks) {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        click(p);
        expectConsistent();
    }
    answering.stop();
    EXPECT_EQ(answered, 1);
    if (c.lengthLabel) {
        EXPECT_EQ(label, QString::fromUtf8(c.lengthLabel));
    }
    // Two line ends, two arc ends, two crossings; three pieces of each, and the middle arc piece
    // halved at its top, since the middle line piece joins its ends already.
    EXPECT_EQ(model().keyPointCount, 7);
    EXPECT_EQ(model().segmentCount, 7);
    EXPECT_EQ(model().circleCount, 4);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, TypedCrossingArcs,
                         ::testing::Values(
                             // Centre (150, 80), radius 30, from 30 to 150 degrees.
                             TypedCrossingArc{"TwoAnglesAndCentre",
                                              draw::mode::ArcTwoAngles,
                                              {{50, 50}},
                                              {"150", "80", "30", "30", "150"},
                                              nullptr},
                             // Guide line from (150, 80) to the right; radius 30 swept half a turn.
                             TypedCrossingArc{"GuideLineRadiusAndSweep",
                                              draw::mode::ArcGuideLine,
                                              {{150, 320}, {170, 320}},
                                              {"30", "180"},
                                              "円弧半径(&V)"}),
                         kx::testing_support::CaseName{});

// The crossing arc by its centre and two ends, replayed with the mouse: centre (150, 80), first
// end (180, 80), second end (120, 80). Over the top the half circle crosses the range line twice,
// as the typed arcs above do; under the centre it misses it and is made whole.
struct CentreEndsReplay
{
    std::string name;
    std::vector<QPoint> path; // mouse moves between the first end and the last click
    int keyPoints, segments, circles;
};

class CrossingArcFromCentre : public RangeWindow,
                              public ::testing::WithParamInterface<CentreEndsReplay>
{
};

TEST_P(CrossingArcFromCentre, FollowsTheMouseAndEndsTheRange)
{
    const CentreEndsReplay &c = GetParam();
    drawLine();
    selectRange({90, 280}, {210, 320});
    wnd->controller().settings().arcInputMode = draw::mode::ArcCentreEnds;
    command(dcmd::CrossingArc);
    for (QPoint p : {QPoint(150, 320), QPoint(180, 320)}) {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        click(p);
    }
    for (QPoint p : c.path)
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    click({120, 320});
    EXPECT_EQ(model().keyPointCount, c.keyPoints);
    EXPECT_EQ(model().segmentCount, c.segments);
    EXPECT_EQ(model().circleCount, c.circles);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CrossingArcFromCentre,
    ::testing::Values(
        CentreEndsReplay{"OverTheTop", {{171, 299}, {150, 290}, {129, 299}, {120, 320}}, 7, 7, 4},
        CentreEndsReplay{
            "UnderTheCentre", {{171, 341}, {150, 350}, {129, 341}, {120, 320}}, 4, 2, 1}),
    kx::testing_support::CaseName{});

TEST_F(RangeWindow, TypedTargetMovesTheRangeAsAClickThereWould)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    command(dcmd::MoveRange);
    wnd->typedPoint(100.5, 150.25); // the range's lower-left point goes there
    EXPECT_EQ(model().KeyPointTable[0].point(), (model::FPoint{100.5f, 150.25f}));
    EXPECT_EQ(model().KeyPointTable[1].point(), (model::FPoint{200.5f, 150.25f}));
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
}

// Numeric input while a move waits for its target asks for the target, as absolute coordinates
// or as distances from the reference point (the range's lower-left point (100, 100)); the
// dialog keeps the way it was last answered.
TEST_F(RangeWindow, TypedTargetIsAbsoluteOrFromTheReferencePoint)
{
    drawLine();
    struct Answer
    {
        bool relative; // the radio clicked before typing
        QString x, y;
        model::FPoint first; // where the line's first point lands
    };
    const Answer answers[] = {{true, "1", "-1", {101, 99}}, {false, "1", "-1", {1, -1}}};
    for (const Answer &a : answers) {
        selectRange({0, 0}, {399, 399});
        command(dcmd::MoveRange);
        const model::FPoint reference = model().KeyPointTable[0].point();
        int shown = 0;
        bool startedRelative = false;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<CAbsCoor *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ++shown;
            startedRelative = dlg->relativeButton()->isChecked();
            const QString before = dlg->xEdit()->text();
            (a.relative ? dlg->relativeButton() : dlg->absoluteButton())->click();
            // Switching the kind relabels the fields only.
            EXPECT_EQ(dlg->xEdit()->text(), before);
            for (auto [e, text] : {std::pair{dlg->xEdit(), a.x}, std::pair{dlg->yEdit(), a.y}}) {
                e->setFocus();
                QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
                QApplication::sendEvent(e, &all);
                for (QChar ch : text) {
                    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(e, &k);
                }
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dlg->yEdit(), &enter);
        });
        answering.start(5);
        command(dcmd::NumericInput);
        answering.stop();
        EXPECT_EQ(shown, 1);
        // The second answer finds the dialog as the first left it.
        EXPECT_EQ(startedRelative, &a != &answers[0]);
        const model::FPoint expected =
            a.relative ? model::FPoint{reference.x + 1, reference.y - 1} : a.first;
        EXPECT_EQ(model().KeyPointTable[0].point(), expected);
        EXPECT_EQ(model().KeyPointTable[1].point(), (model::FPoint{expected.x + 100, expected.y}));
        EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
        expectConsistent();
    }
}

TEST_F(RangeWindow, DeleteOfTheRangeWithTheDeleteKey)
{
    drawLine();
    selectRange({90, 280}, {210, 320});
    app->frame()->runCommand(dcmd::DeleteKey);
    EXPECT_EQ(model().segmentCount, 0);
    EXPECT_EQ(model().keyPointCount, 0);
}

} // namespace
} // namespace kx::pre::ui
