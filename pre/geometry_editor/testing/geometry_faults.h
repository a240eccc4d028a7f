#pragma once
// Test support: what the store checker leaves to the geometry. The sides of every region run end
// to end around it through live segments whose region counts match, no two lines join the same
// key points and no segment starts where it ends. Empty when all holds.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_data.h"

namespace kx::pre::draw::testing {

inline std::string geometryFaults(const model::ModelData &s)
{
    std::ostringstream os;
    std::vector<int> uses(static_cast<std::size_t>(s.segmentCount), 0);
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        std::vector<int> chain; // signed 1-based numbers, side after side
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int e = 0; e < reg.loopLength[l]; ++e)
                chain.push_back(reg.loops[l][e]);
        auto from = [&](int v) {
            const model::segment &g = s.SegmentTable[std::abs(v) - 1];
            return v > 0 ? g.startKeyPoint : g.endKeyPoint;
        };
        auto to = [&](int v) {
            const model::segment &g = s.SegmentTable[std::abs(v) - 1];
            return v > 0 ? g.endKeyPoint : g.startKeyPoint;
        };
        bool valid = true;
        for (int v : chain)
            if (v == 0 || std::abs(v) > s.segmentCount) {
                os << "region " << r << " names segment " << v << "\n";
                valid = false;
            }
        if (!valid)
            continue;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            ++uses[std::abs(chain[i]) - 1];
            if (to(chain[i]) != from(chain[(i + 1) % chain.size()]))
                os << "region " << r << " sides break after entry " << i << "\n";
        }
    }
    for (int j = 0; j < s.segmentCount; ++j) {
        const model::segment &g = s.SegmentTable[j];
        if (g.regionUse != uses[j])
            os << "segment " << j << " counts " << g.regionUse << " regions, " << uses[j]
               << " name it\n";
        if (g.startKeyPoint == g.endKeyPoint)
            os << "segment " << j << " starts where it ends\n";
        for (int i = 0; i < j; ++i) {
            const model::segment &h = s.SegmentTable[i];
            const bool samePair =
                (h.startKeyPoint == g.startKeyPoint && h.endKeyPoint == g.endKeyPoint) ||
                (h.startKeyPoint == g.endKeyPoint && h.endKeyPoint == g.startKeyPoint);
            if (samePair && !g.isCurve() && !h.isCurve())
                os << "lines " << i << " and " << j << " join the same key points\n";
        }
    }
    return os.str();
}

} // namespace kx::pre::draw::testing
