// Post's zoom modes as the mouse meets them through the frame: the program ends cleanly after a
// drag that showed the rubber band, however it is ended; only the left and right buttons act;
// a press on another result window only activates it, and one outside every window or on the
// active window's frame only ends the mode, never reaching what lies under it.
#include "library/host/testing/test_backends.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/testing/input_events.h"
#include "model/file/example_models.h"
#include "model/model_data.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/frame_commands.h"
#include "post/core/testing/post_fixtures.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/frame/ui/testing/open_model.h"
#include "post/views/ui/post_wnd.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QRubberBand>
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

} // namespace
} // namespace kx::post::ui
