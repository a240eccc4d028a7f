// The drawing window in the real pre-processor frame under the offscreen platform: the drawing
// scripts played as mouse and key events give the same geometry and refusals as in the
// controller, with the store consistent after every event; a grab shows exactly one rubber band
// while a line is drawn and none after cancel; the grid paper hides below one pixel per step;
// one command is one change notice and one undo step, a click that changed nothing neither;
// far zooms paint safely; a polygon drawn with the mouse survives saving and reopening.
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/draw_command_table.h"
#include "pre/geometry_editor/testing/curve_scripts.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/script_expectations.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/coor_show_dlg.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"
#include "pre/geometry_editor/ui/install.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/geometry_editor/ui/testing/draw_window_fixture.h"
#include "pre/geometry_editor/ui/testing/typing.h"
#include "pre/resources/pre_string_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

namespace kx::pre::ui {
namespace {

namespace dcmd = draw::cmd;
using draw::testing::DrawScript;
using testing_support::TempDir;
using kx::testing_support::operator<<;

QRgb colourRefRgb(uint32_t c)
{
    return colourRef(c).rgb() & 0xFFFFFF;
}

class DrawWindow : public DrawWindowFixture
{
public:
    void SetUp() override
    {
        DrawWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        const model::ViewTransform &v = wnd->view().transform();
        ASSERT_EQ(v.width, 400);
        ASSERT_EQ(v.height, 400);
        ASSERT_EQ(v.scale, 1.0f);
        ASSERT_EQ(v.originX, 0);
        ASSERT_EQ(v.originY, 0);
        QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(),
                         [this](int) { ++notices; });
    }

    model::ModelStore &store() { return app->store(); }
    void move(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, mods);
    }
    void doubleClick(QPoint p)
    {
        // The first press of a double click came as a click; the second is a double click.
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void escape()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &release);
    }
    QImage grab()
    {
        canvas()->repaint();
        return canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TempDir tmp;
    int notices = 0;
};

// Plays a script as the user would: commands through their actions, the mouse as events on the
// canvas, Esc as a key, typed points as the window's numeric input hands them on.
class WindowTarget : public draw::testing::ScriptTarget
{
public:
    explicit WindowTarget(DrawWindow &t, CDrawWnd &w) : m_t(t), m_w(w) {}
    void command(int id) override
    {
        m_t.frame()->updateCommands(); // as the menu does when it opens
        m_w.commandAction(id)->trigger();
    }
    void click(model::DevicePoint p, bool shift) override
    {
        m_t.click(QPoint(p.x, p.y), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    void move(model::DevicePoint p, bool shift) override
    {
        m_t.move(QPoint(p.x, p.y), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    void typed(double x, double y) override { m_w.typedPoint(x, y); }
    // Through the numeric input command; the dialog is answered by the script's runner.
    void typedRadius(double r) override
    {
        radii.push_back(r);
        m_t.frame()->updateCommands();
        m_w.commandAction(dcmd::NumericInput)->trigger();
    }
    void doubleClick(model::DevicePoint p) override { m_t.doubleClick(QPoint(p.x, p.y)); }
    void cancel() override { m_t.escape(); }
    void press(model::DevicePoint p, bool ctrl) override
    {
        m_t.send(QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton,
                 mods(ctrl));
    }
    void drag(model::DevicePoint p, bool ctrl) override
    {
        m_t.send(QEvent::MouseMove, QPoint(p.x, p.y), Qt::NoButton, Qt::LeftButton, mods(ctrl));
    }
    void release(model::DevicePoint p, bool ctrl) override
    {
        m_t.send(QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton, Qt::NoButton,
                 mods(ctrl));
    }

    std::vector<double> radii; // radii typed so far, answered in order

private:
    static Qt::KeyboardModifiers mods(bool ctrl)
    {
        return ctrl ? Qt::ControlModifier : Qt::NoModifier;
    }

    DrawWindow &m_t;
    CDrawWnd &m_w;
};

using testing::pressEnter;
using testing::typeInto;

class DrawWindowScripts : public DrawWindow, public ::testing::WithParamInterface<DrawScript>
{
};

TEST_P(DrawWindowScripts, GiveTheControllersGeometry)
{
    const DrawScript &script = GetParam();
    if (script.setup) {
        script.setup(store().fileAccess());
        frame()->BroadcastToStepWnds(0x7E9);
    }
    wnd->controller().settings().gridSnapEnabled = script.gridSnap;
    wnd->controller().settings().lineInputMode = script.lineInputMode;
    wnd->controller().settings().arcInputMode = script.arcInputMode;
    wnd->controller().settings().ellipseInputMode = script.ellipseInputMode;
    WindowTarget target(*this, *wnd);
    // A refusal told in a box is acknowledged.
    for (std::size_t i = 0; i < script.messages.size(); ++i)
        host.boxAnswers.push_back(id::Ok);
    // The value dialogs are answered as the user would: typed into their edits by keys.
    std::size_t asked = 0;
    std::size_t ellipsesAsked = 0;
    std::size_t radiiAsked = 0;
    std::size_t arcsAsked = 0;
    int notices = 0;         // notices of end points that cannot move
    std::size_t current = 0; // the event being played
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto *e = qobject_cast<CEllipseInput *>(QApplication::activeModalWidget())) {
            if (ellipsesAsked >= script.ellipseAnswers.size()) {
                ADD_FAILURE() << "unexpected ellipse dialog";
                e->reject();
                return;
            }
            const std::optional<draw::EllipseInput> &a = script.ellipseAnswers[ellipsesAsked++];
            if (!a) {
                e->reject();
                return;
            }
            const double v[7] = {a->cx,    a->cy,         a->axisX,   a->axisY,
                                 a->ratio, a->startAngle, a->endAngle};
            for (int i = 0; i < 7; ++i)
                typeInto(e->field(i), QString::number(v[i], 'g', 17));
            pressEnter(e->field(6));
            return;
        }
        if (auto *n = qobject_cast<CCoorShow *>(QApplication::activeModalWidget())) {
            // The place clicked: world y = 400 - device y in the scripts' view.
            const draw::testing::ScriptEvent &e = script.events[current];
            EXPECT_EQ(n->xText()->text(), QString::number(e.x, 'f', 3));
            EXPECT_EQ(n->yText()->text(), QString::number(400.0 - e.y, 'f', 3));
            ++notices;
            pressEnter(n);
            return;
        }
        if (auto *e = qobject_cast<CArcInput *>(QApplication::activeModalWidget())) {
            if (arcsAsked >= script.arcAnswers.size()) {
                ADD_FAILURE() << "unexpected arc dialog";
                e->reject();
                return;
            }
            const std::optional<draw::ArcByAngles> &a = script.arcAnswers[arcsAsked++];
            if (!a) {
                e->reject();
                return;
            }
            const double v[5] = {a->cx, a->cy, a->radius, a->startAngle, a->endAngle};
            for (int i = 0; i < 5; ++i)
                typeInto(e->field(i), QString::number(v[i], 'g', 17));
            pressEnter(e->field(4));
            return;
        }
        if (auto *r = qobject_cast<CParaInput *>(QApplication::activeModalWidget())) {
            if (radiiAsked >= target.radii.size()) {
                ADD_FAILURE() << "unexpected radius dialog";
                r->reject();
                return;
            }
            typeInto(r->field(0), QString::number(target.radii[radiiAsked++], 'g', 17));
            pressEnter(r->field(0));
            return;
        }
        auto *dlg = qobject_cast<CAngInput *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (asked >= script.answers.size()) {
            ADD_FAILURE() << "unexpected length-and-angle dialog";
            dlg->reject();
            return;
        }
        const std::optional<draw::LengthAngle> &a = script.answers[asked++];
        if (!a) {
            dlg->reject();
            return;
        }
        dlg->lengthEdit()->setText(QString::number(a->length, 'g', 17));
        dlg->angleEdit()->setText(QString::number(a->angle, 'g', 17));
        dlg->accept();
    });
    answering.start(5);
    draw::testing::runScript(script, target, [&](std::size_t i) {
        current = i + 1;
        const StoreCheck check = checkStore(store().data(), frame()->editor().selection);
        ASSERT_TRUE(check.ok()) << "after event " << i << ":\n" << check.text();
    });
    answering.stop();
    EXPECT_EQ(asked, script.answers.size());
    EXPECT_EQ(ellipsesAsked, script.ellipseAnswers.size());
    EXPECT_EQ(radiiAsked, target.radii.size());
    EXPECT_EQ(arcsAsked, script.arcAnswers.size());
    // An end point joined to too many arcs is also told in a notice saying where it is.
    const auto pointOnArcs =
        std::count(script.messages.begin(), script.messages.end(), prestr::PointOnArcs);
    EXPECT_EQ(notices, pointOnArcs);

    draw::testing::expectScriptResult(script, store().data(), wnd->controller().step(), host,
                                      frame()->editor().selection);
    // The mouse stays captured exactly while a sequence is open.
    EXPECT_EQ(QWidget::mouseGrabber() == canvas(), script.step > 0);
    // What a person sees: every segment in view is inked at its middle.
    const QImage g = grab();
    const QRgb background = colourRefRgb(frame()->editor().colours[14]);
    const model::ModelData &d = store().data();
    for (int i = 0; i < d.segmentCount; ++i) {
        const model::segment &sg = d.SegmentTable[i];
        const model::FPoint a = d.KeyPointTable[sg.startKeyPoint - 1].point();
        const model::FPoint b = d.KeyPointTable[sg.endKeyPoint - 1].point();
        // A curve's middle is its reference point, on the curve; a line's is between its ends.
        const model::FPoint mid = sg.type == model::kSegmentCurve
                                      ? model::FPoint{sg.refX, sg.refY}
                                      : model::FPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const model::DevicePoint m = model::worldToDevice(wnd->view().transform(), mid);
        if (m.x > 0 && m.x < 399 && m.y > 0 && m.y < 399) {
            // A curve is drawn as chords: its ink may lie one pixel beside the exact point.
            const int near = sg.type == model::kSegmentCurve ? 1 : 0;
            bool inked = false;
            for (int dy = -near; dy <= near; ++dy)
                for (int dx = -near; dx <= near; ++dx)
                    inked = inked || (g.pixel(m.x + dx, m.y + dy) & 0xFFFFFF) != background;
            EXPECT_TRUE(inked) << "segment " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, DrawWindowScripts,
                         ::testing::ValuesIn(draw::testing::DrawScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(Curves, DrawWindowScripts,
                         ::testing::ValuesIn(draw::testing::curveScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(EndPointEdit, DrawWindowScripts,
                         ::testing::ValuesIn(draw::testing::endPointEditScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(Crossing, DrawWindowScripts,
                         ::testing::ValuesIn(draw::testing::crossingScripts()),
                         kx::testing_support::CaseName{});
INSTANTIATE_TEST_SUITE_P(TypedArcs, DrawWindowScripts,
                         ::testing::ValuesIn(draw::testing::typedArcScripts()),
                         kx::testing_support::CaseName{});

// Pixels that differ between two grabs of the same size.
std::vector<QPoint> changedPixels(const QImage &a, const QImage &b)
{
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.push_back(QPoint(x, y));
    return out;
}

// Distance of p from the segment a-b in pixels.
double distanceToSegment(QPoint p, QPoint a, QPoint b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

TEST_F(DrawWindow, PolylineShowsExactlyOneRubberBandAndNoneAfterCancel)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    const QImage before = grab();
    const QPoint s(100, 100);
    click(s);
    move(QPoint(300, 120));
    move(QPoint(250, 300));
    // Repaints between moves must not add figures.
    canvas()->repaint();
    canvas()->repaint();
    const QImage during = grab();
    const std::vector<QPoint> ink = changedPixels(before, during);
    ASSERT_FALSE(ink.empty());
    const int h = frame()->editor().pickSize;
    for (const QPoint &p : ink) {
        const bool onBand = distanceToSegment(p, s, QPoint(250, 300)) <= 1.0;
        const bool onMark = std::abs(p.x() - s.x()) <= h && std::abs(p.y() - s.y()) <= h;
        ASSERT_TRUE(onBand || onMark) << "stale ink at " << p.x() << "," << p.y();
    }
    // The band to the pointer is drawn along its length.
    for (int i = 1; i < 10; ++i) {
        const QPoint q(s.x() + (250 - s.x()) * i / 10, s.y() + (300 - s.y()) * i / 10);
        EXPECT_NE(before.pixel(q), during.pixel(q)) << "band missing at " << q.x() << "," << q.y();
    }
    // A second leg: the band now starts at the new anchor.
    click(QPoint(250, 300));
    move(QPoint(300, 300));
    const QImage second = grab();
    EXPECT_EQ(second.pixel(QPoint(275, 300)) != before.pixel(QPoint(275, 300)), true);
    EXPECT_EQ(second.pixel(QPoint(175, 200)), during.pixel(QPoint(175, 200))); // the segment
    escape();
    EXPECT_EQ(wnd->controller().step(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // After cancel only the segment made stays: no band, no anchor mark beyond the key points.
    const QImage after = grab();
    EXPECT_EQ(after.pixel(QPoint(275, 300)), before.pixel(QPoint(275, 300)));
    EXPECT_EQ(store().data().segmentCount, 1);
}

// The preview of each curve command, caught between its clicks: the figure the next click makes,
// drawn along its whole length, nothing outside its box, and nothing left after cancel.
struct CurvePreviewCase
{
    std::string name;
    int command;
    int arcMode;
    int ellipseMode;
    std::vector<QPoint> clicks;
    QPoint pointer;
    // The expected curve: centre, half-widths and angles (degrees, counter-clockwise on screen).
    QPoint centre;
    int rx, ry;
    double start, sweep;
    QRect box; // all the preview's ink lies in here (radius lines and label included)
};

class CurvePreviews : public DrawWindow, public ::testing::WithParamInterface<CurvePreviewCase>
{
};

TEST_P(CurvePreviews, ShowTheOneFigureAndNothingAfterCancel)
{
    const CurvePreviewCase &c = GetParam();
    wnd->controller().settings().arcInputMode = c.arcMode;
    wnd->controller().settings().ellipseInputMode = c.ellipseMode;
    frame()->updateCommands();
    wnd->commandAction(c.command)->trigger();
    const QImage before = grab();
    for (const QPoint &p : c.clicks)
        click(p);
    move(c.pointer);
    canvas()->repaint();
    const QImage during = grab();
    const std::vector<QPoint> ink = changedPixels(before, during);
    ASSERT_FALSE(ink.empty());
    for (const QPoint &p : ink)
        ASSERT_TRUE(c.box.contains(p)) << "ink outside the figure at " << p.x() << "," << p.y();
    for (int i = 0; i <= 8; ++i) {
        const double a = (c.start + c.sweep * i / 8.0) * M_PI / 180.0;
        const QPoint q(int(std::lround(c.centre.x() + c.rx * std::cos(a))),
                       int(std::lround(c.centre.y() - c.ry * std::sin(a))));
        bool inked = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                inked =
                    inked || before.pixel(q + QPoint(dx, dy)) != during.pixel(q + QPoint(dx, dy));
        EXPECT_TRUE(inked) << "figure missing at " << q.x() << "," << q.y();
    }
    escape();
    EXPECT_EQ(wnd->controller().step(), 0);
    EXPECT_EQ(grab(), before);
    EXPECT_EQ(store().data().segmentCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurvePreviews,
    ::testing::Values(CurvePreviewCase{"CircleThroughThePointer",
                                       dcmd::Circle,
                                       draw::mode::ArcTwoPointsCentre,
                                       draw::mode::EllipseCorners,
                                       {{200, 200}},
                                       {250, 200},
                                       {200, 200},
                                       50,
                                       50,
                                       0,
                                       360,
                                       QRect(QPoint(146, 146), QPoint(254, 254))},
                      CurvePreviewCase{"EllipseInTheBox",
                                       dcmd::Ellipse,
                                       draw::mode::ArcTwoPointsCentre,
                                       draw::mode::EllipseCorners,
                                       {{100, 100}},
                                       {300, 200},
                                       {200, 150},
                                       100,
                                       50,
                                       0,
                                       360,
                                       QRect(QPoint(96, 96), QPoint(304, 204))},
                      CurvePreviewCase{"EllipseQuarterFromAxisEnds",
                                       dcmd::Ellipse,
                                       draw::mode::ArcTwoPointsCentre,
                                       draw::mode::EllipseAxisEnds,
                                       {{100, 100}},
                                       {200, 50},
                                       {100, 50},
                                       100,
                                       50,
                                       270,
                                       90,
                                       QRect(QPoint(96, 46), QPoint(204, 104))},
                      CurvePreviewCase{"ArcOverTheChordAboutThePointer",
                                       dcmd::Arc,
                                       draw::mode::ArcTwoPointsCentre,
                                       draw::mode::EllipseCorners,
                                       {{100, 300}, {200, 300}},
                                       {150, 250},
                                       {150, 250},
                                       70,
                                       70,
                                       225,
                                       90,
                                       QRect(QPoint(76, 246), QPoint(224, 330))},
                      CurvePreviewCase{"ArcFromTheCentreFollowingTheMouse",
                                       dcmd::Arc,
                                       draw::mode::ArcCentreEnds,
                                       draw::mode::EllipseCorners,
                                       {{200, 200}, {300, 200}},
                                       {271, 129},
                                       {200, 200},
                                       100,
                                       100,
                                       0,
                                       45,
                                       QRect(QPoint(160, 96), QPoint(304, 230))}),
    kx::testing_support::CaseName{});

TEST_F(DrawWindow, CancelRightAfterTheFirstClickLeavesThePictureAsItWas)
{
    wnd->commandAction(dcmd::Box)->trigger();
    const QImage before = grab();
    click(QPoint(100, 100));
    move(QPoint(200, 220));
    EXPECT_NE(grab(), before);
    escape();
    EXPECT_EQ(grab(), before);
    EXPECT_EQ(store().data().keyPointCount, 0);
}

// Grey grid dots off the two axes.
int gridDots(const QImage &img, const model::ViewTransform &v, QRgb grey)
{
    const int ax = int(v.originX + 0.5f), ay = int(v.height - v.originY + 0.5f);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (x != ax && y != ay && (img.pixel(x, y) & 0xFFFFFF) == grey)
                ++n;
    return n;
}

TEST_F(DrawWindow, GridHidesBelowOnePixelPerStepWhileTheAxesStay)
{
    wnd->ZoomAt(0, 0, 3.6f);
    wnd->SetOrigin(50, 50);
    const QRgb grey = colourRefRgb(frame()->editor().colours[0]);
    model::ViewTransform &v = wnd->view().transform();
    EXPECT_GT(gridDots(grab(), v, grey), 100); // spacing 10: 36 pixels
    v.gridSpacingX = v.gridSpacingY = 0.05f;   // 0.18 pixels
    const QImage fine = grab();
    EXPECT_EQ(gridDots(fine, v, grey), 0);
    const int ax = 50, ay = v.height - 50;
    EXPECT_EQ(fine.pixel(ax, 10) & 0xFFFFFF, colourRefRgb(frame()->editor().colours[1]));
    EXPECT_EQ(fine.pixel(10, ay) & 0xFFFFFF, colourRefRgb(frame()->editor().colours[1]));
    // The grid switch hides the paper altogether.
    v.gridSpacingX = v.gridSpacingY = 10.0f;
    wnd->commandAction(dcmd::ToggleGrid)->trigger();
    EXPECT_FALSE(wnd->gridOn());
    EXPECT_EQ(gridDots(grab(), v, grey), 0);
}

TEST_F(DrawWindow, PicturesHoldSegmentsWithoutGridOrMarks)
{
    wnd->commandAction(dcmd::Box)->trigger();
    click(QPoint(100, 100));
    click(QPoint(200, 200));
    ASSERT_EQ(store().data().segmentCount, 4);
    const QRgb background = colourRefRgb(frame()->editor().colours[14]);
    const QRgb ink = colourRefRgb(frame()->editor().colours[2]);
    const QRgb mark = colourRefRgb(frame()->editor().colours[15]);
    const QImage screen = grab();
    EXPECT_EQ(screen.pixel(98, 98) & 0xFFFFFF, mark); // inside the corner's mark, off the sides
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(background);
    {
        QPainter p(&picture);
        wnd->OnDraw(p, wnd->view().transform(), 3);
    }
    EXPECT_EQ(picture.pixel(98, 98) & 0xFFFFFF, background);
    EXPECT_EQ(picture.pixel(150, 100) & 0xFFFFFF, ink); // a side of the box
    const QRgb grey = colourRefRgb(frame()->editor().colours[0]);
    int greys = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            greys += (picture.pixel(x, y) & 0xFFFFFF) == grey;
    EXPECT_EQ(greys, 0);
}

// A picture draws a selected segment in the selection's red, as the screen does.
TEST_F(DrawWindow, PicturesDrawASelectedSegmentAsSelected)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 100));
    click(QPoint(300, 100));
    escape();
    frame()->updateCommands();
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    send(QEvent::MouseButtonPress, QPoint(200, 100), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(200, 100), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(frame()->editor().selection.segments, (std::vector<int16_t>{0}));
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(colourRefRgb(frame()->editor().colours[14]));
    {
        QPainter p(&picture);
        wnd->OnDraw(p, wnd->view().transform(), 3);
    }
    EXPECT_EQ(picture.pixel(200, 100) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(DrawWindow, OneCommandIsOneNoticeAndOneUndoStepNothingForNoChange)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    frame()->undo().changedSinceSnapshot = false;
    const int start = notices;
    click(QPoint(100, 100)); // takes the first point, makes nothing
    move(QPoint(150, 150));
    EXPECT_EQ(notices, start);
    EXPECT_FALSE(frame()->undo().changedSinceSnapshot);
    EXPECT_EQ(store().doc().modified, 0);
    click(QPoint(200, 100)); // two key points and a segment: one command
    EXPECT_EQ(notices, start + 1);
    EXPECT_TRUE(frame()->undo().changedSinceSnapshot);
    frame()->undo().changedSinceSnapshot = false;
    click(QPoint(201, 101)); // too close: ignored
    EXPECT_EQ(notices, start + 1);
    EXPECT_FALSE(frame()->undo().changedSinceSnapshot);
    escape();
    wnd->commandAction(dcmd::EndPoint)->trigger();
    click(QPoint(100, 100)); // an existing key point: marked changed, nothing added
    EXPECT_EQ(store().data().keyPointCount, 2);
}

// While a segment is open the canvas holds the mouse, so a press on the menu bar arrives at the
// canvas above its top edge: it must open the menu, not end the segment at the clamped corner.
TEST_F(DrawWindow, PressOnTheMenuBarDuringASegmentOpensTheMenuAndDrawsNothing)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 100));
    ASSERT_EQ(QWidget::mouseGrabber(), canvas());
    QMenuBar *bar = frame()->menuBar();
    QAction *file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    const QPoint onBar =
        canvas()->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(file).center()));
    ASSERT_LT(onBar.y(), 0);
    send(QEvent::MouseButtonPress, onBar, Qt::LeftButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(store().data().keyPointCount, 0);
    EXPECT_EQ(store().data().segmentCount, 0);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_NE(QWidget::mouseGrabber(), canvas());
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    settle();
    // The segment is still open: the next click in the window ends it there.
    click(QPoint(200, 100));
    EXPECT_EQ(store().data().keyPointCount, 2);
    EXPECT_EQ(store().data().segmentCount, 1);
    escape();
}

// A highlighted menu item and a hovered tool-bar button show their command's prompt in the
// prompt pane; leaving them brings back the current prompt.
TEST_F(DrawWindow, MenuItemsAndToolButtonsShowTheirPromptInTheStatusBar)
{
    auto *bar = frame()->findChild<kx::ui::CPDVStatusBar *>("promptStatusBar");
    ASSERT_NE(bar, nullptr);
    const QString idle = bar->paneText(0);
    QAction *save = frame()->action(cmd::Save);
    ASSERT_NE(save, nullptr);
    save->showStatusText(frame()->menuBar());
    EXPECT_EQ(bar->paneText(0), QString::fromUtf8("モデルを上書き保存します。"));
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(frame()->menuBar(), &leave);
    EXPECT_EQ(bar->paneText(0), idle);

    QToolButton *button = nullptr;
    for (auto *b : frame()->findChildren<QToolButton *>())
        if (b->defaultAction() == frame()->action(cmd::StepLoads))
            button = b;
    ASSERT_NE(button, nullptr);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(button->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(bar->paneText(0), QString::fromUtf8("荷重ウィンドウに切り替えます。"));
}

TEST_F(DrawWindow, FarZoomsPaintSafelyDuringASequence)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 100));
    move(QPoint(300, 300));
    for (float scale : {1e30f, 1e-30f, 3.0e38f, 1e-38f}) {
        wnd->ZoomAt(200, 200, scale);
        move(QPoint(250, 150));
        const QImage g = grab();
        EXPECT_EQ(g.size(), QSize(400, 400)) << scale;
    }
    escape();
    EXPECT_EQ(store().data().keyPointCount, 0);
}

TEST_F(DrawWindow, PointerOnTheEdgeScrollsOneLineAndStepsInside)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 100));
    const int ox = wnd->view().transform().originX;
    move(QPoint(0, 200));
    EXPECT_EQ(std::abs(wnd->view().transform().originX - ox), 32);
    EXPECT_EQ(QCursor::pos(), canvas()->mapToGlobal(QPoint(1, 200)));
    // The anchor stays where it was in the world: the next click still joins it.
    const int oy = wnd->view().transform().originY;
    move(QPoint(200, 399));
    EXPECT_EQ(std::abs(wnd->view().transform().originY - oy), 32);
    // Away from the edges the move only changes the preview.
    const model::ViewTransform before = wnd->view().transform();
    move(QPoint(200, 200));
    EXPECT_EQ(wnd->view().transform().originX, before.originX);
    EXPECT_EQ(wnd->view().transform().originY, before.originY);
    escape();
}

TEST_F(DrawWindow, RightButtonOffersNumericInputCancelAndIntersections)
{
    send(QEvent::MouseButtonPress, QPoint(150, 150), Qt::RightButton, Qt::RightButton);
    auto *menu = wnd->findChild<QMenu *>("rightButtonMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], wnd->commandAction(dcmd::NumericInput));
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("数値入力"));
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("前動作解消"));
    EXPECT_EQ(items[1], wnd->commandAction(dcmd::CancelLastAction));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], wnd->commandAction(dcmd::AutoIntersections));
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[0]->isEnabled());
    menu->hide();
    send(QEvent::MouseButtonRelease, QPoint(150, 150), Qt::RightButton, Qt::NoButton);
}

TEST_F(DrawWindow, CommandsAppearInMenusAndPaletteWithLaterToolsDisabled)
{
    frame()->updateCommands();
    auto *drawMenu = frame()->menuBar()->findChild<QMenu *>("drawMenu");
    ASSERT_NE(drawMenu, nullptr);
    EXPECT_EQ(drawMenu->title().toStdString(), "作図(&D)");
    EXPECT_TRUE(drawMenu->menuAction()->isVisible());
    ASSERT_NE(wnd->palette(), nullptr);
    EXPECT_TRUE(wnd->palette()->isVisible());
    EXPECT_TRUE(wnd->commandAction(dcmd::Segment)->isEnabled());
    EXPECT_TRUE(wnd->commandAction(dcmd::Arc)->isEnabled());
    EXPECT_FALSE(wnd->commandAction(dcmd::CrossingArc)->isEnabled());
    EXPECT_FALSE(wnd->commandAction(dcmd::RangeSelect)->isEnabled());
    EXPECT_FALSE(wnd->commandAction(dcmd::DeleteAll)->isEnabled()); // no key points
    wnd->commandAction(dcmd::Box)->trigger();
    frame()->updateCommands();
    EXPECT_TRUE(wnd->commandAction(dcmd::Box)->isChecked());
    EXPECT_FALSE(wnd->commandAction(dcmd::Segment)->isChecked());
    EXPECT_EQ(frame()->currentPrompt(), Prompt::numbered(dcmd::Box));
    // Another step window: the drawing menu and palette go away.
    frame()->ActivateStepWnd(1);
    settle();
    EXPECT_FALSE(drawMenu->menuAction()->isVisible());
    EXPECT_FALSE(wnd->palette()->isVisible());
    // The palette toggle lasts until the window is activated again; the setting decides then.
    frame()->ActivateStepWnd(0);
    settle();
    EXPECT_TRUE(wnd->palette()->isVisible());
    wnd->commandAction(dcmd::TogglePalette)->trigger();
    EXPECT_FALSE(wnd->palette()->isVisible());
    frame()->ActivateStepWnd(1);
    frame()->ActivateStepWnd(0);
    settle();
    EXPECT_TRUE(wnd->palette()->isVisible());
}

// The palette closed by its own close box comes back with one toggle, as one the toggle hid.
TEST_F(DrawWindow, PaletteClosedByItsCloseBoxComesBackWithOneToggle)
{
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    auto *closeBox = palette->findChild<QAbstractButton *>("qt_dockwidget_closebutton");
    ASSERT_NE(closeBox, nullptr);
    closeBox->click();
    settle();
    EXPECT_FALSE(palette->isVisible());
    frame()->updateCommands();
    EXPECT_FALSE(wnd->commandAction(dcmd::TogglePalette)->isChecked());
    wnd->commandAction(dcmd::TogglePalette)->trigger();
    settle();
    EXPECT_TRUE(palette->isVisible()) << "one toggle shows the closed palette";
    wnd->commandAction(dcmd::TogglePalette)->trigger();
    EXPECT_FALSE(palette->isVisible());
}

// A press on the floating palette while a segment chain holds the mouse: the press comes to the
// drawing (which holds the mouse), the release to the palette (the hold let go). The palette's
// tool is chosen and nothing is added to the drawing.
TEST_F(DrawWindow, PaletteClickDuringAChainChoosesItsToolAndDrawsNothing)
{
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(250, 300));
    click(QPoint(350, 300));
    ASSERT_EQ(QWidget::mouseGrabber(), canvas()) << "the chain holds the mouse";
    const model::ModelData &d = store().data();
    ASSERT_EQ(d.segmentCount, 1);
    auto *circle = palette->findChild<QToolButton *>(QString("palette%1").arg(dcmd::Circle));
    ASSERT_NE(circle, nullptr);
    const QPoint global = circle->mapToGlobal(circle->rect().center());
    const QPoint at = canvas()->mapFromGlobal(global);
    ASSERT_TRUE(canvas()->rect().contains(at)) << "the palette lies over the drawing";
    move(at);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QWidget *top = palette->window();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(top->mapFromGlobal(global)),
                        QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(top->windowHandle(), &release);
    settle();
    EXPECT_EQ(wnd->controller().command(), dcmd::Circle);
    EXPECT_EQ(d.keyPointCount, 2);
    EXPECT_EQ(d.segmentCount, 1);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(DrawWindow, DeleteAllAsksAndKeepsNothingOnNo)
{
    wnd->commandAction(dcmd::Box)->trigger();
    click(QPoint(100, 100));
    click(QPoint(200, 200));
    ASSERT_EQ(store().data().segmentCount, 4);
    frame()->updateCommands();
    host.boxAnswers = {id::No};
    wnd->commandAction(dcmd::DeleteAll)->trigger();
    EXPECT_EQ(store().data().segmentCount, 4);
    // Nothing changed: the box command is still current and draws the next click.
    EXPECT_EQ(wnd->controller().command(), dcmd::Box);
    click(QPoint(300, 100));
    click(QPoint(350, 150));
    ASSERT_EQ(store().data().segmentCount, 8);
    host.boxAnswers = {id::Yes};
    const int start = notices;
    wnd->commandAction(dcmd::DeleteAll)->trigger();
    EXPECT_EQ(store().data().segmentCount, 0);
    EXPECT_EQ(store().data().keyPointCount, 0);
    EXPECT_EQ(notices, start + 1);
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    int boxes = 0;
    for (const auto &e : host.shown)
        if (e.kind == "box") {
            ++boxes;
            EXPECT_EQ(e.text, kx::ui::text(prestr::DeleteAllQuestion).toStdString());
            EXPECT_EQ(e.caption, kx::ui::text(prestr::WarningCaption).toStdString());
        }
    EXPECT_EQ(boxes, 2);
}

TEST_F(DrawWindow, PolygonDrawnWithTheMouseSurvivesSaveAndReopen)
{
    // The palette aside: a press on it would choose its tool (the polygon's left corner lies
    // where it floats at first).
    wnd->palette()->move(canvas()->mapToGlobal(QPoint(canvas()->width() + 20, 0)));
    wnd->commandAction(dcmd::Segment)->trigger();
    for (QPoint p : {QPoint(100, 300), QPoint(300, 300), QPoint(340, 150), QPoint(200, 60),
                     QPoint(60, 150), QPoint(101, 299)}) {
        move(p);
        click(p);
    }
    escape();
    const model::ModelData &d = store().data();
    ASSERT_EQ(d.keyPointCount, 5);
    ASSERT_EQ(d.segmentCount, 5);
    struct Segment
    {
        model::FPoint a, b;
    };
    auto geometry = [&] {
        std::vector<Segment> out;
        for (int i = 0; i < d.segmentCount; ++i)
            out.push_back({d.KeyPointTable[d.SegmentTable[i].startKeyPoint - 1].point(),
                           d.KeyPointTable[d.SegmentTable[i].endKeyPoint - 1].point()});
        return out;
    };
    const std::vector<Segment> drawn = geometry();
    // Closed: every key point ends exactly two segments.
    for (int k = 1; k <= d.keyPointCount; ++k) {
        int ends = 0;
        for (int i = 0; i < d.segmentCount; ++i)
            ends += (d.SegmentTable[i].startKeyPoint == k) + (d.SegmentTable[i].endKeyPoint == k);
        EXPECT_EQ(ends, 2) << "key point " << k;
    }
    const std::string path = tmp.file("polygon.pmxl");
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::SaveAs);
    ASSERT_EQ(store().doc().path, path);
    frame()->runCommand(cmd::New);
    ASSERT_EQ(d.segmentCount, 0);
    ASSERT_TRUE(frame()->OpenModel(path));
    const std::vector<Segment> reopened = geometry();
    ASSERT_EQ(reopened.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(reopened[i].a, drawn[i].a) << i;
        EXPECT_EQ(reopened[i].b, drawn[i].b) << i;
    }
    EXPECT_TRUE(checkStore(d).ok());
    EXPECT_EQ(wnd->controller().command(), 0);     // opening leaves no command current
    EXPECT_EQ(frame()->editor().cadCommand, 4000); // the overview draws the geometry
}

TEST_F(DrawWindow, KeyPointMarksAreBlueAndSelectedOnesRed)
{
    // The colour table holds colour references (red in the low byte), as the store keeps them.
    EXPECT_EQ(colourRefRgb(frame()->editor().colours[15]), 0x0000FFu);
    EXPECT_EQ(colourRefRgb(frame()->editor().colours[16]), 0xFF0000u);
    EXPECT_EQ(colourRefRgb(frame()->editor().colours[18]), 0x00FF00u);
    EXPECT_EQ(colourRefRgb(frame()->editor().colours[3]), 0xFF0000u); // selected restraints
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 100));
    click(QPoint(300, 100));
    escape();
    wnd->commandAction(dcmd::EndPoint)->trigger();
    click(QPoint(200, 300));
    const int h = frame()->editor().pickSize;
    QImage g = grab();
    // Inside a mark, off the segment.
    EXPECT_EQ(g.pixel(100 - h + 1, 100 - h + 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(g.pixel(200 - h + 1, 300 - h + 1) & 0xFFFFFF, 0x0000FFu);
    // Selected by the range: the segment's end marks turn red, the free point stays blue.
    frame()->updateCommands();
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    send(QEvent::MouseButtonPress, QPoint(200, 100), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(200, 100), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(frame()->editor().selection.segments, (std::vector<int16_t>{0}));
    g = grab();
    EXPECT_EQ(g.pixel(100 - h + 1, 100 - h + 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(g.pixel(200 - h + 1, 300 - h + 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(g.pixel(200, 100) & 0xFFFFFF, 0xFF0000u); // the selected segment
}

// The program as it starts: the frame shown with its drawing window, nothing resized after.
class PaletteAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EditorAreas areas;
        installGeometryEditor(areas);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->resize(900, 700);
        app->frame()->show();
        DrawWindowFixture::settle();
        wnd = dynamic_cast<CDrawWnd *>(app->frame()->GetStepWnd(0));
    }
    void TearDown() override { app.reset(); }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    CDrawWnd *wnd = nullptr;
};

TEST_F(PaletteAtStart, FloatsAtTheDrawingsClientOrigin)
{
    ASSERT_NE(wnd, nullptr);
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->isFloating());
    // Placed where the client origin was on the screen: the frame's border may have come after.
    const QPoint origin = wnd->canvas()->mapToGlobal(QPoint(0, 0));
    const QPoint border = app->frame()->geometry().topLeft() - app->frame()->pos();
    const QPoint off = origin - palette->pos();
    EXPECT_TRUE(off == QPoint() || off == border) << off.x() << "," << off.y();
    const QRect drawing(wnd->canvas()->mapToGlobal(QPoint(0, 0)), wnd->canvas()->size());
    EXPECT_TRUE(drawing.contains(palette->geometry().center()));
}

// Started with the palette set hidden: the first showing floats it over the drawing.
TEST(PaletteSetHidden, FloatsOverTheDrawingWhenFirstShown)
{
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    CRegProfile(RegRoot::CurrentUser, PreProcessorKey).WriteInt("DrawPalette", 0);
    ScriptedHost host;
    EditorAreas areas;
    installGeometryEditor(areas);
    auto app = std::make_unique<CPrepApp>(areas, &host);
    ASSERT_TRUE(app->InitInstance({}, false));
    app->frame()->resize(900, 700);
    app->frame()->show();
    DrawWindowFixture::settle();
    auto *wnd = dynamic_cast<CDrawWnd *>(app->frame()->GetStepWnd(0));
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(wnd->palette()->isVisible());
    wnd->commandAction(draw::cmd::TogglePalette)->trigger();
    EXPECT_TRUE(wnd->palette()->isVisible());
    EXPECT_TRUE(wnd->palette()->isFloating());
    EXPECT_EQ(wnd->palette()->pos(), wnd->canvas()->mapToGlobal(QPoint(0, 0)));
    app.reset();
}

TEST_F(DrawWindow, PaletteFloatsOverTheDrawingThreeImagesWide)
{
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->isFloating());
    // Still dockable on every side.
    EXPECT_EQ(palette->allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_TRUE(palette->features().testFlag(QDockWidget::DockWidgetMovable));

    const std::span<const int> ids = draw::paletteButtons();
    std::vector<QToolButton *> buttons;
    for (int id : ids) {
        auto *b = palette->findChild<QToolButton *>(QString("palette%1").arg(id));
        ASSERT_NE(b, nullptr) << id;
        buttons.push_back(b);
    }
    // Each button shows its command's image and keeps the command's name and tip.
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QToolButton *b = buttons[i];
        EXPECT_FALSE(b->icon().isNull()) << ids[i];
        EXPECT_FALSE(b->icon().pixmap(b->iconSize()).isNull()) << ids[i];
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_GE(b->iconSize().width(), 16);
        EXPECT_FALSE(b->text().isEmpty()) << ids[i];
        EXPECT_TRUE(b->toolTip().startsWith(b->text())) << ids[i];
    }
    EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("線分"));
    EXPECT_EQ(buttons[15]->text(), QString::fromUtf8("範囲選択"));
    // Three in a row, the fourth below the first; no room for a fourth column.
    EXPECT_EQ(buttons[1]->y(), buttons[0]->y());
    EXPECT_EQ(buttons[2]->y(), buttons[0]->y());
    EXPECT_GT(buttons[3]->y(), buttons[0]->y());
    EXPECT_EQ(buttons[3]->x(), buttons[0]->x());
    EXPECT_LT(palette->width(), 4 * buttons[0]->width());
    // The menus keep their text-only items.
    EXPECT_FALSE(wnd->commandAction(dcmd::Segment)->isIconVisibleInMenu());
    // Shown again after another window had the frame, it floats where it was.
    const QPoint at = palette->pos();
    frame()->ActivateStepWnd(1);
    frame()->ActivateStepWnd(0);
    settle();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->isFloating());
    EXPECT_EQ(palette->pos(), at);
}

TEST_F(DrawWindow, PaletteDockedAtTheTopLiesInOneRow)
{
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    frame()->addDockWidget(Qt::TopDockWidgetArea, palette);
    palette->setFloating(false);
    settle();
    ASSERT_EQ(frame()->dockWidgetArea(palette), Qt::TopDockWidgetArea);
    const auto *first = palette->findChild<QToolButton *>(QString("palette%1").arg(dcmd::EndPoint));
    const auto *last =
        palette->findChild<QToolButton *>(QString("palette%1").arg(dcmd::DrawingModes));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(last->y(), first->y());
    // Floated again, three wide.
    palette->setFloating(true);
    settle();
    const auto *fourth = palette->findChild<QToolButton *>(QString("palette%1").arg(dcmd::Arc));
    EXPECT_GT(fourth->y(), first->y());
}

TEST_F(DrawWindow, PaletteGoesWhileAScreenCoversTheWorkspace)
{
    // The page layout and the mesh view are pushed over the step windows: the drawing tools
    // beside them would act on a window the user cannot see.
    QDockWidget *palette = wnd->palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    const QPoint at = palette->pos();
    auto *screen = new QWidget;
    frame()->PushModalScreen(screen);
    settle();
    EXPECT_FALSE(palette->isVisible());
    ASSERT_TRUE(frame()->PopModalScreen());
    settle();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->isFloating());
    EXPECT_EQ(palette->pos(), at);
}

TEST_F(DrawWindow, CtrlShowsTheCopyCursorAndReleasingWithItCopiesTheRange)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 300));
    click(QPoint(200, 300));
    escape();
    frame()->updateCommands();
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    send(QEvent::MouseButtonPress, QPoint(150, 300), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(150, 300), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(frame()->editor().selection.segments.size(), 1u);

    const QImage before = grab();
    send(QEvent::MouseButtonPress, QPoint(150, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NE(canvas()->cursor().shape(), Qt::DragCopyCursor);
    // As the platform sends them: the state before the key (Qt turns it into the state after).
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &ctrl);
    EXPECT_EQ(canvas()->cursor().shape(), Qt::DragCopyCursor);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(canvas(), &ctrlUp);
    EXPECT_NE(canvas()->cursor().shape(), Qt::DragCopyCursor);
    QApplication::sendEvent(canvas(), &ctrl);
    send(QEvent::MouseMove, QPoint(150, 200), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    // The selection follows the mouse as a dotted figure, the original stays in place.
    const QImage during = grab();
    int dots = 0;
    for (int x = 120; x < 180; ++x) {
        dots += during.pixel(x, 200) != before.pixel(x, 200);
        EXPECT_EQ(during.pixel(x, 300), before.pixel(x, 300)) << x;
    }
    EXPECT_GT(dots, 10);
    const int start = notices;
    send(QEvent::MouseButtonRelease, QPoint(150, 200), Qt::LeftButton, Qt::NoButton,
         Qt::ControlModifier);
    EXPECT_EQ(store().data().segmentCount, 2);
    EXPECT_EQ(store().data().KeyPointTable[2].y, 200.0f);
    EXPECT_EQ(notices, start + 1);
    EXPECT_NE(canvas()->cursor().shape(), Qt::DragCopyCursor);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The range is still set: its release command is on offer.
    frame()->updateCommands();
    EXPECT_TRUE(wnd->commandAction(dcmd::ReleaseRange)->isEnabled());
    wnd->commandAction(dcmd::ReleaseRange)->trigger();
    EXPECT_TRUE(frame()->editor().selection.empty());
}

// Box 30 comes while the drag's command runs, in a live event loop: the undo timer ticks under it
// (a change is pending), the box has the mouse, and once answered the segment is where it was.
TEST_F(DrawWindow, ArcBoxDuringADragLeavesTheModelTheMouseAndUndoToTheUser)
{
    {
        // The segment (100, 100)-(200, 100) and an arc from its start to a key point outside.
        model::ModelData &s = store().fileAccess();
        const int a = draw::testing::internal::addPoint(s, 100, 100);
        const int b = draw::testing::internal::addPoint(s, 200, 100);
        draw::testing::internal::addLineBetween(s, a, b);
        const int k = draw::testing::internal::addPoint(s, 50, 150);
        ASSERT_TRUE(AddArcSegment(s, 100, 150, a, k).ok());
        s.takePendingChanges();
    }
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->undo().mode = undomode::EveryStep;
    frame()->undo().time = 0; // the first tick 100 ms after the restart
    frame()->RestartUndoTimer();
    {
        model::EditScope edit(store()); // a change the next tick is to write
        edit.changed(model::ChangeKind::DataOnly);
    }
    const std::vector<model::CKeyPoint> before(store().data().KeyPointTable.begin(),
                                               store().data().KeyPointTable.begin() + 3);
    HostScope real(app->qtHost());

    frame()->updateCommands();
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    click(QPoint(150, 300));
    ASSERT_EQ(frame()->editor().selection.segments.size(), 1u);

    int boxes = 0;
    QString text;
    QWidget *grabberUnderBox = canvas();
    QElapsedTimer clock;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!clock.isValid()) {
            clock.start();
            ++boxes;
            text = box->text();
            grabberUnderBox = QWidget::mouseGrabber();
        }
        // Answered once the undo timer has written the pending change under the box.
        if (!std::filesystem::exists(frame()->undo().currentPath()) && clock.elapsed() < 60000)
            return;
        box->button(QMessageBox::Ok)->click();
    });
    answering.start(10);
    send(QEvent::MouseButtonPress, QPoint(150, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(QWidget::mouseGrabber(), canvas());
    send(QEvent::MouseMove, QPoint(150, 200), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(150, 200), Qt::LeftButton, Qt::NoButton);
    answering.stop();

    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text.toStdString(), kx::ui::text(prestr::EndPointOnArc).toStdString());
    EXPECT_EQ(grabberUnderBox, nullptr);
    EXPECT_TRUE(std::filesystem::exists(frame()->undo().currentPath()));
    EXPECT_FALSE(store().editOpen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store().data().KeyPointTable[i].point(), before[i].point()) << i;
    }
    EXPECT_TRUE(checkStore(store().data(), frame()->editor().selection).ok());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // With nothing left to write the timer rests instead of ticking every 100 ms.
    frame()->OnUndoTimer();
    EXPECT_FALSE(frame()->undoTimerActive());
}

// The guide-line input and grid snapping are reached through the settings dialogs of the
// drawing window, as a user reaches them; Cancel changes nothing, a new model resets the modes.
TEST_F(DrawWindow, GuideLineModeAndGridSnapAreReachedThroughTheirDialogs)
{
    frame()->updateCommands();
    ASSERT_TRUE(wnd->commandAction(dcmd::DrawingModes)->isEnabled());
    ASSERT_TRUE(wnd->commandAction(dcmd::GridSettings)->isEnabled());
    auto *button = frame()->findChild<QToolButton *>(QString("palette%1").arg(dcmd::DrawingModes));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    wnd->commandAction(dcmd::Segment)->trigger();

    QTimer answering;
    int openedOn = -1;
    answerNextDialog<COptionSheet>(answering, [&](COptionSheet *sheet) {
        openedOn = sheet->pages()->currentIndex();
        sheet->findChild<QRadioButton *>("1039")->click();
        sheet->findChild<QRadioButton *>("1037")->click();
        // Every page shows its buttons whole, one below the other.
        for (int i = 0; i < sheet->pages()->count(); ++i) {
            sheet->pages()->setCurrentIndex(i);
            QWidget *page = sheet->pages()->widget(i);
            page->layout()->activate();
            const auto radios = page->findChildren<QRadioButton *>();
            ASSERT_GE(radios.size(), 2);
            for (int a = 0; a < radios.size(); ++a) {
                EXPECT_GE(radios[a]->width(), radios[a]->sizeHint().width()) << i;
                for (int b = a + 1; b < radios.size(); ++b)
                    EXPECT_FALSE(radios[a]->geometry().intersects(radios[b]->geometry())) << i;
            }
        }
        sheet->reject();
    });
    frame()->runCommand(dcmd::DrawingModes);
    EXPECT_EQ(openedOn, 0) << "the line page while drawing segments";
    EXPECT_EQ(static_cast<const draw::DrawingModes &>(wnd->controller().settings()),
              draw::DrawingModes{});

    answerNextDialog<COptionSheet>(answering, [&](COptionSheet *sheet) {
        EXPECT_TRUE(sheet->findChild<QRadioButton *>("1038")->isChecked());
        sheet->findChild<QRadioButton *>("1039")->click();
        sheet->accept();
    });
    frame()->runCommand(dcmd::DrawingModes);
    EXPECT_EQ(wnd->controller().settings().lineInputMode, draw::mode::LineGuideLine);
    click(QPoint(100, 300));
    EXPECT_EQ(frame()->currentPrompt(), Prompt(prestr::GuideLineSecondPoint))
        << "the guide line's second point";
    escape();

    answerNextDialog<CGridSet>(answering, [&](CGridSet *dlg) {
        EXPECT_EQ(dlg->pitchX(), 10.0f);
        EXPECT_TRUE(dlg->showBox()->isChecked());
        EXPECT_FALSE(dlg->alongBox()->isChecked());
        dlg->pitchXEdit()->setText("25");
        dlg->pitchYEdit()->setText("25");
        dlg->alongBox()->click();
        dlg->accept();
    });
    frame()->runCommand(dcmd::GridSettings);
    EXPECT_TRUE(wnd->controller().settings().gridSnapEnabled);
    EXPECT_EQ(wnd->view().transform().gridSpacingX, 25.0f);
    wnd->commandAction(dcmd::EndPoint)->trigger();
    click(QPoint(113, 400 - 62));
    ASSERT_EQ(store().data().keyPointCount, 1);
    EXPECT_EQ(store().data().KeyPointTable[0].point(), (model::FPoint{125, 50}));

    // A pitch of 0 is not taken.
    answerNextDialog<CGridSet>(answering, [&](CGridSet *dlg) {
        dlg->pitchXEdit()->setText("0");
        dlg->alongBox()->click();
        dlg->accept();
    });
    frame()->runCommand(dcmd::GridSettings);
    EXPECT_TRUE(wnd->controller().settings().gridSnapEnabled);
    EXPECT_EQ(wnd->view().transform().gridSpacingX, 25.0f);

    frame()->BroadcastToStepWnds(0x7E9); // another model
    EXPECT_EQ(wnd->controller().settings().lineInputMode, draw::mode::LineNormal);
    EXPECT_TRUE(wnd->controller().settings().gridSnapEnabled) << "a setting, not a mode";
}

TEST_F(DrawWindow, GuideLineRunsAcrossTheWindowUntilCancelled)
{
    wnd->controller().settings().lineInputMode = draw::mode::LineGuideLine;
    wnd->commandAction(dcmd::Segment)->trigger();
    const QImage before = grab();
    click(QPoint(100, 300));
    EXPECT_EQ(frame()->currentPrompt(), Prompt(prestr::GuideLineSecondPoint));
    move(QPoint(300, 100)); // world (100, 100) to (300, 300): the diagonal y = x
    const QImage during = grab();
    // Inverted at both ends of the client area, not only between the two points.
    for (int x : {2, 50, 200, 397}) {
        EXPECT_NE(during.pixel(x, 400 - x), before.pixel(x, 400 - x)) << x;
    }
    escape();
    EXPECT_EQ(grab(), before);
    EXPECT_EQ(store().data().keyPointCount, 0);
}

TEST_F(DrawWindow, LengthAndAngleDialogTakesOnlyNumbers)
{
    CAngInput dlg(wnd, 12.5, 0.0);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "基準座標入力");
    EXPECT_EQ(dlg.lengthEdit()->text().toStdString(), "12.500");
    dlg.show();
    // Letters, commas and blanks never reach the field.
    for (const char *typed : {"abc", "1,5", "nan", "inf", " 3"}) {
        dlg.lengthEdit()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(dlg.lengthEdit()->text().toStdString(), "12.500") << typed;
    }
    // What the field lets through as the beginning of a number, or a number beyond the bound,
    // is refused at OK.
    for (const char *bad : {"-", "1e", ".", "1e400", "", "2e7"}) {
        host.boxAnswers.push_back(id::Ok);
        dlg.lengthEdit()->setText(QString::fromUtf8(bad));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << bad;
        EXPECT_EQ(dlg.result(), 0) << bad;
        EXPECT_TRUE(host.boxAnswers.empty()) << bad << " was refused without a word";
    }
    dlg.lengthEdit()->setText("30.25");
    dlg.angleEdit()->setText("-45");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.length(), 30.25);
    EXPECT_EQ(dlg.angle(), -45.0);
}

} // namespace
} // namespace kx::pre::ui

namespace kx::pre::ui {
namespace {

// A line drawn and selected as a range, then divided with wires through the dialog, answered by
// keys: a field without a number keeps the dialog open and shows no OK; a preview paints the
// green wires and shows OK; OK makes the points and wires and returns to range selection.
TEST_F(DrawWindow, DivisionDialogPreviewsTheWiresAndMakesThem)
{
    wnd->commandAction(dcmd::Segment)->trigger();
    click(QPoint(100, 200));
    click(QPoint(300, 200));
    escape();
    frame()->updateCommands();
    EXPECT_FALSE(wnd->commandAction(dcmd::DivideOrWire)->isEnabled()); // no range yet
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    send(QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(200, 200), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(frame()->editor().selection.segments.size(), 1u);
    frame()->updateCommands();
    ASSERT_TRUE(wnd->commandAction(dcmd::DivideOrWire)->isEnabled());

    const QImage before = grab();
    int green = 0;
    bool refusedStayedOpen = false;
    host.boxAnswers.push_back(id::Ok);
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CCADBoltDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        typeInto(dlg->countEdit(), "5");
        typeInto(dlg->wireEdit(), "-");
        pressEnter(dlg->wireEdit()); // the preview button is the default
        refusedStayedOpen =
            dlg->isVisible() && !dlg->okButton()->isVisible() &&
            dlg->focusWidget() == dlg->wireEdit() &&
            host.texts("box") == std::vector<std::string>{"ワイヤー長: 数値を入力してください。"};
        typeInto(dlg->wireEdit(), "20");
        pressEnter(dlg->wireEdit());
        if (!dlg->okButton()->isVisible()) {
            ADD_FAILURE() << "no preview: count " << dlg->countEdit()->text().toStdString()
                          << " wire " << dlg->wireEdit()->text().toStdString();
            dlg->reject();
            return;
        }
        const QImage shown = grab();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                green += (shown.pixel(x, y) & 0xFFFFFF) == 0x00FF00 &&
                         (before.pixel(x, y) & 0xFFFFFF) != 0x00FF00;
        pressEnter(dlg->wireEdit()); // now OK
    });
    wnd->commandAction(dcmd::DivideOrWire)->trigger();
    EXPECT_TRUE(refusedStayedOpen);
    // Five wires of 20 pixels below the line.
    EXPECT_GE(green, 5 * 18);
    const model::ModelData &d = store().data();
    EXPECT_EQ(d.keyPointCount, 2 + 3 + 5);
    EXPECT_EQ(d.segmentCount, 1 + 3 + 5);
    EXPECT_TRUE(checkStore(d, frame()->editor().selection).ok());
    EXPECT_TRUE(frame()->editor().selection.empty());
    EXPECT_EQ(wnd->controller().command(), dcmd::RangeSelect);
    // The wires stand below the line (the right of its direction), their ends at y 220.
    int wireEnds = 0;
    for (int k = 0; k < d.keyPointCount; ++k)
        wireEnds += d.KeyPointTable[k].y == 180.0f ? 1 : 0;
    EXPECT_EQ(wireEnds, 5);
}

TEST_F(DrawWindow, DivisionOfASegmentOwnedByOneRegionIsRefusedWithABox)
{
    model::ModelData &d = store().fileAccess();
    const int a = AddKeyPoint(d, {100, 100}) - 1;
    const int b = AddKeyPoint(d, {200, 100}) - 1;
    ASSERT_TRUE(addStraightSegment(d, a, b).ok());
    d.SegmentTable[0].regionUse = 1;
    frame()->BroadcastToStepWnds(0x7E9);
    frame()->updateCommands();
    wnd->commandAction(dcmd::RangeSelect)->trigger();
    send(QEvent::MouseButtonPress, QPoint(150, 300), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(150, 300), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(frame()->editor().selection.segments.size(), 1u);
    frame()->updateCommands();
    host.boxAnswers.push_back(id::Ok);
    wnd->commandAction(dcmd::DivideOrWire)->trigger();
    EXPECT_EQ(host.texts("box"),
              std::vector<std::string>{kx::ui::text(prestr::NoWireOnFixedSegment).toStdString()});
    EXPECT_EQ(store().data().segmentCount, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kx::pre::ui
