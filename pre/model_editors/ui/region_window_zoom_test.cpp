// The region window zoomed by a band in the frame's zoom mode, the window driven offscreen by
// the mouse as the user drags: the band's contents fill the window, centred.

#include "pre/frame/ui/testing/zoom_band.h"
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/model_editors/ui/install.h"

#include <gtest/gtest.h>

namespace kx::pre::ui::zoom_band {
namespace {

using RegionWindowZoom = StepWindowBandZoom;

TEST_P(RegionWindowZoom, ShowsTheBandWholeAndCentred)
{
    installModelEditors(areas);
    start();
    zoomStepWindow(1, "kx::pre::ui::CFukWnd");
}

INSTANTIATE_TEST_SUITE_P(Timings, RegionWindowZoom, ::testing::ValuesIn(bandTimings()),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui::zoom_band
