#include "pre/geometry_editor/edge_scroll.h"

#include <algorithm>

namespace kx::pre::draw {

EdgeScroll edgeScrollAt(model::DevicePoint p, int width, int height)
{
    EdgeScroll e;
    model::DevicePoint inside = p;
    if (p.x <= 0) {
        e.way = EdgeScroll::Way::Left;
        inside.x = 1;
    } else if (p.x >= width - 1) {
        e.way = EdgeScroll::Way::Right;
        inside.x = width - 2;
    } else if (p.y <= 0) {
        e.way = EdgeScroll::Way::Up;
        inside.y = 1;
    } else if (p.y >= height - 1) {
        e.way = EdgeScroll::Way::Down;
        inside.y = height - 2;
    } else {
        return e;
    }
    // A window a pixel or two wide has no inside: the cursor stays on it.
    e.inside = model::DevicePoint{std::clamp(inside.x, 0, std::max(0, width - 1)),
                                  std::clamp(inside.y, 0, std::max(0, height - 1))};
    return e;
}

} // namespace kx::pre::draw
