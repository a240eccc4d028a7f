#pragma once
// Where the value labels of the loads stand. A label stands centred above its value point, its
// bottom kLabelLift pixels above it. One that would cross a load arrow, a point-load square,
// another label or the fill of a region, or leave the picture, moves past what it meets: straight
// the way that leads away from the regions at its point (up off a crest, sideways off a wall
// face, down under a lining) where that way is clear, else the shortest way to a clear place. It
// passes over a region only on a way that leads away from the regions, so it never lands on one,
// and stays within three arrow lengths of its point, so that a reader sees whose it is.

#include "library/view/label_placement.h"
#include "pre/core/loads/condition_drawing.h"

#include <optional>
#include <vector>

namespace kx::pre::drawing {

struct LabelLayout
{
    view::LabelBox bounds; // the picture: labels stay inside it whole
    int lineStep = 0;      // the font's line step: a label is lineStep high per line
    int gap = 0;           // blank pixels between a label and the labels, marks and regions
    int squareHalf = 0;    // half side of a point-load square
};

// The boxes of the labels of `l`, in its order, label i `widths[i]` pixels wide; none for a label
// whose point lies outside the bounds. Where the bounds leave no clear place, a label may cross
// an arrow, then stand on a region's fill; where none is clear of the other labels either, it
// stays at its plain place.
std::vector<std::optional<view::LabelBox>>
placeLoadLabels(const LoadDrawing &l, const std::vector<int> &widths, const LabelLayout &layout);

} // namespace kx::pre::drawing
