#pragma once
// The DXF import's part of pre's frame: its File menu command asks for a drawing over the drawing
// window, a drawing dropped on the frame is imported with the frame as parent.

namespace kx::pre::ui {

class EditorAreas;

void installDxfImport(EditorAreas &areas);

} // namespace kx::pre::ui
