// A plain model window of the frame zoomed by a band in the frame's zoom mode, driven offscreen
// by the mouse as the user drags: the band's contents fill the window, centred.

#include "pre/frame/ui/testing/zoom_band.h"

#include <gtest/gtest.h>

namespace kx::pre::ui::zoom_band {
namespace {

using ModelWindowZoom = StepWindowBandZoom;

TEST_P(ModelWindowZoom, ShowsTheBandWholeAndCentred)
{
    start();
    zoomStepWindow(1, "kx::pre::ui::CSubWnd");
}

INSTANTIATE_TEST_SUITE_P(Timings, ModelWindowZoom, ::testing::ValuesIn(bandTimings()),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui::zoom_band
