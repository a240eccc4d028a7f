/*
 * Appends key points, segments, arcs and regions to a store's tables. A segment is built in two
 * stages: newSegment fills the first free record without counting it, the builder adds its curve
 * where there is one, and countSegment counts it and sets its reference point. The curve has to be
 * in place before the second stage, because the reference point is computed from it. Indices
 * passed in and returned are 0-based, while the key-point numbers in the records are 1-based.
 */
#include "model/geometry/testing/geometry_builders.h"

#include <cstdlib>
#include <stdexcept>

#include "model/geometry/segment_geometry.h"

namespace kx::model::testing {

namespace {

// A new segment of the given type between two key points, not yet counted.
segment &newSegment(ModelData &s, int a, int b, int16_t type)
{
    if (a < 0 || a >= s.keyPointCount || b < 0 || b >= s.keyPointCount || a == b)
        throw std::invalid_argument("segment ends are not two key points of the store");
    if (s.segmentCount >= kMaxSegments)
        throw std::runtime_error("segment table full");
    segment &g = s.SegmentTable[s.segmentCount];
    g.Init();
    g.type = type;
    g.startKeyPoint = static_cast<int16_t>(a + 1);
    g.endKeyPoint = static_cast<int16_t>(b + 1);
    return g;
}

int countSegment(ModelData &s)
{
    const int i = s.segmentCount++;
    // Length and mid-point are computed from the record here, so its type, ends and curve must be
    // final by now.
    SetReferenceAt(s, i, 0.5);
    s.noteChange(ChangeKind::Geometry);
    return i;
}

} // namespace

int point(ModelData &s, float x, float y)
{
    if (s.keyPointCount >= kMaxKeyPoints)
        throw std::runtime_error("key-point table full");
    CKeyPoint &k = s.KeyPointTable[s.keyPointCount];
    k.Init();
    k.x = x;
    k.y = y;
    s.noteChange(ChangeKind::Geometry);
    return s.keyPointCount++;
}

int Line(ModelData &s, int a, int b)
{
    newSegment(s, a, b, kSegmentStraight);
    return countSegment(s);
}

int circleArc(ModelData &s, float cx, float cy, int a, int b, int16_t wrap)
{
    if (s.circleCount >= kMaxCircles)
        throw std::runtime_error("circle table full");
    segment &g = newSegment(s, a, b, kSegmentCurve);
    // Taken after newSegment, which may throw; a refused segment then leaves the circle count as
    // it was.
    const int c = s.circleCount++;
    CCircle &rec = s.CircleTable[c];
    rec.Reset();
    // The segment is not counted yet, so the count is its own 0-based index.
    rec.owner = static_cast<int16_t>(s.segmentCount);
    rec.wrap = wrap;
    rec.cx = cx;
    rec.cy = cy;
    g.curve = {CurveRef::Circle, static_cast<int16_t>(c)};
    return countSegment(s);
}

int ellipticArc(ModelData &s, const CEllipse &record, int a, int b, int16_t wrap)
{
    if (s.ellipseCount >= kMaxEllipses)
        throw std::runtime_error("ellipse table full");
    segment &g = newSegment(s, a, b, kSegmentCurve);
    const int e = s.ellipseCount++;
    CEllipse &rec = s.EllipseTable[e];
    rec = record;
    rec.owner = static_cast<int16_t>(s.segmentCount);
    // The copied record may bring the length of another arc; clearing it keeps that value out of
    // this one.
    rec.cachedLength = 0.0;
    rec.wrap = wrap;
    g.curve = {CurveRef::Ellipse, static_cast<int16_t>(e)};
    return countSegment(s);
}

int Region(ModelData &s, std::vector<int16_t> loop)
{
    const int r = s.regionCount++;
    fukur &reg = s.RegionTable[r];
    reg.loopLength = {static_cast<int16_t>(loop.size()), 0, 0, 0};
    for (std::size_t i = 0; i < loop.size(); ++i) {
        reg.loops[0][i] = loop[i];
        // The sign gives the direction only: -3 and 3 both count a use of the segment at index 2.
        s.SegmentTable[std::abs(loop[i]) - 1].regionUse += 1;
    }
    return r;
}

} // namespace kx::model::testing
