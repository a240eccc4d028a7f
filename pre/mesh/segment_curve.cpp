/*
 * Evaluates points, the division centre and the length of one segment, given by its 0-based index.
 * Straight segments are interpolated here, while curves and the centre parameter go through
 * SegmentGeom. The length is summed from segmentPointAt, so a segment with a key point number out
 * of range, which yields the origin for every t, has length 0.
 */
#include "pre/mesh/segment_curve.h"

#include "model/geometry/segment_geometry.h"

#include <algorithm>
#include <cmath>

namespace kx::mesh {

namespace {

bool validEnds(const model::ModelData &store, const model::segment &s)
{
    // Key point numbers are 1-based and are held against the limit kMaxKeyPoints, not against the
    // count in use.
    return s.startKeyPoint >= 1 && s.startKeyPoint <= kx::kMaxKeyPoints && s.endKeyPoint >= 1 &&
           s.endKeyPoint <= kx::kMaxKeyPoints;
}

} // namespace

Point2 segmentPointAt(const model::ModelData &store, int seg, double t)
{
    const model::segment &s = store.SegmentTable[seg];
    if (!validEnds(store, s))
        return {};
    if (!s.isCurve()) {
        // Straight segments in double precision, so that division points of long sides stay
        // exact to the float coordinates.
        const model::CKeyPoint &ks = store.KeyPointTable[s.startKeyPoint - 1];
        const model::CKeyPoint &ke = store.KeyPointTable[s.endKeyPoint - 1];
        return {ks.x + t * (double(ke.x) - ks.x), ks.y + t * (double(ke.y) - ks.y)};
    }
    model::FPoint p = model::SegmentGeom(store, seg).PointAt(t);
    return {p.x, p.y};
}

double divisionCentreParameter(const model::ModelData &store, int seg)
{
    const model::segment &s = store.SegmentTable[seg];
    if (!validEnds(store, s))
        return 0.5;
    // A NaN has to be caught before the clamp, because std::clamp hands it back unchanged.
    double t = model::SegmentGeom(store, seg).GetReferenceParam();
    if (!std::isfinite(t))
        return 0.5;
    return std::clamp(t, 0.0, 1.0);
}

double segmentLength(const model::ModelData &store, int seg)
{
    const model::segment &s = store.SegmentTable[seg];
    int pieces = s.isCurve() ? 64 : 1;
    double len = 0.0;
    Point2 p = segmentPointAt(store, seg, 0.0);
    // Each chord starts where the last one ended.
    for (int i = 1; i <= pieces; ++i) {
        Point2 q = segmentPointAt(store, seg, double(i) / pieces);
        len += std::hypot(q.x - p.x, q.y - p.y);
        p = q;
    }
    return len;
}

} // namespace kx::mesh
