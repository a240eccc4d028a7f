#pragma once
// The ring of a window's last ten views. Going back restores the origin and the scale of the view
// stored last: the client size stays the window's own (it may have been resized since), and
// whatever else the window's record holds (the drawing window's grid) is left as it is now.

#include "library/view/view.h"

#include <array>

namespace kx::view {

inline constexpr int kHistorySize = 10;

class ViewHistory
{
public:
    void push(const View &v);
    bool canGoBack() const { return m_write != m_oldest; }
    // Restores the last stored view into `v`; false, and nothing changes, when none is stored.
    bool goBack(View &v);
    // Views stored (at most kHistorySize - 1: the ring keeps one slot free).
    int depth() const;
    void clear() { m_write = m_oldest = 0; }

private:
    std::array<View, kHistorySize> m_ring{};
    int m_write = 0, m_oldest = 0;
};

} // namespace kx::view
