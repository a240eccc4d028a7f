// Post's zoom modes as the mouse meets them through the frame: the program ends cleanly after a
// drag that showed the rubber band, however it is ended; only the left and right buttons act;
// a press on another result window only activates it (also when the press itself made it the
// active one, as the window system's press does), and one outside every window or on the
// active window's frame only ends the mode, never reaching what lies under it.
#include "library/host/testing/test_backends.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/testing/wait_until.h"
#include "model/file/example_models.h"
#include "model/model_data.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/frame_commands.h"
#include "post/core/testing/post_fixtures.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/frame/ui/testing/open_model.h"
#include "post/views/ui/component_wnd.h"
#include "post/views/ui/grid_dialog.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_legend.h"
#include "post/views/ui/total_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QRubberBand>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kx::post::ui {
namespace {

using kx::testing_input::mouse;
using Mode = ZoomGesture::Mode;

// The analysed square block, written once (the solver runs for it).
const std::string &squareModel()
{
    static testing_support::TempDir dir;
    static const std::string path = [] {
        model::ModelData store;
        model::file::buildSquareModel(store, true, 1.0, true);
        const std::string p = dir.file("square.pmxl");
        EXPECT_EQ(post::testing::writeAndSolve(store, p, 0), "");
        return p;
    }();
    return path;
}

// A left drag over the window's drawing held past the band's delay: the rubber band shows.
void dragBand(CPostWnd *w, qint64 &now)
{
    QWidget *canvas = w->canvas();
    mouse(canvas, QEvent::MouseButtonPress, {30, 30});
    now += 400;
    mouse(canvas, QEvent::MouseMove, {90, 80});
    const auto *band = canvas->findChild<QRubberBand *>();
    ASSERT_TRUE(band && band->isVisible()) << w->windowTitle().toStdString();
}

std::vector<std::string> tempFilesIn(const std::string &folder)
{
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with("~KX"))
            out.push_back(e.path().filename().string());
    return out;
}

// How the user ends Post after the drag.
enum class End { ExitCommand, CloseBox, ExitAfterRelease, ExitAfterSecondWindow };

struct EndCase
{
    const char *name;
    End end;
};

class PostEnd : public ::testing::TestWithParam<EndCase>, protected testing_support::TestBackends
{
};

TEST_P(PostEnd, EndsCleanlyAfterARubberBandDrag)
{
    testing_support::TempDir tmp;
    const std::string folder = tmp.path().string();
    PreProcessorSettings().TmpDir.setValue(folder);
    auto app = std::make_unique<CPostApp>(&host);
    ASSERT_TRUE(app->InitInstance({QString::fromStdString(squareModel())}, true));
    CMDIPostFrame &frame = *app->frame();
    QApplication::processEvents();
    ASSERT_TRUE(frame.document().isLoaded());
    EXPECT_FALSE(tempFilesIn(folder).empty());
    qint64 now = 0;
    frame.gestures().clock = [&now] { return now; };
    CPostWnd *w = frame.GetActiveResultWnd();
    w->canvas()->grab();

    ASSERT_TRUE(frame.OnCommand(cmd::ZoomInMode));
    ASSERT_NO_FATAL_FAILURE(dragBand(w, now));
    switch (GetParam().end) {
    case End::ExitCommand:
        EXPECT_TRUE(frame.OnCommand(cmd::Exit));
        break;
    case End::CloseBox:
        EXPECT_TRUE(frame.close());
        break;
    case End::ExitAfterRelease:
        mouse(w->canvas(), QEvent::MouseButtonRelease, {90, 80});
        break;
    case End::ExitAfterSecondWindow: {
        // The band moves to the other window's drawing; the first drawing lets it go.
        mouse(w->canvas(), QEvent::MouseButtonRelease, {90, 80});
        CPostWnd *other = frame.showResultWnd(WndColor);
        other->canvas()->grab();
        ASSERT_NO_FATAL_FAILURE(dragBand(other, now));
        break;
    }
    }
    QApplication::processEvents();
    app->ExitInstance();
    app.reset();
    EXPECT_EQ(tempFilesIn(folder), std::vector<std::string>{});
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Ways, PostEnd,
    ::testing::Values(EndCase{"ExitCommand", End::ExitCommand}, EndCase{"CloseBox", End::CloseBox},
                      EndCase{"ExitAfterRelease", End::ExitAfterRelease},
                      EndCase{"ExitAfterSecondWindow", End::ExitAfterSecondWindow}),
    kx::testing_support::CaseName{});

// Where a press lands.
enum class Place {
    ToolBarButton,
    StatusBar,
    Workspace,
    ActiveTitleBar,
    OtherWindow,
    ActiveDrawing
};

struct PressCase
{
    const char *name;
    Place place;
    Qt::MouseButton button;
    bool modeStays;
    bool otherActivated;
};

class ZoomModes : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        frame = testing::shownFrame();
        ASSERT_TRUE(testing::openThroughCommand(*frame, squareModel()));
        frame->gestures().clock = [this] { return now; };
        other = frame->showResultWnd(WndColor);
        other->canvas()->grab();
        active = frame->showResultWnd(WndHenkei);
        active->canvas()->grab();
        ASSERT_GT(active->view().scale, 0.0f);
    }
    // The widget and point of a place.
    std::pair<QWidget *, QPoint> at(Place p) const
    {
        switch (p) {
        case Place::ToolBarButton: {
            // The contour window's button: it would activate that window.
            QWidget *b = frame->findChild<QToolBar *>()->widgetForAction(
                frame->action(cmd::FirstResultWnd + WndConter));
            return {b, b->rect().center()};
        }
        case Place::StatusBar:
            return {frame->modelBar(), {10, 5}};
        case Place::Workspace: {
            QWidget *v = frame->mdiArea()->viewport();
            return {v, {v->width() - 3, v->height() - 3}};
        }
        case Place::ActiveTitleBar:
            return {active, {active->width() / 2, active->widget()->y() / 2}};
        case Place::OtherWindow:
            return {other->canvas(), {20, 20}};
        case Place::ActiveDrawing:
            return {active->canvas(), {60, 50}};
        }
        return {};
    }
    void click(Place p, Qt::MouseButton button)
    {
        const auto [w, point] = at(p);
        mouse(w, QEvent::MouseButtonPress, point, button);
        now += 50;
        mouse(w, QEvent::MouseButtonRelease, point, button);
    }

    qint64 now = 0;
    std::unique_ptr<CMDIPostFrame> frame;
    CPostWnd *other = nullptr;
    CPostWnd *active = nullptr;
};

class ZoomModePress : public ZoomModes, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(ZoomModePress, DoesWhatTheModeSaysAndNothingElse)
{
    const PressCase &c = GetParam();
    ASSERT_GT(active->widget()->y(), 6) << "the window shows no title bar";
    for (const int command : {cmd::ZoomInMode, cmd::ZoomOutMode}) {
        SCOPED_TRACE(command == cmd::ZoomInMode ? "zooming in" : "zooming out");
        frame->OnCommand(cmd::FirstResultWnd + WndHenkei);
        ASSERT_EQ(frame->GetActiveResultWnd(), active);
        ASSERT_TRUE(frame->OnCommand(command));
        const Mode mode = frame->gestures().mode();
        const QRect placed = active->geometry();
        const PostViewTransform before = active->view();
        // A right press on the active window offers the mode's menu: it is closed unchosen.
        QStringList menu;
        QTimer::singleShot(0, [&menu] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *a : popup->actions())
                    menu << a->text();
                popup->close();
            }
        });
        click(c.place, c.button);
        QApplication::processEvents();
        EXPECT_EQ(frame->gestures().mode(), c.modeStays ? mode : Mode::Off);
        EXPECT_EQ(frame->action(command)->isChecked(), c.modeStays);
        EXPECT_EQ(frame->GetActiveResultWnd(), c.otherActivated ? other : active);
        EXPECT_EQ(active->geometry(), placed);
        EXPECT_EQ(active->view().scale, before.scale);
        EXPECT_EQ(active->view().originX, before.originX);
        const bool menuShown = c.button == Qt::RightButton && c.modeStays && !c.otherActivated;
        EXPECT_EQ(menu.isEmpty(), !menuShown) << menu.join(", ").toStdString();
        frame->OnCommand(cmd::AbortZoom);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ZoomModePress,
    ::testing::Values(
        PressCase{"LeftOnAToolBarButton", Place::ToolBarButton, Qt::LeftButton, false, false},
        PressCase{"RightOnAToolBarButton", Place::ToolBarButton, Qt::RightButton, false, false},
        PressCase{"MiddleOnAToolBarButton", Place::ToolBarButton, Qt::MiddleButton, true, false},
        PressCase{"LeftOnTheStatusBar", Place::StatusBar, Qt::LeftButton, false, false},
        PressCase{"LeftOnTheWorkspace", Place::Workspace, Qt::LeftButton, false, false},
        PressCase{"RightOnTheWorkspace", Place::Workspace, Qt::RightButton, false, false},
        PressCase{"LeftOnTheTitleBar", Place::ActiveTitleBar, Qt::LeftButton, false, false},
        PressCase{"RightOnTheTitleBar", Place::ActiveTitleBar, Qt::RightButton, true, false},
        PressCase{"LeftOnAnotherWindow", Place::OtherWindow, Qt::LeftButton, true, true},
        PressCase{"RightOnAnotherWindow", Place::OtherWindow, Qt::RightButton, true, true},
        PressCase{"MiddleOnAnotherWindow", Place::OtherWindow, Qt::MiddleButton, true, false},
        PressCase{"MiddleOnTheDrawing", Place::ActiveDrawing, Qt::MiddleButton, true, false},
        PressCase{"RightOnTheDrawing", Place::ActiveDrawing, Qt::RightButton, true, false}),
    kx::testing_support::CaseName{});

// What the user does on the inactive window, with the window system's own events: a press gives
// the pressed window the keyboard focus, and so makes it the active one, before anyone sees it.
enum class OnInactive { LeftClick, RightClick, LeftDrag };

struct InactiveCase
{
    const char *name;
    OnInactive gesture;
    int mode;
};

class ZoomModeOnInactive : public ZoomModes, public ::testing::WithParamInterface<InactiveCase>
{
};

// The press only activates that window: no window zooms (the linked ones neither), no band and
// no menu show, and the mode stays.
TEST_P(ZoomModeOnInactive, OnlyActivatesIt)
{
    const InactiveCase &c = GetParam();
    ASSERT_EQ(frame->GetActiveResultWnd(), active);
    // The program is the one the user works in: its frame is the active window.
    frame->activateWindow();
    ASSERT_TRUE(
        kx::ui::testing::waitUntil([&] { return QApplication::activeWindow() == frame.get(); }));
    std::vector<std::pair<CPostWnd *, PostViewTransform>> views;
    for (int i = 0; i < ResultWndCount; ++i)
        if (CPostWnd *w = frame->GetResultWnd(i))
            views.emplace_back(w, w->view());
    ASSERT_TRUE(frame->OnCommand(c.mode));
    const Mode mode = frame->gestures().mode();
    QStringList menu;
    QTimer::singleShot(0, [&menu] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *a : popup->actions())
                menu << a->text();
            popup->close();
        }
    });
    QWidget *canvas = other->canvas();
    const QPoint from(20, 20), to(150, 110);
    const Qt::MouseButton button =
        c.gesture == OnInactive::RightClick ? Qt::RightButton : Qt::LeftButton;
    QTest::mousePress(canvas, button, {}, from);
    bool bandShown = false;
    if (c.gesture == OnInactive::LeftDrag) {
        now += 400;
        QTest::mouseMove(canvas, to);
        const auto *band = canvas->findChild<QRubberBand *>();
        bandShown = band && band->isVisible();
        now += 100;
    } else {
        now += 50;
    }
    QTest::mouseRelease(canvas, button, {}, c.gesture == OnInactive::LeftDrag ? to : from);
    QApplication::processEvents();
    EXPECT_EQ(frame->GetActiveResultWnd(), other);
    EXPECT_EQ(frame->gestures().mode(), mode);
    EXPECT_TRUE(frame->action(c.mode)->isChecked());
    EXPECT_FALSE(bandShown);
    EXPECT_TRUE(menu.isEmpty()) << menu.join(", ").toStdString();
    for (const auto &[w, before] : views) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(w->view().scale, before.scale);
        EXPECT_EQ(w->view().originX, before.originX);
        EXPECT_EQ(w->view().originY, before.originY);
    }
    frame->OnCommand(cmd::AbortZoom);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ZoomModeOnInactive,
    ::testing::Values(InactiveCase{"LeftClickZoomingIn", OnInactive::LeftClick, cmd::ZoomInMode},
                      InactiveCase{"RightClickZoomingIn", OnInactive::RightClick, cmd::ZoomInMode},
                      InactiveCase{"LeftDragZoomingIn", OnInactive::LeftDrag, cmd::ZoomInMode},
                      InactiveCase{"LeftClickZoomingOut", OnInactive::LeftClick, cmd::ZoomOutMode},
                      InactiveCase{"RightClickZoomingOut", OnInactive::RightClick,
                                   cmd::ZoomOutMode}),
    kx::testing_support::CaseName{});

// A middle drag in zoom-in mode starts nothing: the next left click zooms in one step about its
// point, not onto a rectangle from where the middle button went down.
TEST_F(ZoomModes, MiddleDragLeavesTheNextClickAClick)
{
    QWidget *canvas = active->canvas();
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
    const float s0 = active->view().scale;
    mouse(canvas, QEvent::MouseButtonPress, {20, 20}, Qt::MiddleButton);
    now += 400;
    mouse(canvas, QEvent::MouseMove, {150, 120}, Qt::MiddleButton);
    mouse(canvas, QEvent::MouseButtonRelease, {150, 120}, Qt::MiddleButton);
    EXPECT_EQ(canvas->findChild<QRubberBand *>(), nullptr);
    now += 1000;
    click(Place::ActiveDrawing, Qt::LeftButton);
    EXPECT_NEAR(active->view().scale, s0 * 1.5, s0 * 1e-4);
    frame->OnCommand(cmd::AbortZoom);
}

// A legend lies on the drawing: a press on it is a press on the drawing under it, in either mode,
// and the mode stays; the legend is not dragged along.
TEST_F(ZoomModes, APressOnALegendActsOnTheDrawingUnderIt)
{
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndColor));
    ASSERT_EQ(frame->GetActiveResultWnd(), other);
    ResultLegend *legend = static_cast<CComponentWnd *>(other)->legend();
    ASSERT_TRUE(legend->isVisible());
    const QPoint onLegend(legend->width() / 2, legend->height() / 2);
    const QPoint onDrawing = legend->mapTo(other->canvas(), onLegend);
    const QPoint placed = legend->pos();
    for (const int command : {cmd::ZoomInMode, cmd::ZoomOutMode}) {
        SCOPED_TRACE(command == cmd::ZoomInMode ? "zooming in" : "zooming out");
        ASSERT_TRUE(frame->OnCommand(command));
        const Mode mode = frame->gestures().mode();
        // What a click on the drawing at that point does.
        now += 1000;
        mouse(other->canvas(), QEvent::MouseButtonPress, onDrawing);
        now += 50;
        mouse(other->canvas(), QEvent::MouseButtonRelease, onDrawing);
        const PostViewTransform expected = other->view();
        ASSERT_TRUE(frame->OnCommand(cmd::ZoomBack));
        ASSERT_NE(other->view().scale, expected.scale);

        now += 1000;
        mouse(legend, QEvent::MouseButtonPress, onLegend);
        now += 50;
        mouse(legend, QEvent::MouseButtonRelease, onLegend);
        EXPECT_EQ(frame->gestures().mode(), mode);
        EXPECT_EQ(other->view().scale, expected.scale);
        EXPECT_EQ(other->view().originX, expected.originX);
        EXPECT_EQ(other->view().originY, expected.originY);
        EXPECT_EQ(legend->pos(), placed);
        frame->OnCommand(cmd::AbortZoom);
    }
}

// Another window of the program: the tool bar floated out of the frame, the values window's table.
enum class TopLevel { FloatingToolBarButton, Table, Overview };

struct TopLevelCase
{
    const char *name;
    TopLevel place;
    Qt::MouseButton button;
    bool modeStays;
};

class ZoomModeOtherWindows : public ZoomModes, public ::testing::WithParamInterface<TopLevelCase>
{
};

// A press there only ends the mode: the tool bar's button does not run its command, the table's
// cell is not chosen. The overview keeps its own mouse, and the mode stays.
TEST_P(ZoomModeOtherWindows, APressOnlyEndsTheMode)
{
    const TopLevelCase &c = GetParam();
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndValue));
    auto *values = static_cast<CPostValue *>(frame->GetResultWnd(WndValue));
    // Restored from its icon at its usable size, and fitted there.
    ASSERT_TRUE(kx::ui::testing::waitUntil([&] {
        const QSize usable = usableResultWndSize(values->mdiArea());
        values->canvas()->grab();
        return frame->GetActiveResultWnd() == values && values->width() >= usable.width() / 2 &&
               values->view().scale > 0 && values->view().width == values->canvas()->width() &&
               values->view().height == values->canvas()->height();
    }));
    const QSize size = values->canvas()->size();
    values->mouseSelect({1, 1}, {size.width() - 2, size.height() - 2}, false);
    ASSERT_NE(values->table(), nullptr);
    ASSERT_TRUE(values->table()->isVisible());
    QToolBar *bar = frame->findChild<QToolBar *>();
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->show();
    ASSERT_TRUE(bar->isWindow());
    ASSERT_TRUE(frame->overview()->isVisible());
    QWidget *on = nullptr;
    QPoint at;
    switch (c.place) {
    case TopLevel::FloatingToolBarButton:
        // The contour window's button: it would activate that window.
        on = bar->widgetForAction(frame->action(cmd::FirstResultWnd + WndConter));
        at = on->rect().center();
        break;
    case TopLevel::Table: {
        QTableView *grid = values->table()->grid();
        on = grid->viewport();
        at = grid->visualRect(grid->model()->index(1, 1)).center();
        ASSERT_TRUE(grid->viewport()->rect().contains(at));
        break;
    }
    case TopLevel::Overview:
        on = frame->overview();
        at = {3, 3};
        break;
    }
    ASSERT_NE(on, nullptr);
    QTableView *grid = values->table()->grid();
    const QModelIndex cell = grid->model()->index(1, 1);
    for (const int command : {cmd::ZoomInMode, cmd::ZoomOutMode}) {
        SCOPED_TRACE(command == cmd::ZoomInMode ? "zooming in" : "zooming out");
        ASSERT_TRUE(frame->OnCommand(command));
        const Mode mode = frame->gestures().mode();
        mouse(on, QEvent::MouseButtonPress, at, c.button);
        now += 50;
        mouse(on, QEvent::MouseButtonRelease, at, c.button);
        QApplication::processEvents();
        EXPECT_EQ(frame->gestures().mode(), c.modeStays ? mode : Mode::Off);
        EXPECT_EQ(frame->action(command)->isChecked(), c.modeStays);
        EXPECT_EQ(frame->GetActiveResultWnd(), values);
        EXPECT_NE(grid->currentIndex(), cell);
        EXPECT_FALSE(grid->selectionModel()->isSelected(cell));
        frame->OnCommand(cmd::AbortZoom);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ZoomModeOtherWindows,
    ::testing::Values(TopLevelCase{"LeftOnAFloatingToolBarButton", TopLevel::FloatingToolBarButton,
                                   Qt::LeftButton, false},
                      TopLevelCase{"RightOnAFloatingToolBarButton", TopLevel::FloatingToolBarButton,
                                   Qt::RightButton, false},
                      TopLevelCase{"LeftOnATable", TopLevel::Table, Qt::LeftButton, false},
                      TopLevelCase{"RightOnATable", TopLevel::Table, Qt::RightButton, false},
                      TopLevelCase{"MiddleOnATable", TopLevel::Table, Qt::MiddleButton, true},
                      TopLevelCase{"LeftOnTheOverview", TopLevel::Overview, Qt::LeftButton, true}),
    kx::testing_support::CaseName{});

// A zoom-in drag stays within the drawing it started on: dragged past its edge, the band and the
// rectangle zoomed to end at the edge.
TEST_F(ZoomModes, ADragPastTheDrawingEndsAtItsEdge)
{
    QWidget *canvas = active->canvas();
    const QPoint edge(canvas->width() - 1, canvas->height() - 1);
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
    const auto drag = [&](QPoint to) {
        now += 1000;
        mouse(canvas, QEvent::MouseButtonPress, {30, 40});
        now += 400;
        mouse(canvas, QEvent::MouseMove, to);
        const auto *band = canvas->findChild<QRubberBand *>();
        EXPECT_TRUE(band && band->isVisible());
        const QRect shown = band ? band->geometry() : QRect();
        mouse(canvas, QEvent::MouseButtonRelease, to);
        return shown;
    };
    const PostViewTransform before = active->view();
    EXPECT_EQ(drag(edge), QRect(QPoint(30, 40), edge));
    const PostViewTransform toEdge = active->view();
    ASSERT_NE(toEdge.scale, before.scale);
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomBack));
    ASSERT_EQ(active->view().scale, before.scale);
    EXPECT_EQ(drag(edge + QPoint(150, 90)), QRect(QPoint(30, 40), edge));
    EXPECT_EQ(active->view().scale, toEdge.scale);
    EXPECT_EQ(active->view().originX, toEdge.originX);
    EXPECT_EQ(active->view().originY, toEdge.originY);
    EXPECT_EQ(frame->gestures().mode(), Mode::In);
    frame->OnCommand(cmd::AbortZoom);
}

} // namespace
} // namespace kx::post::ui
