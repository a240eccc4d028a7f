/*
 * Appends straight, circular and elliptic segments to the model's tables, builds full circles from
 * four arcs, and splits a segment at a key point. The creating operations take 0-based key point
 * indices, while segments and region loops store 1-based numbers. Arguments and table capacity are
 * checked before segments or curve records are written, and a refusal is reported through the
 * returned Outcome. A curved segment and its curve record point at each other, the segment by
 * curve index and the record by owner, so the two are filled in together. A split also updates the
 * region loops that run through the segment.
 */
#include "pre/core/geometry_ops/arc_construction.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"

namespace kx::pre {

namespace {

bool validKeyPoint(const model::ModelData &s, int i)
{
    return i >= 0 && i < s.keyPointCount;
}

// The first refusal wins, so the order of the arguments decides which table is reported when both
// are full.
Outcome combine(Outcome a, Outcome b)
{
    return a.ok() ? b : a;
}

// Gives a division count, so the result is never below 1: 2.5 becomes 3, while 0.3 and negative
// values become 1.
int roundHalfUp(double v)
{
    double ip;
    const double frac = std::modf(v, &ip);
    int n = static_cast<int>(ip) + (frac >= 0.5 ? 1 : 0);
    return n < 1 ? 1 : n;
}

} // namespace

// Ends are 0-based indices of existing key points and must differ; the segment stores them plus
// one.
Outcome addStraightSegment(model::ModelData &s, int a, int b)
{
    if (!validKeyPoint(s, a) || !validKeyPoint(s, b) || a == b)
        return Outcome::Refused(kRefusedDegenerate);
    const Outcome cap = CheckSegmentCapacity(s, 1);
    if (!cap.ok())
        return cap;
    const int i = s.segmentCount;
    model::segment &g = s.SegmentTable[i];
    g.Init();
    g.type = model::kSegmentStraight;
    g.startKeyPoint = static_cast<int16_t>(a + 1);
    g.endKeyPoint = static_cast<int16_t>(b + 1);
    ++s.segmentCount;
    model::SetReferenceAt(s, i, 0.5);
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

// Adds an arc running counter-clockwise from a to b. Only the centre goes into the record, no
// radius, so the caller must pass a centre equidistant from both points.
Outcome AddArcSegment(model::ModelData &s, float cx, float cy, int a, int b, uint16_t wrap)
{
    if (!model::isStorableFloat(cx) || !model::isStorableFloat(cy))
        return Outcome::Refused(kRefusedBadValue);
    if (!validKeyPoint(s, a) || !validKeyPoint(s, b) || a == b)
        return Outcome::Refused(kRefusedDegenerate);
    const Outcome cap = combine(CheckSegmentCapacity(s, 1), CheckCircleCapacity(s, 1));
    if (!cap.ok())
        return cap;
    const model::CKeyPoint &ka = s.KeyPointTable[a];
    const model::CKeyPoint &kb = s.KeyPointTable[b];
    const float as = model::VectorAngle(ka.x - cx, ka.y - cy);
    const float ae = model::VectorAngle(kb.x - cx, kb.y - cy);
    const int i = s.segmentCount;
    const int c = s.circleCount;
    model::segment &g = s.SegmentTable[i];
    g.Init();
    g.type = model::kSegmentCurve;
    g.startKeyPoint = static_cast<int16_t>(a + 1);
    g.endKeyPoint = static_cast<int16_t>(b + 1);
    model::CCircle &rec = s.CircleTable[c];
    rec.Reset();
    rec.owner = static_cast<int16_t>(i);
    // The flag marks an arc that passes angle 0. When it is to be computed, a start angle greater
    // than the end angle shows this: from 5.5 to 0.5 gives 1, from 0.5 to 5.5 gives 0.
    rec.wrap = wrap == kComputeWrap ? int16_t(as > ae ? 1 : 0) : static_cast<int16_t>(wrap);
    rec.cx = cx;
    rec.cy = cy;
    g.curve = {model::CurveRef::Circle, static_cast<int16_t>(c)};
    ++s.circleCount;
    ++s.segmentCount;
    model::SetReferenceAt(s, i, 0.5);
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

// Takes the shape from the given record, but its owner, cached length and wrap flag are set anew
// for this segment.
Outcome CreateEllipticArc(model::ModelData &s, const model::CEllipse &record, int a, int b,
                          uint16_t wrap)
{
    for (float v : {record.cx, record.cy, record.axisX, record.axisY, record.ratio})
        if (!model::isStorableFloat(v))
            return Outcome::Refused(kRefusedBadValue);
    if (!validKeyPoint(s, a) || !validKeyPoint(s, b) || a == b)
        return Outcome::Refused(kRefusedDegenerate);
    // The axis point on the centre would leave the ellipse without a length or a direction for its
    // axis.
    if (record.axisX == record.cx && record.axisY == record.cy)
        return Outcome::Refused(kRefusedDegenerate);
    // Written as a negation so that a ratio that is not a number is refused along with zero and
    // negative ones.
    if (!(record.ratio > 0.0f))
        return Outcome::Refused(kRefusedDegenerate);
    const Outcome cap = combine(CheckSegmentCapacity(s, 1), checkEllipseCapacity(s, 1));
    if (!cap.ok())
        return cap;
    const int i = s.segmentCount;
    const int e = s.ellipseCount;
    model::CEllipse &rec = s.EllipseTable[e];
    rec = record;
    rec.owner = static_cast<int16_t>(i);
    // A length copied from the source would belong to an arc with other ends.
    rec.cachedLength = 0.0;
    model::segment &g = s.SegmentTable[i];
    g.Init();
    g.type = model::kSegmentCurve;
    g.startKeyPoint = static_cast<int16_t>(a + 1);
    g.endKeyPoint = static_cast<int16_t>(b + 1);
    g.curve = {model::CurveRef::Ellipse, static_cast<int16_t>(e)};
    // Reads the ellipse back through g.curve, so the record and the reference must already be in
    // place. The angles are taken in the ellipse's own frame, where angle 0 lies on its axis and
    // not on the world x axis.
    const model::CCirEll curve(s, g.curve);
    const model::FPoint la = curve.WorldToLocal(s.KeyPointTable[a].x, s.KeyPointTable[a].y);
    const model::FPoint lb = curve.WorldToLocal(s.KeyPointTable[b].x, s.KeyPointTable[b].y);
    const float as = model::VectorAngle(la.x, la.y);
    const float ae = model::VectorAngle(lb.x, lb.y);
    rec.wrap = wrap == kComputeWrap ? int16_t(ae < as ? 1 : 0) : static_cast<int16_t>(wrap);
    ++s.ellipseCount;
    ++s.segmentCount;
    model::SetReferenceAt(s, i, 0.5);
    return Outcome::Done();
}

model::FPoint circlePointAt(float cx, float cy, float r, float a)
{
    return {static_cast<float>(std::cos(a) * r + cx), static_cast<float>(std::sin(a) * r + cy)};
}

// Builds the circle as four key points and four arcs that join them in a closed ring. Room in all
// three tables is checked up front, so only a point with unstorable coordinates can stop it later.
Outcome CreateCircleSegments(model::ModelData &s, float cx, float cy, float r)
{
    if (!model::isStorableFloat(cx) || !model::isStorableFloat(cy) || !model::isStorableFloat(r))
        return Outcome::Refused(kRefusedBadValue);
    if (!(r > 0.0f))
        return Outcome::Refused(kRefusedDegenerate);
    Outcome cap = combine(CheckKeyPointCapacity(s, 4), CheckSegmentCapacity(s, 4));
    cap = combine(cap, CheckCircleCapacity(s, 4));
    if (!cap.ok())
        return cap;
    const auto &kAngles = kQuarterPointAngles;
    const int k0 = s.keyPointCount;
    for (float a : kAngles) {
        const model::FPoint p = circlePointAt(cx, cy, r, a);
        // A storable centre and radius can still add up to a coordinate that is not. No segment
        // exists yet at this point, so taking back the points restores the tables.
        if (!model::isStorableFloat(p.x) || !model::isStorableFloat(p.y)) {
            // Undo the points already added.
            while (s.keyPointCount > k0)
                s.KeyPointTable[--s.keyPointCount].Init();
            return Outcome::Refused(kRefusedBadValue);
        }
        AddKeyPoint(s, p);
    }
    for (int q = 0; q < 4; ++q) {
        const int i = s.segmentCount;
        const int c = s.circleCount;
        model::segment &g = s.SegmentTable[i];
        g.Init();
        g.type = model::kSegmentCurve;
        g.startKeyPoint = static_cast<int16_t>(k0 + q + 1);
        // The remainder closes the ring: with k0 = 6 the arcs run 7-8, 8-9, 9-10 and 10-7. This
        // needs the four points to have been appended in a row.
        g.endKeyPoint = static_cast<int16_t>(k0 + (q + 1) % 4 + 1);
        model::CCircle &rec = s.CircleTable[c];
        rec.Reset();
        rec.owner = static_cast<int16_t>(i);
        // Only the last arc, from the fourth point back to the first, passes angle 0.
        rec.wrap = q == 3 ? 1 : 0;
        rec.cx = cx;
        rec.cy = cy;
        g.curve = {model::CurveRef::Circle, static_cast<int16_t>(c)};
        // The last arc has its middle at a full turn. Averaging its two end angles would land on
        // the far side of the circle, and kAngles[q + 1] would read past the fourth angle.
        const double mid =
            q == 3 ? model::kTwoPiF : (static_cast<double>(kAngles[q]) + kAngles[q + 1]) / 2.0;
        g.refX = static_cast<float>(cx + r * std::cos(mid));
        g.refY = static_cast<float>(cy + r * std::sin(mid));
        ++s.circleCount;
        ++s.segmentCount;
    }
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

// Finds a circle through both points whose centre lies on the perpendicular bisector of their
// chord, at the place picked by g. For (0,0), (4,2) and g = (1,4) the bisector is y = -2x + 5,
// which gives the centre (0.5, 4) and a radius of about 4.03. Returns false, leaving the outputs
// untouched, only when all three points coincide.
bool CircleFromPoints(double x1, double y1, double x2, double y2, model::FPoint g, float &cx,
                      float &cy, float &r)
{
    if (g.x == x1 && g.y == y1 && g.x == x2 && g.y == y2)
        return false;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double mx = (x1 + x2) / 2.0;
    const double my = (y1 + y2) / 2.0;
    double ox, oy;
    // A vertical chord has a horizontal bisector, and a horizontal chord a vertical one. Both are
    // handled apart because the slope below would be zero or infinite, and the steep case divides
    // by it.
    if (dx == 0.0) {
        ox = g.x;
        oy = my;
    } else if (dy == 0.0) {
        ox = mx;
        oy = g.y;
    } else {
        const double m = -(dx / dy);
        const double c = my - mx * m;
        // Keeps the coordinate of g along which the bisector is steeper and solves for the other.
        // The division by m therefore happens only when its magnitude is at least 1, so it cannot
        // magnify rounding errors.
        if (std::fabs(dy) <= std::fabs(dx)) {
            ox = (g.y - c) / m;
            oy = g.y;
        } else {
            ox = g.x;
            oy = m * g.x + c;
        }
    }
    cx = static_cast<float>(ox);
    cy = static_cast<float>(oy);
    r = static_cast<float>(std::hypot(x1 - ox, y1 - oy));
    return true;
}

// Puts the second half n next to segment seg in the first loop of each region that holds it. Both
// are 1-based numbers and seg must be positive, as it is compared with absolute entries. Returns 1
// if any loop changed, otherwise 0.
int RegionsInsertSplitSegment(model::ModelData &s, int seg, int n)
{
    int changed = 0;
    const int16_t an = static_cast<int16_t>(std::abs(n));
    for (int r = 0; r < s.regionCount; ++r) {
        model::fukur &reg = s.RegionTable[r];
        bool done = false;
        for (int l = 0; l < model::kRegionLoops && !done; ++l) {
            const int len = reg.loopLength[l];
            for (int i = 0; i < len && i < kLoopCapacity; ++i) {
                const int v = reg.loops[l][i];
                if (std::abs(v) != seg)
                    continue;
                done = true;
                if (len >= kLoopCapacity)
                    break; // a full loop: never write past its 20 entries
                auto &loop = reg.loops[l];
                // A negative entry means the loop runs the segment backwards, so it meets the
                // second half first. Splitting 5 into 5 and 9 turns 3, 5, 7 into 3, 5, 9, 7, but
                // 3, -5, 7 into 3, -9, -5, 7.
                const int at = v < 0 ? i : i + 1;
                // Moves entries from the back so that none is overwritten before it has been
                // copied.
                for (int j = len; j > at; --j)
                    loop[j] = loop[j - 1];
                loop[at] = v < 0 ? static_cast<int16_t>(-an) : an;
                ++reg.loopLength[l];
                changed = 1;
                break;
            }
        }
    }
    return changed;
}

namespace {

// Whether every loop that holds the segment can take one more (the split's second half).
bool loopsHaveRoomFor(const model::ModelData &s, int segNumber)
{
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        bool found = false;
        // Stops at the first loop holding the segment, as RegionsInsertSplitSegment does, so the
        // loops checked are the ones that will be written.
        for (int l = 0; l < model::kRegionLoops && !found; ++l)
            for (int i = 0; i < reg.loopLength[l] && i < kLoopCapacity; ++i)
                if (std::abs(static_cast<int>(reg.loops[l][i])) == segNumber) {
                    found = true;
                    if (reg.loopLength[l] >= kLoopCapacity)
                        return false;
                    break;
                }
    }
    return true;
}

// Why segment si cannot be split at key point k (1-based): no such segment or point, k an end
// of it, no room for the second half or its curve record, or a full loop holding the segment.
Outcome splitRefusal(const model::ModelData &s, int si, int k)
{
    if (si < 0 || si >= s.segmentCount || k < 1 || k > s.keyPointCount)
        return Outcome::Refused(kRefusedDegenerate);
    const model::segment &g = s.SegmentTable[si];
    if (k == g.startKeyPoint || k == g.endKeyPoint)
        return Outcome::Refused(kRefusedDegenerate);
    Outcome cap = CheckSegmentCapacity(s, 1);
    // A curved segment without a curve record needs no room in a curve table; the split then
    // treats it like a straight one.
    if (g.type == model::kSegmentCurve && !g.curve.empty())
        cap = combine(cap, g.curve.kind == model::CurveRef::Circle ? CheckCircleCapacity(s, 1)
                                                                   : checkEllipseCapacity(s, 1));
    if (!cap.ok())
        return cap;
    if (!loopsHaveRoomFor(s, si + 1))
        return Outcome::Refused(prestr::CapacityExceeded);
    return Outcome::Done();
}

// The wrap flags of the two halves of an arc with wrap flag `oldWrap` whose ends lie at angles a
// and b, split at angle c: the half that still passes angle 0 keeps the flag.
std::pair<int16_t, int16_t> splitWraps(int16_t oldWrap, double a, double b, double c)
{
    if (oldWrap == 0)
        return {0, 0};
    // The arc passes angle 0 between a and b. With a = 5.5 and b = 0.5, a split at 0.2 lies beyond
    // angle 0 and the first half keeps the flag; a split at 6.0 lies before it and the second half
    // gets 1.
    if (a >= b)
        return a > c ? std::pair<int16_t, int16_t>{oldWrap, 0} : std::pair<int16_t, int16_t>{0, 1};
    return a < c ? std::pair<int16_t, int16_t>{1, 0} : std::pair<int16_t, int16_t>{0, 1};
}

// The curve record of the second half ni of curved segment g: a copy of g's with wrap w2; g's
// own record takes w1.
void giveSecondHalfItsCurve(model::ModelData &s, const model::segment &g, int ni, int16_t w1,
                            int16_t w2)
{
    // A curve record names one owner, so the halves cannot share it. Both records keep the same
    // centre or ellipse; only the owner and the wrap flag tell them apart, besides the cleared
    // length of a copied ellipse.
    model::segment &ng = s.SegmentTable[ni];
    if (g.curve.kind == model::CurveRef::Circle) {
        const int c = s.circleCount++;
        model::CCircle &rec = s.CircleTable[c];
        rec.Reset();
        rec.cx = s.CircleTable[g.curve.index].cx;
        rec.cy = s.CircleTable[g.curve.index].cy;
        rec.owner = static_cast<int16_t>(ni);
        rec.wrap = w2;
        s.CircleTable[g.curve.index].wrap = w1;
        ng.curve = {model::CurveRef::Circle, static_cast<int16_t>(c)};
    } else {
        const int e = s.ellipseCount++;
        model::CEllipse &rec = s.EllipseTable[e];
        rec = s.EllipseTable[g.curve.index];
        rec.owner = static_cast<int16_t>(ni);
        rec.wrap = w2;
        rec.cachedLength = 0.0;
        s.EllipseTable[g.curve.index].wrap = w1;
        ng.curve = {model::CurveRef::Ellipse, static_cast<int16_t>(e)};
    }
}

} // namespace

// Segment segNumber keeps its number and becomes the part from its start to k, while the part from
// k to the old end is appended as a new segment. Both numbers are 1-based. The point is not moved,
// so the caller must have placed it on the segment.
Outcome SplitSegmentAtKeyPoint(model::ModelData &s, int segNumber, int k)
{
    const int si = segNumber - 1;
    if (const Outcome o = splitRefusal(s, si, k); !o.ok())
        return o;
    model::segment &g = s.SegmentTable[si];
    const bool curved = g.type == model::kSegmentCurve && !g.curve.empty();
    const model::SegmentGeom geom(s, si);
    const model::FPoint a = geom.A();
    const model::FPoint b = geom.B();
    const model::FPoint kp = s.KeyPointTable[k - 1].point();
    const double len = model::distance(a, b);
    // Guards the divisions by len below, and comes before the first write so that a refusal
    // changes nothing.
    if (!(len > 0.0))
        return Outcome::Refused(kRefusedDegenerate);
    const double l = model::distance(a, kp);
    const int n = std::abs(static_cast<int>(g.divisionCount));
    // Angles of the wrap redistribution, taken before the ends change.
    std::pair<int16_t, int16_t> wraps{0, 0};
    // The flags depend on the angles of the original ends, and giveSecondHalfItsCurve later
    // overwrites the old flag.
    if (curved) {
        const model::CCirEll c(s, g.curve);
        wraps = splitWraps(c.wrapFlag(), c.AngleOfPoint(a), c.AngleOfPoint(b), c.AngleOfPoint(kp));
    }
    const int ni = s.segmentCount;
    model::segment &ng = s.SegmentTable[ni];
    ng.Init();
    ng.CopyFrom(g);
    // Shares the divisions by straight distances, for arcs too. With n = 10, len = 8 and l = 2 the
    // shares 2.5 and 7.5 become 3 and 8, so the sum may differ from n. On an arc l can exceed len;
    // the second share is then negative and becomes 1.
    g.divisionCount = static_cast<int16_t>(roundHalfUp(n * l / len));
    ng.divisionCount = static_cast<int16_t>(roundHalfUp(n * (1.0 - l / len)));
    ng.startKeyPoint = static_cast<int16_t>(k);
    // Must come before the first half's end is replaced by k, or the old end point would be lost.
    ng.endKeyPoint = g.endKeyPoint;
    g.endKeyPoint = static_cast<int16_t>(k);
    // Clears bits 0 to 3 and bit 5 in the new half only; the other flags copied from the original
    // stay.
    ng.flags &= 0xFFD0;
    if (curved)
        giveSecondHalfItsCurve(s, g, ni, wraps.first, wraps.second);
    ++s.segmentCount;
    model::SetReferenceAt(s, si, 0.5);
    model::SetReferenceAt(s, ni, 0.5);
    // Comes last, once the new segment is counted. Its refusal case, a full loop, was already
    // ruled out by splitRefusal.
    RegionsInsertSplitSegment(s, segNumber, ni + 1);
    return Outcome::Done();
}

} // namespace kx::pre
