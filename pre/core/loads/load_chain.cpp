/*
 * Turns a position between 0 and 1 along a load's segments into a world point and back, tests such
 * positions against the mesh nodes, and edits lists of loads. Both conversions walk the objects in
 * stored order and carry the key point reached so far, starting from firstKeyPoint; that key point
 * tells which way the next segment is run. They therefore need the objects in chain order and a
 * firstKeyPoint that fits them. The walks pass over entries that are not valid segments. The node
 * test builds on the position-to-point conversion, and the user message builds on the node test.
 */
#include "pre/core/loads/load_chain.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "model/geometry/obj_group.h"
#include "model/geometry/segment_geometry.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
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
    // Segment records number key points from 1, `from` counts from 0. Any segment that does not
    // start at `from` counts as reversed, even one that does not touch it.
    return s.startKeyPoint - 1 == from;
}

int farEnd(const model::segment &s, int from)
{
    return runsForward(s, from) ? s.endKeyPoint - 1 : s.startKeyPoint - 1;
}

std::pair<double, double> keyPoint(const model::ModelData &st, int k)
{
    // An index outside the table gives the origin instead of a read past the table.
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
        // With three segments of length 10 and position 0.5, r is 1/3 and then 2/3, so u = (1/2 -
        // 1/3) / (1/3) = 0.5, the middle of the second segment. A position that got past the
        // earlier segments is above `before`, so r - before is above zero here, even after a
        // segment of no length.
        if (position <= r) {
            const double u = (position - before) / (r - before);
            const model::FPoint p = g.PointAt(runsForward(g.Record(), reached) ? u : 1.0 - u);
            return {p.x, p.y};
        }
        before = r;
        reached = farEnd(g.Record(), reached);
    }
    // Reached when rounding leaves the last r just under the position, or when the total length is
    // zero and no comparison with r holds.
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
        // The parameter runs from the segment's own start; a reversed segment needs it counted
        // from the end where the chain enters.
        if (!forward)
            u = 1.0 - u;
        const double candidate = total > 0.0 ? (length * u + accumulated) / total : 0.0;
        // Set on each pass so that the early return below leaves the right value; without an exact
        // hit it is overwritten after the loop.
        if (position)
            *position = candidate;
        if (foot.x == x && foot.y == y)
            return {x, y};
        const bool match = (mode == 0 && foot.x == x) || (mode == 1 && foot.y == y);
        if (match && !matched) {
            // The first exact match throws away the best distance of the segments before it, and
            // from then on only matches compete. A match 8 away thus replaces a non-match 2 away.
            matched = true;
            bestDistance = std::numeric_limits<double>::max();
        }
        if (match || !matched) {
            const double d = std::hypot(double(foot.x) - x, double(foot.y) - y);
            // The strict comparison keeps the earlier segment when two are equally near.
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

bool betweenNodes(const model::ModelData &st, const C2DQLoad &load, double position)
{
    std::pair<double, double> at{0.0, 0.0};
    // A chain without segments makes PointAt throw. The origin left in `at` does no harm, since
    // the loop below then finds no segment either and the answer is false.
    try {
        at = PointAt(st, load, std::clamp(position, 0.0, 1.0));
    } catch (const std::invalid_argument &) {
    }
    const float x0 = float(at.first), y0 = float(at.second);
    bool meshed = false;
    for (const model::ObjRef &o : load.objects) {
        if (!isSegment(st, o))
            continue;
        const model::segment &g = st.SegmentTable[o.index];
        const model::FPoint a = model::keyPointOf(st, g.startKeyPoint);
        const model::FPoint b = model::keyPointOf(st, g.endKeyPoint);
        // Within 1e-5 of the segment's extent: the node stands for the point.
        const float tol = 1e-5f * std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1.0f});
        // A segment with 3 divisions has 2 * 3 + 1 = 7 chain entries. A negative count is taken as
        // 0, and the array length caps the loop.
        for (int k = 0;
             k < 2 * std::max<int>(g.divisionCount, 0) + 1 && k < model::kNodeChainLength; ++k) {
            // Node numbers count from 1; an entry outside 1 to nodeCount is no node and does not
            // make the segment count as meshed.
            const int n = g.nodeChain[k];
            if (n < 1 || n > st.nodeCount)
                continue;
            meshed = true;
            // The table holds the x values first and the y values kMaxNodes entries later.
            const float x = st.NodeCoordTable[n - 1], y = st.NodeCoordTable[kMaxNodes + n - 1];
            if (std::abs(x - x0) <= tol && std::abs(y - y0) <= tol)
                return false;
        }
    }
    return meshed;
}

bool anyValuePointBetweenNodes(const model::ModelData &st)
{
    for (const C2DQLoad &l : st.LoadList.loads) {
        if (l.objects.empty() || l.objects.front().kind != model::kObjSegment)
            continue;
        // The first and last values are left out. Writing i + 1 < size instead of i < size - 1
        // keeps an empty list from wrapping round.
        for (std::size_t i = 1; i + 1 < l.values.size(); ++i)
            if (betweenNodes(st, l, l.values[i].position))
                return true;
    }
    return false;
}

bool tellValuePointsBetweenNodes(const model::ModelData &st, prestr::Id captionId)
{
    if (!anyValuePointBetweenNodes(st))
        return false;
    host().beep(mb::IconAsterisk);
    host().messageBox(kx::text(prestr::ValuePointBetweenNodes), kx::text(captionId),
                      mb::Ok | mb::IconAsterisk);
    return true;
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

// The pointer leads into the list itself, so adding or removing loads can invalidate it.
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
    // Loads are compared by address, so an equal copy held elsewhere removes nothing. After a
    // removal the caller's pointer must not be used again.
    for (auto it = list.loads.begin(); it != list.loads.end(); ++it)
        if (&*it == load) {
            list.loads.erase(it);
            return 1;
        }
    return 0;
}

} // namespace kx::loads
