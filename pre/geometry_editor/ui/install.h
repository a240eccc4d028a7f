#pragma once
// The drawing area's part of pre's frame: the drawing window (CDrawWnd) as the first step window.

namespace kx::pre::ui {

class EditorAreas;

void installGeometryEditor(EditorAreas &areas);

} // namespace kx::pre::ui
