/*
 * Carries selected geometry from a model into a block of bytes and back. copySelection resolves
 * the selection's table indices into plain coordinates relative to the lower-left corner, and
 * encodeClip lays them out at the clip_layout offsets. decodeClip reads the same offsets back and
 * refuses a block that breaks its rules, and pasteGeometry shifts the result to its target and
 * turns coordinates into key points and segments again, sharing key points found within the
 * tolerance. Both directions use one layout, so a change to encodeClip needs the matching change
 * in decodeClip.
 */
#include "pre/geometry_editor/geometry_clipboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/formats/little_endian.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/geometry_editor/intersections.h"

namespace kx::pre::draw {

namespace L = clip_layout;

namespace {

// The header's width and height are whole units for the paste feedback only; beyond 16 bits
// they stay at the largest value rather than wrap to a negative box.
int16_t clampedWord(float v)
{
    const float t = std::trunc(v);
    // Written as a negated comparison so that NaN, which fails any ordering, also lands here
    // instead of reaching the cast, which is undefined for values int16_t cannot hold. Truncation
    // comes first: 12.9 gives 12, while 100000 ends at 32767 below.
    if (!(t > -32768.0f))
        return -32768;
    if (!(t < 32767.0f))
        return 32767;
    return static_cast<int16_t>(t);
}

bool storable(model::FPoint p)
{
    return model::isStorableFloat(p.x) && model::isStorableFloat(p.y);
}

// Coordinates in a block are relative to its lower-left corner; anything beyond this is no
// drawing of ours, and would overflow the arc measures once squared.
constexpr float kClipCoordinateLimit = 1.0e7f;
constexpr float kEllipseRatioLimit = 1.0e3f;
// Ends of a circular arc lie on one circle up to the rounding of their float coordinates.
constexpr double kRadiusAgreement = 1.0e-3;

bool inClipRange(model::FPoint p)
{
    return storable(p) && std::fabs(p.x) <= kClipCoordinateLimit &&
           std::fabs(p.y) <= kClipCoordinateLimit;
}

double dist(model::FPoint a, model::FPoint b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

model::FPoint shifted(model::FPoint p, float dx, float dy)
{
    return {p.x + dx, p.y + dy};
}

} // namespace

ClipGeometry copySelection(const model::ModelData &s, const Selection &sel)
{
    ClipGeometry g;
    for (int16_t k : sel.keyPoints)
        if (k >= 0 && k < s.keyPointCount)
            g.points.push_back(s.KeyPointTable[k].point());
    for (int16_t j : sel.segments) {
        if (j < 0 || j >= s.segmentCount)
            continue;
        const model::segment &seg = s.SegmentTable[j];
        // Segments name their ends by one-based key point numbers, while the selection and the
        // tables count from 0; an end of 0 becomes -1 and the segment is skipped.
        const int a = seg.startKeyPoint - 1, b = seg.endKeyPoint - 1;
        if (a < 0 || a >= s.keyPointCount || b < 0 || b >= s.keyPointCount)
            continue;
        ClipSegment c;
        c.start = s.KeyPointTable[a].point();
        c.end = s.KeyPointTable[b].point();
        if (seg.type == model::kSegmentCurve && seg.curve.kind == model::CurveRef::Circle &&
            seg.curve.index < s.circleCount) {
            const model::CCircle &r = s.CircleTable[seg.curve.index];
            c.type = model::kSegmentCurve;
            // Any nonzero wrap is written as 1, since decodeClip refuses a direction above 1. The
            // ratio stays 0 here, which is how a reader tells a circular arc from an elliptic one.
            c.direction = r.wrap != 0 ? 1 : 0;
            c.centre = {r.cx, r.cy};
        } else if (seg.type == model::kSegmentCurve && seg.curve.kind == model::CurveRef::Ellipse &&
                   seg.curve.index < s.ellipseCount) {
            const model::CEllipse &r = s.EllipseTable[seg.curve.index];
            c.type = model::kSegmentCurve;
            c.direction = r.wrap != 0 ? 1 : 0;
            c.centre = {r.cx, r.cy};
            c.axis = {r.axisX, r.axisY};
            c.ratio = r.ratio;
        }
        g.segments.push_back(c);
    }
    // Needed before the box: with neither points nor segments, front() below would be called on an
    // empty vector.
    if (g.empty())
        return g;
    // Seeds the box with a real point rather than the origin, which would stretch it for a
    // selection far from (0, 0). Key points (10, 20) and (14, 23) give width 4 and height 3 and
    // are stored as (0, 0) and (4, 3).
    model::FPoint lo = g.points.empty() ? g.segments.front().start : g.points.front();
    model::FPoint hi = lo;
    auto widen = [&](model::FPoint p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (model::FPoint p : g.points)
        widen(p);
    for (const ClipSegment &c : g.segments) {
        widen(c.start);
        widen(c.end);
    }
    g.width = hi.x - lo.x;
    g.height = hi.y - lo.y;
    // Centre and axis point move with the points even where the record has none, so a reader
    // sees minus the corner there.
    for (model::FPoint &p : g.points)
        p = shifted(p, -lo.x, -lo.y);
    for (ClipSegment &c : g.segments) {
        c.start = shifted(c.start, -lo.x, -lo.y);
        c.end = shifted(c.end, -lo.x, -lo.y);
        c.centre = shifted(c.centre, -lo.x, -lo.y);
        c.axis = shifted(c.axis, -lo.x, -lo.y);
    }
    return g;
}

std::vector<std::byte> encodeClip(const ClipGeometry &g)
{
    const std::size_t k = g.points.size(), n = g.segments.size();
    // Sized in full up front, as the writes below go to fixed offsets and do not grow it. Two
    // points and one segment take 8 + 16 + 40 = 64 bytes, the exact size decodeClip demands for
    // those counts.
    std::vector<std::byte> out(L::HeaderSize + L::PointSize * k + L::SegSize * n);
    const std::span<std::byte> b(out);
    writeLe16(b, L::Width, static_cast<uint16_t>(clampedWord(g.width)));
    writeLe16(b, L::Height, static_cast<uint16_t>(clampedWord(g.height)));
    writeLe16(b, L::Points, static_cast<uint16_t>(k));
    writeLe16(b, L::Segs, static_cast<uint16_t>(n));
    std::size_t at = L::HeaderSize;
    for (model::FPoint p : g.points) {
        writeLeFloat(b, at, p.x);
        writeLeFloat(b, at + 4, p.y);
        at += L::PointSize;
    }
    for (const ClipSegment &c : g.segments) {
        writeLeFloat(b, at + L::SegStartX, c.start.x);
        writeLeFloat(b, at + L::SegStartY, c.start.y);
        writeLeFloat(b, at + L::SegEndX, c.end.x);
        writeLeFloat(b, at + L::SegEndY, c.end.y);
        writeLe16(b, at + L::SegType, c.type);
        writeLe16(b, at + L::SegDirection, c.direction);
        writeLeFloat(b, at + L::SegCentreX, c.centre.x);
        writeLeFloat(b, at + L::SegCentreY, c.centre.y);
        writeLeFloat(b, at + L::SegAxisX, c.axis.x);
        writeLeFloat(b, at + L::SegAxisY, c.axis.y);
        writeLeFloat(b, at + L::SegRatio, c.ratio);
        at += L::SegSize;
    }
    return out;
}

Outcome decodeClip(std::span<const std::byte> block, ClipGeometry &out)
{
    const Outcome damaged = Outcome::Refused(prestr::ClipboardDamaged);
    if (block.size() < L::HeaderSize)
        return damaged;
    // Read as signed, so a stored 0xFFFF becomes -1 and is refused as negative. The limits are
    // checked before the counts enter the size computation and the loops.
    const int k = static_cast<int16_t>(readLe16(block, L::Points));
    const int n = static_cast<int16_t>(readLe16(block, L::Segs));
    if (k < 0 || n < 0 || k > kMaxKeyPoints || n > kMaxSegments || k + n == 0)
        return damaged;
    // An exact match, not a minimum: after it, the reads in both loops stay inside the block
    // without further checks, and trailing bytes are refused.
    if (block.size() != L::HeaderSize + L::PointSize * std::size_t(k) + L::SegSize * std::size_t(n))
        return damaged;
    ClipGeometry g;
    g.width = static_cast<int16_t>(readLe16(block, L::Width));
    g.height = static_cast<int16_t>(readLe16(block, L::Height));
    std::size_t at = L::HeaderSize;
    auto point = [&](std::size_t x) {
        return model::FPoint{readLeFloat(block, x), readLeFloat(block, x + 4)};
    };
    for (int i = 0; i < k; ++i, at += L::PointSize) {
        const model::FPoint p = point(at);
        if (!inClipRange(p))
            return damaged;
        g.points.push_back(p);
    }
    for (int i = 0; i < n; ++i, at += L::SegSize) {
        ClipSegment c;
        c.start = point(at + L::SegStartX);
        c.end = point(at + L::SegEndX);
        c.type = readLe16(block, at + L::SegType);
        c.direction = readLe16(block, at + L::SegDirection);
        c.centre = point(at + L::SegCentreX);
        c.axis = point(at + L::SegAxisX);
        c.ratio = readLeFloat(block, at + L::SegRatio);
        if (!inClipRange(c.start) || !inClipRange(c.end) || c.start == c.end)
            return damaged;
        if (c.type == model::kSegmentStraight) {
            // Unused fields of a straight record carry nothing a paste reads.
            c.direction = 0;
            c.ratio = 0.0f;
        } else if (c.type == model::kSegmentCurve) {
            if (c.direction > 1 || !inClipRange(c.centre) || !model::isStorableFloat(c.ratio) ||
                c.ratio < 0.0f || c.ratio > kEllipseRatioLimit)
                return damaged;
            // With ratio 0 the axis is not examined, as a circular arc has none and its field may
            // hold only the shifted corner. An ellipse whose axis point equals its centre would
            // have no axis direction.
            if (c.ratio != 0.0f && (!inClipRange(c.axis) || c.axis == c.centre))
                return damaged;
            // A circular arc needs a radius, and both ends on its circle.
            if (c.ratio == 0.0f) {
                // The allowed gap grows with the radius: 100 and 100.05 pass, as 0.05 is within
                // about 0.1, while 100 and 101 differ by 1 against a limit of 0.101 and are
                // refused.
                const double r1 = dist(c.start, c.centre), r2 = dist(c.end, c.centre);
                if (r1 == 0.0 || r2 == 0.0 ||
                    std::fabs(r1 - r2) > kRadiusAgreement * std::max(r1, r2))
                    return damaged;
            }
        } else {
            return damaged;
        }
        g.segments.push_back(c);
    }
    // `out` is assigned only here, so a refused block leaves the caller's geometry as it was.
    out = std::move(g);
    return Outcome::Done();
}

double pasteTolerance(float scale)
{
    if (!(scale > 0.0f))
        return 0.1;
    // Scale is pixels per world unit. At 50 the tenth is 5 pixels, giving 0.1 units; at 4 it
    // truncates to 0, is raised to 1 pixel and gives 0.25.
    const double pixels = std::max(1.0, std::trunc(double(scale) * double(0.1f)));
    return pixels / scale;
}

Outcome pasteGeometry(model::ModelData &s, const ClipGeometry &g, float x0, float y0,
                      double tolerance)
{
    if (!model::isStorableFloat(x0) || !model::isStorableFloat(y0))
        return Outcome::Refused(kRefusedBadValue);
    // Every coordinate is checked before anything is added, so a refusal changes nothing.
    auto place = [&](model::FPoint p) { return model::FPoint{p.x + x0, p.y + y0}; };
    for (model::FPoint p : g.points)
        if (!storable(place(p)))
            return Outcome::Refused(kRefusedBadValue);
    for (const ClipSegment &c : g.segments) {
        if (!storable(place(c.start)) || !storable(place(c.end)))
            return Outcome::Refused(kRefusedBadValue);
        if (c.type == model::kSegmentCurve &&
            (!storable(place(c.centre)) || (c.ratio != 0.0f && !storable(place(c.axis)))))
            return Outcome::Refused(kRefusedBadValue);
    }
    // What is needed depends on which points land on existing key points, so room is checked as
    // the paste goes; a refusal part-way is taken back by the caller's refusable edit.
    auto keyPointAt = [&](model::FPoint p, int &k) -> Outcome {
        const model::FPoint q = place(p);
        // The search covers key points added earlier in the same paste, so segments that meet at a
        // point are joined at one key point rather than at duplicates.
        k = HitKeyPointWorld(s, q.x, q.y, tolerance);
        if (k != kNone)
            return Outcome::Done();
        if (const Outcome o = CheckKeyPointCapacity(s, 1); !o.ok())
            return o;
        // AddKeyPoint returns a one-based number; the segment functions below take zero-based
        // indices.
        k = AddKeyPoint(s, q) - 1;
        return Outcome::Done();
    };
    for (model::FPoint p : g.points) {
        int k;
        if (const Outcome o = keyPointAt(p, k); !o.ok())
            return o;
    }
    for (const ClipSegment &c : g.segments) {
        int a, b;
        if (Outcome o = keyPointAt(c.start, a); !o.ok())
            return o;
        if (Outcome o = keyPointAt(c.end, b); !o.ok())
            return o;
        // Ends closer than the tolerance fall on one key point: no segment there.
        if (a == b || FindSegmentByEnds0(s, a, b) != kNone)
            continue;
        Outcome o;
        if (c.type == model::kSegmentStraight) {
            o = addStraightSegment(s, a, b);
        } else if (c.ratio == 0.0f) {
            const model::FPoint ce = place(c.centre);
            o = AddArcSegment(s, ce.x, ce.y, a, b, c.direction);
        } else {
            model::CEllipse e;
            const model::FPoint ce = place(c.centre), ax = place(c.axis);
            e.cx = ce.x;
            e.cy = ce.y;
            e.axisX = ax.x;
            e.axisY = ax.y;
            e.ratio = c.ratio;
            o = CreateEllipticArc(s, e, a, b, c.direction);
        }
        if (!o.ok())
            return o;
        // The creation succeeded, so the new segment is the last one in the table. Its region use
        // and division lock start at 0, as a clip segment carries neither.
        model::segment &added = s.SegmentTable[s.segmentCount - 1];
        added.regionUse = 0;
        added.divisionLock = 0;
    }
    // Reached only when the whole clip has been gone through, even if existing geometry covered
    // all of it; the refusals above return without it and leave undoing to the caller.
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

} // namespace kx::pre::draw
