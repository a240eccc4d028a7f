#pragma once
// Boxes of labels drawn on the screen, and whether two of them meet.

namespace kx::view {

// A label's box on the screen (right and bottom outside).
struct LabelBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const LabelBox &) const = default;
};

// True when `a` comes within `gap` pixels of `b` (0: when they share a pixel).
bool boxesMeet(const LabelBox &a, const LabelBox &b, int gap);

} // namespace kx::view
