/*
 * Keeps the window's commands in one table that pairs each with its display flag, and works out a
 * command's state by looking up that flag and testing it.
 */
#include "pre/mesh/confirm_commands.h"

namespace kx::mesh {

std::span<const ConfirmCommand> confirmCommands()
{
    static constexpr ConfirmCommand rows[] = {
        {confirmcmd::Mesh, confirmflag::Mesh},
        {confirmcmd::Conditions, confirmflag::Conditions},
        {confirmcmd::Check, confirmflag::Check},
        {confirmcmd::Shrink, confirmflag::Shrink},
        {confirmcmd::Back, 0},
    };
    // The rows are static, so the span stays valid after the return.
    return rows;
}

CommandState confirmCommandState(int id, unsigned flags, bool hasMesh)
{
    CommandState s;
    // The flag found here decides everything below; 0 leaves the default state.
    const unsigned flag = ruleOf(confirmCommands(), id);
    if (flag == 0)
        return s; // back
    s.checkable = true;
    s.checked = (flags & flag) != 0;
    // The mesh's two need a mesh; resting, they show no check mark.
    if (flag == confirmflag::Mesh || flag == confirmflag::Shrink) {
        s.enabled = hasMesh;
        s.checked = s.checked && hasMesh;
    }
    return s;
}

} // namespace kx::mesh
