#include "library/view/label_placement.h"

#include <algorithm>

namespace kx::view {

bool boxesMeet(const LabelBox &a, const LabelBox &b, int gap)
{
    return a.left < b.right + gap && b.left - gap < a.right && a.top < b.bottom + gap &&
           b.top - gap < a.bottom;
}

LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed)
{
    const auto hits = [&box](const LabelBox &o) { return boxesMeet(box, o, 0); };
    // Each move goes past one label, never back: at most one move per label.
    for (std::size_t moves = 0; moves <= placed.size(); ++moves) {
        const auto hit = std::find_if(placed.begin(), placed.end(), hits);
        if (hit == placed.end())
            break;
        const int height = box.bottom - box.top;
        box.top = hit->bottom;
        box.bottom = box.top + height;
    }
    placed.push_back(box);
    return box;
}

} // namespace kx::view
