/*
 * Keeps views in a circular buffer: push fills the slot at the write index and steps on, goBack
 * steps back and reads.
 */
#include "library/view/view_history.h"

namespace kx::view {

void ViewHistory::push(const View &v)
{
    m_ring[std::size_t(m_write)] = v;
    m_write = (m_write + 1) % kHistorySize;
    // Equal indices mean empty, so a full ring gives up its oldest view.
    if (m_write == m_oldest)
        m_oldest = (m_oldest + 1) % kHistorySize;
}

bool ViewHistory::goBack(View &v)
{
    if (!canGoBack())
        return false;
    m_write = (m_write + kHistorySize - 1) % kHistorySize;
    const View &stored = m_ring[std::size_t(m_write)];
    v.originX = stored.originX;
    v.originY = stored.originY;
    v.scale = stored.scale;
    return true;
}

int ViewHistory::depth() const
{
    return (m_write - m_oldest + kHistorySize) % kHistorySize;
}

} // namespace kx::view
