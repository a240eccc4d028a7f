/*
 * Registers a factory for each of two steps, so a window is built from the frame and store when
 * its factory is called; indices count from zero.
 */
#include "pre/load_editors/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/load_editors/ui/load_wnd.h"
#include "pre/load_editors/ui/prsc_wnd.h"

namespace kx::pre::ui {

void installLoadEditors(EditorAreas &areas)
{
    areas.setStepWindow(2, [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
        return new CPrscWnd(frame, store);
    });
    areas.setStepWindow(3, [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
        return new CLoadWnd(frame, store);
    });
}

} // namespace kx::pre::ui
