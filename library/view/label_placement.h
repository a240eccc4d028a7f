#pragma once
// Value labels drawn at nearby points kept readable: a label that would cover one already placed
// moves down past it.

#include <vector>

namespace kx::view {

// A label's box on the screen (right and bottom outside).
struct LabelBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const LabelBox &) const = default;
};

// True when `a` comes within `gap` pixels of `b` (0: when they share a pixel).
bool boxesMeet(const LabelBox &a, const LabelBox &b, int gap);

// `box` moved down past every label of `placed` it would cover, then added to them.
LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed);

} // namespace kx::view
