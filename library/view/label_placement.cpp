#include "library/view/label_placement.h"

#include <algorithm>

namespace kx::view {

LabelBox placeLabelApart(LabelBox box, std::vector<LabelBox> &placed, LabelStack way)
{
    const auto covers = [&box](const LabelBox &o) {
        return box.left < o.right && o.left < box.right && box.top < o.bottom && o.top < box.bottom;
    };
    // Each move goes past one placed label, never back: at most one move per label.
    for (std::size_t moves = 0; moves <= placed.size(); ++moves) {
        const auto hit = std::find_if(placed.begin(), placed.end(), covers);
        if (hit == placed.end())
            break;
        const int height = box.bottom - box.top;
        if (way == LabelStack::Down) {
            box.top = hit->bottom;
            box.bottom = box.top + height;
        } else {
            box.bottom = hit->top;
            box.top = box.bottom - height;
        }
    }
    placed.push_back(box);
    return box;
}

} // namespace kx::view
