#pragma once
// The mesh area's windows in the pre-processor: the division window, the confirmation window and
// the frame's mesh commands (generation, export view).

namespace kx::pre::ui {

// Makes the frame build the division and confirmation windows of this area (call before the
// frame is built).
void registerMeshWindows();

} // namespace kx::pre::ui
