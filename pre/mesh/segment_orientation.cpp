/*
 * Turns segments round so that the first region entry naming each one is positive, and turns them
 * back from the recorded changes. Normalising swaps the key points of such a segment and flips the
 * sign of its entries, so each region still walks its side the same way in space. Restoring finds
 * the entries by region, side and index, so the loops must not be rearranged in between. Both end
 * by determining the turning senses again.
 */
#include "pre/mesh/segment_orientation.h"

#include "library/strings/text_format.h"
#include "library/utilities/debug_trace.h"
#include "model/geometry/region_orientation.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kx::mesh {

namespace {

int16_t &entryAt(model::ModelData &store, const CSegDirInf::Entry &e)
{
    return store.RegionTable[e.region].loops[e.side][e.index];
}

void swapEnds(model::segment &g)
{
    std::swap(g.startKeyPoint, g.endKeyPoint);
}

// Every region's turning sense determined anew; a stored one that was wrong is traced.
void refreshTurningSenses(model::ModelData &store)
{
    for (int r = 0; r < store.regionCount; ++r) {
        int16_t &sense = store.RegionTable[r].turningSense;
        const int found = model::OrientRegionSegments(store, r + 1);
        if (found != sense)
            DebugTrace("%s",
                       kx::formatText(prestr::RegionSenseCorrected, r, int(sense), found).c_str());
        sense = static_cast<int16_t>(found);
    }
}

} // namespace

void NormalizeSegmentDirections(model::ModelData &store, std::vector<CSegDirInf> &changes)
{
    changes.clear();
    for (int s = 0; s < store.segmentCount; ++s)
        store.SegmentTable[s].regionUse = 0;
    // The fixed order of region, side and index decides which entry counts as the first. An entry
    // of 0 gives seg -1 and is skipped, as is a number beyond segmentCount.
    auto forEachEntry = [&](auto fn) {
        for (int r = 0; r < store.regionCount; ++r)
            for (int s = 0; s < 4; ++s)
                for (int i = 0; i < store.RegionTable[r].loopLength[s] && i < kx::kLoopCapacity;
                     ++i) {
                    int seg = std::abs(store.RegionTable[r].loops[s][i]) - 1;
                    if (seg >= 0 && seg < store.segmentCount)
                        fn(CSegDirInf::Entry{r, s, i}, seg);
                }
    };
    forEachEntry([&](const CSegDirInf::Entry &, int seg) { ++store.SegmentTable[seg].regionUse; });
    std::vector<char> met(store.segmentCount, 0);
    forEachEntry([&](const CSegDirInf::Entry &e, int seg) {
        int16_t &v = entryAt(store, e);
        if (v < 0 && (!met[seg] || store.SegmentTable[seg].regionUse == 1)) {
            v = static_cast<int16_t>(-v);
            swapEnds(store.SegmentTable[seg]);
            changes.push_back({seg, e, {}});
        }
        // Set for positive entries too: a segment met first as 5 keeps its direction, and a later
        // -5 stays negative.
        met[seg] = 1;
    });
    // The segment now runs the other way, so its remaining entries must change sign: -5 in one
    // region and 5 in the next become 5 and -5.
    for (CSegDirInf &c : changes)
        forEachEntry([&](const CSegDirInf::Entry &e, int seg) {
            if (seg != c.segment || (e.region == c.positive.region && e.side == c.positive.side &&
                                     e.index == c.positive.index))
                return;
            int16_t &v = entryAt(store, e);
            v = static_cast<int16_t>(-v);
            c.negated = e;
        });
    refreshTurningSenses(store);
}

void RestoreSegmentDirections(model::ModelData &store, const std::vector<CSegDirInf> &changes)
{
    for (const CSegDirInf &c : changes) {
        int16_t &v = entryAt(store, c.positive);
        v = static_cast<int16_t>(-v);
        model::segment &g = store.SegmentTable[c.segment];
        swapEnds(g);
        // A chain holds two steps per division plus its first node, so 3 divisions reverse 7
        // entries; the clamp bounds the range if the count is out of bounds.
        int n = std::clamp<int>(g.divisionCount, 0, model::kMaxDivisions) * 2 + 1;
        std::reverse(g.nodeChain.begin(), g.nodeChain.begin() + n);
        if (c.negated.valid()) {
            int16_t &w = entryAt(store, c.negated);
            w = static_cast<int16_t>(-w);
        }
    }
    refreshTurningSenses(store);
}

} // namespace kx::mesh
