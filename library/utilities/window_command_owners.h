#pragma once
// The windows' commands in a frame's menus and bars: each window owns the commands it states, and
// only the active window's show. Another window's commands rest and leave the menus; commands of
// no window are the frame's and follow their own rule alone.

#include "library/utilities/command_state.h"

#include <map>

namespace kx {

class WindowCommandOwners
{
public:
    // `window` states `id` as its own.
    void own(const void *window, int id) { m_owners[id] = window; }
    // False when another window owns `id`: the two would share one action, and either would rest
    // the other's command while being the active one.
    bool mayOwn(const void *window, int id) const;
    // The window is gone: its commands become no window's.
    void forget(const void *window);
    void setActive(const void *window) { m_active = window; }
    const void *active() const { return m_active; }
    // The state command `id` shows, given the one its own rule says.
    CommandState stateOf(int id, const CommandState &own) const;

private:
    std::map<int, const void *> m_owners;
    const void *m_active = nullptr;
};

} // namespace kx
