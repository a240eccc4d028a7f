#pragma once
// What the drawing window draws between the clicks of a command: the figure the next click would
// make, as device-space shapes. The window paints them in its overlay on every repaint, so there
// is never more than the current figure on screen and nothing to erase.

#include <string>
#include <vector>

#include "model/view_transform.h"

namespace kx::pre::draw {

// Brushes of the point marks (entries of the window's brush table).
namespace brush {
constexpr int KeyPoint = 0;
constexpr int SelectedKeyPoint = 1;
constexpr int GuidePoint = 3;
} // namespace brush

struct PreviewShape
{
    enum class Kind {
        Line,   // rubber line a-b
        Rect,   // rubber rectangle with corners a and b (not normalised)
        Marker, // point mark at a (square of the pick size), filled with `brush`
        Square, // hollow square of the pick size about a
        Arc,    // arc of the axis-parallel ellipse about a with half-widths rx, ry, from
                // `start` degrees counter-clockwise (as seen on screen) over `sweep` degrees;
                // a sweep of 360 is the whole circle or ellipse
        Label,  // `text` with its top left corner at a, opaque (not inverted)
    };
    // How the window inverts lines, rectangles and squares.
    enum class Pen {
        Rubber,    // the inverting pen of the rubber bands
        RangeDots, // dotted, the range rectangle
        Selection, // dotted dark grey, the selection being moved
        Wire,      // solid green, not inverted: a wire to be placed
    };
    Kind kind = Kind::Line;
    model::DevicePoint a;
    model::DevicePoint b;
    int brush = brush::KeyPoint;
    Pen pen = Pen::Rubber;
    int rx = 0;
    int ry = 0;
    double start = 0.0;
    double sweep = 0.0;
    std::string text{};

    friend bool operator==(const PreviewShape &, const PreviewShape &) = default;
};

struct Preview
{
    std::vector<PreviewShape> shapes;
    // Segments (0-based) drawn as selected under the shapes: those whose values a command shows.
    std::vector<int> selectedSegments;

    bool empty() const { return shapes.empty() && selectedSegments.empty(); }
    int count(PreviewShape::Kind kind) const
    {
        int n = 0;
        for (const PreviewShape &s : shapes)
            n += s.kind == kind ? 1 : 0;
        return n;
    }
};

} // namespace kx::pre::draw
