#pragma once
// Value labels drawn at nearby points kept readable: a label that would cover one already placed
// moves off it, below it or above it, the same way at every label of one picture. Labels of a
// picture with a bounded room stay inside it (a label that would leave it goes the other way)
// and keep a blank between each other, so that neighbours never read as one string. A label that
// would cross a drawn mark of the picture (a load arrow) moves to the nearest place clear of the
// marks and the other labels, when there is one within reach.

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
    int gap = 0;                    // blank pixels kept between two labels, and off the marks
    std::vector<LabelBox> marks;    // drawn marks the labels keep off where they can
    int reach = 0; // the furthest a label moves to get off the marks; 0: as far as needed
};

// `box` moved past every label of `placed` it would cover, then added to them. Within a room with
// bounds the box is first moved inside them; when stacking the picture's way would leave them it
// stacks the other way, and when neither fits it stays at its place inside the bounds. Where that
// place crosses a mark of the room, the box goes instead the shortest way (up, down, left or
// right; the picture's way first) past the marks and labels it meets, staying in the bounds and
// within reach; it stays at that place when no way is clear.
LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed,
                         LabelStack way = LabelStack::Down, const LabelRoom &room = {});

} // namespace kx::view
