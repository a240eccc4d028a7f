#include "library/view/label_placement.h"

#include <algorithm>

namespace kx::view {

namespace {

// The box moved (not resized) into the bounds; one larger than them keeps its left or top edge.
LabelBox keptInside(LabelBox box, const LabelBox &bounds)
{
    const auto shift = [](int &lo, int &hi, int min, int max) {
        int d = 0;
        if (hi > max)
            d = max - hi;
        if (lo + d < min)
            d = min - lo;
        lo += d;
        hi += d;
    };
    shift(box.left, box.right, bounds.left, bounds.right);
    shift(box.top, box.bottom, bounds.top, bounds.bottom);
    return box;
}

bool inside(const LabelBox &box, const LabelBox &bounds)
{
    return box.left >= bounds.left && box.right <= bounds.right && box.top >= bounds.top &&
           box.bottom <= bounds.bottom;
}

// The box stacked `way` past the placed labels it covers (with the gap); false when it ends
// outside the bounds.
bool stacked(LabelBox &box, const std::vector<LabelBox> &placed, LabelStack way,
             const LabelRoom &room)
{
    const int g = room.gap;
    const auto covers = [&box, g](const LabelBox &o) {
        return box.left < o.right + g && o.left - g < box.right && box.top < o.bottom + g &&
               o.top - g < box.bottom;
    };
    // Each move goes past one placed label, never back: at most one move per label.
    for (std::size_t moves = 0; moves <= placed.size(); ++moves) {
        const auto hit = std::find_if(placed.begin(), placed.end(), covers);
        if (hit == placed.end())
            break;
        const int height = box.bottom - box.top;
        if (way == LabelStack::Down) {
            box.top = hit->bottom + g;
            box.bottom = box.top + height;
        } else {
            box.bottom = hit->top - g;
            box.top = box.bottom - height;
        }
    }
    return !room.bounds || inside(box, *room.bounds);
}

} // namespace

LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed, LabelStack way,
                         const LabelRoom &room)
{
    if (room.bounds)
        box = keptInside(box, *room.bounds);
    LabelBox chosen = box;
    if (!stacked(chosen, placed, way, room)) {
        LabelBox other = box;
        const LabelStack back = way == LabelStack::Down ? LabelStack::Up : LabelStack::Down;
        chosen = stacked(other, placed, back, room) ? other : box;
    }
    placed.push_back(chosen);
    return chosen;
}

} // namespace kx::view
