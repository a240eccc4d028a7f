#pragma once
// Post's print page: the print command pushes the layout screen over the result windows; its
// pictures are the eight result windows, each drawn through the window's own drawing under the
// picture's view. The page document is the work state's image, which the save of the print work
// writes into a model file and an open restores.

#include "library/layout/ui/layout_host.h"
#include "library/strings/string_table.h"
#include "post/resources/post_string_ids.h"

namespace kx::layout::ui {
class PageLayoutScreen;
}

namespace kx::post::ui {

class CMDIPostFrame;

// The values window's list into the current text box, and the tool that places one so filled.
inline constexpr int kPasteValuesCommand = 4118;
inline constexpr int kValueListTool = 4119;
// Binds the print command of the frame.
void installPrintPage(CMDIPostFrame &frame);
// Pushes the print page; none when a screen is up already.
layout::ui::PageLayoutScreen *enterPrintPage(CMDIPostFrame &frame);

} // namespace kx::post::ui
