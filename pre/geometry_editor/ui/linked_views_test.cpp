// Linked views in the real pre-processor frame with its drawing window, under the offscreen
// platform: the palette shown only with the drawing window moves the workspace, and the
// maximised step windows still show a world point at the same place in the frame, whichever of
// them is active, at the scale of the window that was zoomed.
#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/wait_until.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/geometry_editor/ui/install.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/ui/generate_wnd.h"
#include "pre/mesh/ui/install.h"

#include <QApplication>
#include <QDockWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace kx::pre::ui {
namespace {

class LinkedViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installGeometryEditor(areas);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->clock = [this] { return now; };
        frame()->resize(1000, 700);
        frame()->show();
        settle();
    }
    void TearDown() override { app.reset(); }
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
    QPoint inFrame(CSubWnd *s, model::FPoint w)
    {
        const model::DevicePoint d = model::worldToDevice(s->view().transform(), w);
        return s->canvas()->mapTo(frame(), QPoint(d.x, d.y));
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    EditorAreas areas;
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
    // Docked at the left by the user, the palette takes its width from the workspace.
    frame()->addDockWidget(Qt::LeftDockWidgetArea, draw->palette());
    draw->palette()->setFloating(false);
    deliver();
    draw->zoomInAt(QPoint(100, 100));
    deliver();
    const float scale = draw->view().transform().scale;
    const QPoint centre = draw->canvas()->rect().center();
    const model::FPoint w =
        model::deviceToWorld(draw->view().transform(), model::DevicePoint{centre.x(), centre.y()});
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

// The drawing window with the generation screen of the mesh windows in the same frame.
class LinkedViewsAndGeneration : public LinkedViews
{
protected:
    void SetUp() override
    {
        installMesh(areas);
        LinkedViews::SetUp();
    }
};

// From the division window (no palette) to the generation screen and back: the division window
// comes back as it was, not the drawing window with its palette and the division window's view
// shifted by the palette's width.
TEST_F(LinkedViewsAndGeneration, TheWindowLeftForTheGenerationScreenComesBackUnmoved)
{
    {
        model::EditScope edit(app->store());
        kx::mesh::buildExcavationGeometry(edit.data());
        edit.changed(model::ChangeKind::DataOnly);
    }
    auto *draw = dynamic_cast<CDrawWnd *>(frame()->GetStepWnd(0));
    ASSERT_NE(draw, nullptr);
    frame()->runCommand(cmd::StepDivisions);
    deliver();
    CSubWnd *divisions = frame()->GetStepWnd(4);
    ASSERT_EQ(frame()->activeModelWindow(), divisions);
    ASSERT_TRUE(divisions->isMaximized());
    ASSERT_FALSE(draw->palette()->isVisible());
    divisions->fitModel();
    deliver();
    const QPoint centre = divisions->canvas()->rect().center();
    const model::FPoint w = model::deviceToWorld(divisions->view().transform(),
                                                 model::DevicePoint{centre.x(), centre.y()});
    const QPoint place = inFrame(divisions, w);
    const QRect canvas(divisions->canvas()->mapTo(frame(), QPoint(0, 0)),
                       divisions->canvas()->size());

    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(kx::ui::testing::waitUntil([&] {
        auto *g = qobject_cast<CGenerateWnd *>(frame()->topScreen());
        return g && g->meshShown();
    }));
    // What a modal box over the screen does to the frame: it is no longer the active window.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(frame(), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frame(), &activate);
    qobject_cast<CGenerateWnd *>(frame()->topScreen())->backButton()->click();
    ASSERT_TRUE(kx::ui::testing::waitUntil([&] { return frame()->pushedCount() == 0; }));
    deliver();

    EXPECT_EQ(frame()->activeModelWindow(), divisions);
    EXPECT_FALSE(draw->palette()->isVisible());
    EXPECT_EQ(QRect(divisions->canvas()->mapTo(frame(), QPoint(0, 0)), divisions->canvas()->size()),
              canvas);
    const QPoint at = inFrame(divisions, w);
    EXPECT_NEAR(at.x(), place.x(), 1);
    EXPECT_NEAR(at.y(), place.y(), 1);
}

} // namespace
} // namespace kx::pre::ui
