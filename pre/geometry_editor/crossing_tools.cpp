#include "pre/geometry_editor/crossing_tools.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

Outcome crossingBoxCorners(model::ModelData &s, Selection &range, const DrawEnv &env,
                           model::FPoint a, model::FPoint b, std::array<int, 4> &corners)
{
    auto refuse = [](const Outcome &o) {
        beepRefusal(o.messageId);
        return o;
    };
    if (!model::isStorableFloat(a.x) || !model::isStorableFloat(a.y) ||
        !model::isStorableFloat(b.x) || !model::isStorableFloat(b.y))
        return refuse(Outcome::Refused(kRefusedBadValue));
    if (Outcome o = CheckKeyPointCapacity(s, 4); !o.ok())
        return refuse(o);
    if (Outcome o = CheckSegmentCapacity(s, 4); !o.ok())
        return refuse(o);
    const model::FPoint at[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    for (int i = 0; i < 4; ++i) {
        TakenPoint p{at[i], model::worldToDevice(env.view, at[i]), false};
        SnapRecord rec;
        const int before = s.segmentCount;
        prestr::Id refusal{};
        if (SnapOrAddKeyPoint(s, env, p, rec, false, false, false, &refusal) == Take::Refused)
            return Outcome::Refused(refusal); // shown by the point taking
        corners[i] = rec.keyPoint;
        // The piece a cut appends stays in the range with the rest of its segment.
        const auto &segs = range.segments;
        if (rec.segment != kNoIndex && s.segmentCount > before &&
            std::find(segs.begin(), segs.end(), rec.segment) != segs.end())
            range.segments.push_back(static_cast<int16_t>(s.segmentCount - 1));
    }
    return Outcome::Done();
}

Outcome crossingBoxSides(model::ModelData &s, Selection &range, const std::array<int, 4> &corners,
                         double tolerance)
{
    std::vector<int> sides;
    for (int i = 0; i < 4; ++i) {
        const int p = corners[i], q = corners[(i + 1) % 4];
        if (p == q || FindSegmentByEnds0(s, p, q) != kNone)
            continue;
        if (Outcome o = addStraightSegment(s, p, q); !o.ok())
            return o;
        sides.push_back(s.segmentCount - 1);
    }
    const IntersectionResult r = crossWithRange(s, range, sides, tolerance);
    range.clear();
    return r.outcome;
}

namespace {

int keyPointAt(model::ModelData &s, model::FPoint p, double tolerance)
{
    const int k = HitKeyPointWorld(s, p.x, p.y, tolerance);
    return k != kNone ? k : AddKeyPoint(s, p) - 1;
}

// A counter-clockwise arc from key point a to b about c. Where a segment joins a and b already,
// the arc is made in two halves meeting at its middle, so no two segments join the same points.
// The new arcs are appended to `made`.
Outcome addArcBeside(model::ModelData &s, model::FPoint c, float r, int a, int b, double tolerance,
                     std::vector<int> &made)
{
    if (FindSegmentByEnds0(s, a, b) == kNone) {
        if (Outcome o = AddArcSegment(s, c.x, c.y, a, b); !o.ok())
            return o;
        made.push_back(s.segmentCount - 1);
        return Outcome::Done();
    }
    const model::FPoint pa = s.KeyPointTable[a].point(), pb = s.KeyPointTable[b].point();
    const double from = model::VectorAngle(pa.x - c.x, pa.y - c.y);
    double to = model::VectorAngle(pb.x - c.x, pb.y - c.y);
    if (to <= from)
        to += 2.0 * 3.14159265358979;
    const double mid = (from + to) / 2.0;
    const model::FPoint m{static_cast<float>(c.x + r * std::cos(mid)),
                          static_cast<float>(c.y + r * std::sin(mid))};
    const int k = keyPointAt(s, m, tolerance);
    if (k == a || k == b)
        return Outcome::Refused(kRefusedDegenerate);
    for (auto [p, q] : {std::pair{a, k}, std::pair{k, b}}) {
        if (Outcome o = AddArcSegment(s, c.x, c.y, p, q); !o.ok())
            return o;
        made.push_back(s.segmentCount - 1);
    }
    return Outcome::Done();
}

Outcome roomForCurves(const model::ModelData &s, int points, int arcs)
{
    if (Outcome o = CheckKeyPointCapacity(s, points); !o.ok())
        return o;
    if (Outcome o = CheckSegmentCapacity(s, arcs); !o.ok())
        return o;
    return CheckCircleCapacity(s, arcs);
}

} // namespace

Outcome crossingCircle(model::ModelData &s, Selection &range, model::FPoint centre,
                       model::FPoint rim, double tolerance)
{
    const float r =
        static_cast<float>(std::hypot(double(rim.x) - centre.x, double(rim.y) - centre.y));
    if (!model::isStorableFloat(centre.x) || !model::isStorableFloat(centre.y) ||
        !model::isStorableFloat(r))
        return Outcome::Refused(kRefusedBadValue);
    if (!(r > tolerance))
        return Outcome::Refused(kRefusedDegenerate);
    // Four quarter points and, where a pair is joined already, four middle points and twice the
    // arcs.
    if (Outcome o = roomForCurves(s, 8, 8); !o.ok())
        return o;
    static const float kAngles[4] = {0.78539824f, 2.3561947f, 3.9269912f, 5.4977875f};
    int k[4];
    for (int i = 0; i < 4; ++i) {
        const model::FPoint p{static_cast<float>(std::cos(kAngles[i]) * r + centre.x),
                              static_cast<float>(std::sin(kAngles[i]) * r + centre.y)};
        if (!model::isStorableFloat(p.x) || !model::isStorableFloat(p.y))
            return Outcome::Refused(kRefusedBadValue);
        k[i] = keyPointAt(s, p, tolerance);
    }
    std::vector<int> arcs;
    for (int i = 0; i < 4; ++i)
        if (Outcome o = addArcBeside(s, centre, r, k[i], k[(i + 1) % 4], tolerance, arcs); !o.ok())
            return o;
    const IntersectionResult res = crossWithRange(s, range, arcs, tolerance);
    range.clear();
    return res.outcome;
}

bool crossingArcCircle(model::FPoint a, model::FPoint b, model::FPoint guide, model::FPoint &centre,
                       float &radius)
{
    if (a == b)
        return false;
    return CircleFromPoints(a.x, a.y, b.x, b.y, guide, centre.x, centre.y, radius) &&
           radius > 0.0f && model::isStorableFloat(centre.x) && model::isStorableFloat(centre.y);
}

Outcome crossingArc(model::ModelData &s, Selection &range, model::FPoint a, model::FPoint b,
                    model::FPoint guide, double tolerance)
{
    model::FPoint c;
    float r = 0.0f;
    if (std::hypot(double(a.x) - b.x, double(a.y) - b.y) <= tolerance ||
        !crossingArcCircle(a, b, guide, c, r))
        return Outcome::Refused(kRefusedDegenerate);
    return crossingArcAbout(s, range, c, r, a, b, tolerance);
}

Outcome crossingArcAbout(model::ModelData &s, Selection &range, model::FPoint centre, float r,
                         model::FPoint a, model::FPoint b, double tolerance)
{
    if (!model::isStorableFloat(centre.x) || !model::isStorableFloat(centre.y) ||
        !model::isStorableFloat(r))
        return Outcome::Refused(kRefusedBadValue);
    if (Outcome o = roomForCurves(s, 3, 2); !o.ok())
        return o;
    // Both ends on one key point: nothing to make, and nothing made yet.
    const int ha = HitKeyPointWorld(s, a.x, a.y, tolerance);
    if (ha != kNone && ha == HitKeyPointWorld(s, b.x, b.y, tolerance))
        return Outcome::Refused(kRefusedDegenerate);
    const int ka = keyPointAt(s, a, tolerance), kb = keyPointAt(s, b, tolerance);
    if (ka == kb)
        return Outcome::Refused(kRefusedDegenerate);
    std::vector<int> arcs;
    if (Outcome o = addArcBeside(s, centre, r, ka, kb, tolerance, arcs); !o.ok())
        return o;
    const IntersectionResult res = crossWithRange(s, range, arcs, tolerance);
    range.clear();
    return res.outcome;
}

} // namespace kx::pre::draw
