#include "pre/core/loads/load_chain.h"

#include "model/geometry/obj_group.h"
#include "model/geometry/segment_geometry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kx::loads {
namespace {

bool isSegment(const model::ModelData &st, const model::ObjRef &o)
{
    return o.kind == model::kObjSegment && o.index >= 0 && o.index < st.segmentCount;
}

void requireSegments(const model::ModelData &st, const C2DQLoad &load)
{
    for (const model::ObjRef &o : load.objects)
        if (isSegment(st, o))
            return;
    throw std::invalid_argument("the load's chain holds no segment");
}

// The far end (0-based key point) of segment `s` coming from key point `from`, and whether it
// runs forward (from its start key point).
bool runsForward(const model::segment &s, int from)
{
    return s.startKeyPoint - 1 == from;
}

int farEnd(const model::segment &s, int from)
{
    return runsForward(s, from) ? s.endKeyPoint - 1 : s.startKeyPoint - 1;
}

std::pair<double, double> keyPoint(const model::ModelData &st, int k)
{
    if (k < 0 || k >= st.keyPointCount)
        return {0.0, 0.0};
    return {st.KeyPointTable[k].x, st.KeyPointTable[k].y};
}

} // namespace

std::pair<double, double> PointAt(const model::ModelData &st, const C2DQLoad &load, double position)
{
    requireSegments(st, load);
    if (position <= 0.0)
        return keyPoint(st, load.firstKeyPoint);
    if (position >= 1.0)
        return keyPoint(st, load.lastKeyPoint);
    const double total = model::lineGroupLength(st, load);
    double before = 0.0, sum = 0.0;
    int reached = load.firstKeyPoint;
    for (const model::ObjRef &o : load.objects) {
        if (!isSegment(st, o))
            continue;
        const model::SegmentGeom g(st, o.index);
        sum += g.Length(0);
        const double r = sum / total;
        if (position <= r) {
            const double u = (position - before) / (r - before);
            const model::FPoint p = g.PointAt(runsForward(g.Record(), reached) ? u : 1.0 - u);
            return {p.x, p.y};
        }
        before = r;
        reached = farEnd(g.Record(), reached);
    }
    return keyPoint(st, load.lastKeyPoint);
}

model::FPoint PointAtCoordinate(const model::ModelData &st, const C2DQLoad &load, float x, float y,
                                int mode, double *position)
{
    requireSegments(st, load);
    model::FPoint best{0.0f, 0.0f};
    double bestDistance = std::numeric_limits<double>::max();
    double bestPosition = 0.0;
    bool matched = false;
    const double total = model::lineGroupLength(st, load);
    double accumulated = 0.0;
    int reached = load.firstKeyPoint;
    for (const model::ObjRef &o : load.objects) {
        if (!isSegment(st, o))
            continue;
        const model::SegmentGeom g(st, o.index);
        const double length = g.Length(0);
        const bool forward = runsForward(g.Record(), reached);
        const model::FPoint foot = g.PointAtXY(x, y, mode);
        double u = g.ParamOfPoint(foot);
        if (!forward)
            u = 1.0 - u;
        const double candidate = total > 0.0 ? (length * u + accumulated) / total : 0.0;
        if (position)
            *position = candidate;
        if (foot.x == x && foot.y == y)
            return {x, y};
        const bool match = (mode == 0 && foot.x == x) || (mode == 1 && foot.y == y);
        if (match && !matched) {
            matched = true;
            bestDistance = std::numeric_limits<double>::max();
        }
        if (match || !matched) {
            const double d = std::hypot(double(foot.x) - x, double(foot.y) - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = foot;
                bestPosition = candidate;
            }
        }
        accumulated += length;
        reached = farEnd(g.Record(), reached);
    }
    if (position)
        *position = bestPosition;
    return best;
}

void Assign(C2DQLoad &to, const C2DQLoad &from)
{
    if (&to == &from)
        return;
    to.values = from.values;
    to.setting1 = from.setting1;
    to.setting2 = from.setting2;
    to.setting3 = from.setting3;
}

C2DQLoad *FindLoadOn(C2DQLoadList &list, const model::ObjRef &object)
{
    for (C2DQLoad &l : list.loads)
        for (const model::ObjRef &o : l.objects)
            if (o.kind == object.kind && o.index == object.index)
                return &l;
    return nullptr;
}

int RemoveLoad(C2DQLoadList &list, const C2DQLoad *load)
{
    for (auto it = list.loads.begin(); it != list.loads.end(); ++it)
        if (&*it == load) {
            list.loads.erase(it);
            return 1;
        }
    return 0;
}

} // namespace kx::loads
