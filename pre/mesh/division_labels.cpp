#include "pre/mesh/division_labels.h"

#include "pre/mesh/division_counts.h"
#include "pre/mesh/segment_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::mesh {

pre::DevicePoint labelCentre(const pre::ModelData &model, int segment, const pre::ViewTransform &v)
{
    const pre::segment &g = model.SegmentTable[segment];
    return pre::ToDevice(pre::FPoint{g.refX, g.refY}, v);
}

int findSegmentLabelAt(const pre::ModelData &model, const pre::ViewTransform &v, LabelBox box,
                       pre::DevicePoint p)
{
    for (int s = 0; s < model.segmentCount; ++s) {
        if (!isMeshSegment(model.SegmentTable[s]))
            continue;
        const pre::DevicePoint c = labelCentre(model, s, v);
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

void DivisionSelection::addInRect(const pre::ModelData &model, const pre::ViewTransform &v,
                                  const pre::DeviceRect &rect)
{
    const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    for (int s = 0; s < model.segmentCount; ++s) {
        const pre::segment &g = model.SegmentTable[s];
        if (!isMeshSegment(g) || isDivisionLocked(g) || contains(s))
            continue;
        const pre::DevicePoint c = labelCentre(model, s, v);
        if (c.x >= left && c.x <= right && c.y >= top && c.y <= bottom)
            m_segments.push_back(s);
    }
}

bool setDivisionCounts(pre::ModelData &model, std::span<const int> segments, int value,
                       bool relative)
{
    if (relative) {
        if (value == 0)
            return false;
        for (int s : segments) {
            pre::segment &g = model.SegmentTable[s];
            g.divisionCount = static_cast<int16_t>(clampDivisions(g.divisionCount + value));
        }
        return true;
    }
    const int v = clampDivisions(value);
    bool changed = false;
    for (int s : segments) {
        pre::segment &g = model.SegmentTable[s];
        changed = changed || g.divisionCount != v;
        g.divisionCount = static_cast<int16_t>(v);
    }
    return changed;
}

pre::FPoint segmentPoint(const pre::ModelData &model, int segment, double t)
{
    const Point2 p = segmentPointAt(model, segment, t);
    return {float(p.x), float(p.y)};
}

double centreDragParameter(const pre::ModelData &model, int segment, pre::FPoint world)
{
    constexpr double kLow = 1.0 / 3.0, kHigh = 2.0 / 3.0;
    const pre::segment &g = model.SegmentTable[segment];
    if (!g.isCurve()) {
        const pre::FPoint a = model.KeyPointTable[g.startKeyPoint - 1].point();
        const pre::FPoint b = model.KeyPointTable[g.endKeyPoint - 1].point();
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double len2 = dx * dx + dy * dy;
        if (!(len2 > 0.0))
            return 0.5;
        const double t = ((double(world.x) - a.x) * dx + (double(world.y) - a.y) * dy) / len2;
        return std::isfinite(t) ? std::clamp(t, kLow, kHigh) : 0.5;
    }
    // A curve: the nearest of its points in the middle third, sampled finely.
    constexpr int kSteps = 96;
    double best = 0.5, bestDist = INFINITY;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = kLow + (kHigh - kLow) * i / kSteps;
        const Point2 p = segmentPointAt(model, segment, t);
        const double d = std::hypot(p.x - world.x, p.y - world.y);
        if (d < bestDist) {
            bestDist = d;
            best = t;
        }
    }
    return best;
}

bool setDivisionCentre(pre::ModelData &model, int segment, double t)
{
    const pre::FPoint p = segmentPoint(model, segment, t);
    pre::segment &g = model.SegmentTable[segment];
    if (g.refX == p.x && g.refY == p.y)
        return false;
    g.refX = p.x;
    g.refY = p.y;
    return true;
}

} // namespace kx::mesh
