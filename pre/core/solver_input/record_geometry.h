#pragma once
// Geometry the solver-input record writers share: node and key point positions, the
// interpolation parameter along a segment, the segments' orientation from the region loops and
// the spline of arbitrary loads. References are checked before any writer runs
// (CheckConditionReferences); these helpers assume valid ones.

#include "platform/formats/solver_input_layout.h"
#include "pre/core/model_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kx::pre::Internal {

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

// Natural cubic spline through points sorted by abscissa (equal abscissae keep the first).
struct Spline
{
    std::vector<double> x, y, m;
    Spline(std::vector<std::pair<double, double>> pts)
    {
        std::stable_sort(pts.begin(), pts.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &p : pts)
            if (x.empty() || p.first != x.back()) {
                x.push_back(p.first);
                y.push_back(p.second);
            }
        const std::size_t n = x.size();
        m.assign(n, 0.0);
        if (n < 3)
            return;
        std::vector<double> a(n, 0), b(n, 1), c(n, 0), d(n, 0);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            a[i] = h0;
            b[i] = 2 * (h0 + h1);
            c[i] = h1;
            d[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        }
        for (std::size_t i = 1; i < n; ++i) {
            double w = a[i] / b[i - 1];
            b[i] -= w * c[i - 1];
            d[i] -= w * d[i - 1];
        }
        for (std::size_t i = n - 1; i-- > 1;)
            m[i] = (d[i] - c[i] * m[i + 1]) / b[i];
        m[0] = m[n - 1] = 0;
    }
    double operator()(double t) const
    {
        const std::size_t n = x.size();
        if (n == 0)
            return 0.0;
        if (n == 1 || t <= x.front())
            return y.front();
        if (t >= x.back())
            return y.back();
        std::size_t i = std::upper_bound(x.begin(), x.end(), t) - x.begin() - 1;
        double h = x[i + 1] - x[i];
        double A = (x[i + 1] - t) / h, B = (t - x[i]) / h;
        return A * y[i] + B * y[i + 1] +
               ((A * A * A - A) * m[i] + (B * B * B - B) * m[i + 1]) * h * h / 6.0;
    }
};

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

} // namespace kx::pre::Internal
