#include "library/view/label_placement.h"

#include <algorithm>
#include <cstdlib>

namespace kx::view {

namespace {

enum class Way { Down, Up, Left, Right };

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

// True when `a` comes within `g` pixels of `b`.
bool meets(const LabelBox &a, const LabelBox &b, int g)
{
    return a.left < b.right + g && b.left - g < a.right && a.top < b.bottom + g &&
           b.top - g < a.bottom;
}

// The box moved `way` past the boxes of `blocks` it meets (with the gap); false when it ends
// outside the bounds.
bool stacked(LabelBox &box, const std::vector<LabelBox> &blocks, Way way, const LabelRoom &room)
{
    const int g = room.gap;
    const auto hits = [&box, g](const LabelBox &o) { return meets(box, o, g); };
    // Each move goes past one block, never back: at most one move per block.
    for (std::size_t moves = 0; moves <= blocks.size(); ++moves) {
        const auto hit = std::find_if(blocks.begin(), blocks.end(), hits);
        if (hit == blocks.end())
            break;
        const int height = box.bottom - box.top;
        const int width = box.right - box.left;
        switch (way) {
        case Way::Down:
            box.top = hit->bottom + g;
            box.bottom = box.top + height;
            break;
        case Way::Up:
            box.bottom = hit->top - g;
            box.top = box.bottom - height;
            break;
        case Way::Left:
            box.right = hit->left - g;
            box.left = box.right - width;
            break;
        case Way::Right:
            box.left = hit->right + g;
            box.right = box.left + width;
            break;
        }
    }
    return !room.bounds || inside(box, *room.bounds);
}

int distance(const LabelBox &a, const LabelBox &b)
{
    return std::abs(a.left - b.left) + std::abs(a.top - b.top);
}

// The nearest place from `box` clear of the labels and the marks, the picture's way first; none
// when every way leaves the bounds or the reach.
std::optional<LabelBox> clearOfMarks(const LabelBox &box, const std::vector<LabelBox> &placed,
                                     Way way, const LabelRoom &room)
{
    std::vector<LabelBox> blocks = placed;
    blocks.insert(blocks.end(), room.marks.begin(), room.marks.end());
    const Way back = way == Way::Down ? Way::Up : Way::Down;
    std::optional<LabelBox> best;
    for (const Way w : {way, back, Way::Left, Way::Right}) {
        LabelBox b = box;
        if (!stacked(b, blocks, w, room))
            continue;
        const int d = distance(b, box);
        if ((room.reach <= 0 || d <= room.reach) && (!best || d < distance(*best, box)))
            best = b;
    }
    return best;
}

} // namespace

LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed, LabelStack stack,
                         const LabelRoom &room)
{
    if (room.bounds)
        box = keptInside(box, *room.bounds);
    const Way way = stack == LabelStack::Down ? Way::Down : Way::Up;
    LabelBox chosen = box;
    if (!stacked(chosen, placed, way, room)) {
        LabelBox other = box;
        const Way back = way == Way::Down ? Way::Up : Way::Down;
        chosen = stacked(other, placed, back, room) ? other : box;
    }
    // Only a label that really crosses a mark moves: one a blank short of it reads well.
    const auto onMark = [&chosen](const LabelBox &m) { return meets(chosen, m, 0); };
    if (std::any_of(room.marks.begin(), room.marks.end(), onMark)) {
        if (const std::optional<LabelBox> clear = clearOfMarks(box, placed, way, room))
            chosen = *clear;
    }
    placed.push_back(chosen);
    return chosen;
}

} // namespace kx::view
