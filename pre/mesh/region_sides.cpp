/*
 * Turns the segment loops of a region into four ordered lists of division points and maps the
 * reference square onto the area they enclose. CollectRegionSides has to succeed first: it fills
 * `sides` one side at a time, and SidePointAt and TransfinitePoint then read the stored points,
 * not the segment curves.
 */
#include "pre/mesh/region_sides.h"

#include <algorithm>
#include <cstdlib>

namespace kx::mesh {

void ComputeDivisionPoints(const model::ModelData &store, int seg, int n, bool fromEnd,
                           std::vector<Point2> &out)
{
    out.clear();
    if (n < 1)
        return;
    // Outside [0.25, 0.75] the quadratic grading is no longer monotonic.
    double c = std::clamp(divisionCentreParameter(store, seg), 0.25, 0.75);
    double h = 2.0 / n;
    for (int k = 0; k <= n; ++k) {
        int m = fromEnd ? n - k : k;
        double xi = m * h - 1.0;
        double n2 = 1.0 - xi * xi;
        double n3 = (xi + xi * xi) / 2.0;
        // The parameter is 0 at xi = -1, c at xi = 0 and 1 at xi = +1; c = 0.25 with n = 4 gives
        // 0, 0.0625, 0.25, 0.5625, 1.
        out.push_back(segmentPointAt(store, seg, c * n2 + n3));
    }
}

bool CollectRegionSide(const model::ModelData &store, int region, int side, RegionSides &sides)
{
    SidePoints &sp = sides.side[side];
    sp.x.fill(0.0f);
    sp.y.fill(0.0f);
    const model::fukur &r = store.RegionTable[region];
    int count = std::clamp<int>(r.loopLength[side], 0, kx::kLoopCapacity);
    int p = 0;
    std::vector<Point2> pts;
    for (int i = 0; i < count; ++i) {
        int ref = r.loops[side][i];
        int seg = std::abs(ref) - 1;
        if (seg < 0 || seg >= store.segmentCount)
            return false;
        int n = store.SegmentTable[seg].divisionCount;
        if (n < 1)
            return false;
        // The joint is shared: the next segment's first point overwrites the last one, so segments
        // of 2 and 3 divisions leave 6 points, not 7.
        if (p > 0)
            --p;
        if (p + n + 1 > kSidePoints)
            return false;
        ComputeDivisionPoints(store, seg, n, ref < 0, pts);
        for (int k = 0; k <= n; ++k) {
            sp.x[p + k] = static_cast<float>(pts[k].x);
            sp.y[p + k] = static_cast<float>(pts[k].y);
        }
        p += n + 1;
    }
    // An empty loop leaves a total of -1, which the ratio test in CollectRegionSides turns into
    // Ratio.
    int total = p - 1;
    sides.total[side] = total;
    // The loop runs round the region, so sides 2 and 3 arrive against xi and eta; only the filled
    // total + 1 entries are turned.
    if (side >= 2 && total > 0) {
        std::reverse(sp.x.begin(), sp.x.begin() + total + 1);
        std::reverse(sp.y.begin(), sp.y.begin() + total + 1);
    }
    return true;
}

SideResult CollectRegionSides(const model::ModelData &store, int region, RegionSides &sides)
{
    for (int s = 0; s < 4; ++s)
        if (!CollectRegionSide(store, region, s, sides))
            return SideResult::Capacity;
    const auto &t = sides.total;
    if (std::max(t[0], t[2]) > 3 * std::min(t[0], t[2]) ||
        std::max(t[1], t[3]) > 3 * std::min(t[1], t[3]))
        return SideResult::Ratio;
    return SideResult::Ok;
}

Point2 SidePointAt(const RegionSides &sides, int s, double xi)
{
    int total = sides.total[s];
    const SidePoints &sp = sides.side[s];
    if (total < 1)
        return {sp.x[0], sp.y[0]};
    double t = (xi + 1.0) * total / 2.0;
    // At xi = +1 the last division is used with f = 1, never the point behind the side.
    int k = std::clamp(static_cast<int>(t), 0, total - 1);
    double f = t - k;
    return {sp.x[k] * (1.0 - f) + sp.x[k + 1] * f, sp.y[k] * (1.0 - f) + sp.y[k + 1] * f};
}

Point2 TransfinitePoint(const RegionSides &sides, double xi, double eta)
{
    Point2 s0 = SidePointAt(sides, 0, xi);
    Point2 s2 = SidePointAt(sides, 2, xi);
    Point2 s1 = SidePointAt(sides, 1, eta);
    Point2 s3 = SidePointAt(sides, 3, eta);
    Point2 c00 = SidePointAt(sides, 0, -1.0), c10 = SidePointAt(sides, 0, 1.0);
    Point2 c11 = SidePointAt(sides, 2, 1.0), c01 = SidePointAt(sides, 2, -1.0);
    // Adds the blends between both pairs of opposite sides and subtracts the bilinear blend of the
    // corners, which the sum counts twice. Corners come from sides 0 and 2, so sides 1 and 3 are
    // reproduced only if they end in the same points.
    auto mix = [&](double a, double b, double c, double d, double e, double f, double g, double h) {
        return 0.5 * ((1 - eta) * a + (1 + eta) * b + (1 - xi) * c + (1 + xi) * d) -
               0.25 * ((1 - xi) * (1 - eta) * e + (1 + xi) * (1 - eta) * f +
                       (1 + xi) * (1 + eta) * g + (1 - xi) * (1 + eta) * h);
    };
    return {mix(s0.x, s2.x, s3.x, s1.x, c00.x, c10.x, c11.x, c01.x),
            mix(s0.y, s2.y, s3.y, s1.y, c00.y, c10.y, c11.y, c01.y)};
}

} // namespace kx::mesh
