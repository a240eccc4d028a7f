/*
 * Turns an ordered list of picked vertices into a region, as one edit that is kept whole or rolled
 * back. Each vertex first becomes a key point, then each neighbouring pair becomes a segment, and
 * the chain goes to appendRegion with one corner flag per segment. Key points and segments are
 * numbered from 1 here, so 0 can mean none.
 */
#include "pre/model_editors/vertex_region.h"

#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>

namespace kx::pre {

namespace {

// The 1-based key point at p: found within the tolerance, or made there (on a segment within the
// tolerance, which is split there). 0 when a table is full.
int keyPointAt(model::ModelData &s, model::FPoint p, double tol)
{
    // Key points are tried before segments, so a pick near a segment's end takes the end point and
    // splits nothing. The first match in table order wins, even if a later one is nearer.
    for (int k = 0; k < s.keyPointCount; ++k)
        if (model::distance(s.KeyPointTable[k].point(), p) <= tol)
            return k + 1;
    for (int i = 0; i < s.segmentCount; ++i) {
        model::FPoint on = p;
        if (model::SegmentGeom(s, i).HitTest(on, tol)) {
            const int k = AddKeyPoint(s, on);
            if (k < 0 || !SplitSegmentAtKeyPoint(s, i + 1, k).ok())
                return 0;
            return k;
        }
    }
    const int k = AddKeyPoint(s, p);
    return k < 0 ? 0 : k;
}

} // namespace

int buildRegionFromVertices(model::ModelStore &store, const std::vector<PickedVertex> &vertices,
                            double tolerance, VertexRegionError &error)
{
    error = VertexRegionError::None;
    const std::size_t n = vertices.size();
    if (n < 4 || !vertices[0].corner ||
        std::count_if(vertices.begin(), vertices.end(), [](auto &v) { return v.corner; }) != 4) {
        error = VertexRegionError::NotFourCorners;
        return -1;
    }
    // Everything below may fail half-way: the edit is refused then.
    model::EditScope edit(store, model::kRefusable);
    model::ModelData &s = edit.data();
    const auto refuse = [&](VertexRegionError e) {
        edit.rollback();
        error = e;
        return -1;
    };
    std::vector<int> keys;
    for (const PickedVertex &v : vertices) {
        // keyPointAt may split a segment, so all vertices are placed before any segment is looked
        // up; otherwise a later split could cut a segment already stored in entries.
        const int k = keyPointAt(s, v.p, tolerance);
        if (k == 0)
            return refuse(VertexRegionError::TableFull);
        if (!keys.empty() && k == keys.back())
            return refuse(VertexRegionError::NotClosed);
        keys.push_back(k);
    }
    std::vector<int> entries;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the loop: with n = 5, entry 4 runs from keys[4] back to keys[0].
        const int a = keys[i], b = keys[(i + 1) % n];
        int e = FindSegmentByEnds(s, a, b);
        if (e == 0) {
            if (!addStraightSegment(s, a - 1, b - 1).ok())
                return refuse(VertexRegionError::TableFull);
            // The new segment is the last in the table, so the count is its 1-based number.
            e = s.segmentCount;
        }
        entries.push_back(e);
    }
    std::vector<bool> corners;
    // corners[i] marks the vertex where entries[i] starts: flags 1, 0, 1, 1, 1 give sides of 2, 1,
    // 1 and 1 segments.
    for (const PickedVertex &v : vertices)
        corners.push_back(v.corner);
    // The region keeps the picking order; picked clockwise it turns −1, as a click or a band does.
    RecognitionReport report;
    const int r = appendRegion(s, entries, report, corners, RegionWinding::AsChained);
    if (r < 0 || r != s.regionCount - 1)
        return refuse(report.skipped.empty() ? VertexRegionError::NotClosed
                      : report.skipped[0] == SkippedArea::SideTooLong
                          ? VertexRegionError::SideTooLong
                      : report.skipped[0] == SkippedArea::TableFull ? VertexRegionError::TableFull
                                                                    : VertexRegionError::NotClosed);
    s.noteChange(model::ChangeKind::Geometry);
    return r;
}

} // namespace kx::pre
