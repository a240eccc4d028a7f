/*
 * Looks commands up in one map from id to window; an id missing from it has no owner and passes
 * through unchanged.
 */
#include "library/utilities/window_command_owners.h"

namespace kx {

bool WindowCommandOwners::mayOwn(const void *window, int id) const
{
    const auto it = m_owners.find(id);
    return it == m_owners.end() || it->second == window;
}

void WindowCommandOwners::forget(const void *window)
{
    std::erase_if(m_owners, [window](const auto &o) { return o.second == window; });
    // Left set, the old pointer could match a later window created at the same address.
    if (m_active == window)
        m_active = nullptr;
}

CommandState WindowCommandOwners::stateOf(int id, const CommandState &own) const
{
    const auto it = m_owners.find(id);
    if (it == m_owners.end() || it->second == m_active)
        return own;
    return CommandState::absent();
}

} // namespace kx
