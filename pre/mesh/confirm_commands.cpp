#include "pre/mesh/confirm_commands.h"

namespace kx::mesh {

namespace {

struct ConfirmCommand
{
    int id;
    unsigned flag; // the display flag it flips; 0: the back command
};

constexpr ConfirmCommand kCommands[] = {
    {confirmcmd::Mesh, confirmflag::Mesh},
    {confirmcmd::Conditions, confirmflag::Conditions},
    {confirmcmd::Check, confirmflag::Check},
    {confirmcmd::Shrink, confirmflag::Shrink},
    {confirmcmd::Back, 0},
};

} // namespace

CommandState confirmCommandState(int id, unsigned flags, bool hasMesh)
{
    CommandState s;
    for (const ConfirmCommand &c : kCommands) {
        if (c.id != id || c.flag == 0)
            continue;
        s.checkable = true;
        s.checked = (flags & c.flag) != 0;
        if (c.flag == confirmflag::Mesh || c.flag == confirmflag::Shrink)
            s.enabled = hasMesh;
    }
    return s;
}

} // namespace kx::mesh
