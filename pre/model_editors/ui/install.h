#pragma once
// The model editors' part of pre's frame: the region window (CFukWnd) as the second step window.

namespace kx::pre::ui {

class EditorAreas;

void installModelEditors(EditorAreas &areas);

} // namespace kx::pre::ui
