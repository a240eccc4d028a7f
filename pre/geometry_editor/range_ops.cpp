/*
 * Carries out the edits made on a selected range of the drawing: deleting, cutting, mirror
 * copying, gathering into one point and rotating. A selection names segments and free key points
 * by table index, and a shared helper turns it into one list of distinct key points that
 * mirroring, gathering, rotating and the reference point work from. Segments store their ends as
 * key point numbers, one above the table index, hence the steps of one throughout. The edits test
 * their conditions before changing the store and report a refusal through the returned outcome,
 * but a mirror copy can still be refused midway, after some points exist.
 */
#include "pre/geometry_editor/range_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/range_checks.h"

namespace kx::pre::draw {

namespace {

// The key points of the range: ends of the selected segments and the selected free points.
std::vector<int> rangeKeyPoints(const model::ModelData &s, const Selection &sel)
{
    std::vector<int> ks;
    // Drops out-of-range indices and repeats. Two selected lines sharing a corner give three
    // points, not four, and rotation relies on this to turn the corner once.
    auto add = [&](int k) {
        if (k >= 0 && k < s.keyPointCount && std::find(ks.begin(), ks.end(), k) == ks.end())
            ks.push_back(k);
    };
    for (int16_t j : sel.segments)
        if (segmentEndsValid(s, j)) {
            add(s.SegmentTable[j].startKeyPoint - 1);
            add(s.SegmentTable[j].endKeyPoint - 1);
        }
    for (int16_t k : sel.keyPoints)
        add(k);
    return ks;
}

// The key point a mirrored point lands on, found or made as a drawn point is; -1 when refused
// (shown by the point taking).
int takeMirroredPoint(model::ModelData &s, const DrawEnv &env, model::FPoint p)
{
    // Goes through the same point taking as a click, so a copy's point may cut the segment it
    // lands on. Callers must therefore expect the tables to change across this call.
    TakenPoint t{p, model::worldToDevice(env.view, p), false};
    SnapRecord rec;
    if (SnapOrAddKeyPoint(s, env, t, rec, false, false, false) == Take::Refused)
        return -1;
    return rec.keyPoint;
}

} // namespace

// The threshold applies to the region count alone: with 2, a segment used by one region passes and
// with 1 it does not. A segment with a member flag counts at either threshold, and stale indices
// are skipped.
bool selectionTouchesRegions(const model::ModelData &s, const Selection &sel, int minRegionUse)
{
    for (int16_t j : sel.segments) {
        if (j < 0 || j >= s.segmentCount)
            continue;
        const model::segment &g = s.SegmentTable[j];
        if (g.regionUse >= minRegionUse || (g.flags & model::segflag::MemberMask) != 0)
            return true;
    }
    return false;
}

Outcome deleteRange(model::ModelData &s, Selection &sel)
{
    if (selectionTouchesRegions(s, sel, 1))
        return Outcome::Refused(prestr::RegionSegmentUndeletable);
    DeleteSelection(s, sel);
    return Outcome::Done();
}

// Laxer than deletion: a segment used by a single region may be cut. On refusal the clip is left
// as it was and the flag is false.
Outcome cutRange(model::ModelData &s, Selection &sel, ClipGeometry &clip, bool &keptRegionSegments)
{
    keptRegionSegments = false;
    if (selectionTouchesRegions(s, sel, 2))
        return Outcome::Refused(prestr::RegionSegmentUndeletable);
    // The copy and the flag must both be taken before the deletion, while the selection still
    // describes the segments. After the test above, only segments with a region use of exactly 1
    // can set the flag.
    clip = copySelection(s, sel);
    keptRegionSegments = selectionTouchesRegions(s, sel, 1);
    DeleteSelection(s, sel);
    return Outcome::Done();
}

// Answers 1 when the axis is at or beyond the largest coordinate, 2 when at or below the smallest,
// and 0 when it runs between them or the range has no points. For points at x = 100 and 200, an
// axis at 250 gives 1, at 100 gives 2, at 150 gives 0. Only key points count, not the bulge of an
// arc. If the points share one coordinate and the axis lies on it, the first test wins with 1.
int canMirrorAbout(const model::ModelData &s, const Selection &sel, bool vertical, float c)
{
    const std::vector<int> ks = rangeKeyPoints(s, sel);
    if (ks.empty())
        return 0;
    float lo = 0.0f, hi = 0.0f;
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const model::CKeyPoint &k = s.KeyPointTable[ks[i]];
        const float v = vertical ? k.x : k.y;
        lo = i == 0 ? v : std::min(lo, v);
        hi = i == 0 ? v : std::max(hi, v);
    }
    if (c >= hi)
        return 1;
    if (c <= lo)
        return 2;
    return 0;
}

Outcome mirrorCopy(model::ModelData &s, const Selection &sel, bool vertical, float c,
                   const DrawEnv &env)
{
    if (!model::isStorableFloat(c))
        return Outcome::Refused(kRefusedBadValue);
    // Adds twice the distance to the axis: with the axis at 250, x = 200 becomes (250 - 200) * 2 +
    // 200 = 300. The other coordinate is kept.
    auto mirror = [&](model::FPoint p) {
        if (vertical)
            p.x = (c - p.x) * 2.0f + p.x;
        else
            p.y = (c - p.y) * 2.0f + p.y;
        return p;
    };
    // The mirrored coordinates must stay storable; checked before anything is made.
    for (int k : rangeKeyPoints(s, sel))
        if (const model::FPoint m = mirror(s.KeyPointTable[k].point());
            !model::isStorableFloat(m.x) || !model::isStorableFloat(m.y))
            return Outcome::Refused(kRefusedBadValue);
    // The source segments, read before the copies move the tables' ends.
    std::vector<int> segs;
    for (int16_t j : sel.segments)
        if (segmentEndsValid(s, j) && std::find(segs.begin(), segs.end(), j) == segs.end())
            segs.push_back(j);
    for (int j : segs) {
        // Room is tested for the largest need of one copy, whichever kind it is, before its points
        // are taken. A refusal here leaves the copies of earlier segments in place.
        if (Outcome o = CheckSegmentCapacity(s, 1); !o.ok())
            return o;
        if (Outcome o = CheckKeyPointCapacity(s, 2); !o.ok())
            return o;
        if (Outcome o = CheckCircleCapacity(s, 1); !o.ok())
            return o;
        if (Outcome o = checkEllipseCapacity(s, 1); !o.ok())
            return o;
        // The segment and its end positions are held by value, because taking the mirrored points
        // may cut segments and change the tables.
        const model::segment g = s.SegmentTable[j];
        const model::FPoint a0 = s.KeyPointTable[g.startKeyPoint - 1].point();
        const model::FPoint b0 = s.KeyPointTable[g.endKeyPoint - 1].point();
        const int a = takeMirroredPoint(s, env, mirror(a0));
        // The point taking has already shown its message, so the outcome stays silent to avoid a
        // second one. Points taken before this one remain.
        if (a < 0)
            return Outcome::Refused(kRefusedSilently);
        const int b = takeMirroredPoint(s, env, mirror(b0));
        if (b < 0)
            return Outcome::Refused(kRefusedSilently);
        // Both ends may land on one key point, or on two that are already joined, as when a
        // segment lies on the axis and mirrors onto itself. Such a copy is skipped without
        // refusing the rest.
        if (a == b || FindSegmentByEnds0(s, a, b) != kNone)
            continue;
        Outcome o;
        if (g.type != model::kSegmentCurve || g.curve.empty()) {
            o = addStraightSegment(s, a, b);
        } else {
            const model::CCirEll curve(s, g.curve);
            const model::FPoint ce = curve.centre();
            const float sa = model::VectorAngle(a0.x - ce.x, a0.y - ce.y);
            const float sb = model::VectorAngle(b0.x - ce.x, b0.y - ce.y);
            // The end angles and the wrap flag together tell the source arc's sense. Angles 30 to
            // 120 without wrap give keepEnds false, so the copy runs from b to a; 120 to 30
            // without wrap keeps a to b. With the flag set the comparison is reversed.
            const int flag = curve.wrapFlag() != 0 ? 1 : 0;
            // A mirror turns the arc's sense: it keeps its ends only where it ran clockwise.
            const bool keepEnds = (flag == 0 && sb < sa) || (flag == 1 && sa < sb);
            const int from = keepEnds ? a : b, to = keepEnds ? b : a;
            const model::FPoint mc = mirror(ce);
            if (curve.isCircle()) {
                o = AddArcSegment(s, mc.x, mc.y, from, to);
            } else {
                model::CEllipse e = s.EllipseTable[g.curve.index];
                // The axis is stored as a point, not as an offset from the centre, so it is
                // mirrored like the centre itself. The remaining fields carry over from the source
                // ellipse.
                const model::FPoint ma = mirror({e.axisX, e.axisY});
                e.cx = mc.x;
                e.cy = mc.y;
                e.axisX = ma.x;
                e.axisY = ma.y;
                o = CreateEllipticArc(s, e, from, to);
            }
        }
        if (!o.ok())
            return o;
    }
    for (int16_t k : sel.keyPoints) {
        if (k < 0 || k >= s.keyPointCount)
            continue;
        if (Outcome o = CheckKeyPointCapacity(s, 1); !o.ok())
            return o;
        if (takeMirroredPoint(s, env, mirror(s.KeyPointTable[k].point())) < 0)
            return Outcome::Refused(kRefusedSilently);
    }
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

Outcome gatherRange(model::ModelData &s, Selection &sel, float x, float y)
{
    if (selectionTouchesRegions(s, sel, 1))
        return Outcome::Refused(prestr::GatherInRegion);
    if (!CanTransformRange(s, sel))
        return Outcome::Refused(prestr::RangeArcAttached);
    // The segments outside the range that end on it are re-attached to the new point: one that
    // bounds a region or is a member would drag the region's side off its neighbours, so it
    // refuses the gather like a selected one. One with both ends on the range shrinks to the
    // point and goes with the range.
    const std::vector<int> ks = rangeKeyPoints(s, sel);
    // Takes a key point number as a segment stores it and compares it as an index.
    auto inRange = [&](int number) {
        return std::find(ks.begin(), ks.end(), number - 1) != ks.end();
    };
    // The extra segments are collected in a copy, so a refusal further down leaves the caller's
    // selection as it was.
    Selection work = sel;
    for (int j = 0; j < s.segmentCount; ++j) {
        if (IsSegmentSelected(sel, j))
            continue;
        const model::segment &g = s.SegmentTable[j];
        const bool a = inRange(g.startKeyPoint), b = inRange(g.endKeyPoint);
        if (!a && !b)
            continue;
        if (g.regionUse != 0 || (g.flags & model::segflag::MemberMask) != 0)
            return Outcome::Refused(prestr::GatherInRegion);
        // With points 1, 2 and 3 and the segments 1-2 and 2-3 selected, the unselected 3-1 is
        // added here. A segment 3-4 has one end in the range and is left out.
        if (a && b)
            work.segments.push_back(static_cast<int16_t>(j));
    }
    // Starts as a failure, so only a call that sets it to 0 passes the test below, even when the
    // outcome itself is good.
    int result = 1;
    if (Outcome o = CollapseSelectionToPoint(s, work, x, y, &result); !o.ok())
        return o;
    if (result != 0)
        return Outcome::Refused(prestr::RangeArcAttached);
    sel = std::move(work);
    return Outcome::Done();
}

Outcome rotateSelection(model::ModelData &s, const Selection &sel, float cx, float cy, float angle)
{
    if (!model::isStorableFloat(cx) || !model::isStorableFloat(cy) || !std::isfinite(angle))
        return Outcome::Refused(kRefusedBadValue);
    // Repeats must go: a segment handled twice would have its curve's centre turned twice.
    std::vector<int> segs;
    for (int16_t j : sel.segments)
        if (segmentEndsValid(s, j) && std::find(segs.begin(), segs.end(), j) == segs.end())
            segs.push_back(j);
    // Reads the tables as they stand, so it gives the old angles before the turn and the new ones
    // after it. It does not check the curve index; call it only where isCircleArc holds.
    auto endAngles = [&](int j) {
        const model::segment &g = s.SegmentTable[j];
        const model::CCircle &r = s.CircleTable[g.curve.index];
        const model::CKeyPoint &a = s.KeyPointTable[g.startKeyPoint - 1];
        const model::CKeyPoint &b = s.KeyPointTable[g.endKeyPoint - 1];
        return std::pair{model::VectorAngle(a.x - r.cx, a.y - r.cy),
                         model::VectorAngle(b.x - r.cx, b.y - r.cy)};
    };
    auto isCircleArc = [&](int j) {
        const model::segment &g = s.SegmentTable[j];
        return g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Circle &&
               g.curve.index >= 0 && g.curve.index < s.circleCount;
    };
    // Must be filled before any key point moves. Entries for segments that are not circle arcs
    // stay at zero and are not read.
    std::vector<std::pair<float, float>> before(segs.size());
    for (std::size_t i = 0; i < segs.size(); ++i)
        if (isCircleArc(segs[i]))
            before[i] = endAngles(segs[i]);
    auto turn = [&](float &x, float &y) {
        const model::FPoint p = RotatePointAbout(x, y, cx, cy, angle);
        x = p.x;
        y = p.y;
    };
    // Each key point turns once, whether it is free or shared by several segments.
    for (int k : rangeKeyPoints(s, sel))
        turn(s.KeyPointTable[k].x, s.KeyPointTable[k].y);
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const int j = segs[i];
        model::segment &g = s.SegmentTable[j];
        if (isCircleArc(j)) {
            model::CCircle &r = s.CircleTable[g.curve.index];
            turn(r.cx, r.cy);
            const auto after = endAngles(j);
            // The wrap flag belongs to the order of the two end angles, so it flips when the turn
            // reverses that order. If the angles go from 10 and 100 to 350 and 80, ascending
            // becomes descending and a wrap of 0 becomes 1. Angles equal before or after leave it
            // alone.
            const bool wasBelow = before[i].first < before[i].second;
            const bool wasAbove = before[i].first > before[i].second;
            if ((wasBelow && after.first > after.second) ||
                (wasAbove && after.first < after.second))
                r.wrap = r.wrap != 0 ? 0 : 1;
        } else if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Ellipse &&
                   g.curve.index >= 0 && g.curve.index < s.ellipseCount) {
            model::CEllipse &e = s.EllipseTable[g.curve.index];
            turn(e.cx, e.cy);
            turn(e.axisX, e.axisY);
            e.cachedLength = 0.0;
        }
        // Comes after the ends and any curve have turned, so that the reference is set on the new
        // geometry; straight segments need it too.
        model::SetReferenceAt(s, j, 0.5);
    }
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

// The smallest x and smallest y are found separately, so the result need not be a key point: (100,
// 200) and (200, 100) give (100, 100). An empty range gives a default point.
model::FPoint rangeReference(const model::ModelData &s, const Selection &sel)
{
    const std::vector<int> ks = rangeKeyPoints(s, sel);
    if (ks.empty())
        return {};
    model::FPoint r = s.KeyPointTable[ks.front()].point();
    for (int k : ks) {
        r.x = std::min(r.x, s.KeyPointTable[k].x);
        r.y = std::min(r.y, s.KeyPointTable[k].y);
    }
    return r;
}

} // namespace kx::pre::draw
