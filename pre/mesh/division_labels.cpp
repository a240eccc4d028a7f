/*
 * Places, hit-tests and selects segments' count labels, and writes new counts and division centres
 * into the model. Clicks and rubber bands both find a label through labelCentre, so they agree on
 * its position in device pixels. Segment indices are 0-based except the result of
 * findSegmentLabelAt, which needs one subtracted before it goes to the selection or a setter. A
 * centre drag passes through centreDragPoint, which applies the middle-third limit, before
 * setDivisionCentre stores it.
 */
#include "pre/mesh/division_labels.h"

#include "model/geometry/segment_geometry.h"
#include "pre/mesh/division_counts.h"

#include <algorithm>
#include <cstdlib>

namespace kx::mesh {

model::DevicePoint labelCentre(const model::ModelData &model, int segment,
                               const model::ViewTransform &v)
{
    const model::segment &g = model.SegmentTable[segment];
    return model::worldToDevice(v, model::FPoint{g.refX, g.refY});
}

int findSegmentLabelAt(const model::ModelData &model, const model::ViewTransform &v, LabelBox box,
                       model::DevicePoint p)
{
    for (int s = 0; s < model.segmentCount; ++s) {
        if (!isMeshSegment(model.SegmentTable[s]))
            continue;
        // With width 16, an offset of 7 hits (14 < 16) and 8 misses; halving an odd 15 first would
        // lose offset 7.
        const model::DevicePoint c = labelCentre(model, s, v);
        // Twice the distance against the full size: "less than half" without rounding.
        if (2 * std::abs(c.x - p.x) < box.width && 2 * std::abs(c.y - p.y) < box.height)
            return s + 1;
    }
    return 0;
}

bool DivisionSelection::contains(int segment) const
{
    return std::find(m_segments.begin(), m_segments.end(), segment) != m_segments.end();
}

void DivisionSelection::toggle(int segment, bool extend)
{
    if (!extend) {
        m_segments.assign(1, segment);
        return;
    }
    auto it = std::find(m_segments.begin(), m_segments.end(), segment);
    if (it != m_segments.end())
        m_segments.erase(it);
    else
        m_segments.push_back(segment);
}

void DivisionSelection::addInRect(const model::ModelData &model, const model::ViewTransform &v,
                                  const model::DeviceRect &rect)
{
    // A band may be dragged in any direction, so its corners are sorted first.
    const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    for (int s = 0; s < model.segmentCount; ++s) {
        const model::segment &g = model.SegmentTable[s];
        if (!isMeshSegment(g) || isDivisionLocked(g) || contains(s))
            continue;
        const model::DevicePoint c = labelCentre(model, s, v);
        if (c.x >= left && c.x <= right && c.y >= top && c.y <= bottom)
            m_segments.push_back(s);
    }
}

bool setDivisionCounts(model::ModelData &model, std::span<const int> segments, int value,
                       bool relative)
{
    // Each count shifts by itself: 3 and 20 plus 5 become 8 and 23.
    if (relative) {
        if (value == 0)
            return false;
        for (int s : segments) {
            model::segment &g = model.SegmentTable[s];
            g.divisionCount = static_cast<int16_t>(clampDivisions(g.divisionCount + value));
        }
        return true;
    }
    // Comparing with the clamped value makes 30 on a count of 23 no change.
    const int v = clampDivisions(value);
    bool changed = false;
    for (int s : segments) {
        model::segment &g = model.SegmentTable[s];
        changed = changed || g.divisionCount != v;
        g.divisionCount = static_cast<int16_t>(v);
    }
    return changed;
}

model::FPoint centreDragPoint(const model::ModelData &model, int segment, model::FPoint world)
{
    constexpr float kMiddleThird = 0.3333f;
    // p enters as the cursor position and returns as the limited point; foot is not used further.
    model::FPoint foot, p = world;
    model::SegmentGeom(model, segment).ProjectInMiddle(foot, p, kMiddleThird);
    return p;
}

bool setDivisionCentre(model::ModelData &model, int segment, model::FPoint point)
{
    const model::segment &g = model.SegmentTable[segment];
    // g refers to the entry being rewritten, so the old centre must be copied beforehand.
    const float oldX = g.refX, oldY = g.refY;
    model::SetReferenceAt(model, segment, model::SegmentGeom(model, segment).ParamOfPoint(point));
    return g.refX != oldX || g.refY != oldY;
}

} // namespace kx::mesh
