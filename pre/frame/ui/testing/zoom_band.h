#pragma once
// A band dragged in the frame's zoom-in mode over a step window of the real frame, as the mouse
// delivers it: a press, moves with the button held and a release, each with its own message
// time. The window tests of every step window run the same drags (the frame takes the mouse
// before any window's own handling) and check what the window shows afterwards.

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kx::pre::ui::zoom_band {

using kx::testing_support::operator<<;

// How the hand moves: the times (ms after the press) of the moves, spread evenly from the
// press point to the release point, and the time of the release.
struct BandTiming
{
    const char *name;
    std::vector<int> moveTimes;
    int releaseTime;
};

// A slow drag, and a quick one held still at the corner before the release (the moves all
// come before the rubber band's delay has passed, the release well after it).
inline const std::vector<BandTiming> &bandTimings()
{
    static const std::vector<BandTiming> timings = {
        {"SlowDrag", {60, 120, 180, 240, 300, 360, 420}, 480},
        {"QuickDragHeldBeforeRelease", {10, 20, 30, 40, 50, 60, 70}, 600},
    };
    return timings;
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPoint at, ulong time)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held,
                  Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(target, &e);
}

// Zooms `w` (the active window) to the band from `from` to `to` in its canvas, the zoom-in mode
// armed through the frame's command and ended afterwards, and checks that the world rectangle
// shown then holds the band's world rectangle whole and is centred on it.
inline void checkZoomToBand(CPreMainWnd *frame, CSubWnd *w, QPoint from, QPoint to,
                            const BandTiming &timing, ulong startTime = 10000)
{
    ASSERT_EQ(frame->activeModelWindow(), w);
    const model::ViewTransform before = w->view().transform();
    const float x0 = model::DeviceToWorldX(before, std::min(from.x(), to.x()));
    const float x1 = model::DeviceToWorldX(before, std::max(from.x(), to.x()));
    const float y0 = model::DeviceToWorldY(before, std::max(from.y(), to.y()));
    const float y1 = model::DeviceToWorldY(before, std::min(from.y(), to.y()));

    frame->runCommand(cmd::ZoomIn);
    QWidget *canvas = w->canvas();
    sendMouse(canvas, QEvent::MouseButtonPress, from, startTime);
    const int n = int(timing.moveTimes.size());
    for (int k = 0; k < n; ++k) {
        const QPoint p = from + (to - from) * (k + 1) / n;
        sendMouse(canvas, QEvent::MouseMove, p, startTime + timing.moveTimes[k]);
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, to, startTime + timing.releaseTime);
    frame->runCommand(cmd::EndZoom);
    QApplication::processEvents();

    const WorldRange shown = w->view().visibleRange();
    // One pixel of the new view either way for the rounding of the origin.
    const float px = 1.5f / w->GetScale();
    EXPECT_LE(shown.xMin, x0 + px);
    EXPECT_GE(shown.xMax, x1 - px);
    EXPECT_LE(shown.yMin, y0 + px);
    EXPECT_GE(shown.yMax, y1 - px);
    EXPECT_NEAR((shown.xMin + shown.xMax) / 2, (x0 + x1) / 2, 2 * px);
    EXPECT_NEAR((shown.yMin + shown.yMax) / 2, (y0 + y1) / 2, 2 * px);
    // Fitted: the band's larger relative side fills the window.
    const float fill =
        std::max((x1 - x0) / (shown.xMax - shown.xMin), (y1 - y0) / (shown.yMax - shown.yMin));
    EXPECT_GT(fill, 0.95f);
}

// The frame with the excavation's first step drawn, with the step windows of the areas the test
// installed in `areas` before start().
class StepWindowBandZoom : public ::testing::TestWithParam<BandTiming>
{
protected:
    void start()
    {
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->resize(1000, 750);
        app->frame()->show();
        model::EditScope edit(app->store());
        model::file::buildExcavationStep(edit.data(), 1, 0.0f);
        edit.changed(model::ChangeKind::Geometry);
    }
    void TearDown() override { app.reset(); }
    // Activates step window `step`, fits the model into it and zooms it by a band off the centre
    // and wider than the window's shape, dragged down-right, then by one dragged up-left.
    void zoomStepWindow(int step, const char *className)
    {
        CPreMainWnd *frame = app->frame();
        frame->ActivateStepWnd(step);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        CSubWnd *w = frame->GetStepWnd(step);
        ASSERT_STREQ(w->metaObject()->className(), className);
        w->fitModel();
        const QRect c = w->canvas()->rect();
        ASSERT_GT(c.width(), 300);
        const QPoint a(c.width() / 8, c.height() / 5), b(c.width() / 2, c.height() / 2);
        SCOPED_TRACE(className);
        checkZoomToBand(frame, w, a, b, GetParam());
        checkZoomToBand(frame, w, b + QPoint(0, 20), a, GetParam(), 20000);
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    EditorAreas areas;
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

} // namespace kx::pre::ui::zoom_band
