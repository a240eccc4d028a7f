/*
 * Draws a straight line between two key points and cuts it and the segments it crosses, so that
 * they meet in shared key points. CrossNewLine runs the steps in a fixed order: the existing
 * segments are cut first, then the line is appended, so it is never tested against itself, and
 * last it is cut at the key points collected on the way. Key point and segment parameters count
 * from 0, while the ends stored in a segment count from 1. Cuts made before a refusal stay in the
 * model.
 */
#include "pre/geometry_editor/crossing_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/intersections.h"

namespace kx::pre::draw {

namespace {

// A null range admits every segment. The range is not extended by the cuts, so with one given the
// new pieces are passed over, and both crossings of an arc must be dealt with while the arc itself
// is visited.
bool inRange(const Selection *range, int seg)
{
    return !range ||
           std::find(range->segments.begin(), range->segments.end(), seg) != range->segments.end();
}

Outcome refuse(const Outcome &o)
{
    beepRefusal(o.refusal);
    return o;
}

} // namespace

Outcome CrossLineWithSegments(model::ModelData &s, const DrawEnv &env, std::vector<int> &made,
                              int k1, int k2, const Selection *range)
{
    made.clear();
    const model::FPoint a = s.KeyPointTable[k1].point();
    const model::FPoint b = s.KeyPointTable[k2].point();
    const double tol = env.tolerance();
    // The pieces the cuts append are visited too: the count is read at every step.
    for (int seg = 0; seg < s.segmentCount; ++seg) {
        if (!inRange(range, seg))
            continue;
        const model::segment &g = s.SegmentTable[seg];
        const model::FPoint sa = s.KeyPointTable[g.startKeyPoint - 1].point();
        const model::FPoint sb = s.KeyPointTable[g.endKeyPoint - 1].point();
        const std::array<float, 4> xs{a.x, b.x, sa.x, sb.x};
        const std::array<float, 4> ys{a.y, b.y, sa.y, sb.y};
        std::array<int, 2> flags{0, 0};
        std::array<float, 2> xo{}, yo{};
        const bool curve = g.type == model::kSegmentCurve && !g.curve.empty();
        if (!curve) {
            float x = 0, y = 0;
            if (IntersectSegments(xs, ys, x, y)) {
                flags[0] = 1;
                xo[0] = x;
                yo[0] = y;
            }
        } else if (g.curve.kind == model::CurveRef::Circle) {
            IntersectLineCircleArc(s, seg, flags, xs, ys, xo, yo, tol);
        } else {
            IntersectLineEllipseArc(s, seg, flags, xs, ys, xo, yo, tol);
        }
        // A segment that bounds a region stays whole, and no key point is made for the line there
        // either.
        if ((!flags[0] && !flags[1]) || g.regionUse != 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!flags[i])
                continue;
            const model::FPoint p{xo[i], yo[i]};
            const model::DevicePoint d = model::worldToDevice(env.view, p);
            // A crossing that picks an existing key point needs no new one; SplitLineAtKeyPoints
            // can still cut the line there when asked to add the key points lying on it. This test
            // also stops a new piece from being cut again at the end it shares with its neighbour.
            if (HitKeyPoint(s, d.x, d.y, env.view, env.pickSize, 0) != kNone)
                continue;
            // All three checks come before AddKeyPoint, so a refused crossing leaves no stray key
            // point. A lock is reported ahead of a full table.
            for (const Outcome o : {IsSegmentUnlocked(s, seg), CheckSegmentCapacity(s, 1),
                                    CheckKeyPointCapacity(s, 1)})
                if (!o.ok())
                    return refuse(o);
            const int k = AddKeyPoint(s, p);
            // The first cut of an arc may have moved its second crossing onto the new piece.
            int target = seg;
            // If the first crossing fell on an existing key point, nothing was cut and the hit
            // test keeps `seg` as the target.
            if (i == 1 && flags[0]) {
                model::FPoint q = p;
                if (!model::SegmentGeom(s, seg).HitTest(q, tol))
                    target = s.segmentCount - 1;
            }
            // A refusal that carries no message is reported as CapacityExceeded, so that the user
            // is told something.
            if (const Outcome o = SplitSegmentAtKeyPoint(s, target + 1, k); !o.ok())
                return refuse(o.refusal.hasMessage() ? o
                                                     : Outcome::Refused(prestr::CapacityExceeded));
            made.push_back(k - 1);
        }
    }
    return Outcome::Done();
}

Outcome SplitLineAtKeyPoints(model::ModelData &s, const DrawEnv &env, std::vector<int> &list,
                             int seg, bool addOnLine)
{
    model::segment &line = s.SegmentTable[seg];
    const int start = line.startKeyPoint - 1;
    const int end = line.endKeyPoint - 1;
    if (addOnLine) {
        // Keeps the line's own ends and the points already listed from being added a second time.
        std::set<int> used(list.begin(), list.end());
        used.insert(start);
        used.insert(end);
        const model::SegmentGeom g(s, seg);
        for (int k = 0; k < s.keyPointCount; ++k) {
            model::FPoint q = s.KeyPointTable[k].point();
            if (!used.count(k) && g.HitTest(q, env.tolerance()))
                list.push_back(k);
        }
    }
    if (list.empty())
        return Outcome::Done();
    // Room for every piece before the first: a line must never be left half cut.
    if (const Outcome o = CheckSegmentCapacity(s, static_cast<int>(list.size())); !o.ok())
        return refuse(o);
    const model::FPoint from = s.KeyPointTable[start].point();
    auto dist = [&](int k) {
        const model::FPoint p = s.KeyPointTable[k].point();
        return std::hypot(double(p.x) - from.x, double(p.y) - from.y);
    };
    std::vector<int> order = list;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return dist(a) < dist(b); });
    // Only a straight segment between the same two points would be this piece twice; an arc
    // between them (a line crossing an arc twice) is other geometry, and the chord is still made.
    auto straightJoins = [&](int a, int b) {
        return FindSegmentByEnds(s, a + 1, b + 1, [&](int i) {
                   return s.SegmentTable[i].type != model::kSegmentCurve;
               }) != 0;
    };
    // For a line from x = 0 to 10 with cuts listed at 7 and 3, the sorted order is 3, 7: new
    // pieces run 0 to 3 and 3 to 7, and `seg` becomes 7 to 10.
    int prev = start;
    for (int k : order) {
        // The existing line stands in for this piece; `prev` still moves on, so the next piece
        // starts at its far end.
        if (straightJoins(prev, k)) {
            prev = k;
            continue;
        }
        const int n = s.segmentCount++;
        model::segment &piece = s.SegmentTable[n];
        piece.Init();
        piece.CopyFrom(s.SegmentTable[seg]);
        piece.startKeyPoint = static_cast<int16_t>(prev + 1);
        piece.endKeyPoint = static_cast<int16_t>(k + 1);
        model::SetReferenceAt(s, n, 0.5);
        prev = k;
    }
    // `seg` keeps its index and its end key point; only its start moves, to the last cut.
    s.SegmentTable[seg].startKeyPoint = static_cast<int16_t>(prev + 1);
    model::SetReferenceAt(s, seg, 0.5);
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

Outcome CrossNewLine(model::ModelData &s, const DrawEnv &env, int k1, int k2,
                     const Selection *range)
{
    if (k1 == k2 || FindSegmentByEnds0(s, k1, k2) != kNone)
        return Outcome::Done();
    std::vector<int> made;
    // This refusal has already been sounded by `refuse`, so it is passed on as it is.
    if (const Outcome o = CrossLineWithSegments(s, env, made, k1, k2, range); !o.ok())
        return o;
    // Checked only now because the cuts above have taken up segment entries too.
    if (const Outcome o = CheckSegmentCapacity(s, 1); !o.ok())
        return refuse(o);
    if (const Outcome o = addStraightSegment(s, k1, k2); !o.ok())
        return refuse(o);
    return SplitLineAtKeyPoints(s, env, made, s.segmentCount - 1, true);
}

} // namespace kx::pre::draw
