// The boundary-condition, load and division windows zoomed by a band in the frame's zoom mode,
// driven offscreen by the mouse as the user drags: the band's contents fill each window,
// centred.

#include "pre/frame/ui/testing/zoom_band.h"
#include "pre/load_editors/ui/install.h"
#include "pre/mesh/ui/install.h"

#include <gtest/gtest.h>

namespace kx::pre::ui::zoom_band {
namespace {

using StepWindowsZoom = StepWindowBandZoom;

TEST_P(StepWindowsZoom, ShowTheBandWholeAndCentred)
{
    installLoadEditors(areas);
    installMesh(areas);
    start();
    zoomStepWindow(2, "kx::pre::ui::CPrscWnd");
    zoomStepWindow(3, "kx::pre::ui::CLoadWnd");
    zoomStepWindow(4, "kx::pre::ui::CCenWnd");
}

INSTANTIATE_TEST_SUITE_P(Timings, StepWindowsZoom, ::testing::ValuesIn(bandTimings()),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui::zoom_band
