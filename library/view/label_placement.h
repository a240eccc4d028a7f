#pragma once
// Value labels drawn at nearby points kept readable: a label that would cover one already placed
// moves off it, below it or above it, the same way at every label of one picture.

#include <vector>

namespace kx::view {

// A label's box on the screen (right and bottom outside).
struct LabelBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const LabelBox &) const = default;
};

enum class LabelStack {
    Down, // past the bottom of the label it covers
    Up,   // past its top
};

// `box` moved past every label of `placed` it would cover, then added to them.
LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed,
                         LabelStack way = LabelStack::Down);

} // namespace kx::view
