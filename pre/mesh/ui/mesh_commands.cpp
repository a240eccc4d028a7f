#include "pre/mesh/ui/mesh_commands.h"

#include "pre/core/ui/pre_frame.h"
#include "pre/mesh/ui/generate_wnd.h"
#include "pre/mesh/ui/msh_wnd.h"

namespace kx::pre::ui {

void addMeshCommands(PreFrame *frame, model::ModelStore &store)
{
    // A pushed screen takes the workspace (its keys included): none is pushed twice.
    frame->meshGeneration = [frame, &store] {
        if (!frame->screenPushed())
            (new CGenerateWnd(frame, store))->push();
    };
    frame->meshExport = [frame, &store] {
        if (!frame->screenPushed())
            (new CMshWnd(frame, store))->push();
    };
}

} // namespace kx::pre::ui
