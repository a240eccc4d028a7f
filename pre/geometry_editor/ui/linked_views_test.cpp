// Linked views in the real pre-processor frame with its drawing window, under the offscreen
// platform: the palette shown only with the drawing window moves the workspace, and the
// maximised step windows still show a world point at the same place in the frame, whichever of
// them is active, at the scale of the window that was zoomed.
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/prep_app.h"

#include <QApplication>
#include <QDockWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kx::pre::ui {
namespace {

class LinkedViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDrawWnd::Register();
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->clock = [this] { return now; };
        frame()->resize(1000, 700);
        frame()->show();
        settle();
    }
    void TearDown() override
    {
        app.reset();
        setStepWindowFactory(0, {});
    }
    CPreMainWnd *frame() { return app->frame(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Past the overview's debounce: the linked windows take the active view.
    void deliver()
    {
        settle();
        now += 1000;
        frame()->deliverOverview();
        settle();
    }
    // Where world point `w` lies in the frame, shown by window `s`.
    QPoint inFrame(CSubWnd *s, FPoint w)
    {
        const DevicePoint d = worldToDevice(s->view().transform(), w);
        return s->canvas()->mapTo(frame(), QPoint(d.x, d.y));
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    int64_t now = 0;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(LinkedViews, KeepTheWorldInPlaceWhenThePaletteMovesTheWorkspace)
{
    auto *draw = dynamic_cast<CDrawWnd *>(frame()->GetStepWnd(0));
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(frame()->trueUpZoomRate());
    ASSERT_EQ(frame()->activeModelWindow(), draw);
    ASSERT_TRUE(draw->isMaximized());
    ASSERT_TRUE(draw->palette()->isVisible());
    draw->zoomInAt(QPoint(100, 100));
    deliver();
    const float scale = draw->view().transform().scale;
    const QPoint centre = draw->canvas()->rect().center();
    const FPoint w = deviceToWorld(draw->view().transform(), DevicePoint{centre.x(), centre.y()});
    const QPoint place = inFrame(draw, w);
    const int drawLeft = draw->canvas()->mapTo(frame(), QPoint(0, 0)).x();

    for (int i : {1, 3, 0, 2}) {
        frame()->ActivateStepWnd(i);
        deliver();
        CSubWnd *s = frame()->GetStepWnd(i);
        ASSERT_EQ(frame()->activeModelWindow(), s) << i;
        ASSERT_TRUE(s->isMaximized()) << i;
        EXPECT_EQ(draw->palette()->isVisible(), i == 0) << i;
        if (i != 0) { // the workspace really moved
            EXPECT_LT(s->canvas()->mapTo(frame(), QPoint(0, 0)).x(), drawLeft - 50) << i;
        }
        EXPECT_EQ(s->view().transform().scale, scale) << i;
        const QPoint at = inFrame(s, w);
        EXPECT_NEAR(at.x(), place.x(), 1) << i;
        EXPECT_NEAR(at.y(), place.y(), 1) << i;
    }
}

} // namespace
} // namespace kx::pre::ui
