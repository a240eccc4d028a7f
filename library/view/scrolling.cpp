/*
 * Turns a view and the drawing's pixel extent into scroll bar ranges and positions, then moves
 * both by whole units. scrollUnits only works out a signed step from the current state; scroll
 * applies it to the position and the view's origin together. Both need the same axis, or the step
 * lands on the wrong bar.
 */
#include "library/view/scrolling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx::view {

namespace {
int saturated(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}
} // namespace

ScrollState scrollState(const View &v, const ScreenRect &e)
{
    ScrollState s;
    // In 64 bits: a saturated extent spans more than int32.
    const std::int64_t vMax = (std::int64_t(v.height) - e.top + e.bottom) / kScrollUnit;
    const std::int64_t hMax = (std::int64_t(v.width) - e.left + e.right) / kScrollUnit;
    s.vMax = saturated(vMax);
    s.vPos = saturated(vMax - e.bottom / kScrollUnit);
    s.hMax = saturated(hMax);
    // With a client 416 wide and a drawing from 8 to 408, hMax is 816 / 32 = 25 and hPos is 25 -
    // 12 = 13.
    s.hPos = saturated(hMax - e.right / kScrollUnit);
    return s;
}

int pageUnits(const View &v, Axis axis)
{
    // A client under 64 pixels along the axis gives 0, so page actions then move nothing.
    return ((axis == Axis::Horizontal ? v.width : v.height) / 2) / kScrollUnit;
}

int scrollUnits(const ScrollState &s, const View &v, Axis axis, ScrollAction action, int thumb)
{
    const bool h = axis == Axis::Horizontal;
    const int pos = h ? s.hPos : s.vPos;
    const int max = h ? s.hMax : s.vMax;
    const int page = pageUnits(v, axis);
    switch (action) {
    case ScrollAction::LineBack:
        return -1;
    case ScrollAction::LineForward:
        return 1;
    case ScrollAction::PageBack:
        return -page;
    case ScrollAction::PageForward:
        return page;
    case ScrollAction::Thumb:
        return saturated(std::int64_t(thumb) - pos);
    case ScrollAction::Start:
        return saturated(-std::int64_t(pos));
    case ScrollAction::End:
        return saturated(std::int64_t(max) - pos);
    case ScrollAction::Other:
        break;
    }
    return 0;
}

int scroll(ScrollState &s, View &v, Axis axis, int units)
{
    const double pixels = double(kScrollUnit) * units;
    if (axis == Axis::Horizontal) {
        s.hPos = saturated(std::int64_t(s.hPos) + units);
        v.originX = clampOrigin(v.originX - pixels);
    } else {
        s.vPos = saturated(std::int64_t(s.vPos) + units);
        // originY counts up from the client's bottom, so adding to it lifts the picture, while a
        // step right takes from originX.
        v.originY = clampOrigin(v.originY + pixels);
    }
    return clampOrigin(-pixels);
}

} // namespace kx::view
