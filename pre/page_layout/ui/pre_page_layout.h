#pragma once
// The pre-processor's page layout: the print command (4117) pushes the layout screen over the
// workspace; its pictures are the six step windows, each drawn through the window's own paint
// routine under the picture's view; the page document lives in the document record between
// visits and in the model file; an edit of the layout marks the model's layout modified.

#include "library/layout/ui/layout_host.h"
#include "model/model_data.h"
#include "pre/core/window/frame_commands.h"

namespace kx::layout::ui {
class PageLayoutScreen;
}

namespace kx::pre::ui {

class PreFrame;

inline constexpr int kPrintCommand = cmd::Print;

// Pushes the layout screen (the print command); returns it.
layout::ui::PageLayoutScreen *enterPageLayout(PreFrame &frame);

// The picture of a model fitted into a frame of the page with a margin of 10 units.
layout::PictureView fitModelPicture(const model::ModelData &store, const layout::LayoutRect &frame,
                                    std::int32_t printableWidth, std::int32_t printableHeight);

} // namespace kx::pre::ui
