#pragma once
// Scrolling a window's view in 32-pixel units. The scroll bars' ranges come from where the
// drawing lies on the screen: the client area plus the drawing's own extent, the position
// counted so that the drawing's bottom-right edge sits at the range's end. Line steps may go past
// either end of the range; the rest stay within it.

#include "library/view/view.h"

namespace kx::view {

inline constexpr int kScrollUnit = 32;

struct ScrollState
{
    int hPos = 0, vPos = 0, hMax = 0, vMax = 0;
};

// `extent`: the drawing's extent in client pixels, in order (left <= right, top <= bottom).
ScrollState scrollState(const View &v, const ScreenRect &extent);

enum class Axis { Horizontal, Vertical };
enum class ScrollAction { LineBack, LineForward, PageBack, PageForward, Thumb, Start, End, Other };

// A page: half the client along `axis`, in whole units.
int pageUnits(const View &v, Axis axis);
// Units one action moves along `axis`, `thumb` being the position the thumb was dragged to; 0
// for Other.
int scrollUnits(const ScrollState &s, const View &v, Axis axis, ScrollAction action, int thumb);
// Moves by `units`: the position and the origin change. Returns the pixels the picture moves
// (to the right or downwards).
int scroll(ScrollState &s, View &v, Axis axis, int units);

} // namespace kx::view
