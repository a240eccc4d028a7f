#pragma once
// The mesh export's part of pre's frame: its save dialog with the format button (CMshOutFileDlg),
// which the export view asks for the file to write.

namespace kx::pre::ui {

class EditorAreas;

void installMeshExport(EditorAreas &areas);

} // namespace kx::pre::ui
