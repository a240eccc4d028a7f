#include "pre/core/loads/condition_drawing.h"

#include "library/strings/string_table.h"
#include "model/geometry/angles.h"
#include "model/geometry/geometry_object.h"
#include "model/geometry/segment_geometry.h"
#include "model/loads/arbitrary_samples.h"
#include "model/loads/load_interpolation.h"
#include "model/loads/load_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/load_chain.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kx::pre::drawing {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Most stations of one curved segment; straight ones are bounded by the clip alone.
constexpr int kMaxCurveStations = 2048;

struct Box
{
    double l, t, r, b;
    bool contains(DeviceF p) const { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; }
};

Box inflated(const model::DeviceRect &c)
{
    return {double(c.left) - kClipMargin, double(c.top) - kClipMargin,
            double(c.right) + kClipMargin, double(c.bottom) + kClipMargin};
}

// The part [t0, t1] of the line a + t (b - a), t in [0, 1], inside the box; false when none.
bool clipLine(DeviceF a, DeviceF b, const Box &box, double &t0, double &t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.l, box.r - a.x, a.y - box.t, box.b - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    return t0 <= t1;
}

DeviceF unit(double x, double y)
{
    const double l = std::hypot(x, y);
    return l > 0 ? DeviceF{x / l, y / l} : DeviceF{1.0, 0.0};
}

// The device direction of the segment at parameter t, from start to end.
DeviceF tangentAt(const model::ModelData &d, int seg, const model::ViewTransform &v, double t)
{
    const model::SegmentGeom g(d, seg);
    if (!g.isCurve()) {
        const model::FPoint a = g.A(), b = g.B();
        return unit(b.x - a.x, -(double(b.y) - a.y));
    }
    const double h = 1e-3;
    const model::FPoint p = g.PointAt(std::max(0.0, t - h)), q = g.PointAt(std::min(1.0, t + h));
    (void)v;
    return unit(q.x - p.x, -(double(q.y) - p.y));
}

DeviceF plus(DeviceF a, DeviceF dir, double len)
{
    return {a.x + dir.x * len, a.y + dir.y * len};
}

// A load arrow at a station: `push` true draws the arrow standing on the side `side` with its tip
// at the station (the load presses), false with its tail there pointing away.
Arrow stationArrow(DeviceF at, DeviceF side, double len, bool push)
{
    const DeviceF far = plus(at, side, len + kArrowHead);
    return push ? Arrow{far, at} : Arrow{at, far};
}

void appendLabel(LoadDrawing &out, DeviceF p, bool local, double v1, double v2, const Box &box)
{
    if (!box.contains(p))
        return;
    Label l;
    l.p = p;
    if (v1 != 0.0)
        l.lines.push_back(valueLabel(local ? kx::text(prestr::LoadForceTau) : "Fx", v1));
    if (v2 != 0.0)
        l.lines.push_back(valueLabel(local ? kx::text(prestr::LoadForceSigma) : "Fy", v2));
    if (!l.lines.empty())
        out.labels.push_back(std::move(l));
}

// The arrows of a distributed load at one station. Local values: value 2 normal (positive
// towards the region), value 1 shear (positive a quarter turn clockwise on the screen from the
// side away from the region: from start to end, or from end to start on a segment that runs
// reversed in its region), drawn on the side away from the region. Global values: value 2 vertical,
// value 1 horizontal force per length, turned by the inclination, each drawn pressing on the
// station along its direction.
void stationArrows(LoadDrawing &out, DeviceF at, DeviceF outside, bool local, double inclinationDeg,
                   double v1, double v2, double k)
{
    const double a2 = std::abs(v2) * k, a1 = std::abs(v1) * k;
    if (local) {
        if (a2 * 1e6 >= 1.0)
            out.normal.push_back(stationArrow(at, outside, a2, v2 > 0));
        if (a1 * 1e6 >= 1.0) {
            const DeviceF base = plus(at, outside, 10.0);
            const DeviceF along{-outside.y, outside.x};
            const DeviceF dir = v1 > 0 ? along : DeviceF{-along.x, -along.y};
            out.shear.push_back({base, plus(base, dir, a1 + kArrowHead)});
        }
        return;
    }
    const double iota = inclinationDeg * kPi / 180.0;
    const double c = std::cos(iota), s = std::sin(iota);
    // World directions of the two components, as device vectors (y down).
    const DeviceF vertical{-s, -c}, horizontal{c, -s};
    if (a2 * 1e6 >= 1.0) {
        const DeviceF dir = v2 > 0 ? vertical : DeviceF{-vertical.x, -vertical.y};
        out.normal.push_back(stationArrow(at, DeviceF{-dir.x, -dir.y}, a2, true));
    }
    if (a1 * 1e6 >= 1.0) {
        const DeviceF dir = v1 > 0 ? horizontal : DeviceF{-horizontal.x, -horizontal.y};
        out.shear.push_back(stationArrow(at, DeviceF{-dir.x, -dir.y}, a1, true));
    }
}

// The side of a segment away from its region: the region lies on the left of start -> end when
// the segment has the orientation flag.
DeviceF outsideOf(const model::ModelData &d, int seg, DeviceF tangent)
{
    // Device y runs down: the world's left of a direction is (t.y, -t.x) in device terms.
    const DeviceF left{tangent.y, -tangent.x};
    const bool regionLeft = d.SegmentTable[seg].flags & model::segflag::Reversed;
    return regionLeft ? DeviceF{-left.x, -left.y} : left;
}

// The device outlines of the regions whose extent meets the box.
std::vector<std::vector<DeviceF>> regionOutlines(const model::ModelData &d,
                                                 const model::ViewTransform &v, const Box &box)
{
    std::vector<std::vector<DeviceF>> out;
    std::vector<model::FPoint> pts;
    for (int r = 0; r < d.regionCount; ++r) {
        pts.clear();
        model::regionPoints(d, r, pts);
        std::vector<DeviceF> outline;
        outline.reserve(pts.size());
        Box extent{0, 0, -1, -1};
        for (const model::FPoint &w : pts) {
            const DeviceF p = model::devicePosition(v, w.x, w.y);
            extent = outline.empty() ? Box{p.x, p.y, p.x, p.y}
                                     : Box{std::min(extent.l, p.x), std::min(extent.t, p.y),
                                           std::max(extent.r, p.x), std::max(extent.b, p.y)};
            outline.push_back(p);
        }
        if (outline.size() >= 3 && extent.l <= box.r && extent.r >= box.l && extent.t <= box.b &&
            extent.b >= box.t)
            out.push_back(std::move(outline));
    }
    return out;
}

// A world point's device pixel: the half pixel added, truncated toward zero, in double precision
// so that a point far outside the window keeps its place.
DeviceF pixelOf(const model::ViewTransform &v, model::FPoint w)
{
    const DeviceF p = model::devicePosition(v, w.x, w.y);
    return {std::trunc(p.x), std::trunc(p.y)};
}

// A straight segment: n = max(2, trunc(length in pixels / 30)) steps of trunc(length / n) whole
// pixels from the start's pixel, each station truncated (restraint marks after adding 0.4), then
// the end's pixel. A load station's parameter comes from its pixel taken back to the world on
// the axis along which the segment runs farther.
std::vector<Station> straightStations(const model::SegmentGeom &g, const model::ViewTransform &v,
                                      const Box &box, StationRule rule)
{
    std::vector<Station> out;
    const model::FPoint a = g.A(), b = g.B();
    const double dx = std::abs(double(b.x) - a.x), dy = std::abs(double(b.y) - a.y);
    const double len = std::hypot(dx, dy), px = len * v.scale;
    if (!std::isfinite(px))
        return out;
    const double n = std::max(2.0, std::trunc(px / kStationSpacing));
    const double step = std::trunc(px / n);
    // The direction in double precision: a float angle would lead far stations off the segment
    // at a high zoom.
    const double c = len > 0 ? dx / len : 1.0, sn = len > 0 ? dy / len : 0.0;
    const DeviceF along{c * (b.x < a.x ? -1.0 : 1.0) * step, -sn * (b.y < a.y ? -1.0 : 1.0) * step};
    const double lift = rule == StationRule::RestraintMarks ? 0.4 : 0.0;
    const bool overY = !(dy < dx);
    const double from = overY ? a.y : a.x, span = overY ? double(b.y) - a.y : double(b.x) - a.x;
    const auto paramOf = [&](DeviceF q) {
        const double w =
            overY ? model::DeviceToWorldY(v, int32_t(q.y)) : model::DeviceToWorldX(v, int32_t(q.x));
        return span != 0.0 ? std::clamp((w - from) / span, 0.0, 1.0) : 0.0;
    };
    const DeviceF s = pixelOf(v, a), e = pixelOf(v, b);
    double t0 = 0, t1 = 0;
    if (clipLine(s, {s.x + n * along.x, s.y + n * along.y}, box, t0, t1)) {
        const double first = std::max(0.0, std::ceil(t0 * n - 1e-9)),
                     last = std::min(n - 1.0, std::floor(t1 * n + 1e-9));
        for (double i = first; i <= last; ++i) {
            const DeviceF q{std::trunc(s.x + i * along.x + lift),
                            std::trunc(s.y + i * along.y + lift)};
            if (box.contains(q))
                out.push_back({q, i == 0.0 ? 0.0 : paramOf(q)});
        }
    }
    if (box.contains(e))
        out.push_back({e, 1.0});
    return out;
}

// A curve: from the start's angle to the end's about the curve (the long way round with the
// direction flag) in m = max(2, trunc(span / (30 / (scale * radius)))) equal steps, each angle
// turned into the curve's parametric angle and its point; a circle's stations thus stand 30
// pixels of arc apart, an ellipse's at the steps of its first half axis. A load station's
// parameter is that of its point on the segment.
std::vector<Station> curveStations(const model::SegmentGeom &g, const model::ViewTransform &v,
                                   const Box &box, StationRule rule)
{
    std::vector<Station> out;
    const model::CCirEll c = g.curve();
    const model::FPoint a = g.A(), b = g.B();
    double as = c.AngleOfXY(a.x, a.y), ae = c.AngleOfXY(b.x, b.y);
    double sense = ae < as ? -1.0 : 1.0;
    if (c.wrapFlag() != 0) {
        sense = -sense;
        if (ae < as)
            ae += model::kTwoPiF;
        else
            as += model::kTwoPiF;
    }
    const double span = std::abs(ae - as);
    const double delta = kStationSpacing / (double(v.scale) * c.Radius());
    const double steps = span / delta;
    const int m = std::isfinite(steps)
                      ? int(std::clamp(std::trunc(steps), 2.0, double(kMaxCurveStations)))
                      : 2;
    for (int i = 0; i <= m; ++i) {
        const model::FPoint p = c.PointAtAngle(c.ParamOfAngle(as + i * sense * span / m), 0.0f);
        const DeviceF q = pixelOf(v, p);
        if (!box.contains(q))
            continue;
        const double t = rule == StationRule::LoadArrows ? std::clamp(g.ParamOfPoint(p), 0.0, 1.0)
                                                         : double(i) / m;
        out.push_back({q, t});
    }
    return out;
}

} // namespace

std::string valueLabel(const std::string &name, double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(name) + "=" + std::string(buf, r.ec == std::errc{} ? r.ptr : buf);
}

std::vector<Station> segmentStations(const model::ModelData &d, int seg,
                                     const model::ViewTransform &v, const model::DeviceRect &clip,
                                     StationRule rule)
{
    if (!segmentEndsValid(d, seg))
        return {};
    const model::SegmentGeom g(d, seg);
    return g.isCurve() ? curveStations(g, v, inflated(clip), rule)
                       : straightStations(g, v, inflated(clip), rule);
}

std::vector<DeviceF> arrowOutline(const Arrow &a)
{
    const double dx = a.tip.x - a.tail.x, dy = a.tip.y - a.tail.y;
    const double len = std::hypot(dx, dy);
    if (!(len * 1e6 >= 1.0))
        return {};
    const DeviceF u{dx / len, dy / len}, n{-u.y, u.x};
    const double head = std::min(kArrowHead, len);
    auto at = [&](double along, double across) {
        return DeviceF{a.tip.x - u.x * along + n.x * across, a.tip.y - u.y * along + n.y * across};
    };
    return {at(0, 0),   at(head, -3), at(head, -1), at(len, -1),
            at(len, 1), at(head, 1),  at(head, 3)};
}

std::vector<Triangle> pinTriangles(const model::ModelData &d, int seg,
                                   const model::ViewTransform &v)
{
    std::vector<Triangle> out;
    if (!segmentEndsValid(d, seg))
        return out;
    const model::segment &g = d.SegmentTable[seg];
    const model::SegmentGeom geo(d, seg);
    const double length = 16.0, half = 16.0 * kPi / 180.0;
    for (int end = 0; end < 2; ++end) {
        const int k = (end == 0 ? g.startKeyPoint : g.endKeyPoint) - 1;
        if (!(d.KeyPointTable[k].flags & model::kpflag::Pin))
            continue;
        const model::FPoint tipW = d.KeyPointTable[k].point();
        const DeviceF tip = model::devicePosition(v, tipW.x, tipW.y);
        // Into the segment from the pinned end.
        DeviceF dir = tangentAt(d, seg, v, end == 0 ? 0.0 : 1.0);
        if (end == 1)
            dir = {-dir.x, -dir.y};
        const model::FPoint other = end == 0 ? geo.B() : geo.A();
        if (other == tipW)
            continue; // a zero-length segment has no direction
        const double ang = std::atan2(dir.y, dir.x);
        Triangle t;
        t.corners[0] = tip;
        t.corners[1] = {tip.x + length * std::cos(ang - half),
                        tip.y + length * std::sin(ang - half)};
        t.corners[2] = {tip.x + length * std::cos(ang + half),
                        tip.y + length * std::sin(ang + half)};
        out.push_back(t);
    }
    return out;
}

RestraintDrawing restraintDrawing(const model::ModelData &d, const model::ViewTransform &v,
                                  const model::DeviceRect &clip)
{
    RestraintDrawing out;
    const Box box = inflated(clip);
    for (int i = 0; i < d.surfaceRestraintCount; ++i) {
        const int s = std::abs(d.SurfaceRestraintTable[i].segment) - 1;
        if (!segmentEndsValid(d, s))
            continue;
        const unsigned flags = d.SegmentTable[s].flags & model::segflag::Restraint;
        for (const Station &st : segmentStations(d, s, v, clip, StationRule::RestraintMarks))
            out.marks.push_back({{int(std::floor(st.p.x)), int(std::floor(st.p.y))}, flags});
    }
    for (int s = 0; s < d.segmentCount; ++s)
        if (segmentEndsValid(d, s) && (d.SegmentTable[s].flags & model::segflag::Pin))
            for (const Triangle &t : pinTriangles(d, s, v))
                if (box.contains(t.corners[0]))
                    out.pins.push_back(t);
    for (int i = 0; i < d.pointRestraintCount; ++i) {
        const int k = std::abs(d.PointRestraintTable[i].keyPoint) - 1;
        if (k < 0 || k >= d.keyPointCount)
            continue;
        const model::CKeyPoint &kp = d.KeyPointTable[k];
        const DeviceF p = model::devicePosition(v, kp.x, kp.y);
        if (box.contains(p))
            out.marks.push_back({{int(std::floor(p.x)), int(std::floor(p.y))},
                                 unsigned(kp.flags & model::kpflag::Restraint)});
    }
    return out;
}

std::vector<RestraintMark> markedSquares(const model::ModelData &d, const model::ViewTransform &v,
                                         const model::DeviceRect &clip)
{
    std::vector<RestraintMark> out;
    for (int s = 0; s < d.segmentCount; ++s)
        if (segmentEndsValid(d, s) && (d.SegmentTable[s].flags & model::segflag::Marked))
            for (const Station &st : segmentStations(d, s, v, clip, StationRule::RestraintMarks))
                out.push_back({{int(std::floor(st.p.x)), int(std::floor(st.p.y))}, kMarkedSquare});
    const Box box = inflated(clip);
    for (int k = 0; k < d.keyPointCount; ++k) {
        const model::CKeyPoint &kp = d.KeyPointTable[k];
        const DeviceF p = model::devicePosition(v, kp.x, kp.y);
        if ((kp.flags & model::kpflag::Marked) && box.contains(p))
            out.push_back({{int(std::floor(p.x)), int(std::floor(p.y))}, kMarkedSquare});
    }
    return out;
}

double largestLoadValue(const model::ModelData &d)
{
    double m = 0.0;
    for (const model::C2DQLoad &l : d.LoadList.loads)
        for (const model::C2DQLoadValue &v : l.values)
            m = std::max({m, std::abs(v.value1), std::abs(v.value2)});
    return std::isfinite(m) ? m : 0.0;
}

double largestTableLoadValue(const model::ModelData &d)
{
    double m = 0.0;
    for (int i = 0; i < d.pointLoadCount; ++i)
        m = std::max({m, double(std::abs(d.PointLoadTable[i].fx)),
                      double(std::abs(d.PointLoadTable[i].fy))});
    for (int i = 0; i < d.segmentLoadCount; ++i) {
        const model::SegmentLoadRecord &r = d.SegmentLoadTable[i];
        for (float f : {r.v1Start, r.v1End, r.v2Start, r.v2End})
            m = std::max(m, double(std::abs(f)));
    }
    for (int i = 0; i < d.arbitraryLoadCount; ++i) {
        const model::ArbitraryLoadRecord &r = d.ArbitraryLoadTable[i];
        for (int k = 0; k < std::clamp<int>(r.pointCount, 0, kArbitraryLoadPoints); ++k)
            m = std::max({m, double(std::abs(r.value1[k])), double(std::abs(r.value2[k]))});
    }
    return std::isfinite(m) ? m : 0.0;
}

LoadDrawing loadDrawing(const model::ModelData &d, const model::ViewTransform &v,
                        const model::DeviceRect &clip)
{
    LoadDrawing out;
    // The load list is scaled to its own largest value, the load tables' arbitrary loads to
    // theirs.
    const auto scale = [](double largest) { return largest > 0 ? kArrowLength / largest : 0.0; };
    const double k = scale(largestLoadValue(d));
    const Box box = inflated(clip);
    for (const model::C2DQLoad &l : d.LoadList.loads) {
        if (l.objects.empty() || l.values.empty())
            continue;
        const bool local = model::loads::coordinateMode(l) == 0;
        if (l.objects.front().kind == model::kObjKeyPoint) {
            const int kp = l.objects.front().index;
            if (kp < 0 || kp >= d.keyPointCount)
                continue;
            const model::CKeyPoint &p = d.KeyPointTable[kp];
            const DeviceF at = model::devicePosition(v, p.x, p.y);
            if (!box.contains(at))
                continue;
            out.squares.push_back(at);
            const double fx = l.values[0].value1 * k, fy = l.values[0].value2 * k;
            // Right of the point for the x component, above it for the y component; each
            // points the way its force acts.
            if (std::abs(fx) * 1e6 >= 1.0) {
                const DeviceF end{at.x + std::abs(fx) + kArrowHead, at.y};
                out.point.push_back(fx > 0 ? Arrow{at, end} : Arrow{end, at});
            }
            if (std::abs(fy) * 1e6 >= 1.0) {
                const DeviceF end{at.x, at.y - std::abs(fy) - kArrowHead};
                out.point.push_back(fy > 0 ? Arrow{at, end} : Arrow{end, at});
            }
            appendLabel(out, at, false, l.values[0].value1, l.values[0].value2, box);
            continue;
        }
        for (const model::C2DQLoad &piece : model::loads::SplitLoadPerSegment(d, l)) {
            if (piece.objects.empty() || piece.objects.front().kind != model::kObjSegment)
                continue;
            const int s = piece.objects.front().index;
            if (!segmentEndsValid(d, s))
                continue;
            for (const Station &st : segmentStations(d, s, v, clip, StationRule::LoadArrows)) {
                // The piece's own positions run from its start key point along the segment.
                const double pos =
                    piece.firstKeyPoint == d.SegmentTable[s].startKeyPoint - 1 ? st.t : 1.0 - st.t;
                const model::C2DQLoadValue val = model::loads::curveValueAt(piece, pos);
                const DeviceF tan = tangentAt(d, s, v, st.t);
                stationArrows(out, st.p, outsideOf(d, s, tan), local, model::loads::inclination(l),
                              val.value1, val.value2, k);
            }
        }
        for (const model::C2DQLoadValue &val : l.values) {
            try {
                const auto [x, y] = loads::PointAt(d, l, val.position);
                appendLabel(out, model::devicePosition(v, x, y), local, val.value1, val.value2,
                            box);
            } catch (const std::invalid_argument &) {
            }
        }
    }
    const double tableK = scale(largestTableLoadValue(d));
    for (int i = 0; i < d.arbitraryLoadCount; ++i) {
        const model::ArbitraryLoadRecord &r = d.ArbitraryLoadTable[i];
        const int s = std::abs(r.segment) - 1;
        if (!segmentEndsValid(d, s) || d.SegmentTable[s].isCurve())
            continue;
        const std::vector<model::loads::ArbitrarySample> pts = model::loads::arbitrarySamples(d, r);
        if (pts.empty())
            continue;
        const model::SegmentGeom g(d, s);
        const model::FPoint a = g.A(), b = g.B();
        const bool useY = model::loads::arbitraryLoadOverY(a.x, a.y, b.x, b.y);
        std::vector<std::pair<double, double>> pn, ps;
        for (const model::loads::ArbitrarySample &q : pts) {
            pn.push_back({useY ? q.y : q.x, q.normal});
            ps.push_back({useY ? q.y : q.x, q.shear});
        }
        const model::loads::LoadCurve normal(pn), shear(ps);
        for (const Station &st : segmentStations(d, s, v, clip, StationRule::LoadArrows)) {
            const double wx = a.x + st.t * (double(b.x) - a.x),
                         wy = a.y + st.t * (double(b.y) - a.y);
            const double u = useY ? wy : wx;
            const DeviceF tan = tangentAt(d, s, v, st.t);
            stationArrows(out, st.p, outsideOf(d, s, tan), true, 0.0, shear(u), normal(u), tableK);
        }
    }
    if (!out.labels.empty())
        out.regions = regionOutlines(d, v, box);
    return out;
}

} // namespace kx::pre::drawing
