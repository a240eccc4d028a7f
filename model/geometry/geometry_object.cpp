/*
 * Turns an object reference into outline points, an extent, or their device counterparts.
 * GetPoints and GetExtent check the kind and index, then hand over to SegmentGeom for a segment or
 * to the region walkers, which visit the loop entries and ask SegmentGeom about each usable one.
 * The device functions build on these two and map the results through worldToDevice. Point lists
 * are appended to, so a caller that reuses a vector must clear it first.
 */
#include "model/geometry/geometry_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/geometry/segment_geometry.h"

namespace kx::model {

namespace {

void extentOfPoints(const std::vector<FPoint> &pts, FPoint &tl, FPoint &br)
{
    tl = br = FPoint{};
    if (pts.empty())
        return;
    tl = br = pts.front();
    for (const FPoint &p : pts) {
        tl.x = std::min(tl.x, p.x);
        tl.y = std::max(tl.y, p.y);
        br.x = std::max(br.x, p.x);
        br.y = std::min(br.y, p.y);
    }
}

} // namespace

void regionPoints(const ModelData &store, int r, std::vector<FPoint> &out)
{
    const fukur &reg = store.RegionTable[r];
    for (int l = 0; l < kRegionLoops; ++l) {
        // Limits a stored length to the loop capacity, so a wrong count cannot lead the index past
        // it; a negative one gives an empty loop.
        const int n = std::clamp<int>(reg.loopLength[l], 0, kLoopCapacity);
        for (int i = 0; i < n; ++i) {
            const int e = reg.loops[l][i];
            const int k = std::abs(e) - 1;
            if (k < 0)
                return;
            if (k >= kMaxSegments)
                continue;
            // 5 is reverse plus omit last, 4 is omit last alone. In a connected loop the omitted
            // point is the first one of the next segment, so corners are not listed twice.
            SegmentGeom(store, k).GetPoints(out, e < 0 ? 5u : 4u);
        }
    }
}

void regionExtent(const ModelData &store, int r, FPoint &tl, FPoint &br)
{
    const fukur &reg = store.RegionTable[r];
    bool first = true;
    tl = br = FPoint{};
    for (int l = 0; l < kRegionLoops; ++l) {
        const int n = std::clamp<int>(reg.loopLength[l], 0, kLoopCapacity);
        for (int i = 0; i < n; ++i) {
            const int k = std::max(std::abs(static_cast<int>(reg.loops[l][i])) - 1, 0);
            if (k >= kMaxSegments)
                continue;
            FPoint a, b;
            SegmentGeom(store, k).GetExtent(a, b);
            // The first extent replaces the initial zeros; merging with them would pull (0, 0)
            // into the box of a region that lies far from the origin.
            if (first) {
                tl = a;
                br = b;
                first = false;
            } else {
                tl.x = std::min(tl.x, a.x);
                tl.y = std::max(tl.y, a.y);
                br.x = std::max(br.x, b.x);
                br.y = std::min(br.y, b.y);
            }
        }
    }
}

void GetPoints(const ModelData &store, const ObjRef &obj, std::vector<FPoint> &out, unsigned flags)
{
    if (obj.kind == kObjSegment && obj.index >= 0 && obj.index < kMaxSegments)
        SegmentGeom(store, obj.index).GetPoints(out, flags);
    else if (obj.kind == kObjRegion && obj.index >= 0 && obj.index < kMaxRegions)
        regionPoints(store, obj.index, out);
}

void GetExtent(const ModelData &store, const ObjRef &obj, FPoint &tl, FPoint &br)
{
    if (obj.kind == kObjSegment && obj.index >= 0 && obj.index < kMaxSegments) {
        SegmentGeom(store, obj.index).GetExtent(tl, br);
    } else if (obj.kind == kObjRegion && obj.index >= 0 && obj.index < kMaxRegions) {
        regionExtent(store, obj.index, tl, br);
    } else {
        // Reached by key points, other kinds and indexes out of range. GetPoints adds nothing for
        // them, so both corners are set to (0, 0) whatever the caller passed in.
        std::vector<FPoint> pts;
        GetPoints(store, obj, pts, 0);
        extentOfPoints(pts, tl, br);
    }
}

DeviceRect GetDeviceRect(const ModelData &store, const ObjRef &obj, const ViewTransform &v,
                         int pickSize)
{
    // Key points are handled before GetExtent, which would place them at (0, 0).
    if (obj.kind == kObjKeyPoint && obj.index >= 0 && obj.index < kMaxKeyPoints) {
        const CKeyPoint &k = store.KeyPointTable[obj.index];
        const DevicePoint d = worldToDevice(v, k.point());
        // A saturated point keeps its square within the int range.
        const auto by = [](int32_t c, int delta) { return view::toPixel(double(c) + delta); };
        return {by(d.x, -pickSize), by(d.y, -pickSize), by(d.x, pickSize), by(d.y, pickSize)};
    }
    FPoint tl, br;
    GetExtent(store, obj, tl, br);
    const DevicePoint a = worldToDevice(v, tl);
    const DevicePoint b = worldToDevice(v, br);
    // Sorting the mapped corners keeps left <= right and top <= bottom, however the view orders
    // them.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<DevicePoint> GetDevicePolygon(const ModelData &store, const ObjRef &obj,
                                          const ViewTransform &v)
{
    std::vector<FPoint> pts;
    GetPoints(store, obj, pts, 0);
    std::vector<DevicePoint> out;
    out.reserve(pts.size());
    for (const FPoint &p : pts)
        out.push_back(worldToDevice(v, p));
    return out;
}

} // namespace kx::model
