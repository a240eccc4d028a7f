#pragma once
// The drawing window's edge scroll: while a sequence is open the mouse is confined to the
// window, so a mouse at its edge asks for more room that way. The view scrolls one line towards
// that edge and the cursor goes back one pixel inside, so the next move scrolls again only if
// the user keeps pushing.

#include "model/view_transform.h"

namespace kx::pre::draw {

struct EdgeScroll
{
    enum class Way { None, Left, Right, Up, Down };
    Way way = Way::None;
    model::DevicePoint inside; // where the cursor goes (valid unless None)
};

// The scroll a mouse at `p` asks for in a window of `width` by `height` pixels. The left and
// right edges win over the top and bottom ones in a corner.
EdgeScroll edgeScrollAt(model::DevicePoint p, int width, int height);

} // namespace kx::pre::draw
