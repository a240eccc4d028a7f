// The drawing window zoomed by a band in the frame's zoom mode, driven offscreen by the mouse
// as the user drags (the window's own drawing tools never see it): the band's contents fill the
// window, centred.

#include "pre/frame/ui/testing/zoom_band.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/geometry_editor/ui/install.h"

#include <gtest/gtest.h>

namespace kx::pre::ui::zoom_band {
namespace {

using DrawWindowZoom = StepWindowBandZoom;

TEST_P(DrawWindowZoom, ShowsTheBandWholeAndCentred)
{
    installGeometryEditor(areas);
    start();
    zoomStepWindow(0, "kx::pre::ui::CDrawWnd");
}

INSTANTIATE_TEST_SUITE_P(Timings, DrawWindowZoom, ::testing::ValuesIn(bandTimings()),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui::zoom_band
