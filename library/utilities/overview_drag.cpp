/*
 * Turns the cursor moves of a drag into either a new place for the frame or a scroll of the
 * miniature beneath it. The drag begins by storing how far inside the frame the press lay, and
 * later moves subtract that offset. Edge moves leave the frame alone and add to a running scroll,
 * which the corner is corrected by.
 */
#include "library/utilities/overview_drag.h"

namespace kx {

OverviewEdgeStep overviewEdgeScroll(OverviewPoint at, int clientWidth, int clientHeight, int step)
{
    OverviewEdgeStep s;
    s.cursor = at;
    if (at.x <= 0) {
        s.originDx = step;
        s.cursor.x = 1;
    } else if (at.x >= clientWidth - 1) {
        s.originDx = -step;
        s.cursor.x = clientWidth - 2;
    } else if (at.y >= clientHeight - 1) {
        s.originDy = step;
        s.cursor.y = clientHeight - 2;
    } else if (at.y <= 0) {
        s.originDy = -step;
        s.cursor.y = 1;
    } else {
        return s;
    }
    s.atEdge = true;
    return s;
}

void OverviewDrag::begin(OverviewPoint press, OverviewPoint frameTopLeft)
{
    m_press = press;
    m_frame = frameTopLeft;
    m_offset = {press.x - frameTopLeft.x, press.y - frameTopLeft.y};
    m_scroll = {};
}

OverviewEdgeStep OverviewDrag::move(OverviewPoint at, int clientWidth, int clientHeight, int step)
{
    const OverviewEdgeStep s = overviewEdgeScroll(at, clientWidth, clientHeight, step);
    if (s.atEdge) {
        // The picture moved under the frame: the frame now covers what lay the other way.
        m_scroll.x += s.originDx;
        // Origin y counts upwards but m_scroll.y downwards, hence the minus: a bottom step of 8
        // makes m_scroll.y -8, so a frame at y 25 reads as 33 in the miniature.
        m_scroll.y -= s.originDy;
    } else {
        m_frame = {at.x - m_offset.x, at.y - m_offset.y};
    }
    return s;
}

} // namespace kx
