/*
 * Answers geometric questions about one segment of the store: points, parameters, length,
 * projections, extent and a shifted line on the device. Each query first asks isCurve and passes
 * curves on to the curve object; the rest of the method handles the straight line between the two
 * key points. The ends are read from the store at each call, so moved key points take effect at
 * once. SetReferenceAt is the one function here that writes to the store.
 */
#include "model/geometry/segment_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"

namespace kx::model {

namespace {

// Foot of p on the line a-b by slope, as the middle projection computes it.
FPoint footBySlope(FPoint a, float dx, float dy, FPoint p)
{
    // Near-vertical and near-horizontal lines are answered directly, since the slope would divide
    // by a dx close to 0.
    if (std::fabs(dx) < 0.0001f)
        return {a.x, p.y};
    if (std::fabs(dy) < 0.0001f)
        return {p.x, a.y};
    const float m = dy / dx;
    // For a line through (0,0) with slope 1 and p = (2,0), fx is 2 / 2 = 1 and the foot is (1,1).
    const float fx = ((p.y - a.y + m * a.x) * m + p.x) / (m * m + 1.0f);
    return {fx, a.y + fx * m - m * a.x};
}

} // namespace

// The index is clamped to the table's capacity, not to the number of segments in use. m_seg points
// into the store, which must outlive this object.
SegmentGeom::SegmentGeom(const ModelData &store, int index)
    : m_store(store), m_seg(&store.SegmentTable[std::clamp(index, 0, kMaxSegments - 1)])
{}

bool SegmentGeom::isCurve() const
{
    // A segment of curve type without curve data is treated as the straight line between its ends.
    return m_seg->type == kSegmentCurve && !m_seg->curve.empty();
}

FPoint SegmentGeom::A() const
{
    return keyPointOf(m_store, m_seg->startKeyPoint);
}

FPoint SegmentGeom::B() const
{
    return keyPointOf(m_store, m_seg->endKeyPoint);
}

FPoint SegmentGeom::PointAt(double t) const
{
    if (isCurve())
        return curve().PointAtParam(t);
    const FPoint a = A();
    const FPoint b = B();
    // t is not clamped: 0 gives A, 1 gives B, and values outside that range continue the line.
    const float tf = static_cast<float>(t);
    return {a.x * (1.0f - tf) + b.x * tf, a.y * (1.0f - tf) + b.y * tf};
}

double SegmentGeom::GetReferenceParam() const
{
    if (isCurve())
        return curve().GetReferenceParam();
    return ParamOfPoint(GetReferencePoint());
}

double SegmentGeom::ParamOfPoint(FPoint p) const
{
    if (isCurve())
        return curve().ParamOfPoint(p);
    const double len = distance(A(), B());
    if (!(len > 0.0))
        return 0.0; // zero-length segment: every point is its start
    return distance(A(), p) / len;
}

double SegmentGeom::Length(int recompute) const
{
    if (isCurve())
        return curve().ArcLength(recompute);
    return distance(A(), B());
}

int SegmentGeom::HitTest(FPoint &p, double tolerance) const
{
    if (isCurve())
        return curve().HitTest(p, tolerance);
    return SnapPointToSegment(A(), B(), p, tolerance);
}

// foot receives the foot of p on the unbounded line, and p moves to the nearest place in the
// middle fraction f of the segment. For A = (0,0), B = (10,0), f = 0.5 and p = (9,3), sx is 2.5,
// so the range is 2.5 to 7.5, foot is (9,0) and p becomes (7.5,0).
FPoint SegmentGeom::ProjectInMiddle(FPoint &foot, FPoint &p, float f) const
{
    if (isCurve())
        return curve().ProjectInMiddle(foot, p, f);
    const FPoint a = A();
    const FPoint b = B();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const FPoint fo = footBySlope(a, dx, dy, p);
    const float sx = std::fabs(dx) * (1.0f - f) / 2.0f;
    const float sy = std::fabs(dy) * (1.0f - f) / 2.0f;
    const float xlo = std::min(a.x, b.x) + sx;
    const float xhi = std::max(a.x, b.x) - sx;
    const float ylo = std::min(a.y, b.y) + sy;
    const float yhi = std::max(a.y, b.y) - sy;
    // The shrunk start lies on the same line, so the foot from it is the same foot.
    const FPoint shrunkStart{a.x < b.x ? xlo : xhi, a.y < b.y ? ylo : yhi};
    FPoint q = footBySlope(shrunkStart, dx, dy, p);
    // Clamping x and y separately keeps q on the line, because the box between the shrunk ends has
    // the line as its diagonal.
    q.x = std::min(std::max(q.x, xlo), xhi);
    q.y = std::min(std::max(q.y, ylo), yhi);
    p = q;
    foot = fo;
    return foot;
}

double SegmentGeom::DirectionAt(FPoint p) const
{
    if (isCurve())
        return curve().DirectionAt(p);
    const double dx = static_cast<double>(B().x) - A().x;
    const double dy = static_cast<double>(B().y) - A().y;
    // Zero length has no direction; 0 is returned by choice. Otherwise the result is the angle
    // from A to B in radians, the same for every p.
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    return std::atan2(dy, dx);
}

FPoint SegmentGeom::Project(FPoint p) const
{
    if (isCurve())
        return curve().Project(p);
    const FPoint a = A();
    const double dx = static_cast<double>(B().x) - a.x;
    const double dy = static_cast<double>(B().y) - a.y;
    const double dd = dx * dx + dy * dy;
    if (!(dd > 0.0))
        return a; // zero-length segment: its only point
    // s is the position along A to B and is not limited to 0..1, so the result may lie beyond the
    // ends.
    const double s = -((a.x - p.x) * dx + (a.y - p.y) * dy) / dd;
    return {static_cast<float>(a.x + s * dx), static_cast<float>(a.y + s * dy)};
}

FPoint SegmentGeom::PointAtXY(float x, float y, int mode) const
{
    if (isCurve())
        return curve().PointAtXY(x, y, mode);
    const FPoint a = A();
    const FPoint b = B();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    FPoint c;
    if (std::fabs(dx) < 0.0001f) {
        c = {a.x, y};
    } else if (std::fabs(dy) < 0.0001f) {
        c = {x, a.y};
    } else {
        const float m = dy / dx;
        // The intercept is averaged over both ends. For A = (0,0), B = (5,10) and the point (1,6),
        // m is 2 and k is 0: mode 0 gives (1,2), mode 1 gives (3,6), and mode 2 picks (3,6) as m
        // is above 1.
        const float k = ((b.y + a.y) - m * (b.x + a.x)) / 2.0f;
        const FPoint byX{x, m * x + k};
        const FPoint byY{(y - k) / m, y};
        if (mode == 0)
            c = byX;
        else if (mode == 1)
            c = byY;
        else if (mode == 2)
            c = m > 1.0f ? byY : byX;
        else
            c = {x, y};
    }
    // Limits the result to the segment's box, so a position past an end gives that end. In other
    // modes the raw point is limited to the box and may lie off the line.
    c.x = std::min(std::max(c.x, std::min(a.x, b.x)), std::max(a.x, b.x));
    c.y = std::min(std::max(c.y, std::min(a.y, b.y)), std::max(a.y, b.y));
    return c;
}

void SegmentGeom::GetPoints(std::vector<FPoint> &out, unsigned flags) const
{
    if (isCurve()) {
        curve().GetPoints(out, flags);
        return;
    }
    FPoint first = A();
    FPoint second = B();
    // The swap comes first, so bits 2 and 4 drop the first and second point of the output order.
    // Flags 3 swap to B, A and drop B, which leaves A.
    if (flags & 1u)
        std::swap(first, second);
    if (!(flags & 2u))
        out.push_back(first);
    if (!(flags & 4u))
        out.push_back(second);
}

void SegmentGeom::GetExtent(FPoint &tl, FPoint &br) const
{
    if (isCurve()) {
        std::vector<FPoint> pts;
        curve().GetPoints(pts, 0);
        // A curve that yields no points reports a box of zero size at the origin.
        tl = br = FPoint{};
        if (!pts.empty()) {
            tl = br = pts.front();
            for (const FPoint &q : pts) {
                tl.x = std::min(tl.x, q.x);
                tl.y = std::max(tl.y, q.y);
                br.x = std::max(br.x, q.x);
                br.y = std::min(br.y, q.y);
            }
        }
        return;
    }
    const FPoint a = A();
    const FPoint b = B();
    // tl holds the smaller x and the larger y, as world y grows upwards.
    tl = {std::min(a.x, b.x), std::max(a.y, b.y)};
    br = {std::max(a.x, b.x), std::min(a.y, b.y)};
}

std::pair<DevicePoint, DevicePoint> SegmentGeom::offsetLine(const ViewTransform &v,
                                                            float offset) const
{
    const FPoint a = A();
    const FPoint b = B();
    DevicePoint da = worldToDevice(v, a);
    DevicePoint db = worldToDevice(v, b);
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.0) {
        // The shift is at right angles to the line and equal for both ends, so the line stays
        // parallel. A horizontal line running right with offset 5 gets sx = 0 and sy = 5. The
        // casts cut fractions towards zero.
        const int sx = static_cast<int>(offset * dy / len);
        const int sy = static_cast<int>(offset * dx / len);
        da.x += sx;
        da.y += sy;
        db.x += sx;
        db.y += sy;
    }
    return {da, db};
}

// Moves the segment's reference point to parameter t. index must be a valid table slot, because
// the write below uses it unclamped.
void SetReferenceAt(ModelData &store, int index, double t)
{
    const SegmentGeom g(store, index);
    (void)g.Length(1);
    // Taken after the Length call, whose result is dropped: for a curve it asks for the arc length
    // to be computed again before the point is read. For a straight line it changes nothing.
    const FPoint p = g.PointAt(t);
    segment &s = store.SegmentTable[index];
    s.refX = p.x;
    s.refY = p.y;
}

} // namespace kx::model
