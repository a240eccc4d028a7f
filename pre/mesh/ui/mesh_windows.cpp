/*
 * Leaves registration to each window class's static Register(), keeping no state here.
 */
#include "pre/mesh/ui/mesh_windows.h"

#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/conf_wnd.h"

namespace kx::pre::ui {

void registerMeshWindows()
{
    CCenWnd::Register();
    CConfWnd::Register();
}

} // namespace kx::pre::ui
