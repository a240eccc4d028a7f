#pragma once
// The condition and load editors' part of pre's frame: the restraint window (CPrscWnd) and the load
// window (CLoadWnd) as the third and fourth step windows.

namespace kx::pre::ui {

class EditorAreas;

void installLoadEditors(EditorAreas &areas);

} // namespace kx::pre::ui
