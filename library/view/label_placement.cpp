/*
 * Tests overlap with strict comparisons, so boxes exactly `gap` pixels apart do not meet.
 */
#include "library/view/label_placement.h"

namespace kx::view {

bool boxesMeet(const LabelBox &a, const LabelBox &b, int gap)
{
    return a.left < b.right + gap && b.left - gap < a.right && a.top < b.bottom + gap &&
           b.top - gap < a.bottom;
}

} // namespace kx::view
