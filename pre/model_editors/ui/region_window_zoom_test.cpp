// The region window zoomed by a band in the frame's zoom mode, the window driven offscreen by
// the mouse as the user drags: the band's contents fill the window, centred.

#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "platform/testing/case_names.h"
#include "pre/core/ui/prep_app.h"
#include "pre/core/ui/testing/zoom_band.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using zoom_band::BandTiming;

class RegionWindowZoom : public ::testing::TestWithParam<BandTiming>
{
public:
    void SetUp() override
    {
        CFukWnd::Register();
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->resize(1000, 750);
        app->frame()->show();
        {
            EditScope edit(app->store());
            modelfile::buildExcavationStep(edit.data(), 1, 0.0f);
            edit.changed(ChangeKind::Geometry);
        }
        app->frame()->ActivateStepWnd(1);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void TearDown() override
    {
        app.reset();
        setStepWindowFactory(1, {});
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_P(RegionWindowZoom, ShowsTheBandWholeAndCentred)
{
    CPreMainWnd *frame = app->frame();
    auto *w = dynamic_cast<CFukWnd *>(frame->GetStepWnd(1));
    ASSERT_NE(w, nullptr);
    w->fitModel();
    const QRect c = w->canvas()->rect();
    ASSERT_GT(c.width(), 300);
    // Off the centre, wider than the window's shape; dragged down-right, then up-left back.
    const QPoint a(c.width() / 8, c.height() / 5), b(c.width() / 2, c.height() / 2);
    zoom_band::checkZoomToBand(frame, w, a, b, GetParam());
    zoom_band::checkZoomToBand(frame, w, b + QPoint(0, 20), a, GetParam(), 20000);
}

INSTANTIATE_TEST_SUITE_P(Timings, RegionWindowZoom, ::testing::ValuesIn(zoom_band::bandTimings()),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
