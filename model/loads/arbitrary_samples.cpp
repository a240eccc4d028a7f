/*
 * Moves the points of an arbitrary load onto the present position of its segment. Each point is
 * projected on the line from the record's first point to its last, and the share found there is
 * laid off between the segment's key points. A record whose segment or key points do not exist
 * gives no samples.
 */
#include "model/loads/arbitrary_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::model::loads {

bool arbitraryLoadOverY(double ax, double ay, double bx, double by)
{
    return std::fabs(by - ay) > std::fabs(bx - ax);
}

std::vector<ArbitrarySample> arbitrarySamples(const model::ModelData &st,
                                              const model::ArbitraryLoadRecord &rec)
{
    const int seg = std::abs(rec.segment) - 1;
    if (rec.segment == 0 || seg >= st.segmentCount)
        return {};
    const model::segment &g = st.SegmentTable[seg];
    const int ka = g.startKeyPoint - 1, kb = g.endKeyPoint - 1;
    if (ka < 0 || kb < 0 || ka >= st.keyPointCount || kb >= st.keyPointCount)
        return {};
    model::FPoint a = st.KeyPointTable[ka].point(), b = st.KeyPointTable[kb].point();
    if (rec.segment < 0)
        std::swap(a, b);
    const int n = std::clamp<int>(rec.pointCount, 0, kx::kArbitraryLoadPoints);
    std::vector<ArbitrarySample> out;
    if (n == 0)
        return out;
    const double ox = rec.x[0], oy = rec.y[0];
    const double dx = double(rec.x[n - 1]) - ox, dy = double(rec.y[n - 1]) - oy;
    const double len2 = dx * dx + dy * dy;
    for (int i = 0; i < n; ++i) {
        // A point at x = 4 of a record running from 0 to 10 has t = 0.4, and lands at 8 on a
        // segment now running from 0 to 20. If first and last point coincide, t is 0 throughout.
        double t = len2 > 0 ? ((rec.x[i] - ox) * dx + (rec.y[i] - oy) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        out.push_back({a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y), rec.value1[i],
                       rec.value2[i]});
    }
    return out;
}

} // namespace kx::model::loads
