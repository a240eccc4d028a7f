#pragma once
// Dragging the view frame of an overview window (the pre- and the post-processor's): the frame
// follows the cursor; at an edge of the overview's client area the miniature scrolls by one step
// under the frame instead and the cursor goes back one pixel inward, so that the drag goes on.
// The scroll made on the way is taken off the frame's corner at the end, so the corner is read in
// the miniature as it was when the drag began.

namespace kx {

struct OverviewPoint
{
    int x = 0, y = 0;
    friend bool operator==(const OverviewPoint &, const OverviewPoint &) = default;
};

// One move of the drag at an edge. The miniature's origin x grows (the picture moves right) at the
// left edge; its origin y, counted upwards from the client's bottom, shrinks (the picture moves
// down) at the top edge.
struct OverviewEdgeStep
{
    bool atEdge = false;
    int originDx = 0, originDy = 0; // added to the miniature's origin
    OverviewPoint cursor;           // where the cursor is put
};

// Edges are tested left, right, bottom, top; the first that holds wins. A point beyond an edge
// counts as on it: the cursor cannot be confined to the window on every platform.
OverviewEdgeStep overviewEdgeScroll(OverviewPoint at, int clientWidth, int clientHeight, int step);

class OverviewDrag
{
public:
    // The button went down at `press` inside the frame whose top-left is `frameTopLeft`.
    void begin(OverviewPoint press, OverviewPoint frameTopLeft);
    // A move while dragging: at an edge the scroll to apply to the miniature (the frame stays),
    // else the frame follows the cursor.
    OverviewEdgeStep move(OverviewPoint at, int clientWidth, int clientHeight, int step);
    // The frame's top-left on the screen now.
    OverviewPoint frameTopLeft() const { return m_frame; }
    // The frame's top-left in the miniature as it lay before any scroll of this drag: what the
    // active window's new origin is computed from.
    OverviewPoint cornerInMiniature() const
    {
        return {m_frame.x - m_scroll.x, m_frame.y - m_scroll.y};
    }
    OverviewPoint scrolled() const { return m_scroll; }
    // What the scroll so far adds to the miniature's origin (x, y) for drawing.
    OverviewPoint originShift() const { return {m_scroll.x, -m_scroll.y}; }
    // A release where the drag began changes nothing.
    bool releasedWhereItBegan(OverviewPoint release) const { return release == m_press; }

private:
    OverviewPoint m_press, m_offset, m_frame, m_scroll;
};

} // namespace kx
