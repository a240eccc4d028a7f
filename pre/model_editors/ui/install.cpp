/*
 * Puts a factory for CFukWnd into the editor areas as step window 1, counted from 0.
 */
#include "pre/model_editors/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/model_editors/ui/fuk_wnd.h"

namespace kx::pre::ui {

void installModelEditors(EditorAreas &areas)
{
    areas.setStepWindow(1, [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
        return new CFukWnd(frame, store);
    });
}

} // namespace kx::pre::ui
