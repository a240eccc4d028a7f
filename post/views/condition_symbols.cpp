#include "post/views/condition_symbols.h"

#include "post/core/nodal_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace kx::post {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kStationPixels = 30; // symbols along a line are about this far apart

SymbolPoint keyPointOnScreen(const PostModel &m, int k, const ViewTransform &v)
{
    const KeyPoint &p = m.keyPoints[std::size_t(k - 1)];
    return {double(WorldToScreenX(p.x, v)), double(WorldToScreenY(p.y, v))};
}

bool hasKeyPoints(const PostModel &m, const Segment &g)
{
    const int n = int(m.keyPoints.size());
    return g.startKeyPoint >= 1 && g.startKeyPoint <= n && g.endKeyPoint >= 1 && g.endKeyPoint <= n;
}

int intervals(double pixels)
{
    return std::max(2, int(pixels / kStationPixels));
}

// Intervals of an arc: one about every 30 pixels of its swept angle.
int arcIntervals(const SegmentArc &a, const ViewTransform &v)
{
    const double rs = a.radius * v.scale;
    return rs > 0 ? std::max(2, int(std::fabs(a.sweep) / (kStationPixels / rs))) : 2;
}

SymbolPoint arcPointOnScreen(const SegmentArc &a, double angle, const ViewTransform &v)
{
    return {double(WorldToScreenX(a.cx + a.radius * std::cos(angle), v)),
            double(WorldToScreenY(a.cy + a.radius * std::sin(angle), v))};
}

// Where a load acts along its segment, in the direction of travel.
struct Station
{
    SymbolPoint at;
    double t = 0;            // 0 at the start of travel, 1 at its end
    double normalAngle = 0;  // screen angle of an arrow body perpendicular to the line
    double tangentAngle = 0; // screen angle of the direction of travel
};

// Stations of a load along segment `s`: straight lines every 30 pixels (at least two
// intervals) plus the end point; arcs at equal angle steps, the normal being radial.
std::vector<Station> loadStations(const PostModel &m, int s, bool reversed, const ViewTransform &v)
{
    std::vector<Station> out;
    const Segment &g = m.segments[std::size_t(s)];
    if (!hasKeyPoints(m, g))
        return out;
    if (std::optional<SegmentArc> arc = arcOfSegment(m, s)) {
        if (reversed) {
            arc->startAngle += arc->sweep;
            arc->sweep = -arc->sweep;
        }
        const int n = arcIntervals(*arc, v);
        const double turn = arc->sweep < 0 ? -1 : 1;
        for (int i = 0; i <= n; ++i) {
            const double a = arc->startAngle + arc->sweep * i / n;
            // World (cos a, sin a) is screen (cos a, -sin a); the tangent of travel turns it.
            out.push_back({arcPointOnScreen(*arc, a, v), double(i) / n, -a,
                           std::atan2(-std::cos(a) * turn, -std::sin(a) * turn)});
        }
        return out;
    }
    SymbolPoint a = keyPointOnScreen(m, g.startKeyPoint, v);
    SymbolPoint b = keyPointOnScreen(m, g.endKeyPoint, v);
    if (reversed)
        std::swap(a, b);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = intervals(len);
    const double tangent = std::atan2(b.y - a.y, b.x - a.x);
    // The body of a positive normal load lies to the right of travel, so that the arrow points
    // along the left-hand normal, as the solver applies it.
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        out.push_back(
            {{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, t, tangent + kPi / 2, tangent});
    }
    return out;
}

void push(std::vector<LoadArrow> &out, std::optional<LoadArrow> a)
{
    if (a)
        out.push_back(*a);
}

// The load-direction sign of the segment record turns the normal arrows round and changes the
// sign of the tangential component.
struct DirectionSign
{
    double normalTurn = 0, tangentialFactor = -1;
};
DirectionSign signOf(const Segment &g)
{
    return g.direction < 0 ? DirectionSign{kPi, 1} : DirectionSign{0, -1};
}

double largestLoad(const PostModel &m)
{
    double l = -999;
    for (const PointValue &p : m.pointLoads)
        l = std::max({l, std::fabs(double(p.v1)), std::fabs(double(p.v2))});
    for (const SegmentValue &s : m.segmentLoads)
        for (float f : s.v)
            l = std::max(l, std::fabs(double(f)));
    for (const DistributedLoad &d : m.distributedLoads)
        for (int k = 0; k < std::min<int>(d.pointCount, kArbitraryLoadPoints); ++k)
            l = std::max({l, std::fabs(double(d.values[2][std::size_t(k)])),
                          std::fabs(double(d.values[3][std::size_t(k)]))});
    return l;
}

// Values of a distributed load at the relative positions t (0..1) of travel: a spline (or, for a
// load drawn straight, straight lines) over the points' positions along the dominant axis of a
// straight segment (points at one position merged first); on an arc the first two points'
// values, straight over the swept angle.
std::vector<std::array<double, 2>> distributedValues(const PostModel &m, const DistributedLoad &d,
                                                     int s, bool reversed,
                                                     const std::vector<Station> &stations)
{
    const Segment &g = m.segments[std::size_t(s)];
    const int n = std::clamp<int>(d.pointCount, 0, kArbitraryLoadPoints);
    std::vector<std::array<double, 2>> out(stations.size(), {0.0, 0.0});
    if (n == 0)
        return out;
    if (arcOfSegment(m, s)) {
        const std::size_t second = n > 1 ? 1 : 0;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const double t = reversed ? 1 - stations[i].t : stations[i].t;
            for (std::size_t v = 0; v < 2; ++v) {
                const double first = d.values[2 + v][0];
                out[i][v] = first + (d.values[2 + v][second] - first) * t;
            }
        }
        return out;
    }
    const KeyPoint &ka = m.keyPoints[std::size_t(g.startKeyPoint - 1)];
    const KeyPoint &kb = m.keyPoints[std::size_t(g.endKeyPoint - 1)];
    // Position parameter of every point along the dominant axis.
    const bool alongX = std::fabs(kb.x - ka.x) > std::fabs(kb.y - ka.y);
    std::vector<double> px, py, index;
    for (int k = 0; k < n; ++k) {
        px.push_back(d.values[0][std::size_t(k)]);
        py.push_back(d.values[1][std::size_t(k)]);
        index.push_back(k);
    }
    auto param = [&](double x, double y) { return alongX ? x : y; };
    std::vector<double> key(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        key[std::size_t(k)] = param(px[std::size_t(k)], py[std::size_t(k)]);
    std::vector<double> order(index);
    std::sort(order.begin(), order.end(),
              [&](double a, double b) { return key[std::size_t(a)] < key[std::size_t(b)]; });
    std::vector<double> sx, sy, si;
    for (double k : order) {
        sx.push_back(px[std::size_t(k)]);
        sy.push_back(py[std::size_t(k)]);
        si.push_back(k);
    }
    RemoveCoincidentPoints(sx, sy, si);
    std::vector<float> keys, v1, v2;
    for (double k : si) {
        keys.push_back(float(key[std::size_t(k)]));
        v1.push_back(d.values[2][std::size_t(k)]);
        v2.push_back(d.values[3][std::size_t(k)]);
    }
    // Equal keys left after thinning (points apart but at one x) would stall the spline.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i] > keys[i - 1])) {
            keys.erase(keys.begin() + long(i));
            v1.erase(v1.begin() + long(i));
            v2.erase(v2.begin() + long(i));
            --i;
        }
    auto linear = [&](const std::vector<float> &v, double t) {
        if (t <= keys.front())
            return double(v.front());
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i])
                return v[i - 1] + (v[i] - v[i - 1]) * (t - keys[i - 1]) / (keys[i] - keys[i - 1]);
        return double(v.back());
    };
    const bool spline = !d.straight && keys.size() >= 2;
    const SplineCoefficients s1 = spline ? makeSpline(keys, v1) : SplineCoefficients{};
    const SplineCoefficients s2 = spline ? makeSpline(keys, v2) : SplineCoefficients{};
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const double t = reversed ? 1 - stations[i].t : stations[i].t;
        const double at = alongX ? ka.x + (kb.x - ka.x) * t : ka.y + (kb.y - ka.y) * t;
        if (spline)
            out[i] = {EvaluateSpline(s1, float(at)), EvaluateSpline(s2, float(at))};
        else
            out[i] = {linear(v1, at), linear(v2, at)};
    }
    return out;
}

} // namespace

std::optional<LoadArrow> loadArrowAt(double angle, double x, double y, double length, bool offset,
                                     int entry)
{
    if (std::fabs(length) < 1e-6)
        return std::nullopt;
    const double ux = std::cos(angle), uy = std::sin(angle);
    if (offset) {
        x += kArrowOffset * ux;
        y += kArrowOffset * uy;
        length = -length;
    }
    // The length is the shaft's; the head adds its 9 pixels, so that small loads still show.
    const double reach = std::fabs(length) + kArrowHead;
    const SymbolPoint p{x, y}, far{x + reach * ux, y + reach * uy};
    return length > 0 ? LoadArrow{far, p, entry} : LoadArrow{p, far, entry};
}

SupportSymbols supportSymbolsOf(const PostModel &m, const ViewTransform &v)
{
    SupportSymbols out;
    for (int k = 0; k < int(m.keyPoints.size()); ++k) {
        const int code = m.keyPoints[std::size_t(k)].restraint;
        if (code != 0 && code != 4) {
            const SymbolPoint p = keyPointOnScreen(m, k + 1, v);
            out.marks.push_back({int(p.x), int(p.y), code});
        }
    }
    for (int s = 0; s < int(m.segments.size()); ++s) {
        const Segment &g = m.segments[std::size_t(s)];
        // A segment that no region of the shown step uses and that is no member (the side of an
        // excavated layer) holds no node of the step: its restraint code acts on nothing.
        if ((g.memberKind == 0 && (g.restraint == 0 || g.useCount == 0)) || !hasKeyPoints(m, g))
            continue;
        const int entry = g.memberKind == 6   ? kWireEntry
                          : g.memberKind == 8 ? kBeamEntry
                          : g.memberKind == 7 ? kContactEntry
                                              : 0;
        if (entry != 0)
            out.lines.push_back({s, entry});
        const int code = g.restraint;
        if (code == 1 || code == 2 || code == 3 || code == 5) {
            if (const std::optional<SegmentArc> arc = arcOfSegment(m, s)) {
                const int n = arcIntervals(*arc, v);
                for (int i = 0; i <= n; ++i) {
                    const SymbolPoint p =
                        arcPointOnScreen(*arc, arc->startAngle + arc->sweep * i / n, v);
                    out.marks.push_back({int(p.x), int(p.y), code});
                }
            } else {
                const SymbolPoint a = keyPointOnScreen(m, g.startKeyPoint, v);
                const SymbolPoint b = keyPointOnScreen(m, g.endKeyPoint, v);
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                const int n = intervals(len);
                const int step = int(len / n);
                const double ux = len > 0 ? (b.x - a.x) / len : 0,
                             uy = len > 0 ? (b.y - a.y) / len : 0;
                for (int i = 0; i < n; ++i)
                    out.marks.push_back({int(a.x + ux * step * i), int(a.y + uy * step * i), code});
                out.marks.push_back({int(b.x), int(b.y), code});
            }
        }
        if (code >= 1 && code <= 5 && (g.flags & 0x10) != 0)
            out.endArrowSegments.push_back(s);
    }
    return out;
}

LoadSymbols loadSymbolsOf(const PostModel &m, const ViewTransform &v, bool regionFill)
{
    LoadSymbols out;
    const double l = largestLoad(m);
    const double k = l > 0 ? kLargestLoadPixels / l : 0;
    out.pixelsPerLoad = k;
    const int segments = int(m.segments.size());

    for (const SegmentValue &load : m.segmentLoads) {
        const int s = std::abs(load.number) - 1;
        if (s < 0 || s >= segments)
            continue;
        out.loadedSegments.push_back(s);
        const DirectionSign sign = signOf(m.segments[std::size_t(s)]);
        for (const Station &st : loadStations(m, s, load.number < 0, v)) {
            const double c1 = (load.v[0] + (load.v[1] - load.v[0]) * st.t) * k;
            const double c2 =
                (load.v[2] + (load.v[3] - load.v[2]) * st.t) * k * sign.tangentialFactor;
            const bool along = load.extra[1] == 0;
            push(out.arrows, loadArrowAt((load.extra[0] == 0 ? st.normalAngle : load.extra[0]) +
                                             sign.normalTurn,
                                         st.at.x, st.at.y, c1, false, kNormalLoadEntry));
            push(out.arrows, loadArrowAt(along ? st.tangentAngle : load.extra[1], st.at.x, st.at.y,
                                         c2, along, kTangentialLoadEntry));
        }
    }

    for (const DistributedLoad &load : m.distributedLoads) {
        const int s = std::abs(load.segment) - 1;
        if (s < 0 || s >= segments || !hasKeyPoints(m, m.segments[std::size_t(s)]))
            continue;
        out.distributedSegments.push_back(s);
        const DirectionSign sign = signOf(m.segments[std::size_t(s)]);
        const std::vector<Station> stations = loadStations(m, s, load.segment < 0, v);
        const auto values = distributedValues(m, load, s, load.segment < 0, stations);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const Station &st = stations[i];
            const double v1 = values[i][0] * k, v2 = values[i][1] * k * sign.tangentialFactor;
            // A negative value turns its arrow round.
            push(out.arrows,
                 loadArrowAt(st.normalAngle + sign.normalTurn + (v1 < 0 ? kPi : 0), st.at.x,
                             st.at.y, std::fabs(v1), false, kDistributedLoadEntry));
            push(out.arrows, loadArrowAt(st.tangentAngle + (v2 < 0 ? kPi : 0), st.at.x, st.at.y,
                                         std::fabs(v2), true, kDistributedLoadEntry));
        }
    }

    for (const PointValue &p : m.pointLoads) {
        if (p.number < 1 || p.number > int(m.keyPoints.size()))
            continue;
        const SymbolPoint at = keyPointOnScreen(m, p.number, v);
        if (!regionFill)
            out.pointSquares.push_back(at);
        // Each arrow points the way its force component acts.
        push(out.arrows, loadArrowAt(0, at.x, at.y, -p.v1 * k, false, kTangentialLoadEntry));
        push(out.arrows, loadArrowAt(-kPi / 2, at.x, at.y, -p.v2 * k, false, kTangentialLoadEntry));
    }
    return out;
}

} // namespace kx::post
