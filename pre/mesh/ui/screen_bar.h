#pragma once
// The dialog bar of a mesh screen pushed over the step windows (the generation window, the
// confirmation window, the mesh view): the library's dialog bar built from the screen's controls.
// Its own buttons run the screen's commands; its picture buttons are the frame's commands, with
// the frame's picture, enabled state and check mark, and run as the frame runs them.

#include "library/ui/dlg_bar_ex.h"

#include <functional>
#include <vector>

namespace kx::pre::ui {

class PreFrame;

struct ScreenBarItem
{
    kx::ui::BarControl control;
    // The screen's command of a push button; none: the frame's command of the id, a picture.
    std::function<void()> run = {};
};

// The picture button of the frame's print, copy or zoom command.
ScreenBarItem framePicture(int id);

// The bar of `items` with the id `barId`, for the frame to take with the screen.
kx::ui::CDlgBarEx *buildScreenBar(PreFrame *frame, int barId,
                                  const std::vector<ScreenBarItem> &items);

// A bar button's name as a screen reader reads it: its caption without the mnemonic.
QString plainCaption(const QString &caption);

} // namespace kx::pre::ui
