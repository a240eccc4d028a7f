#include "pre/mesh/ui/install.h"

#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/mesh/ui/generate_wnd.h"
#include "pre/mesh/ui/msh_wnd.h"

namespace kx::pre::ui {

void installMesh(EditorAreas &areas)
{
    areas.setStepWindow(4, [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
        return new CCenWnd(frame, store);
    });
    areas.setStepWindow(kConfirmationStep,
                        [](PreFrame *frame, model::ModelStore &store) -> CSubWnd * {
                            return new CConfWnd(frame, store);
                        });
    areas.whenFrameBuilt([](PreFrame &frame) {
        // A pushed screen takes the workspace (its keys included): none is pushed twice. The
        // frame holds the functions: they never outlive it.
        frame.installMeshScreens(
            [f = &frame] {
                if (!f->screenPushed())
                    (new CGenerateWnd(f, f->store()))->push();
            },
            [f = &frame] {
                if (!f->screenPushed())
                    (new CMshWnd(f, f->store()))->push();
            });
    });
}

} // namespace kx::pre::ui
