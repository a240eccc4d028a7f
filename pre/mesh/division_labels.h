#pragma once
// The division window's rules apart from the window: where a segment's count label sits, which
// label a click hits, the selection of segments (click, Shift/Ctrl click, rubber band), the counts
// set for a selection, and the division centre dragged within the middle third of its segment.

#include "model/model_data.h"
#include "model/view_transform.h"

#include <span>
#include <vector>

namespace kx::mesh {

// The size of a count label in pixels.
struct LabelBox
{
    int width = 16;
    int height = 16;
};

// A segment whose division may not be changed in this window.
inline bool isDivisionLocked(const model::segment &g)
{
    return g.divisionLock != 0;
}

// The device point of a segment's division centre (0-based), where its label is centred.
model::DevicePoint labelCentre(const model::ModelData &model, int segment,
                               const model::ViewTransform &v);

// The first mesh segment in table order whose label holds the point (1-based; 0 none).
int findSegmentLabelAt(const model::ModelData &model, const model::ViewTransform &v, LabelBox box,
                       model::DevicePoint p);

// The selected segments (0-based), in the order they were added.
class DivisionSelection
{
public:
    const std::vector<int> &segments() const { return m_segments; }
    bool empty() const { return m_segments.empty(); }
    bool contains(int segment) const;
    void clear() { m_segments.clear(); }
    // A click on a label: with Shift or Ctrl (`extend`) the segment's selection flips; without,
    // it becomes the only selected segment.
    void toggle(int segment, bool extend);
    // Adds every unlocked mesh segment whose label centre lies inside the rectangle.
    void addInRect(const model::ModelData &model, const model::ViewTransform &v,
                   const model::DeviceRect &rect);

private:
    std::vector<int> m_segments;
};

// Sets the counts of the segments: absolute `value` clamped into 1..23, or relative (`value`
// added, each count kept within 1..23). True when the change is worth telling the windows: a
// relative change other than 0, or an absolute one that altered a count.
bool setDivisionCounts(model::ModelData &model, std::span<const int> segments, int value,
                       bool relative);

// The point of the segment nearest to `world` within its middle third (the segment's own
// nearest-point rule with the fraction 0.3333).
model::FPoint centreDragPoint(const model::ModelData &model, int segment, model::FPoint world);
// Moves the division centre to the segment's point at `point`. False when it stays where it was.
bool setDivisionCentre(model::ModelData &model, int segment, model::FPoint point);

} // namespace kx::mesh
