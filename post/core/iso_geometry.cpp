/*
 * Turns node values on a finite-element mesh into iso-line segments and filled band polygons, and
 * finds the contour line under a click. contourLines and colourBands walk the elements, split each
 * into linear triangles held in a scratch list, and hand these one by one to the line or the band
 * cutter, which append to a common output. Both cutters take their cut points from edgePoint, so
 * lines and band edges snap to vertices in the same way. pickContourTag rebuilds the lines of a
 * single element by the same path, so a tag sits on a line as contourLines computes it. No state
 * is kept between calls, and an unusable level set gives an empty result, not an error.
 */
#include "post/core/iso_geometry.h"

#include "library/view/polygon_contains.h"
#include "post/core/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::post {

namespace {

// Measured in units of the node value, not of length, and absolute: it does not scale with the
// level interval.
constexpr double kSnap = 1e-8;

// Local node indices: corners 0-3, mid-side nodes 4-7. Each row winds against the outline order 0,
// 4, 1, 5, ... used in pickContourTag, and triangleBands turns the triangles where needed. The row
// order also decides which line pickContourTag meets first.
constexpr int kQuadTriangles[6][3] = {{0, 7, 4}, {4, 7, 5}, {4, 5, 1},
                                      {7, 3, 6}, {7, 6, 5}, {5, 6, 2}};
constexpr int kTriTriangles[4][3] = {{0, 5, 3}, {3, 5, 4}, {3, 4, 1}, {5, 2, 4}};

// The limit depends on the caller: 18 levels still fill bands (at most 20) but draw no lines (at
// most 15). A NaN interval is refused too, because it fails c > 0.
bool usable(const Levels &l, int maxCount)
{
    return l.a != l.b && l.c > 0.0 && std::isfinite(l.a) && std::isfinite(l.c) && l.n > 0 &&
           l.n <= maxCount;
}

// The part of a convex polygon where value >= t (keepAbove) or value < t.
std::vector<IsoPoint> clip(const std::vector<IsoPoint> &poly, double t, bool keepAbove)
{
    std::vector<IsoPoint> out;
    const std::size_t n = poly.size();
    auto inside = [&](const IsoPoint &p) { return keepAbove ? p.value >= t : p.value < t; };
    for (std::size_t i = 0; i < n; ++i) {
        // The index wraps, so the closing edge from the last corner to the first is cut like the
        // others.
        const IsoPoint &p = poly[i], &q = poly[(i + 1) % n];
        const bool pin = inside(p), qin = inside(q);
        if (pin)
            out.push_back(p);
        if (pin != qin) {
            IsoPoint e = edgePoint(p, q, t);
            // edgePoint may hand back a vertex whose value is up to 1e-8 off t; the cut corner
            // carries the level itself.
            e.value = t;
            out.push_back(e);
        }
    }
    // Points that the snapping made equal count once.
    std::vector<IsoPoint> unique;
    // A corner lying on t arrives twice. With values 0, 1, 2 cut at t = 1 and keepAbove, edge 0-1
    // snaps to the second corner, which is then pushed again as an inside corner; the list of four
    // shrinks to a triangle.
    for (const IsoPoint &p : out)
        if (unique.empty() || unique.back().x != p.x || unique.back().y != p.y)
            unique.push_back(p);
    // The loop above compares neighbours only, so a repeat across the end of the list is removed
    // here.
    while (unique.size() > 1 && unique.front().x == unique.back().x &&
           unique.front().y == unique.back().y)
        unique.pop_back();
    return unique;
}

// Twice the signed area by the shoelace sum: positive for counter-clockwise corners, 0 for an
// empty or collapsed polygon. The callers need its sign only, so it is not halved.
double area2(const std::vector<IsoPoint> &p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const IsoPoint &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

bool used(const std::vector<std::uint8_t> &flags, int e)
{
    // With a non-empty list, an element beyond its end counts as not used.
    return flags.empty() || (std::size_t(e) < flags.size() && flags[std::size_t(e)] != 0);
}

// The band of a triangle whose values all equal `v`: on an inner band edge it takes the band
// below that edge, as a triangle narrower than one band that reaches the edge from below does.
int flatBand(double v, const Levels &l)
{
    if (v < l.a + l.c)
        return 0;
    if (v >= l.b + l.c)
        return l.n - 1;
    // Both ends of the interval are closed and the first match wins: with a = 0 and c = 1 the
    // value 2 fits k = 0 and gives band 1, although k = 1 fits as well.
    for (int k = 0; k + 1 <= l.n - 1; ++k)
        if (l.a + (k + 1) * l.c <= v && v <= l.a + (k + 2) * l.c)
            return k + 1;
    return l.n - 1;
}

} // namespace

IsoPoint edgePoint(const IsoPoint &i, const IsoPoint &j, double t)
{
    // When both ends lie within the tolerance, i wins, so the order of the arguments matters.
    if (std::fabs(i.value - t) <= kSnap)
        return i;
    if (std::fabs(t - j.value) <= kSnap)
        return j;
    // The two values must differ here. The callers see to it by passing only edges whose end
    // values enclose t and are not equal.
    const double f = (t - i.value) / (j.value - i.value);
    return {i.x + f * (j.x - i.x), i.y + f * (j.y - i.y), t};
}

void triangleIsoLines(const IsoTriangle &t, const Levels &l, std::vector<IsoSegment> &out)
{
    if (!usable(l, kMaxIsoLines))
        return;
    if (t[0].value == t[1].value && t[1].value == t[2].value)
        return;
    if ((t[0].value < l.a && t[1].value < l.a && t[2].value < l.a) ||
        (t[0].value > l.b && t[1].value > l.b && t[2].value > l.b))
        return;
    // The sort is stable, so corners of equal value keep their order in the triangle and the
    // choice of mid is repeatable.
    std::array<IsoPoint, 3> s = t;
    std::stable_sort(s.begin(), s.end(),
                     [](const IsoPoint &p, const IsoPoint &q) { return p.value < q.value; });
    const IsoPoint &low = s[0], &mid = s[1], &high = s[2];
    for (int k = 0; k < l.n; ++k) {
        const double v = l.a + k * l.c;
        // Both ends count as crossed. A level equal to the lowest value alone gives a segment of
        // zero length at that corner; a level shared by two corners gives the edge between them.
        if (v < low.value || v > high.value)
            continue;
        const IsoPoint first = edgePoint(high, low, v);
        const IsoPoint second = v > mid.value   ? edgePoint(high, mid, v)
                                : v < mid.value ? edgePoint(mid, low, v)
                                                : mid;
        out.push_back({k, first, second});
    }
}

void triangleBands(const IsoTriangle &t, const Levels &l, std::vector<BandPolygon> &out)
{
    if (!usable(l, kMaxBands))
        return;
    const double lowest = std::min({t[0].value, t[1].value, t[2].value});
    const double highest = std::max({t[0].value, t[1].value, t[2].value});
    std::vector<IsoPoint> rest(t.begin(), t.end());
    // clip keeps the winding, so turning the triangle once makes the band polygons
    // counter-clockwise and lets a positive area serve as the test for a real piece.
    if (area2(rest) < 0)
        std::reverse(rest.begin(), rest.end());
    if (lowest == highest) {
        out.push_back({flatBand(lowest, l), rest});
        return;
    }
    // rest is what remains at or above the last cut, and bands must be taken upwards. For values
    // 0, 1, 2 and levels 0, 1, 2, band 0 takes a triangle, band 1 the remainder, and rest shrinks
    // to the top corner, which ends the loop.
    for (int k = 0; k < l.n && rest.size() >= 3; ++k) {
        const double lo = k == 0 ? -std::numeric_limits<double>::infinity() : l.a + k * l.c;
        const double hi =
            k == l.n - 1 ? std::numeric_limits<double>::infinity() : l.a + (k + 1) * l.c;
        if (hi <= lowest || (lo > highest && k > 0))
            continue;
        // The last band has an infinite hi, so whatever is still left ends up there.
        if (highest < hi) {
            out.push_back({k, rest});
            break;
        }
        std::vector<IsoPoint> part = clip(rest, hi, false);
        if (part.size() >= 3 && area2(part) > 0)
            out.push_back({k, part});
        // Cuts the same polygon at the same value as the call above, so both sides share identical
        // cut points and no gap opens between bands.
        rest = clip(rest, hi, true);
    }
}

void elementSubTriangles(const PostModel &model, int e, int component,
                         std::vector<IsoTriangle> &out)
{
    const int t = model.element(e).type;
    const int(*table)[3] = t == Quad8 ? kQuadTriangles : t == Tri6 ? kTriTriangles : nullptr;
    if (!table)
        return;
    const int count = t == Quad8 ? 6 : 4;
    for (int s = 0; s < count; ++s) {
        IsoTriangle tri;
        bool ok = true;
        for (int v = 0; v < 3; ++v) {
            const int n = model.node(e, table[s][v]);
            // Node numbers count from 1. A number out of range drops this sub-triangle only; the
            // element's others are still added.
            if (n < 1 || std::size_t(n) > model.nodes.size()) {
                ok = false;
                break;
            }
            tri[std::size_t(v)] = {model.x[std::size_t(n - 1)], model.y[std::size_t(n - 1)],
                                   model.nodes[std::size_t(n - 1)][std::size_t(component)]};
        }
        if (ok)
            out.push_back(tri);
    }
}

std::vector<IsoSegment> contourLines(const PostModel &model, int component, const Levels &levels,
                                     const std::vector<std::uint8_t> &flags)
{
    std::vector<IsoSegment> out;
    std::vector<IsoTriangle> tris;
    for (int e = 0; e < int(model.elements.size()); ++e) {
        if (!used(flags, e))
            continue;
        // elementSubTriangles appends, so without clearing, earlier elements would be drawn again.
        tris.clear();
        elementSubTriangles(model, e, component, tris);
        for (const IsoTriangle &t : tris)
            triangleIsoLines(t, levels, out);
    }
    return out;
}

std::vector<BandPolygon> colourBands(const PostModel &model, int component, const Levels &levels,
                                     const std::vector<std::uint8_t> &flags)
{
    std::vector<BandPolygon> out;
    std::vector<IsoTriangle> tris;
    // Takes the leading continuumCount entries, so the continuum elements have to stand first in
    // the element list.
    const int n = std::min<int>(model.continuumCount, int(model.elements.size()));
    for (int e = 0; e < n; ++e) {
        if (!used(flags, e))
            continue;
        tris.clear();
        elementSubTriangles(model, e, component, tris);
        for (const IsoTriangle &t : tris)
            triangleBands(t, levels, out);
    }
    return out;
}

std::optional<WorldPoint> SnapPointToSegment(WorldPoint p, WorldPoint a, WorldPoint b,
                                             double tolerance)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // triangleIsoLines can yield zero-length segments; they are treated as a point, which also
    // avoids dividing by zero below.
    if (len == 0.0) {
        if (std::hypot(p.x - a.x, p.y - a.y) <= tolerance)
            return a;
        return std::nullopt;
    }
    // Along the segment from a, and across it.
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len;
    const double across = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
    // The accepted area is a rectangle, not a rounded strip: with tolerance 0.5 a point 0.5 past
    // the end and 0.5 to the side is taken, though it is about 0.71 from the end.
    if (across > tolerance || along < -tolerance || along > len + tolerance)
        return std::nullopt;
    // A foot in the lengthened part is pulled back to the end: along 2.4 on a segment of length 2
    // gives t = 1.
    const double t = std::clamp(along / len, 0.0, 1.0);
    return WorldPoint{a.x + t * dx, a.y + t * dy};
}

std::optional<ContourTag> pickContourTag(const PostModel &model, int component,
                                         const Levels &levels, WorldPoint at, double tolerance)
{
    // Outline orders: corners and mid-side nodes around the element.
    static constexpr int kQuadOutline[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    static constexpr int kTriOutline[6] = {0, 3, 1, 4, 2, 5};
    const int count = std::min<int>(model.continuumCount, int(model.elements.size()));
    for (int e = 0; e < count; ++e) {
        const int type = model.element(e).type;
        if (type != Quad8 && type != Tri6)
            continue;
        const int *order = type == Quad8 ? kQuadOutline : kTriOutline;
        std::vector<WorldPoint> outline;
        for (int k = 0; k < (type == Quad8 ? 8 : 6); ++k) {
            const int n = model.node(e, order[k]);
            if (n < 1 || n > int(model.x.size()) || n > int(model.y.size()))
                break;
            outline.push_back({model.x[std::size_t(n - 1)], model.y[std::size_t(n - 1)]});
        }
        if (outline.size() < 3 || !view::polygonContains(outline, at))
            continue;
        std::vector<IsoTriangle> tris;
        elementSubTriangles(model, e, component, tris);
        std::vector<IsoSegment> lines;
        for (const IsoTriangle &t : tris) {
            lines.clear();
            triangleIsoLines(t, levels, lines);
            for (const IsoSegment &s : lines)
                if (const auto p =
                        SnapPointToSegment(at, {s.from.x, s.from.y}, {s.to.x, s.to.y}, tolerance))
                    return ContourTag{p->x, p->y, levels.a + s.level * levels.c};
        }
        // The first element holding the click decides.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kx::post
