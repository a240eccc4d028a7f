/*
 * Sets how many divisions the segments get from one overall level. When some segment is
 * restrained, counts are worked out afresh: a factor from the model's size is spread by segment
 * length, balanced, and then evened out between opposite region sides. Otherwise the level is just
 * added to the present counts. The length table filled in the first step is reused by the side
 * matching, so that order matters.
 */
#include "pre/mesh/division_counts.h"

#include "pre/mesh/generat3.h"
#include "pre/mesh/mesh_completion.h"
#include "pre/mesh/segment_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx::mesh {

// Reads the stored regionUse, which must be current; ApplyOverallLevel refreshes it first.
// Segments failing this test keep their counts.
bool isMeshSegment(const model::segment &g)
{
    return g.regionUse != 0 || (g.flags & model::segflag::MemberMask) != 0;
}

int clampDivisions(int n)
{
    return std::clamp(n, 1, model::kMaxDivisions);
}

namespace {

int roundHalfUp(double v)
{
    // Non-finite input gives 1, and the clamp keeps the int conversion in range. 2.5 becomes 3,
    // -2.5 becomes -2.
    if (!std::isfinite(v))
        return 1;
    return static_cast<int>(std::floor(std::clamp(v, -1e6, 1e6) + 0.5));
}

} // namespace

// The factor is the count for a segment of mean length: lengths 2, 4 and 6 with factor 4 give 2, 4
// and 6 divisions.
void DivisionsFromLengths(model::ModelData &store, double factor, std::vector<double> &lengths)
{
    lengths.assign(kx::kMaxSegments, 0.0);
    double sum = 0.0;
    int count = 0;
    for (int s = 0; s < store.segmentCount; ++s)
        if (isMeshSegment(store.SegmentTable[s])) {
            lengths[s] = segmentLength(store, s);
            sum += lengths[s];
            ++count;
        }
    if (count == 0 || sum <= 0.0)
        return;
    double mean = sum / count;
    for (int s = 0; s < store.segmentCount; ++s)
        if (isMeshSegment(store.SegmentTable[s]))
            store.SegmentTable[s].divisionCount =
                static_cast<int16_t>(clampDivisions(roundHalfUp(factor * lengths[s] / mean)));
}

void MatchOppositeSides(model::ModelData &store, const std::vector<double> &lengths)
{
    for (int r = 0; r < store.regionCount; ++r) {
        const model::fukur &reg = store.RegionTable[r];
        int total[4] = {0, 0, 0, 0};
        bool eligible[4];
        for (int s = 0; s < 4; ++s) {
            eligible[s] = reg.loopLength[s] > 0;
            for (int i = 0; i < reg.loopLength[s]; ++i) {
                const model::segment &g = store.SegmentTable[std::abs(reg.loops[s][i]) - 1];
                total[s] += g.divisionCount;
                // A segment shared with another region pins its side, so changes made here cannot
                // upset a neighbour.
                if (g.regionUse != 1)
                    eligible[s] = false;
            }
        }
        for (int s = 0; s < 2; ++s) {
            int o = s + 2;
            // If both sides may change, the one with more divisions stays fixed and the other is
            // raised to it.
            if (eligible[s] && eligible[o] && total[s] != total[o])
                eligible[total[s] > total[o] ? s : o] = false;
        }
        for (int s = 0; s < 4; ++s) {
            if (!eligible[s])
                continue;
            int o = (s + 2) % 4;
            int ks = reg.loopLength[s], ko = reg.loopLength[o];
            if (ks != ko) {
                double len = 0.0;
                for (int i = 0; i < ks; ++i)
                    len += lengths[std::abs(reg.loops[s][i]) - 1];
                if (len <= 0.0)
                    continue;
                // Shares the opposite total out by length: lengths 1 and 3 facing 8 divisions get
                // 2 and 6.
                for (int i = 0; i < ks; ++i) {
                    int seg = std::abs(reg.loops[s][i]) - 1;
                    store.SegmentTable[seg].divisionCount = static_cast<int16_t>(
                        clampDivisions(roundHalfUp(lengths[seg] * total[o] / len)));
                }
            } else {
                for (int j = 0; j < ks; ++j) {
                    int seg = std::abs(reg.loops[s][j]) - 1;
                    // The loop runs round the region, so facing segments are met in reverse order.
                    int from = std::abs(reg.loops[o][ks - 1 - j]) - 1;
                    store.SegmentTable[seg].divisionCount = store.SegmentTable[from].divisionCount;
                }
            }
        }
    }
}

void ApplyOverallLevel(model::ModelData &store, float level)
{
    std::vector<int> use = regionUseCounts(store);
    for (int s = 0; s < store.segmentCount; ++s)
        store.SegmentTable[s].regionUse = static_cast<uint16_t>(use[s]);
    bool restrained = false;
    for (int s = 0; s < store.segmentCount; ++s)
        restrained = restrained || (store.SegmentTable[s].flags & model::segflag::Restraint);
    const int S = store.segmentCount, R = store.regionCount;
    if (restrained) {
        // With 40 segments and 9 regions, inner is 4 and b is 32 / 3.5, about 9.14; adding 5 gives
        // 14.14, and 0.7 of that truncates to 9 before the level is added.
        float inner = 0.5f * (std::sqrt(float(2 * S + 1)) - 1.0f);
        float b = 32.0f / (0.5f * (std::sqrt(float(R)) + inner));
        if (S > 100)
            b -= 1.0f;
        if (S >= 51 && S <= 99)
            b += 2.0f;
        if (S < 50)
            b += 5.0f;
        if (S < 10)
            b /= 3.0f;
        float L = std::trunc(0.7f * b) + level;
        if (L < 1.0f)
            L = 1.0f;
        std::vector<double> lengths;
        DivisionsFromLengths(store, L, lengths);
        BalanceDivisionDensity(store);
        MatchOppositeSides(store, lengths);
    } else {
        for (int s = 0; s < S; ++s) {
            model::segment &g = store.SegmentTable[s];
            // Builds on the present count, so repeated calls accumulate; 4 with level -1 gives 3.
            if (isMeshSegment(g))
                g.divisionCount = static_cast<int16_t>(clampDivisions(
                    int(std::trunc(std::clamp(g.divisionCount + level, -1e4f, 1e4f)))));
        }
    }
    for (int s = 0; s < S; ++s) {
        model::segment &g = store.SegmentTable[s];
        if (isMeshSegment(g))
            g.divisionCount = static_cast<int16_t>(clampDivisions(g.divisionCount));
    }
}

} // namespace kx::mesh
