// Region records from chains of loop entries, and the corners of a region moved along its
// boundary.
#include "pre/model_editors/region_chain.h"
#include "model/geometry/region_orientation.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx::pre {

int leavingKeyPoint(const model::ModelData &s, int entry)
{
    const model::segment &g = s.SegmentTable[std::abs(entry) - 1];
    return (entry > 0 ? g.startKeyPoint : g.endKeyPoint) - 1;
}

// The region record of a chain whose sides start at the marked vertices (the vertex each entry
// leaves), its turning flag that of a counter-clockwise chain.
bool buildRegionRecord(const std::vector<int> &entries, const std::vector<bool> &corner,
                       model::fukur &out, SkippedArea &why)
{
    const std::size_t n = entries.size();
    // A triangle has three sides and an empty fourth.
    const auto sides = static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, 4));
    if (n < 3 || corner.size() != n || std::count(corner.begin(), corner.end(), true) != sides) {
        why = SkippedArea::TooFewSides;
        return false;
    }
    const std::size_t first = std::find(corner.begin(), corner.end(), true) - corner.begin();
    model::fukur r;
    r.materialNumber = 0;
    int side = -1;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (first + k) % n;
        if (corner[i])
            ++side;
        if (r.loopLength[side] >= kLoopCapacity) {
            why = SkippedArea::SideTooLong;
            return false;
        }
        r.loops[side][r.loopLength[side]++] = static_cast<int16_t>(entries[i]);
    }
    r.turningSense = 1;
    out = r;
    return true;
}

RegionVertices regionVertices(const model::ModelData &s, int region)
{
    RegionVertices v;
    if (region < 0 || region >= s.regionCount)
        return v;
    const model::fukur &r = s.RegionTable[region];
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int i = 0; i < r.loopLength[l] && i < kLoopCapacity; ++i) {
            const int e = r.loops[l][i];
            if (e == 0 || std::abs(e) > s.segmentCount)
                return {};
            v.keyPoints.push_back(leavingKeyPoint(s, e));
            v.corners.push_back(i == 0);
        }
    return v;
}

bool moveRegionCorner(model::ModelData &s, int region, int from, int to)
{
    RegionVertices v = regionVertices(s, region);
    const auto at = [&](int k) {
        return int(std::find(v.keyPoints.begin(), v.keyPoints.end(), k) - v.keyPoints.begin());
    };
    const int i = at(from), j = at(to);
    const int n = int(v.keyPoints.size());
    if (i >= n || j >= n || !v.corners[i] || v.corners[j])
        return false;
    v.corners[i] = false;
    v.corners[j] = true;
    std::vector<int> entries;
    const model::fukur &r = s.RegionTable[region];
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int k = 0; k < r.loopLength[l]; ++k)
            entries.push_back(r.loops[l][k]);
    model::fukur sides;
    SkippedArea why{};
    if (!buildRegionRecord(entries, v.corners, sides, why))
        return false;
    // The sides are written anew: a segment that no other region holds and that is no member
    // loses the division lock an earlier step gave it, as when the region was made.
    for (int e : entries) {
        model::segment &g = s.SegmentTable[std::abs(e) - 1];
        if (g.regionUse == 1 && !(g.flags & model::segflag::MemberMask))
            g.divisionLock = 0;
    }
    model::fukur &target = s.RegionTable[region];
    target.loops = sides.loops;
    target.loopLength = sides.loopLength;
    target.turningSense = static_cast<int16_t>(model::OrientRegionSegments(s, region + 1));
    s.noteChange(model::ChangeKind::Regions);
    return true;
}

void reverseSegment(model::ModelData &s, int seg)
{
    model::segment &g = s.SegmentTable[seg];
    std::swap(g.startKeyPoint, g.endKeyPoint);
    const int chain = std::clamp<int>(g.divisionCount, 0, model::kMaxDivisions) * 2 + 1;
    std::reverse(g.nodeChain.begin(), g.nodeChain.begin() + chain);
    auto swapEnds = [](auto &r) {
        std::swap(r.v1Start, r.v1End);
        std::swap(r.v2Start, r.v2End);
    };
    if (const int r = FindSurfaceRestraint(s, seg); r >= 0)
        swapEnds(s.SurfaceRestraintTable[r]);
    if (const int r = FindSegmentLoad(s, seg); r >= 0)
        swapEnds(s.SegmentLoadTable[r]);
    if (const int r = FindArbitraryLoad(s, seg); r >= 0) {
        model::ArbitraryLoadRecord &a = s.ArbitraryLoadTable[r];
        // The sampling points run from the start key point to the end key point.
        const int n = std::clamp<int>(a.pointCount, 0, kArbitraryLoadPoints);
        std::reverse(a.x.begin(), a.x.begin() + n);
        std::reverse(a.y.begin(), a.y.begin() + n);
        std::reverse(a.value1.begin(), a.value1.begin() + n);
        std::reverse(a.value2.begin(), a.value2.begin() + n);
    }
}

} // namespace kx::pre
