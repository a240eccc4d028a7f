/*
 * Decides which way a region's outline turns by summing the changes of direction from edge to
 * edge, then writes the reversed flag of the segments its loops name. The outline comes from
 * regionPoints and the flags depend on the finished sum, so the second half must follow the first.
 * Without points the sense stays -1 and the flags are still written.
 */
#include "model/geometry/region_orientation.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/geometry/angles.h"
#include "model/geometry/geometry_object.h"

namespace kx::model {

int OrientRegionSegments(ModelData &store, int n)
{
    if (n < 1 || n > kMaxRegions)
        return -1;
    std::vector<FPoint> pts;
    regionPoints(store, n - 1, pts);
    const int m = static_cast<int>(pts.size());
    int sense = -1;
    if (m >= 1) {
        double sum = 0.0;
        double previous = 0.0;
        for (int i = 0; i < m; ++i) {
            const int j = (i + 1) % m;
            const double dx = static_cast<double>(pts[j].x) - pts[i].x;
            const double dy = static_cast<double>(pts[j].y) - pts[i].y;
            if (std::fabs(dx) < 0.0001 && std::fabs(dy) < 0.0001)
                continue;
            double angle = std::acos(dx / std::sqrt(dx * dx + dy * dy));
            if (dy < 0.0)
                angle = kTwoPiF - angle;
            double diff = angle - previous;
            // Brings the turn into half a circle either way: going from 270 to 0 degrees is -270,
            // which becomes +90.
            if (std::fabs(diff) >= kPiF)
                diff = diff >= 0.0 ? diff - kTwoPiF : diff + kTwoPiF;
            // The first edge has no edge before it to turn from. A counter-clockwise square has
            // directions 0, 90, 180, 270 and sums to +270 degrees.
            if (i > 0)
                sum += diff;
            previous = angle;
        }
        sense = sum > 0.0 ? 1 : -1;
    }
    const fukur &reg = store.RegionTable[n - 1];
    for (int l = 0; l < kRegionLoops; ++l) {
        const int len = std::min<int>(std::max<int>(reg.loopLength[l], 0), kLoopCapacity);
        for (int i = 0; i < len; ++i) {
            const int s = reg.loops[l][i];
            const int k = std::abs(s) - 1;
            if (k < 0 || k >= kMaxSegments)
                continue;
            uint16_t &f = store.SegmentTable[k].flags;
            // Clearing first makes the result independent of earlier calls.
            f &= static_cast<uint16_t>(~segflag::Reversed);
            if (sense == 1)
                f |= segflag::Reversed;
            if (s < 0)
                f ^= segflag::Reversed;
        }
    }
    return sense;
}

} // namespace kx::model
