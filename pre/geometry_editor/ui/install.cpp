/*
 * Registers a factory with the editor areas that builds the drawing window, which makes CDrawWnd
 * step window 0.
 */
#include "pre/geometry_editor/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/geometry_editor/ui/draw_wnd.h"

namespace kx::pre::ui {

void installGeometryEditor(EditorAreas &areas)
{
    areas.setStepWindow(0, [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
        return new CDrawWnd(frame, store);
    });
}

} // namespace kx::pre::ui
