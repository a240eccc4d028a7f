// A region by vertices picked in the real region window (offscreen) as the user clicks them: the
// refusals in the status bar and the message box, and the picked boundary drawn side by side in
// red and teal with the rubber line to the cursor.

#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/model_editors/ui/install.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class RegionByVertices : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installModelEditors(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 750);
        frame()->show();
        settle();
        {
            // A 40 x 20 frame of key points around the work: a segment along the bottom with a
            // second one lying on it, a segment across the middle whose division an earlier step
            // fixed, and one along the top.
            model::EditScope edit(app->store());
            model::ModelData &s = edit.data();
            testing::Line(s, testing::point(s, 0, 0), testing::point(s, 40, 0));
            testing::Line(s, testing::point(s, 10, 0), testing::point(s, 20, 0));
            testing::Line(s, testing::point(s, 0, 10), testing::point(s, 40, 10));
            s.SegmentTable[2].divisionLock = 1;
            testing::Line(s, testing::point(s, 0, 20), testing::point(s, 40, 20));
        }
        frame()->ActivateStepWnd(1);
        settle();
        regions()->fitModel();
        settle();
        frame()->runCommand(fukcmd::MethodBand);
        ASSERT_EQ(regions()->mode(), CFukWnd::BandMode);
    }
    void TearDown() override { app.reset(); }
    CPreMainWnd *frame() { return app->frame(); }
    CFukWnd *regions() { return dynamic_cast<CFukWnd *>(frame()->GetStepWnd(1)); }
    QPoint device(model::FPoint w)
    {
        const model::DevicePoint d = model::worldToDevice(regions()->view().transform(), w);
        return QPoint(d.x, d.y);
    }
    void send(QEvent::Type type, QPoint at, Qt::KeyboardModifiers m)
    {
        QWidget *c = regions()->canvas();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
        QMouseEvent e(type, QPointF(at), c->mapToGlobal(QPointF(at)), button, held, m);
        QApplication::sendEvent(c, &e);
    }
    // A click at the world point; with Shift the point is taken where it is.
    void clickAt(model::FPoint w, bool shift = true)
    {
        const Qt::KeyboardModifiers m = shift ? Qt::ShiftModifier : Qt::NoModifier;
        send(QEvent::MouseButtonPress, device(w), m);
        send(QEvent::MouseButtonRelease, device(w), m);
        settle();
    }
    std::string prompt() { return frame()->promptBar()->paneText(0).toStdString(); }
    QImage picture() { return regions()->canvas()->grab().toImage(); }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(RegionByVertices, RefusesAsTheUserSeesIt)
{
    // On the bottom segment where the second one lies on it: the message box, nothing picked.
    host.boxAnswers.push_back(id::Ok);
    clickAt({15, 0});
    ASSERT_EQ(host.texts("box"),
              std::vector<std::string>{kx::ui::text(prestr::SegmentsOverlapAtPoint).toStdString()});
    EXPECT_EQ(host.shown.back().caption, kx::ui::text(prestr::RegionsTitle).toStdString());
    EXPECT_TRUE(regions()->vertices().empty());
    // On the segment whose division is fixed: the status bar says so.
    clickAt({30, 10});
    EXPECT_EQ(prompt(), kx::ui::text(prestr::DivisionFixedEarlier).toStdString());
    EXPECT_TRUE(regions()->vertices().empty());
    // On the boundary picked so far.
    clickAt({0, 20}, false);
    clickAt({30, 20});
    ASSERT_EQ(regions()->vertices().size(), 2u);
    clickAt({15, 20});
    EXPECT_EQ(prompt(), kx::ui::text(prestr::PointOnPickedBoundary).toStdString());
    EXPECT_EQ(regions()->vertices().size(), 2u);
    EXPECT_EQ(host.texts("box").size(), 1u);
}

TEST_F(RegionByVertices, DrawsTheSidesRedAndTealAndTheRubberLine)
{
    // Side 1 from (0, 20) along the top, side 2 down to the middle segment's end.
    clickAt({0, 20}, false);
    clickAt({30, 20});
    clickAt({30, 20});
    clickAt({38, 14});
    ASSERT_EQ(regions()->vertices().size(), 3u);
    QImage shown = picture();
    const QColor red(255, 0, 0), teal(0, 128, 128);
    EXPECT_EQ(shown.pixelColor(device({15, 20})), red);
    const QPoint down = (device({30, 20}) + device({38, 14})) / 2;
    bool tealSeen = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            tealSeen = tealSeen || shown.pixelColor(down + QPoint(dx, dy)) == teal;
    EXPECT_TRUE(tealSeen);
    // The rubber line from the last vertex to the cursor inverts the white background.
    const QPoint cursor = device({38, 4});
    send(QEvent::MouseMove, cursor, Qt::NoModifier);
    settle();
    shown = picture();
    const QPoint middle = (device({38, 14}) + cursor) / 2;
    EXPECT_EQ(shown.pixelColor(middle), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(middle + QPoint(6, 0)), QColor(255, 255, 255));
}

} // namespace
} // namespace kx::pre::ui
