#include "pre/geometry_editor/crossing_tools.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/intersections.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

Take snapOrAddCrossingKeyPoint(model::ModelData &s, Selection &range, const DrawEnv &env,
                               TakenPoint &p, SnapRecord &rec, bool exact, bool moveCursor,
                               Refusal *refusal)
{
    const int before = s.segmentCount;
    const Take t = SnapOrAddKeyPoint(s, env, p, rec, false, exact, moveCursor, refusal);
    // The piece a cut appends stays in the range with the rest of its segment.
    const auto &segs = range.segments;
    if (t == Take::NewPlace && rec.segment != kNoIndex && s.segmentCount > before &&
        std::find(segs.begin(), segs.end(), rec.segment) != segs.end())
        range.segments.push_back(static_cast<int16_t>(s.segmentCount - 1));
    return t;
}

Outcome crossingBoxCorners(model::ModelData &s, Selection &range, const DrawEnv &env,
                           model::FPoint a, model::FPoint b, std::array<int, 4> &corners)
{
    auto refuse = [](const Outcome &o) {
        beepRefusal(o.refusal);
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
        Refusal refusal;
        if (snapOrAddCrossingKeyPoint(s, range, env, p, rec, false, false, &refusal) ==
            Take::Refused)
            return Outcome::Refused(refusal); // shown by the point taking
        corners[i] = rec.keyPoint;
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

// Whether a segment joins key points a and b, leaving out those marked in `leaving` (segments
// about to be deleted).
bool joined(const model::ModelData &s, int a, int b, const std::vector<char> &leaving)
{
    return FindSegmentByEnds(s, a + 1, b + 1, [&](int j) {
               return j >= static_cast<int>(leaving.size()) || !leaving[j];
           }) != 0;
}

// A counter-clockwise arc from key point a to b about c. Where a segment joins a and b already
// (one marked in `leaving` does not count), the arc is made in two halves meeting at its middle,
// so no two segments join the same points. The new arcs are appended to `made`.
Outcome addArcBeside(model::ModelData &s, model::FPoint c, float r, int a, int b, double tolerance,
                     std::vector<int> &made, const std::vector<char> &leaving = {})
{
    if (!joined(s, a, b, leaving)) {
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

double distanceSum(const model::ModelData &s, int p, int a, int b)
{
    const model::FPoint q = s.KeyPointTable[p].point();
    return model::distance(q, s.KeyPointTable[a].point()) +
           model::distance(q, s.KeyPointTable[b].point());
}

void sortByAngle(const model::ModelData &s, std::vector<int> &points, model::FPoint c)
{
    auto angle = [&](int k) {
        const model::FPoint p = s.KeyPointTable[k].point();
        return model::VectorAngle(p.x - c.x, p.y - c.y);
    };
    std::stable_sort(points.begin(), points.end(),
                     [&](int a, int b) { return angle(a) < angle(b); });
}

void addOnce(std::vector<int> &points, int k)
{
    if (std::find(points.begin(), points.end(), k) == points.end())
        points.push_back(k);
}

// The points a crossed circle is made through: its crossing points, completed to three by the
// quarter points `q` (45, 135, 225 and 315 degrees) nearest to them when there are fewer, in
// increasing angle about c.
std::vector<int> orderCirclePoints(const model::ModelData &s, std::vector<int> points,
                                   model::FPoint c, const std::array<int, 4> &q)
{
    if (points.size() == 1) {
        // The two neighbouring quarter points whose pair lies closest to the crossing.
        const int p = points[0];
        const double s01 = distanceSum(s, p, q[0], q[1]), s12 = distanceSum(s, p, q[1], q[2]),
                     s20 = distanceSum(s, p, q[2], q[0]);
        int j = 0;
        if (s12 < s01)
            j = s20 < s01 ? 0 : 2;
        else
            j = s20 < s12 ? 1 : 2;
        addOnce(points, q[j]);
        addOnce(points, q[j + 1]);
    } else if (points.size() == 2) {
        // The quarter point farthest from both crossings (the later one on equal sums).
        const double t0 = distanceSum(s, q[0], points[0], points[1]),
                     t1 = distanceSum(s, q[1], points[0], points[1]),
                     t2 = distanceSum(s, q[2], points[0], points[1]);
        if (t1 < t0)
            addOnce(points, t2 < t0 ? q[0] : q[2]);
        else
            addOnce(points, t2 < t1 ? q[1] : q[2]);
    }
    sortByAngle(s, points, c);
    return points;
}

// The circle that crossed the range (`figure`: its arcs and their pieces) made again as arcs
// between its crossing points, completed by quarter points where fewer than three; its first arcs
// are deleted, and with them the key points it made in [madeFrom, madeTo) that nothing uses any
// more. Such a point is a crossing where another segment ends on it; a key point that stood at a
// quarter point before stays on the circle. Crossing nothing, the circle stays as drawn.
Outcome rebuildCrossedCircle(model::ModelData &s, Selection &range, std::vector<int> figure,
                             model::FPoint c, float r, const std::array<int, 4> &quarter,
                             int madeFrom, int madeTo, double tolerance)
{
    std::vector<char> inFigure(static_cast<std::size_t>(s.segmentCount), 0);
    for (int j : figure)
        inFigure[j] = 1;
    auto endsOutside = [&](int k) {
        return FindSegmentWithKeyPoint(s, k + 1, [&](int j) { return !inFigure[j]; }) != 0;
    };
    auto kept = [&](int k) {
        return k < madeFrom && std::find(quarter.begin(), quarter.end(), k) != quarter.end();
    };
    std::vector<int> points;
    for (int j : figure)
        for (int k : {s.SegmentTable[j].startKeyPoint - 1, s.SegmentTable[j].endKeyPoint - 1}) {
            const bool own = k >= madeFrom && k < madeTo;
            if (own ? endsOutside(k) : !kept(k))
                addOnce(points, k);
        }
    if (points.empty())
        return Outcome::Done();
    points = orderCirclePoints(s, std::move(points), c, quarter);
    for (int k : quarter)
        if (kept(k))
            addOnce(points, k);
    sortByAngle(s, points, c);
    std::vector<int> arcs;
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
        if (Outcome o =
                addArcBeside(s, c, r, points[i], points[(i + 1) % n], tolerance, arcs, inFigure);
            !o.ok())
            return o;
    // From the last, so that the numbers of those still to go stay.
    std::sort(figure.rbegin(), figure.rend());
    for (int j : figure)
        if (Outcome o = DeleteSegment(s, range, j); !o.ok())
            return o;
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
    const int madeFrom = s.keyPointCount;
    std::array<int, 4> k{};
    for (int i = 0; i < 4; ++i) {
        const model::FPoint p{static_cast<float>(std::cos(kQuarterPointAngles[i]) * r + centre.x),
                              static_cast<float>(std::sin(kQuarterPointAngles[i]) * r + centre.y)};
        if (!model::isStorableFloat(p.x) || !model::isStorableFloat(p.y))
            return Outcome::Refused(kRefusedBadValue);
        k[i] = keyPointAt(s, p, tolerance);
    }
    std::vector<int> arcs;
    for (int i = 0; i < 4; ++i)
        if (Outcome o = addArcBeside(s, centre, r, k[i], k[(i + 1) % 4], tolerance, arcs); !o.ok())
            return o;
    const int madeTo = s.keyPointCount;
    const IntersectionResult res = crossWithRange(s, range, arcs, tolerance);
    Outcome o = res.outcome;
    if (o.ok())
        o = rebuildCrossedCircle(s, range, res.figure, centre, r, k, madeFrom, madeTo, tolerance);
    range.clear();
    return o;
}

bool crossingArcCircle(model::FPoint a, model::FPoint b, model::FPoint guide, model::FPoint &centre,
                       float &radius)
{
    if (a == b)
        return false;
    return CircleFromPoints(a.x, a.y, b.x, b.y, guide, centre.x, centre.y, radius) &&
           radius > 0.0f && model::isStorableFloat(centre.x) && model::isStorableFloat(centre.y);
}

Outcome crossingArc(model::ModelData &s, Selection &range, const DrawEnv &env, model::FPoint a,
                    model::FPoint b, model::FPoint guide,
                    std::optional<model::DevicePoint> *cursorTo)
{
    model::FPoint c;
    float r = 0.0f;
    if (std::hypot(double(a.x) - b.x, double(a.y) - b.y) <= env.tolerance() ||
        !crossingArcCircle(a, b, guide, c, r))
        return Outcome::Refused(kRefusedDegenerate);
    return crossingArcAbout(s, range, env, c, a, b, false, cursorTo);
}

Outcome crossingArcAbout(model::ModelData &s, Selection &range, const DrawEnv &env,
                         model::FPoint centre, model::FPoint first, model::FPoint second,
                         bool reversed, std::optional<model::DevicePoint> *cursorTo)
{
    if (!model::isStorableFloat(centre.x) || !model::isStorableFloat(centre.y))
        return Outcome::Refused(kRefusedBadValue);
    // The arc, and a cut under each end with its curve record.
    if (Outcome o = roomForCurves(s, 2, 3); !o.ok())
        return o;
    if (Outcome o = PointsAvoidLockedSegments(s, env.view, env.pickSize, {first, second}); !o.ok())
        return o;
    TakenPoint ends[2] = {{first, model::worldToDevice(env.view, first), false},
                          {second, model::worldToDevice(env.view, second), false}};
    SnapRecord recs[2];
    {
        // Both ends on one key point: nothing to make, and nothing made yet.
        TakenPoint p0 = ends[0], p1 = ends[1];
        const Take t0 = SnapClickPoint(s, env, p0, recs[0], false, false);
        const Take t1 = SnapClickPoint(s, env, p1, recs[1], false, false);
        if ((t0 == Take::Existing && t1 == Take::Existing &&
             recs[0].keyPoint == recs[1].keyPoint) ||
            model::distance(p0.world, p1.world) < env.tolerance())
            return Outcome::Refused(kRefusedDegenerate);
    }
    Refusal refusal;
    for (int i = 0; i < 2; ++i)
        if (snapOrAddCrossingKeyPoint(s, range, env, ends[i], recs[i], false, i == 1, &refusal) ==
            Take::Refused)
            return Outcome::Refused(refusal);
    const int a = recs[reversed ? 1 : 0].keyPoint, b = recs[reversed ? 0 : 1].keyPoint;
    if (a == b || FindSegmentByEnds0(s, a, b) != kNone)
        return Outcome::Refused(kRefusedDegenerate);
    if (Outcome o = AddArcSegment(s, centre.x, centre.y, a, b); !o.ok())
        return o;
    if (cursorTo && ends[1].moveCursor)
        *cursorTo = ends[1].device;
    const IntersectionResult res = crossWithRange(s, range, {s.segmentCount - 1}, env.tolerance());
    range.clear();
    return res.outcome;
}

} // namespace kx::pre::draw
