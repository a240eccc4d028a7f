/*
 * Registers the two step windows, the restraint window before the load window.
 */
#include "pre/load_editors/ui/register.h"

#include "pre/load_editors/ui/load_wnd.h"
#include "pre/load_editors/ui/prsc_wnd.h"

namespace kx::pre::ui {

void registerConditionWindows()
{
    CPrscWnd::Register();
    CLoadWnd::Register();
}

} // namespace kx::pre::ui
