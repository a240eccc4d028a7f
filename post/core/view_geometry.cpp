/*
 * Turns the model's records into plain points for drawing and fitting, and holds the point-list
 * helpers for curves. segmentPoints resolves a segment to a polyline, through arcOfSegment for
 * circles and ellipsePoints for ellipses; the model extents and the region polygons are both built
 * on it, so a change there shows in both. The extents then go to fitExtentsToRect, which records
 * them in the view and derives scale and origins. Segment and region arguments count from 0, while
 * key point numbers and loop entries count from 1.
 */
#include "post/core/view_geometry.h"

#include "model/geometry/ell_arc.h"
#include "post/core/nodal_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::post {

namespace {
constexpr double kArcStep = std::numbers::pi / 36; // 5 degrees

// An elliptic arc runs counter-clockwise from its start to its end, as the pre-processor's
// region recognition lays it; a record that names no ellipse leaves the chord.
std::vector<WorldPoint> ellipsePoints(const PostModel &m, const Segment &g, const KeyPoint &a,
                                      const KeyPoint &b)
{
    const int e = g.ellipse;
    if (e < 0 || e >= int(m.ellipses.size()))
        return {{a.x, a.y}, {b.x, b.y}};
    const Ellipse &el = m.ellipses[std::size_t(e)];
    model::CEllipse record;
    record.cx = el.cx;
    record.cy = el.cy;
    record.ratio = el.ratio;
    record.axisX = el.axisX;
    record.axisY = el.axisY;
    const model::CEllArc arc(record, {a.x, a.y}, {b.x, b.y});
    // The comparisons are negated so that NaN fails them too; the sum is infinite when either
    // value is. In all these cases the chord stands in for the arc.
    if (!(arc.A() > 0.0f) || !(arc.B() > 0.0f) || !std::isfinite(arc.A() + arc.B()))
        return {{a.x, a.y}, {b.x, b.y}};
    std::vector<WorldPoint> out;
    for (const model::FPoint &p : arc.EllipticArcPoints())
        out.push_back({p.x, p.y});
    return out;
}
} // namespace

int WorldToScreenX(double x, const view::View &v)
{
    return view::screenX(v, x, view::PixelRule::Double);
}

int WorldToScreenY(double y, const view::View &v)
{
    return view::screenY(v, y, view::PixelRule::Double);
}

std::optional<SegmentArc> arcOfSegment(const PostModel &m, int s)
{
    if (s < 0 || s >= int(m.segments.size()))
        return std::nullopt;
    const Segment &g = m.segments[std::size_t(s)];
    // Key points are numbered from 1, so 0 or less names none and number n sits at index n - 1.
    const int ka = g.startKeyPoint, kb = g.endKeyPoint;
    if (g.shape != 2 || ka < 1 || kb < 1 || ka > int(m.keyPoints.size()) ||
        kb > int(m.keyPoints.size()))
        return std::nullopt;
    int circle = g.circle;
    // Without a circle index of its own, the segment is looked up by the circles' back reference.
    // The loop does not stop at a match, so the last circle naming the segment counts.
    if (circle < 0)
        for (int i = 0; i < int(m.circles.size()); ++i)
            if (m.circles[std::size_t(i)].segment == s)
                circle = i;
    if (circle < 0 || circle >= int(m.circles.size()))
        return std::nullopt;
    const KeyPoint &a = m.keyPoints[std::size_t(ka - 1)], &b = m.keyPoints[std::size_t(kb - 1)];
    const Circle &c = m.circles[std::size_t(circle)];
    SegmentArc arc;
    arc.cx = c.cx;
    arc.cy = c.cy;
    // The radius is measured from the start key point, so the arc passes through it exactly; the
    // end key point contributes only its angle.
    arc.radius = std::hypot(a.x - c.cx, a.y - c.cy);
    double t0 = VectorAngle(a.x - c.cx, a.y - c.cy), t1 = VectorAngle(b.x - c.cx, b.y - c.cy);
    // The arc lies between its end angles; the wrap flag says it crosses angle 0, so the
    // smaller one is taken a turn further (as the pre-processor lays it).
    if (c.direction != 0)
        (t0 < t1 ? t0 : t1) += 2 * std::numbers::pi;
    arc.startAngle = t0;
    const double sweep = t1 - t0;
    // Equal end angles mean a full circle, not an empty arc, so the sweep is not 0 for any segment
    // that gets here.
    arc.sweep = sweep == 0 ? 2 * std::numbers::pi : sweep;
    return arc;
}

// Gives the points from start to end key point, both included. An unknown segment or key point
// gives an empty list; a straight segment, or an arc whose circle cannot be found, gives its two
// ends.
std::vector<WorldPoint> segmentPoints(const PostModel &m, int s)
{
    std::vector<WorldPoint> out;
    if (s < 0 || s >= int(m.segments.size()))
        return out;
    const Segment &g = m.segments[std::size_t(s)];
    const int ka = g.startKeyPoint, kb = g.endKeyPoint;
    if (ka < 1 || kb < 1 || ka > int(m.keyPoints.size()) || kb > int(m.keyPoints.size()))
        return out;
    const KeyPoint &a = m.keyPoints[std::size_t(ka - 1)], &b = m.keyPoints[std::size_t(kb - 1)];
    if (g.shape == 3)
        return ellipsePoints(m, g, a, b);
    const std::optional<SegmentArc> arc = arcOfSegment(m, s);
    if (!arc)
        return {{a.x, a.y}, {b.x, b.y}};
    // Rounding up keeps each step at 5 degrees or less: a sweep of 12 degrees takes 3 steps of 4
    // and gives 4 points. At least one step is needed, as the loop divides by the count.
    const int steps = std::max(1, int(std::ceil(std::fabs(arc->sweep) / kArcStep)));
    for (int i = 0; i <= steps; ++i) {
        const double t = arc->startAngle + arc->sweep * i / steps;
        out.push_back({arc->cx + arc->radius * std::cos(t), arc->cy + arc->radius * std::sin(t)});
    }
    // The computed ends are replaced by the key points themselves, so neighbouring segments meet
    // without a rounding gap, even where the end lies slightly off the circle.
    out.back() = {b.x, b.y};
    out.front() = {a.x, a.y};
    return out;
}

std::optional<Extents> GetModelExtents(const PostModel &m)
{
    // A data set of solver input without a drawing has no key points: its mesh is the model.
    const std::size_t nodes = std::min(m.x.size(), m.y.size());
    if (m.keyPoints.empty() && nodes == 0)
        return std::nullopt;
    std::optional<Extents> e;
    auto grow = [&](double x, double y) {
        if (!e)
            e = Extents{x, y, x, y};
        e->xMin = std::min(e->xMin, x);
        e->xMax = std::max(e->xMax, x);
        e->yMin = std::min(e->yMin, y);
        e->yMax = std::max(e->yMax, y);
    };
    if (m.keyPoints.empty()) {
        for (std::size_t n = 0; n < nodes; ++n)
            grow(m.x[n], m.y[n]);
        return e;
    }
    for (const KeyPoint &k : m.keyPoints)
        grow(k.x, k.y);
    // An arc can bulge past its key points: a half circle from (0, 0) to (2, 0) reaches 1 above or
    // below them. Its polyline therefore counts as well.
    for (int s = 0; s < int(m.segments.size()); ++s)
        if (m.segments[std::size_t(s)].shape >= 2) // circular and elliptic arcs
            for (const WorldPoint &p : segmentPoints(m, s))
                grow(p.x, p.y);
    return e;
}

void fitExtentsToRect(const Extents &e, const ScreenRect &r, ViewTransform &v)
{
    v.xMin = float(e.xMin);
    v.yMin = float(e.yMin);
    v.xMax = float(e.xMax);
    v.yMax = float(e.yMax);
    const double dx = e.xMax - e.xMin, dy = e.yMax - e.yMin;
    // 0 stands for "no limit from this direction". A model of 20 x 10 in 584 x 384 gives 29.2 and
    // 38.4, and the smaller shows it whole; a vertical line of height 100 in a height of 400 gives
    // 0 and 4, so 4 is taken. A single point leaves 0, which the caller must replace.
    const double sx = dx != 0 ? (r.right - r.left) / dx : 0.0;
    const double sy = dy != 0 ? (r.bottom - r.top) / dy : 0.0;
    const double s = sx != 0 && sy != 0 ? std::min(sx, sy) : sx != 0 ? sx : sy;
    // A rectangle smaller than its insets has a negative size; the absolute value keeps the scale
    // from turning negative.
    centreInRect(e, r, std::fabs(s), v);
}

void centreInRect(const Extents &e, const ScreenRect &r, double s, ViewTransform &v)
{
    const double dx = e.xMax - e.xMin, dy = e.yMax - e.yMin;
    // The origin is half the free space plus the shift that brings the model's minimum to the
    // rectangle's edge. For x from 0 to 20 at scale 28.4 in a rectangle from 8 to 792, the model
    // is 568 wide, 108 stay free on each side, and the origin is 116.
    v.scale = float(s);
    // Whole pixels as integers would give them, in double precision so that nothing wraps.
    v.originX = view::clampOrigin(std::trunc((r.right - std::trunc(dx * s) - r.left) / 2) +
                                  std::trunc(r.left - e.xMin * s));
    v.originY = view::clampOrigin(std::trunc((r.bottom - std::trunc(dy * s) - r.top) / 2) +
                                  std::trunc(r.top - e.yMin * s));
}

std::vector<WorldPoint> BuildRegionPolygon(const PostModel &m, int r)
{
    std::vector<WorldPoint> out;
    if (r < 0 || r >= int(m.regions.size()))
        return out;
    // The points of all loops follow one another in a single list, with no mark where a loop ends.
    for (const auto &loop : m.regions[std::size_t(r)].loops)
        for (std::int16_t entry : loop) {
            // The sign of an entry is its direction: -3 means the segment at index 2, walked from
            // end to start. An entry of 0 gives index -1, hence no points, and is skipped; this
            // check also keeps `end() - 1` below valid.
            std::vector<WorldPoint> pts = segmentPoints(m, std::abs(entry) - 1);
            if (pts.empty())
                continue;
            if (entry <= 0)
                std::reverse(pts.begin(), pts.end());
            // Each segment adds all its points but its last, which starts the next one.
            out.insert(out.end(), pts.begin(), pts.end() - 1);
        }
    return out;
}

// Works on the unbounded lines, not on the stretches between the points. For (0, 0)-(2, 0) and (1,
// 1)-(1, 3) the denominator is 4 and t is 0.5, giving (1, 0), which lies outside the second
// stretch.
std::optional<WorldPoint> IntersectLines(WorldPoint p0, WorldPoint p1, WorldPoint p2, WorldPoint p3)
{
    const double d1x = p1.x - p0.x, d1y = p1.y - p0.y, d2x = p3.x - p2.x, d2y = p3.y - p2.y;
    const double den = d1x * d2y - d1y * d2x;
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    // Parallel (or a line of zero length) relative to the lines' own lengths.
    if (l1 == 0 || l2 == 0 || std::fabs(den) <= 1e-12 * l1 * l2)
        return std::nullopt;
    const double t = ((p2.x - p0.x) * d2y - (p2.y - p0.y) * d2x) / den;
    return WorldPoint{p0.x + t * d1x, p0.y + t * d1y};
}

int materialBrushIndex(int displayOrder)
{
    const int i = displayOrder % kMaterialBrushes;
    // The C++ remainder takes the sign of the dividend, so -1 stays -1 and is moved to the last
    // brush.
    return i < 0 ? i + kMaterialBrushes : i;
}

void SortPointsByX(std::vector<double> &x, std::vector<double> &y, std::vector<double> &companion)
{
    // The order is sorted instead of the values, so that one permutation can be applied to all
    // three lists. The sort is stable: points with equal x keep their sequence, as on a vertical
    // piece of a curve.
    std::vector<std::size_t> order(x.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    auto apply = [&](std::vector<double> &v) {
        // A list of another length, such as an empty companion, does not match the permutation and
        // is left as it is.
        if (v.size() != order.size())
            return;
        std::vector<double> s(v.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            s[i] = v[order[i]];
        v = std::move(s);
    };
    apply(x);
    apply(y);
    apply(companion);
}

void RemoveCoincidentPoints(std::vector<double> &x, std::vector<double> &y,
                            std::vector<double> &companion)
{
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return;
    // Distances are judged relative to the span from first to last point, so the limit of 1e-7
    // holds for any unit.
    double l = std::hypot(x[n - 1] - x[0], y[n - 1] - y[0]);
    if (l == 0) {
        // A closed run: measure against the extent of all points instead.
        const auto [xl, xh] = std::minmax_element(x.begin(), x.begin() + long(n));
        const auto [yl, yh] = std::minmax_element(y.begin(), y.begin() + long(n));
        l = std::hypot(*xh - *xl, *yh - *yl);
    }
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // Each point is compared with its successor, so the last of a coincident group survives,
        // and the final point is kept in any case. If all points coincide, l is 0 and only that
        // one remains.
        const bool keep =
            j + 1 == n || (l > 0 && std::hypot(x[j + 1] - x[j], y[j + 1] - y[j]) / l > 1e-7);
        if (!keep)
            continue;
        // Compacting in place works because `kept` does not exceed `j`: the points still to be
        // compared have not been overwritten.
        x[kept] = x[j];
        y[kept] = y[j];
        if (j < companion.size())
            companion[kept] = companion[j];
        ++kept;
    }
    x.resize(kept);
    y.resize(kept);
    if (companion.size() > kept)
        companion.resize(kept);
}

// Weights of the four control points of a span at t from 0 to 1; they add up to 1 for each type.
// Type 0 is an inner span, 1 and 2 the first two, 3 and 4 the last two, mirrored with u for t.
// Type 1 starts at the first control point (1, 0, 0, 0) and type 4 ends at the last (0, 0, 0, 1).
// Another type leaves `w` unchanged.
void BSplineBasis(int spanType, float t, float (&w)[4])
{
    const float u = 1.0f - t;
    const float t2 = t * t, t3 = t2 * t, u2 = u * u, u3 = u2 * u;
    switch (spanType) {
    case 0:
        w[0] = u3 / 6.0f;
        w[1] = t3 / 2.0f - t2 + 2.0f / 3.0f;
        w[2] = (t + t2 - t3) / 2.0f + 1.0f / 6.0f;
        w[3] = t3 / 6.0f;
        break;
    case 1:
        w[0] = u3;
        w[1] = 1.75f * t3 - 4.5f * t2 + 3.0f * t;
        w[2] = 1.5f * t2 - (11.0f / 12.0f) * t3;
        w[3] = t3 / 6.0f;
        break;
    case 2:
        w[0] = u3 / 4.0f;
        w[1] = (7.0f / 12.0f) * t3 - 1.25f * t2 + 0.25f * t + 7.0f / 12.0f;
        w[2] = (t + t2 - t3) / 2.0f + 1.0f / 6.0f;
        w[3] = t3 / 6.0f;
        break;
    case 3:
        w[0] = u3 / 6.0f;
        w[1] = (u + u2 - u3) / 2.0f + 1.0f / 6.0f;
        w[2] = (7.0f / 12.0f) * u3 - 1.25f * u2 + 0.25f * u + 7.0f / 12.0f;
        w[3] = t3 / 4.0f;
        break;
    case 4:
        w[0] = u3 / 6.0f;
        w[1] = 1.5f * u2 - (11.0f / 12.0f) * u3;
        w[2] = 1.75f * u3 - 4.5f * u2 + 3.0f * u;
        w[3] = t3;
        break;
    default:
        break;
    }
}

std::vector<WorldPoint> smoothCurvePoints(const std::vector<WorldPoint> &p)
{
    const int n = int(p.size());
    // With five points the second and last span would get type 2 instead of 4, and the curve would
    // stop short of the last point. Such short lists are returned unsmoothed.
    if (n <= 5)
        return p;
    std::vector<WorldPoint> out;
    auto blend = [&](int first, const float(&w)[4]) {
        WorldPoint q;
        for (int k = 0; k < 4; ++k) {
            q.x += double(w[k]) * p[std::size_t(first + k)].x;
            q.y += double(w[k]) * p[std::size_t(first + k)].y;
        }
        return q;
    };
    float w[4] = {};
    // Span s blends points s to s + 3, so n points make n - 3 spans. Eight points give the types
    // 1, 2, 0, 3, 4 and 5 x 10 + 1 = 51 curve points.
    for (int s = 0; s <= n - 4; ++s) {
        // The first two spans win where they are also among the last two (six points).
        const int type = s == 0 ? 1 : s == 1 ? 2 : s == n - 5 ? 3 : s == n - 4 ? 4 : 0;
        // A float parameter stepped by 0.1 passes 0.9 and stops above 1: ten points a span.
        for (float t = 0.0f; t <= 1.0f; t += 0.1f) {
            BSplineBasis(type, t, w);
            out.push_back(blend(s, w));
        }
        // The loop above leaves out t = 1, where an inner span hands over to the next one. The
        // last span has no successor, so its end is added here and falls on the last given point.
        if (s == n - 4) {
            BSplineBasis(type, 1.0f, w);
            out.push_back(blend(s, w));
        }
    }
    return out;
}

} // namespace kx::post
