#pragma once
// Value labels drawn at nearby points kept readable: a label that would cover one already placed
// moves off it, below it or above it, the same way at every label of one picture. Labels of a
// picture with a bounded room stay inside it (a label that would leave it goes the other way)
// and keep a blank between each other, so that neighbours never read as one string.

#include <optional>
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

// Where the labels of one picture may go.
struct LabelRoom
{
    std::optional<LabelBox> bounds; // the picture's box; none: anywhere
    int gap = 0;                    // blank pixels kept between two labels
};

// `box` moved past every label of `placed` it would cover, then added to them. Within a room with
// bounds the box is first moved inside them; when stacking the picture's way would leave them it
// stacks the other way, and when neither fits it stays at its place inside the bounds.
LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed,
                         LabelStack way = LabelStack::Down, const LabelRoom &room = {});

} // namespace kx::view
