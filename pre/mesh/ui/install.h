#pragma once
// The mesh area's part of pre's frame: the division window (CCenWnd) and the confirmation window
// (CConfWnd) as the fifth and sixth step windows, and the frame's generation and mesh export
// commands, which push the generation screen and the export view.

namespace kx::pre::ui {

class EditorAreas;

void installMesh(EditorAreas &areas);

} // namespace kx::pre::ui
