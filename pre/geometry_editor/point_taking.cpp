/*
 * Turns a raw position into a key point index, either as a preview that leaves the model alone or
 * by adding a key point and splitting the segment under it. The preview and the creating call work
 * in the same order: grid, then key points, then segments. The position travels in TakenPoint,
 * whose device half is recomputed after a snap, and the result in SnapRecord. Indices are 0-based
 * here, while the calls that add and split use 1-based numbers. Computed points take a separate
 * path that compares exactly.
 */
#include "pre/geometry_editor/point_taking.h"

#include <cmath>
#include <limits>

#include "library/host/host.h"
#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {

namespace {

// The arc commands keep the cursor where the user has it while they snap.
bool movesCursor(const DrawEnv &env)
{
    return env.command != cmd::Arc && env.command != cmd::CrossingArc;
}

// The segment a picked point lies on, with the point moved onto it; kNoIndex for none. When the
// foot lies within the pick distance of a key point that key point is given in `keyPoint`
// instead: splitting beside it would leave a sliver, and the hit test's tolerance past a
// segment's end would put the split outside the segment.
int segmentUnderPoint(const model::ModelData &s, const DrawEnv &env, model::FPoint &world,
                      int &keyPoint)
{
    keyPoint = kNoIndex;
    model::FPoint foot = world;
    // The hit test works on a copy, so world stays as it was on the paths that return no segment.
    const int seg = HitSegment(s, 0, s.segmentCount, foot, env.view, env.pickSize, 0);
    if (seg == kNoIndex)
        return kNoIndex;
    // All key points are tried, not just the segment's own ends, and the first match in table
    // order wins.
    for (int k = 0; k < s.keyPointCount; ++k) {
        if (IsWithinPickTolerance(s.KeyPointTable[k].point(), foot, env.view, env.pickSize)) {
            keyPoint = k;
            return kNoIndex;
        }
    }
    const model::SegmentGeom g(s, seg);
    if (!g.isCurve()) {
        // A foot strictly between the ends is nearer to each of them than the length. On (0,
        // 50)-(100, 50) a foot at (104, 50) is 104 from A, so it is turned down.
        const double len = model::distance(g.A(), g.B());
        if (!(model::distance(foot, g.A()) < len && model::distance(foot, g.B()) < len))
            return kNoIndex;
    }
    world = foot;
    return seg;
}

} // namespace

void beepRefusal(Refusal r)
{
    if (const auto text = r.message())
        BeepMessage(*text);
    else
        host().beep(0);
}

float snapToGridValue(float v, float pitch)
{
    // Written as a negated comparison so that a NaN pitch is caught too.
    if (!(pitch > 0.0f) || !std::isfinite(pitch) || !std::isfinite(v))
        return v;
    // With pitch 4, v = -10 gives -2.5 + 0.5 = -2, then -3 after the subtraction, so -12. For v =
    // -2 the sum is exactly 0, nothing is subtracted, and the result is 0.
    float t = v / pitch + 0.5f;
    if (t < 0.0f)
        t -= 1.0f;
    // Truncation stays in floating point: a huge quotient must not pass through an integer.
    const float r = std::trunc(t) * pitch;
    // An overflowing quotient stays infinite through the multiplication, so v comes back
    // unchanged.
    return std::isfinite(r) ? r : v;
}

void SnapToGrid(const DrawEnv &env, TakenPoint &p)
{
    p.world.x = snapToGridValue(p.world.x, env.view.gridSpacingX);
    p.world.y = snapToGridValue(p.world.y, env.view.gridSpacingY);
    p.device = model::worldToDevice(env.view, p.world);
}

Take SnapClickPoint(const model::ModelData &s, const DrawEnv &env, TakenPoint &p, SnapRecord &rec,
                    bool gridAllowed, bool exact)
{
    // The grid comes first, so the hit tests below look around the grid place and not around the
    // raw click.
    if (gridAllowed && env.gridSnap) {
        SnapToGrid(env, p);
        p.moveCursor = p.moveCursor || movesCursor(env);
    }
    // Without a grid move this uses the device position as the caller passed it, so it must
    // already match world.
    rec.keyPoint = HitKeyPoint(s, p.device.x, p.device.y, env.view, env.pickSize, exact ? 1 : 0);
    if (rec.keyPoint != kNoIndex) {
        p.world = s.KeyPointTable[rec.keyPoint].point();
        p.device = model::worldToDevice(env.view, p.world);
        p.moveCursor = p.moveCursor || movesCursor(env);
        return Take::Existing;
    }
    int nearKey = kNoIndex;
    // When a key point near the foot is reported in nearKey, the segment returned is kNoIndex, so
    // the record never names both.
    rec.segment = exact ? kNoIndex : segmentUnderPoint(s, env, p.world, nearKey);
    if (nearKey != kNoIndex) {
        rec.keyPoint = nearKey;
        p.world = s.KeyPointTable[nearKey].point();
        p.device = model::worldToDevice(env.view, p.world);
        p.moveCursor = p.moveCursor || movesCursor(env);
        return Take::Existing;
    }
    // The count is the 0-based index the next key point would get: with two in the table, 2.
    rec.keyPoint = s.keyPointCount;
    if (rec.segment != kNoIndex) {
        p.device = model::worldToDevice(env.view, p.world);
        p.moveCursor = p.moveCursor || movesCursor(env);
    }
    return Take::NewPlace;
}

Take SnapOrAddKeyPoint(model::ModelData &s, const DrawEnv &env, TakenPoint &p, SnapRecord &rec,
                       bool gridAllowed, bool exact, bool moveCursor, Refusal *refusal)
{
    // Every refusal leaves through here, so it is sounded once and passed on if the caller gave a
    // pointer.
    auto refuse = [&](Refusal id) {
        beepRefusal(id);
        if (refusal)
            *refusal = id;
        return Take::Refused;
    };

    // Device is derived from world here, so whatever device position the caller passed is
    // replaced.
    p.device = model::worldToDevice(env.view, p.world);
    bool gridMoved = false;
    if (gridAllowed && env.gridSnap) {
        const model::FPoint before = p.world;
        SnapToGrid(env, p);
        // A point already on the grid does not count as moved and leaves the cursor alone.
        gridMoved = !(before == p.world);
    }

    bool snapped = false;
    Take result = Take::NewPlace;
    rec.keyPoint = HitKeyPoint(s, p.device.x, p.device.y, env.view, env.pickSize, exact ? 1 : 0);
    rec.segment = kNoIndex;
    // A key point near the foot is written straight into rec.keyPoint, so the test below covers
    // direct hits and those found through a segment.
    if (rec.keyPoint == kNoIndex)
        rec.segment = segmentUnderPoint(s, env, p.world, rec.keyPoint);
    if (rec.keyPoint != kNoIndex) {
        p.world = s.KeyPointTable[rec.keyPoint].point();
        snapped = true;
        result = Take::Existing;
    } else {
        // Lock and capacity are checked before the key point is added, so these refusals leave the
        // tables unchanged.
        if (rec.segment != kNoIndex) {
            if (const Outcome o = IsSegmentUnlocked(s, rec.segment); !o.ok())
                return refuse(o.refusal);
            if (const Outcome o = CheckSegmentCapacity(s, 1); !o.ok())
                return refuse(o.refusal);
        }
        // The returned number is 1-based: with two key points present it is 3, stored as index 2.
        const int number = AddKeyPoint(s, p.world);
        if (number < 0)
            return refuse(prestr::CapacityExceeded);
        rec.keyPoint = number - 1;
        if (rec.segment != kNoIndex) {
            snapped = true;
            if (const Outcome o = SplitSegmentAtKeyPoint(s, rec.segment + 1, number); !o.ok())
                return refuse(o.refusal.hasMessage() ? o.refusal
                                                     : Refusal(prestr::CapacityExceeded));
        }
    }
    p.device = model::worldToDevice(env.view, p.world);
    if ((moveCursor && snapped) || gridMoved)
        p.moveCursor = true;
    return result;
}

Take FindOrAddKeyPointExact(model::ModelData &s, float x, float y, SnapRecord &rec,
                            Refusal *refusal)
{
    auto refuse = [&](Refusal id) {
        beepRefusal(id);
        if (refusal)
            *refusal = id;
        return Take::Refused;
    };
    for (int i = 0; i < s.keyPointCount; ++i) {
        if (s.KeyPointTable[i].x == x && s.KeyPointTable[i].y == y) {
            rec.keyPoint = i;
            return Take::Existing;
        }
    }
    // Exactly on a segment: the hit tests are strict, so "closer than the smallest positive
    // distance" is a distance of 0.
    constexpr double kExact = std::numeric_limits<double>::denorm_min();
    model::FPoint p{x, y};
    int seg = kNoIndex;
    for (int i = 0; i < s.segmentCount && seg == kNoIndex; ++i) {
        // Each test gets a fresh copy, and p takes over the coordinates of the segment that was
        // hit.
        model::FPoint q = p;
        if (model::SegmentGeom(s, i).HitTest(q, kExact)) {
            seg = i;
            p = q;
        }
    }
    if (seg != kNoIndex) {
        if (const Outcome o = IsSegmentUnlocked(s, seg); !o.ok())
            return refuse(o.refusal);
        if (const Outcome o = CheckSegmentCapacity(s, 1); !o.ok())
            return refuse(o.refusal);
    }
    const int number = AddKeyPoint(s, p);
    if (number < 0)
        return refuse(prestr::CapacityExceeded);
    rec.keyPoint = number - 1;
    rec.segment = seg;
    if (seg != kNoIndex)
        if (const Outcome o = SplitSegmentAtKeyPoint(s, seg + 1, number); !o.ok())
            return refuse(o.refusal.hasMessage() ? o.refusal : Refusal(prestr::CapacityExceeded));
    return Take::NewPlace;
}

model::FPoint ConstrainToOctant(float x1, float y1, float x2, float y2)
{
    constexpr double kEighthPi = 0.39269912242889404;
    constexpr double kQuarterPi = 0.7853982448577881;
    // Adding half a sector centres each sector on its direction. For (10, 9) the angle is about 42
    // degrees; with 22.5 added it falls in sector 1, the 45 degree diagonal. Sector 8 is the last
    // half sector below a full turn, horizontal again.
    const double a = static_cast<double>(model::VectorAngle(x2 - x1, y2 - y1)) + kEighthPi;
    const int k = static_cast<int>(a / kQuarterPi); // a lies in [pi/8, 2 pi + pi/8)
    if (k == 0 || k == 4 || k >= 8)
        return {x2, y1};
    if (k == 2 || k == 6)
        return {x1, y2};
    const double theta = k * kQuarterPi;
    // Only the odd sectors get here, so t is close to 1 or -1 and the division below is never by
    // zero. The two lines drop a perpendicular onto the diagonal: from the origin towards (10, 9),
    // yp = (9 + 10) / 2 = 9.5 and xp = 9.5.
    const double t = std::tan(theta);
    const double yp = (static_cast<double>(y1) + y2 + t * (static_cast<double>(x2) - x1)) / 2.0;
    const double xp = x1 + (yp - y1) / t;
    // The length has no sign; the cosine and sine of theta supply the side, so sector 5 ends at
    // negative offsets.
    const double d = std::hypot(xp - x1, yp - y1);
    return {static_cast<float>(x1 + d * std::cos(theta)),
            static_cast<float>(y1 + d * std::sin(theta))};
}

} // namespace kx::pre::draw
