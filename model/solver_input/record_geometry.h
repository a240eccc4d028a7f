#pragma once
// Geometry the solver-input record writers share: node and key point positions, the
// interpolation parameter along a segment, the segments' orientation from the region loops and
// the spline of arbitrary loads. References are checked before any writer runs
// (checkConditionReferences); these helpers assume valid ones.

#include "model/loads/load_interpolation.h"
#include "model/model_data.h"
#include "platform/formats/solver_input_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kx::model::Internal {

inline int nodesOfType(int type)
{
    switch (std::abs(type)) {
    case 1:
        return 8;
    case 2:
        return 6;
    case 3:
        return 5;
    case 4:
        return 3;
    default:
        return 6;
    }
}

inline std::int16_t keyPointCode(std::uint16_t flags)
{
    // The solver knows x and y fixities only; a pin never hides one of them.
    std::int16_t code = std::int16_t(flags & kpflag::Restraint);
    if (code == 0 && (flags & kpflag::Pin))
        code = dat::kCodePinned;
    return code;
}

inline std::int16_t segmentRestraintCode(std::uint16_t flags)
{
    std::int16_t code = std::int16_t(flags & segflag::Restraint);
    if (code == 0 && (flags & segflag::Pin))
        code = dat::kCodePinned;
    return code;
}

inline int mapNode(int n, const std::vector<int> *map)
{
    if (!map || n <= 0 || n > int(map->size()))
        return n;
    return (*map)[n - 1];
}

struct XY
{
    double x, y;
};

inline XY nodeXY(const ModelData &st, int node)
{
    if (node < 1 || node > kMaxNodes)
        return {0, 0};
    return {st.NodeCoordTable[node - 1], st.NodeCoordTable[kMaxNodes + node - 1]};
}

inline XY keyXY(const ModelData &st, int kp1)
{
    if (kp1 < 1 || kp1 > st.keyPointCount)
        return {0, 0};
    return {st.KeyPointTable[kp1 - 1].x, st.KeyPointTable[kp1 - 1].y};
}

// Parameter of P between A and B along the dominant axis of A→B.
inline double axisParam(XY p, XY a, XY b)
{
    if (std::fabs(b.y - a.y) > std::fabs(b.x - a.x))
        return (b.y - a.y) != 0 ? (p.y - a.y) / (b.y - a.y) : 0.0;
    return (b.x - a.x) != 0 ? (p.x - a.x) / (b.x - a.x) : 0.0;
}

inline void segmentEnds(const ModelData &st, int signedSeg, XY &a, XY &b)
{
    const segment &s = st.SegmentTable[std::abs(signedSeg) - 1];
    a = keyXY(st, s.startKeyPoint);
    b = keyXY(st, s.endKeyPoint);
    if (signedSeg < 0)
        std::swap(a, b);
}

inline bool segmentIndexOk(const ModelData &st, int signedSeg)
{
    return signedSeg != 0 && std::abs(signedSeg) <= st.segmentCount;
}

inline int chainCount(const segment &s)
{
    return 2 * std::max<int>(s.divisionCount, 0) + 1;
}

// Arbitrary loads along a segment: one load curve for the solver input and the load model.
using Spline = kx::model::loads::LoadCurve;

// Orientation of every segment from the region loops: sign × turning sense; 0 = positive.
inline std::vector<int> segmentOrientation(const ModelData &st)
{
    std::vector<int> o(std::size_t(st.segmentCount) + 1, 0);
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < std::clamp<int>(f.loopLength[l], 0, kLoopCapacity); ++k) {
                int s = f.loops[l][k];
                if (s != 0 && std::abs(s) <= st.segmentCount)
                    o[std::abs(s)] = (s > 0 ? 1 : -1) * f.turningSense;
            }
    }
    return o;
}

} // namespace kx::model::Internal
