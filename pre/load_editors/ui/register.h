#pragma once
// The boundary-condition and load windows as the pre-processor's third and fourth step windows.

namespace kx::pre::ui {

// Makes the frame build a CPrscWnd and a CLoadWnd; called before the frame is made.
void registerConditionWindows();

} // namespace kx::pre::ui
