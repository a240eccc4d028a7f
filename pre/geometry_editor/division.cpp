/*
 * Divides a chain of joined segments by a count of points, a length pitch or an angle pitch, with
 * an optional wire at the division points. begin orders the selection into a path, preview lays
 * the points out along it without touching the store, then overlay turns them into shapes for the
 * screen and create writes them. The store has to stay unchanged between these calls, because the
 * path and points are kept as table indices. Those indices count from 0, while segment records
 * number their key points from 1, hence the steps of 1 up and down.
 */
#include "pre/geometry_editor/division.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"

namespace kx::pre::draw {

namespace {

constexpr double kProgramPi = 3.1415929794311523;

model::FPoint unit(model::FPoint v)
{
    const double len = std::hypot(double(v.x), double(v.y));
    if (!(len > 0.0) || !std::isfinite(len))
        return {0.0f, 0.0f}; // no direction: the caller falls back
    return {static_cast<float>(v.x / len), static_cast<float>(v.y / len)};
}

bool isZero(model::FPoint v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// 0-based key points at the start and end of a path step, in path order.
int stepFrom(const model::ModelData &s, const PathStep &p)
{
    const model::segment &g = s.SegmentTable[p.segment];
    // A segment from record point 3 to 7 run backwards goes from index 6 to index 2.
    return (p.direction > 0 ? g.startKeyPoint : g.endKeyPoint) - 1;
}
int stepTo(const model::ModelData &s, const PathStep &p)
{
    const model::segment &g = s.SegmentTable[p.segment];
    return (p.direction > 0 ? g.endKeyPoint : g.startKeyPoint) - 1;
}

} // namespace

std::optional<std::vector<PathStep>> ChainSegmentsIntoPath(const model::ModelData &s,
                                                           const std::vector<int> &segments)
{
    std::vector<int> segs;
    // A segment listed twice would be counted twice at its ends and look like a branch.
    for (int g : segments)
        if (g >= 0 && g < s.segmentCount && std::find(segs.begin(), segs.end(), g) == segs.end())
            segs.push_back(g);
    if (segs.empty())
        return std::nullopt;
    std::map<int, std::vector<int>> at; // key point -> segments ending there
    for (int g : segs) {
        at[s.SegmentTable[g].startKeyPoint - 1].push_back(g);
        at[s.SegmentTable[g].endKeyPoint - 1].push_back(g);
    }
    for (const auto &[k, list] : at)
        if (list.size() > 2)
            return std::nullopt; // a branch
    // The walk starts at the first free end met in the list's order.
    int start = -1;
    // A free end has one segment of the list on it. With segment 0 joining points 1-2 and segment
    // 1 joining 3-2, the list {1, 0} starts at point 3 and gives segment 1 forwards, then segment
    // 0 backwards.
    for (int g : segs) {
        for (int k : {s.SegmentTable[g].startKeyPoint - 1, s.SegmentTable[g].endKeyPoint - 1})
            if (start < 0 && at[k].size() == 1)
                start = k;
    }
    if (start < 0)
        return std::nullopt; // a closed loop
    std::vector<PathStep> path;
    std::set<int> used;
    int k = start;
    for (;;) {
        int next = -1;
        for (int g : at[k])
            if (!used.count(g))
                next = g;
        if (next < 0)
            break;
        used.insert(next);
        const model::segment &g = s.SegmentTable[next];
        const int dir = g.startKeyPoint - 1 == k ? 1 : -1;
        path.push_back({next, dir});
        k = (dir > 0 ? g.endKeyPoint : g.startKeyPoint) - 1;
    }
    if (path.size() != segs.size())
        return std::nullopt; // a gap: the walk did not reach every segment
    return path;
}

Outcome Division::begin(const model::ModelData &s, const std::vector<int16_t> &selected)
{
    *this = {};
    std::vector<int> segs;
    for (int16_t g : selected) {
        if (g < 0 || g >= s.segmentCount)
            continue;
        const model::segment &r = s.SegmentTable[g];
        if (r.divisionLock >= 1 || r.regionUse == 1)
            return Outcome::Refused(prestr::NoWireOnFixedSegment);
        segs.push_back(g);
    }
    std::optional<std::vector<PathStep>> path = ChainSegmentsIntoPath(s, segs);
    if (!path)
        return Outcome::Refused(prestr::DivisionNoPath);
    m_path = std::move(*path);
    return Outcome::Done();
}

int Division::startKeyPoint(const model::ModelData &s) const
{
    return stepFrom(s, m_path.front());
}

int Division::endKeyPoint(const model::ModelData &s) const
{
    return stepTo(s, m_path.back());
}

// The result is in radians for an angle pitch and a length otherwise, the same unit as m_pitch and
// the carry. preview sets m_method before it lays out points, as this choice depends on it.
double Division::measure(const model::ModelData &s, int i) const
{
    const model::SegmentGeom g(s, m_path[i].segment);
    if (m_method == division::AnglePitch) {
        double a1 = 0, a2 = 0;
        g.curve().GetArcAngles(a1, a2, 0);
        return std::fabs(a2 - a1);
    }
    return g.Length(1);
}

model::FPoint Division::wireDirection(const model::ModelData &s, int i, model::FPoint p) const
{
    const PathStep &step = m_path[i];
    const model::SegmentGeom g(s, step.segment);
    const float sign = static_cast<float>(step.direction);
    if (g.isCurve()) {
        // On a curve the wire points away from the centre when the segment is run forwards and
        // towards it when run backwards. On an ellipse this is the line through the centre, not
        // the normal of the curve.
        const model::FPoint c = g.curve().centre();
        const model::FPoint u = unit({p.x - c.x, p.y - c.y});
        return {u.x * sign, u.y * sign};
    }
    const model::FPoint a = g.A(), b = g.B();
    const model::FPoint u = unit({(b.x - a.x) * sign, (b.y - a.y) * sign});
    return {u.y, -u.x}; // the right-hand normal of the path's direction
}

std::optional<model::FPoint> Division::wireEndAt(const model::ModelData &s, int i,
                                                 model::FPoint p) const
{
    if (!(m_wireLength > 0.0))
        return std::nullopt;
    const model::FPoint d = wireDirection(s, i, p);
    if (isZero(d))
        return std::nullopt;
    return model::FPoint{static_cast<float>(p.x + m_wireLength * d.x),
                         static_cast<float>(p.y + m_wireLength * d.y)};
}

// atStart names the start of the segment record, not of the path; the two differ for a segment run
// backwards. At a joint the wire takes the bisector of the two segments' wire directions: a path
// going right and then up has (0, -1) and (1, 0), which gives about (0.71, -0.71).
std::optional<model::FPoint> Division::wireEndAtKeyPoint(const model::ModelData &s, int i,
                                                         bool atStart) const
{
    if (!(m_wireLength > 0.0))
        return std::nullopt;
    const model::segment &g = s.SegmentTable[m_path[i].segment];
    const model::FPoint p =
        s.KeyPointTable[(atStart ? g.startKeyPoint : g.endKeyPoint) - 1].point();
    // The two path segments that meet at the point (one at the ends of the path).
    const bool pathFrom = atStart == (m_path[i].direction > 0);
    int first = i, second = i;
    if (pathFrom && i > 0)
        first = i - 1;
    else if (!pathFrom && i + 1 < static_cast<int>(m_path.size()))
        second = i + 1;
    const model::FPoint d1 = wireDirection(s, first, p);
    const model::FPoint d2 = wireDirection(s, second, p);
    model::FPoint d = unit({d1.x + d2.x, d1.y + d2.y});
    // A path that turns right back has no bisector: the wire stands on the first segment.
    if (isZero(d))
        d = d1;
    if (isZero(d))
        return std::nullopt;
    return model::FPoint{static_cast<float>(p.x + m_wireLength * d.x),
                         static_cast<float>(p.y + m_wireLength * d.y)};
}

// Places the points that fall on one segment and returns how far into the next one the following
// point lies. With two lengths of 10 and a pitch of 4, the first segment has points at 4 and 8 and
// hands on 2, and the second has points at 2 and 6.
double Division::divideStep(const model::ModelData &s, int i, double carry, double tol)
{
    const double m = measure(s, i);
    // A point exactly at the end goes on as a carry of 0 and is placed at the start of the next
    // segment, so a joint gets one point.
    if (carry >= m)
        return carry - m;
    const PathStep &step = m_path[i];
    const model::SegmentGeom g(s, step.segment);
    const int ka = g.Record().startKeyPoint - 1;
    const int kb = g.Record().endKeyPoint - 1;
    double p = carry;
    // The cap keeps rounding in the sum of pitches from adding a point beyond the planned count.
    while (static_cast<int>(m_points.size()) < m_interior) {
        double t = p / m;
        // PointAt counts from the record's start, so 4 of 10 along a segment run backwards is 0.6.
        if (step.direction < 0)
            t = 1.0 - t;
        const model::FPoint q = g.PointAt(t);
        DivisionPoint d;
        auto near = [&](int k) {
            const model::FPoint kp = s.KeyPointTable[k].point();
            return std::fabs(q.x - kp.x) < tol && std::fabs(q.y - kp.y) < tol;
        };
        // A point close to an end takes over the existing key point, since a split there would
        // leave a piece of almost no length. The tolerance is applied to x and y separately.
        if (near(ka) || near(kb)) {
            const bool atStart = near(ka);
            d.keyPoint = atStart ? ka : kb;
            d.at = s.KeyPointTable[d.keyPoint].point();
            d.wireEnd = wireEndAtKeyPoint(s, i, atStart);
        } else {
            d.at = q;
            d.pathIndex = i;
            d.wireEnd = wireEndAt(s, i, q);
        }
        m_points.push_back(d);
        p += m_pitch;
        if (p >= m)
            return p - m;
    }
    return p - m;
}

Outcome Division::preview(const model::ModelData &s, const DivisionValues &v, double tol)
{
    // Cleared first, so that a refusal below leaves create and overlay with nothing to use.
    m_previewed = false;
    m_points.clear();
    if (m_path.empty())
        return Outcome::Refused(prestr::DivisionNoPath);
    double value = v.value;
    // The typed count includes both ends: 5 means 3 points between them, and on a path of length
    // 20 a pitch of 20 / 4 = 5.
    if (v.method == division::EqualSpacing)
        value = std::max(1.0, std::trunc(value) - 2.0); // fewer than 3 act as 3
    const double wire = v.segmentsOnly ? 0.0 : v.wireLength;
    if (!std::isfinite(value) || !std::isfinite(wire) || wire < 0.0 || !(value > 0.0))
        return Outcome::Refused(prestr::DivisionBadValues);
    m_method = v.method;
    double pitch = v.method == division::AnglePitch ? value * kProgramPi / 180.0 : value;

    // Asking again with the same values turns the path round, which moves the wires to its other
    // side. Reversing the order and negating the directions go together, or the steps would no
    // longer join up.
    if (m_flip && wire == m_previousWire && pitch == m_previousPitch) {
        std::reverse(m_path.begin(), m_path.end());
        for (PathStep &p : m_path)
            p.direction = -p.direction;
    }
    m_previousPitch = pitch;
    m_previousWire = wire;
    m_flip = true;
    m_wireLength = wire;

    double total = 0.0, angle = 0.0;
    bool allCurves = true;
    for (std::size_t i = 0; i < m_path.size(); ++i) {
        const model::SegmentGeom g(s, m_path[i].segment);
        total += g.Length(1);
        if (!g.isCurve()) {
            allCurves = false;
            continue;
        }
        double a1 = 0, a2 = 0;
        g.curve().GetArcAngles(a1, a2, 0);
        angle += std::fabs(a2 - a1);
    }
    // Counted in floating point: a huge count or a tiny pitch must not wrap an integer.
    double interior = 0.0;
    switch (v.method) {
    case division::EqualSpacing:
        interior = value;
        pitch = total / (interior + 1.0);
        break;
    case division::LengthPitch:
        if (pitch >= total)
            return Outcome::Refused(prestr::DivisionBadValues);
        interior = std::trunc(total / pitch);
        break;
    case division::AnglePitch:
        if (!allCurves || pitch >= angle)
            return Outcome::Refused(prestr::DivisionBadValues);
        interior = std::trunc(angle / pitch);
        break;
    default:
        return Outcome::Refused(prestr::DivisionBadValues);
    }
    // Every interior point may need a key point, and a wire a second one: beyond the room left
    // the division cannot be made, so it is not even laid out.
    const double perPoint = wire > 0.0 ? 2.0 : 1.0;
    // These bounds also keep interior small enough for the cast to int below. Three points with
    // wires need 3 * 2 + 2 = 8 key points, the 2 being the wire ends at the ends of the path.
    if (!(interior * perPoint + (wire > 0.0 ? 2.0 : 0.0) <= kMaxKeyPoints - s.keyPointCount) ||
        !(interior * perPoint <= kMaxSegments - s.segmentCount))
        return Outcome::Refused(prestr::CapacityExceeded);
    m_interior = static_cast<int>(interior);
    m_pitch = pitch;

    double carry = m_pitch;
    for (int i = 0; i < static_cast<int>(m_path.size()); ++i)
        carry = divideStep(s, i, carry, tol);

    // The path's ends are division points of their own, not twice.
    const int kS = startKeyPoint(s);
    const int kE = endKeyPoint(s);
    // Rounding or the tolerance can put a point on an end of the path, which is added separately
    // below.
    if (!m_points.empty() && m_points.back().keyPoint == kE)
        m_points.pop_back();
    if (!m_points.empty() && m_points.front().keyPoint == kS)
        m_points.erase(m_points.begin());
    const int last = static_cast<int>(m_path.size()) - 1;
    // The path's end is listed before its start. The -1 keeps both out of the cutting loop in
    // create.
    m_points.push_back({s.KeyPointTable[kE].point(), kE, -1,
                        wireEndAtKeyPoint(s, last, m_path[last].direction < 0)});
    m_points.push_back(
        {s.KeyPointTable[kS].point(), kS, -1, wireEndAtKeyPoint(s, 0, m_path[0].direction > 0)});
    m_previewed = true;
    return Outcome::Done();
}

Outcome Division::create(model::ModelData &s) const
{
    if (!m_previewed)
        return Outcome::Refused(prestr::DivisionBadValues);
    // The needs, counted first.
    int keyPoints = 0, segments = 0, circles = 0, ellipses = 0;
    for (const DivisionPoint &d : m_points) {
        if (d.keyPoint < 0) {
            ++keyPoints;
            ++segments; // the piece the split adds
            const model::segment &g = s.SegmentTable[m_path[d.pathIndex].segment];
            // Cutting a curve gives the new piece a curve record of its own, so that table needs
            // room as well.
            if (g.type == model::kSegmentCurve && !g.curve.empty())
                (g.curve.kind == model::CurveRef::Circle ? circles : ellipses) += 1;
        }
        if (d.wireEnd) {
            ++keyPoints;
            ++segments;
        }
    }
    // Checked before the first write, so a shortage known in advance leaves the store untouched.
    for (const Outcome o : {CheckKeyPointCapacity(s, keyPoints), CheckSegmentCapacity(s, segments),
                            CheckCircleCapacity(s, circles), checkEllipseCapacity(s, ellipses)})
        if (!o.ok())
            return o;

    // A refusal beyond the counted needs (a locked piece) stops here; the caller's refusable
    // edit takes back what was made.
    auto fail = [](Outcome o) { return o.ok() ? Outcome::Refused(prestr::CapacityExceeded) : o; };
    // Key points and wires, in the order of the points.
    std::vector<int> at(m_points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const DivisionPoint &d = m_points[i];
        at[i] = d.keyPoint;
        if (at[i] < 0) {
            const int n = AddKeyPoint(s, d.at);
            if (n < 0)
                return fail(Outcome::Refused(prestr::CapacityExceeded));
            at[i] = n - 1;
        }
        // A very short wire can round back to its own point in float; a segment there would join
        // the point to itself.
        if (d.wireEnd && !(*d.wireEnd == d.at)) {
            const int n = AddKeyPoint(s, *d.wireEnd);
            if (n < 0)
                return fail(Outcome::Refused(prestr::CapacityExceeded));
            if (const Outcome o = addStraightSegment(s, at[i], n - 1); !o.ok())
                return fail(o);
        }
    }
    // The path cut at its interior points, segment by segment in path order. A segment run
    // forwards leaves the rest of itself in the newest piece; run backwards, in itself.
    for (std::size_t step = 0; step < m_path.size(); ++step) {
        // Cut forwards, segment 4 of 6 keeps its first part and piece 7 takes the rest, so the
        // next cut goes to 7. Backwards, the next point lies in the part that segment 4 keeps.
        int piece = m_path[step].segment + 1; // 1-based
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            if (m_points[i].pathIndex != static_cast<int>(step))
                continue;
            if (const Outcome o = SplitSegmentAtKeyPoint(s, piece, at[i] + 1); !o.ok())
                return fail(o);
            if (m_path[step].direction > 0)
                piece = s.segmentCount;
        }
    }
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

Preview Division::overlay(const model::ViewTransform &v) const
{
    Preview pv;
    if (!m_previewed)
        return pv;
    for (const DivisionPoint &d : m_points) {
        // Points are kept in model coordinates and converted on each call, so the overlay follows
        // a changed view without a new preview.
        const model::DevicePoint p = model::worldToDevice(v, d.at);
        if (d.wireEnd) {
            const model::DevicePoint e = model::worldToDevice(v, *d.wireEnd);
            pv.shapes.push_back(
                {PreviewShape::Kind::Line, p, e, brush::KeyPoint, PreviewShape::Pen::Wire});
            pv.shapes.push_back({PreviewShape::Kind::Marker, e, e, brush::GuidePoint});
        }
        pv.shapes.push_back({PreviewShape::Kind::Marker, p, p, brush::KeyPoint});
    }
    return pv;
}

} // namespace kx::pre::draw
