// Post zoomed through its frame's zoom modes with mouse clicks on the active result window, as a
// user zooms: four hundred clicks in and four hundred out leave every view finite with its origin
// inside the integer range, the scale stops at its bound both ways, the clicked point stays at
// the window's centre, and clicks in and out in turn come back to the same view.
#include "post/frame/ui/mdi_post_frame.h"

#include "library/host/testing/test_backends.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "post/core/testing/post_fixtures.h"
#include "post/frame/ui/testing/open_model.h"
#include "post/views/ui/post_wnd.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kx::post::ui {
namespace {

class PostZoomLimits : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        const std::string path = dir.folder() + "square.pmxl";
        ASSERT_EQ(post::testing::writeSolvedSquare(path), "");
        frame = testing::shownFrame();
        frame->gestures().clock = [] {
            return qint64(0);
        }; // every press and release is a quick click
        ASSERT_TRUE(testing::openThroughCommand(*frame, path));
        window = frame->GetActiveResultWnd();
        ASSERT_NE(window, nullptr);
        window->canvas()->grab(); // the first paint fits the model
        ASSERT_GT(window->view().scale, 0.0f);
    }
    const PostViewTransform &view() const { return window->view(); }
    QPoint centre() const { return QPoint(view().width / 2, view().height / 2); }
    // A click at the window's centre in the zoom mode on.
    void click()
    {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPoint p = centre();
            QMouseEvent e(t, QPointF(p), window->canvas()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(window->canvas(), &e);
        }
    }
    std::pair<double, double> underCentre() const
    {
        const WorldPoint w = screenToWorld(centre().x(), centre().y(), view());
        return {w.x, w.y};
    }
    // One click; the view stays usable and keeps showing the same place.
    void zoomOnce()
    {
        const auto [x, y] = underCentre();
        click();
        ASSERT_TRUE(std::isfinite(view().scale));
        ASSERT_GT(view().scale, 0.0f);
        ASSERT_LE(std::abs(view().originX), 1 << 30);
        ASSERT_LE(std::abs(view().originY), 1 << 30);
        const auto [x2, y2] = underCentre();
        ASSERT_NEAR(x2, x, 1.0 / view().scale);
        ASSERT_NEAR(y2, y, 1.0 / view().scale);
    }

    solver::testing::TempDir dir;
    std::unique_ptr<CMDIPostFrame> frame;
    CPostWnd *window = nullptr;
};

TEST_F(PostZoomLimits, FourHundredClicksInAndOutStayFiniteAndComeBack)
{
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
    float last = view().scale;
    for (int i = 0; i < 400; ++i) {
        last = view().scale;
        ASSERT_NO_FATAL_FAILURE(zoomOnce()) << "zoom in " << i;
    }
    EXPECT_EQ(view().scale, last) << "the scale stops at its bound";
    const float largest = view().scale;

    ASSERT_TRUE(frame->OnCommand(cmd::ZoomOutMode));
    for (int i = 0; i < 400; ++i) {
        last = view().scale;
        ASSERT_NO_FATAL_FAILURE(zoomOnce()) << "zoom out " << i;
    }
    EXPECT_EQ(view().scale, last) << "the scale stops at its bound";
    EXPECT_GT(largest / view().scale, 1e9);

    // In and out in turn, from an ordinary scale.
    ZoomAbout(window->view(), centre().x(), centre().y(), 3.7);
    const PostViewTransform start = view();
    for (int i = 0; i < 400; ++i) {
        frame->OnCommand(cmd::ZoomInMode);
        click();
        frame->OnCommand(cmd::ZoomOutMode);
        click();
    }
    EXPECT_EQ(view().originX, start.originX);
    EXPECT_EQ(view().originY, start.originY);
    EXPECT_NEAR(view().scale, start.scale, start.scale * 1e-4);
    frame->OnCommand(cmd::AbortZoom);
}

} // namespace
} // namespace kx::post::ui
