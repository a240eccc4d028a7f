#include "pre/geometry_editor/auto_intersections.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/geometry_editor/range_checks.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// End points closer than this are the same point for the completion step.
constexpr double kSameEnd = 9.999999974752427e-7;

// Which pairs of the work list meet: all of them, or (for a new figure crossing the range) only
// those with a new segment in them. `isNew` follows the segment table: pieces inherit it, a
// deleted segment's entry goes.
struct Pairing
{
    std::vector<char> *isNew = nullptr;
    bool allowed(int a, int b) const { return !isNew || (*isNew)[a] || (*isNew)[b]; }
    void pieceOf(int j)
    {
        if (isNew)
            isNew->push_back((*isNew)[j]);
    }
    void deleted(int j)
    {
        if (isNew)
            isNew->erase(isNew->begin() + j);
    }
};

bool onSegment(const model::ModelData &s, int j, model::FPoint p, double tol)
{
    model::FPoint q = p;
    return model::SegmentGeom(s, j).HitTest(q, tol) != 0;
}

model::FPoint endOf(const model::ModelData &s, int j, bool start)
{
    const model::segment &g = s.SegmentTable[j];
    return s.KeyPointTable[(start ? g.startKeyPoint : g.endKeyPoint) - 1].point();
}

double dist(model::FPoint a, model::FPoint b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

bool isCircleArc(const model::ModelData &s, int j)
{
    const model::segment &g = s.SegmentTable[j];
    return g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Circle;
}

bool isEllipseArc(const model::ModelData &s, int j)
{
    const model::segment &g = s.SegmentTable[j];
    return g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Ellipse;
}

// Points where segments a and b meet (crossings; ends on the other's interior are found by the
// key-point pass).
std::vector<model::FPoint> crossings(const model::ModelData &s, int a, int b, double tol)
{
    std::vector<model::FPoint> out;
    const bool ca = s.SegmentTable[a].type == model::kSegmentCurve;
    const bool cb = s.SegmentTable[b].type == model::kSegmentCurve;
    if (!ca && !cb) {
        const std::array<float, 4> xs{endOf(s, a, true).x, endOf(s, a, false).x,
                                      endOf(s, b, true).x, endOf(s, b, false).x};
        const std::array<float, 4> ys{endOf(s, a, true).y, endOf(s, a, false).y,
                                      endOf(s, b, true).y, endOf(s, b, false).y};
        float x = 0, y = 0;
        if (IntersectSegments(xs, ys, x, y))
            out.push_back({x, y});
    } else if (ca != cb) {
        const int line = ca ? b : a, arc = ca ? a : b;
        const std::array<float, 4> xs{endOf(s, line, true).x, endOf(s, line, false).x,
                                      endOf(s, arc, true).x, endOf(s, arc, false).x};
        const std::array<float, 4> ys{endOf(s, line, true).y, endOf(s, line, false).y,
                                      endOf(s, arc, true).y, endOf(s, arc, false).y};
        std::array<int, 2> flags{0, 0};
        std::array<float, 2> xo{}, yo{};
        if (isCircleArc(s, arc))
            IntersectLineCircleArc(s, arc, flags, xs, ys, xo, yo, tol);
        else if (isEllipseArc(s, arc))
            IntersectLineEllipseArc(s, arc, flags, xs, ys, xo, yo, tol);
        for (int i = 0; i < 2; ++i)
            if (flags[i])
                out.push_back({xo[i], yo[i]});
    } else if (isCircleArc(s, a) && isCircleArc(s, b)) {
        // Arcs on ellipses are not crossed with other curves.
        const model::CCirEll cb2(s, s.SegmentTable[b].curve);
        const model::FPoint c = cb2.centre();
        const float r = float(dist(c, endOf(s, b, true)));
        int count = 0;
        std::array<float, 2> xo{}, yo{};
        if (IntersectCircleArcs(s, a, c.x, c.y, r, count, xo, yo))
            for (int i = 0; i < count; ++i)
                out.push_back({xo[i], yo[i]});
    }
    // Only points on both pieces count.
    std::erase_if(out, [&](model::FPoint p) {
        return !model::isStorableFloat(p.x) || !model::isStorableFloat(p.y) ||
               !onSegment(s, a, p, tol) || !onSegment(s, b, p, tol);
    });
    return out;
}

// Cuts range segment j at key point k (0-based) unless k is one of its ends; the new piece joins
// the range. 0: nothing to cut; 1: cut; -1 with `o` set: refused.
int cutAt(model::ModelData &s, Selection &sel, int j, int k, double tol, Pairing &pg, Outcome &o)
{
    if (s.SegmentTable[j].endsAt(k + 1))
        return 0;
    // A key point on one of its ends (a second point at the same place) is no place to cut.
    const model::FPoint p = s.KeyPointTable[k].point();
    if (dist(p, endOf(s, j, true)) <= tol || dist(p, endOf(s, j, false)) <= tol)
        return 0;
    if (Outcome lock = IsSegmentUnlocked(s, j); !lock.ok()) {
        o = lock;
        return -1;
    }
    const Outcome split = SplitSegmentAtKeyPoint(s, j + 1, k + 1);
    if (split.refusal == kRefusedDegenerate)
        return 0;
    if (!split.ok()) {
        o = split;
        return -1;
    }
    sel.segments.push_back(static_cast<int16_t>(s.segmentCount - 1));
    pg.pieceOf(j);
    return 1;
}

// One cut somewhere in the range, or none left. 1 cut, 0 none, -1 refused.
int cutOnce(model::ModelData &s, Selection &sel, double tol, Pairing &pg, IntersectionResult &r)
{
    const int n = static_cast<int>(sel.segments.size());
    // An end of one range segment on the interior of another: a T-junction or a touching or
    // collinear piece.
    for (int i = 0; i < n; ++i) {
        const int a = sel.segments[i];
        for (bool start : {true, false}) {
            const int k =
                (start ? s.SegmentTable[a].startKeyPoint : s.SegmentTable[a].endKeyPoint) - 1;
            const model::FPoint p = s.KeyPointTable[k].point();
            for (int j = 0; j < n; ++j) {
                const int b = sel.segments[j];
                if (b == a || !pg.allowed(a, b) || !onSegment(s, b, p, tol) ||
                    dist(p, endOf(s, b, true)) <= tol || dist(p, endOf(s, b, false)) <= tol)
                    continue;
                const int c = cutAt(s, sel, b, k, tol, pg, r.outcome);
                if (c != 0)
                    return c;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const int a = sel.segments[i], b = sel.segments[j];
            if (!pg.allowed(a, b))
                continue;
            for (const model::FPoint p : crossings(s, a, b, tol)) {
                int k = HitKeyPointWorld(s, p.x, p.y, tol);
                const bool made = k == kNone;
                if (made) {
                    for (int seg : {a, b})
                        if (Outcome lock = IsSegmentUnlocked(s, seg); !lock.ok()) {
                            r.outcome = lock;
                            return -1;
                        }
                    if (Outcome cap = CheckKeyPointCapacity(s, 1); !cap.ok()) {
                        r.outcome = cap;
                        return -1;
                    }
                    k = AddKeyPoint(s, p) - 1;
                    r.newKeyPoints.push_back(k);
                }
                const int ca = cutAt(s, sel, a, k, tol, pg, r.outcome);
                if (ca < 0)
                    return -1;
                const int cb = cutAt(s, sel, b, k, tol, pg, r.outcome);
                if (cb < 0)
                    return -1;
                if (ca + cb > 0)
                    return 1;
                if (made) {
                    // A crossing that cut nothing leaves no stray key point.
                    Selection none;
                    deleteFreeKeyPoint(s, none, k);
                    r.newKeyPoints.pop_back();
                }
            }
        }
    }
    return 0;
}

bool sameEnds(const model::ModelData &s, int a, int b)
{
    const model::FPoint a0 = endOf(s, a, true), a1 = endOf(s, a, false);
    const model::FPoint b0 = endOf(s, b, true), b1 = endOf(s, b, false);
    return (dist(a0, b0) < kSameEnd && dist(a1, b1) < kSameEnd) ||
           (dist(a0, b1) < kSameEnd && dist(a1, b0) < kSameEnd);
}

// What becomes of two segments joining the same two key points: two lines are one too many; a
// line and an arc (a lens) keep both, the arc cut at its middle, for a deleted line would take
// away what the user drew; of two arcs the automatic intersections cut the first at its middle,
// while for a figure crossing the range a second copy of an arc goes.
enum class SameEnds { FirstArcCut, CopyGoes };

// Returns 1 when something changed.
int resolveSameEnds(model::ModelData &s, Selection &sel, Pairing &pg, IntersectionResult &r,
                    double tol, SameEnds rule)
{
    const int n = static_cast<int>(sel.segments.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = sel.segments[i], b = sel.segments[j];
            if (a == b || !pg.allowed(a, b) || !sameEnds(s, a, b))
                continue;
            const bool ca = s.SegmentTable[a].type == model::kSegmentCurve;
            const bool cb = s.SegmentTable[b].type == model::kSegmentCurve;
            int goes = -1;
            if (!ca && !cb)
                goes = b;
            else if (rule == SameEnds::CopyGoes && ca && cb &&
                     onSegment(s, a, model::SegmentGeom(s, b).GetReferencePoint(), tol))
                goes = b;
            if (goes >= 0) {
                if (!DeleteSegment(s, sel, goes).ok())
                    continue;
                pg.deleted(goes);
                return 1;
            }
            // The arc is cut at its middle, so that no two segments join the same key points.
            const int curve = ca ? a : b;
            const model::FPoint mid = model::SegmentGeom(s, curve).GetReferencePoint();
            if (CheckKeyPointCapacity(s, 1).ok()) {
                const int k = AddKeyPoint(s, mid) - 1;
                Outcome o;
                if (cutAt(s, sel, curve, k, tol, pg, o) == 1) {
                    r.newKeyPoints.push_back(k);
                    return 1;
                }
                Selection none;
                deleteFreeKeyPoint(s, none, k);
                if (!o.ok())
                    r.outcome = o;
            }
        }
    return 0;
}

// A line of the work list that now joins the same key points as a line outside it (a piece of a
// cut laid along an existing line) goes: the drawing keeps one line there.
void dropDoubledLines(model::ModelData &s, Selection &sel, Pairing &pg)
{
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int16_t j : sel.segments) {
            const model::segment &g = s.SegmentTable[j];
            if (g.isCurve())
                continue;
            const int doubled = FindSegmentByEnds(s, g.startKeyPoint, g.endKeyPoint, [&](int i) {
                return i != j && !s.SegmentTable[i].isCurve();
            });
            if (doubled != 0 && DeleteSegment(s, sel, j).ok()) {
                pg.deleted(j);
                dropped = true;
            }
            if (dropped)
                break;
        }
    }
}

} // namespace

std::optional<prestr::Id> autoIntersectionsRefusal(const model::ModelData &s, const Selection &sel,
                                                   double tolerance)
{
    if (selectionTouchesRegions(s, sel, 1))
        return prestr::IntersectionsInRegion;
    if (HasShortSelectedSegment(s, sel, tolerance))
        return prestr::ZoomForPrecision;
    return std::nullopt;
}

namespace {

IntersectionResult run(model::ModelData &s, Selection &sel, double tolerance, Pairing pg,
                       SameEnds rule)
{
    IntersectionResult r;
    // The work list: valid entries, each once.
    std::vector<int16_t> list;
    for (int16_t j : sel.segments)
        if (j >= 0 && j < s.segmentCount && std::find(list.begin(), list.end(), j) == list.end())
            list.push_back(j);
    sel.segments = std::move(list);
    // Every cut adds a segment, so the tables bound the number of rounds.
    while (cutOnce(s, sel, tolerance, pg, r) > 0) {
    }
    for (int guard = 0; guard < kMaxSegments && resolveSameEnds(s, sel, pg, r, tolerance, rule) > 0;
         ++guard) {
    }
    dropDoubledLines(s, sel, pg);
    s.noteChange(model::ChangeKind::Geometry);
    return r;
}

} // namespace

IntersectionResult generateIntersections(model::ModelData &s, Selection &sel, double tolerance)
{
    return run(s, sel, tolerance, Pairing{}, SameEnds::FirstArcCut);
}

IntersectionResult crossWithRange(model::ModelData &s, Selection &sel,
                                  const std::vector<int> &newSegments, double tolerance)
{
    std::vector<char> isNew(static_cast<std::size_t>(s.segmentCount), 0);
    for (int j : newSegments)
        if (j >= 0 && j < s.segmentCount) {
            isNew[j] = 1;
            sel.segments.push_back(static_cast<int16_t>(j));
        }
    IntersectionResult r = run(s, sel, tolerance, Pairing{&isNew}, SameEnds::CopyGoes);
    for (int j = 0; j < s.segmentCount && j < static_cast<int>(isNew.size()); ++j)
        if (isNew[j])
            r.figure.push_back(j);
    return r;
}

} // namespace kx::pre::draw
