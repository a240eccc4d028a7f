#include "pre/geometry_editor/crossing_tools.h"

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/intersections.h"

namespace kx::pre::draw {

Outcome crossingBox(ModelData &s, Selection &range, FPoint a, FPoint b, double tolerance)
{
    if (!isStorableFloat(a.x) || !isStorableFloat(a.y) || !isStorableFloat(b.x) ||
        !isStorableFloat(b.y))
        return Outcome::Refused(kRefusedBadValue);
    if (Outcome o = CheckKeyPointCapacity(s, 4); !o.ok())
        return o;
    if (Outcome o = CheckSegmentCapacity(s, 4); !o.ok())
        return o;
    const FPoint corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    int k[4];
    for (int i = 0; i < 4; ++i) {
        k[i] = HitKeyPointWorld(s, corners[i].x, corners[i].y, tolerance);
        if (k[i] == kNone)
            k[i] = AddKeyPoint(s, corners[i]) - 1;
    }
    std::vector<int> sides;
    for (int i = 0; i < 4; ++i) {
        const int p = k[i], q = k[(i + 1) % 4];
        if (p == q || FindSegmentByEnds0(s, p, q) != kNone)
            continue;
        if (Outcome o = addStraightSegment(s, p, q); !o.ok())
            return o;
        sides.push_back(s.segmentCount - 1);
    }
    const IntersectionResult r = crossWithRange(s, range, sides, tolerance);
    range.clear();
    return r.outcome;
}

} // namespace kx::pre::draw
