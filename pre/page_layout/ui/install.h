#pragma once
// The page layout's part of pre's frame: the print command (Ctrl+P) in the File menu and on the
// main tool bar, which pushes the layout screen.

namespace kx::pre::ui {

class EditorAreas;

void installPageLayout(EditorAreas &areas);

} // namespace kx::pre::ui
