// 直前の倍率に戻す as the user meets it through the frame, with the views linked: it is offered
// only when going back changes the view (not after a window was shown from the view menu, nor after
// the windows were tiled), one press after a zoom goes back to the view before it, and the picture
// shown there is the whole one it was, contour lines included.
#include "library/host/testing/test_backends.h"
#include "library/ui/testing/wait_until.h"
#include "model/model_data.h"
#include "platform/testing/case_names.h"
#include "post/core/frame_commands.h"
#include "post/core/testing/post_fixtures.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/overview_link.h"
#include "post/frame/ui/testing/open_model.h"
#include "post/views/ui/post_wnd.h"
#include "solver/testing/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kx::post::ui {
namespace {

class PostZoomBack : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        const std::string path = dir.folder() + "square.pmxl";
        ASSERT_EQ(post::testing::writeSolvedSquare(path), "");
        frame = testing::shownFrame();
        ASSERT_TRUE(testing::openThroughCommand(*frame, path));
        ASSERT_TRUE(frame->views().linked());
        settle();
    }
    // Every paint done and the linked views' notice delivered, as after the user's pause.
    void settle()
    {
        ASSERT_TRUE(kx::ui::testing::waitUntil([&] {
            QApplication::processEvents();
            return !frame->views().pending();
        }));
        for (int n = 0; n < ResultWndCount; ++n)
            if (CPostWnd *w = frame->GetResultWnd(n); w && !w->isMinimized())
                w->canvas()->grab();
        QApplication::processEvents();
    }
    // What the menu shows for 直前の倍率に戻す when it is opened.
    bool zoomBackOffered()
    {
        frame->updateCommands();
        return frame->action(cmd::ZoomBack)->isEnabled();
    }
    // The window's picture as it is painted now.
    static QImage picture(CPostWnd *w) { return w->canvas()->grab().toImage(); }
    void zoomInAtCentre(CPostWnd *w)
    {
        ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
        const QPoint centre = w->canvas()->rect().center();
        QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, centre);
        frame->OnCommand(cmd::AbortZoom);
        settle();
    }

    solver::testing::TempDir dir;
    std::unique_ptr<CMDIPostFrame> frame;
};

struct ShowCase
{
    const char *name;
    int window;
};

using kx::testing_support::operator<<;

class ZoomBackAfterShow : public PostZoomBack, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(ZoomBackAfterShow, IsOfferedOnlyAfterAZoomAndGoesBackOnceWhole)
{
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + GetParam().window));
    settle();
    CPostWnd *w = frame->GetActiveResultWnd();
    ASSERT_EQ(w, frame->GetResultWnd(GetParam().window));
    EXPECT_FALSE(zoomBackOffered()) << "nothing was zoomed";
    const PostViewTransform shown = w->view();
    const QImage whole = picture(w);

    zoomInAtCentre(w);
    ASSERT_GT(w->view().scale, shown.scale);
    ASSERT_TRUE(zoomBackOffered());
    frame->OnCommand(cmd::ZoomBack);
    settle();
    EXPECT_EQ(w->view().scale, shown.scale);
    EXPECT_EQ(w->view().originX, shown.originX);
    EXPECT_EQ(w->view().originY, shown.originY);
    EXPECT_TRUE(picture(w) == whole) << "the picture at the view gone back to is not the whole one";
    EXPECT_FALSE(zoomBackOffered()) << "one press went back to the view before the zoom";
}

INSTANTIATE_TEST_SUITE_P(Windows, ZoomBackAfterShow,
                         ::testing::Values(ShowCase{"Contours", WndConter},
                                           ShowCase{"ColourBands", WndColor},
                                           ShowCase{"Deformation", WndHenkei}),
                         kx::testing_support::CaseName{});

// The bar's button is pressed without a menu being opened first: it follows the view itself.
TEST_F(PostZoomBack, TheBarsButtonFollowsTheView)
{
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    settle();
    CPostWnd *w = frame->GetActiveResultWnd();
    QAction *back = frame->action(cmd::ZoomBack);
    EXPECT_FALSE(back->isEnabled());
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
    QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, w->canvas()->rect().center());
    settle();
    EXPECT_TRUE(back->isEnabled()) << "not offered after a zoom in the mode";
    frame->OnCommand(cmd::AbortZoom);
    back->trigger(); // as the bar's button presses it
    settle();
    EXPECT_FALSE(back->isEnabled()) << "still offered once gone back";
}

TEST_F(PostZoomBack, IsNotOfferedAfterTheWindowsAreTiled)
{
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    settle();
    auto *tile = frame->findChild<QAction *>("tile");
    ASSERT_NE(tile, nullptr);
    tile->trigger();
    settle();
    EXPECT_FALSE(zoomBackOffered());
}

} // namespace
} // namespace kx::post::ui
