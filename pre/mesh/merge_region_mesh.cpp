/*
 * Copies one region's local mesh into the store by translating its local node numbers to store
 * numbers. A first walk over the four sides takes over numbers already held by key points and by
 * segments meshed earlier; the nodes left over get new numbers, kept negative to mark them as new.
 * After the size check, further walks write the side chains and key point numbers that later
 * regions will pick up, and then the elements and new corner coordinates are stored. Regions must
 * therefore be merged one after another with the same meshed flags.
 */
#include "pre/mesh/merge_region_mesh.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/mesh/mesh_abort.h"

#include <cstdlib>

namespace kx::mesh {

// A chain has 2 * divisionCount + 1 entries, so with 3 divisions the end node is at index 6. The
// search result is 1-based, with 0 for no match.
int SharedChainEndNode(const model::ModelData &store, int kp, const std::vector<char> &meshed)
{
    const int found =
        pre::FindSegmentWithKeyPoint(store, kp, [&](int s) { return meshed[s] != 0; });
    if (found == 0)
        return 0;
    const model::segment &g = store.SegmentTable[found - 1];
    return g.startKeyPoint == kp ? g.nodeChain[0] : g.nodeChain[2 * g.divisionCount];
}

namespace {

// Calls fn(segment index, signed reference, position on the side) for every segment of the
// region's four sides.
template <class Fn> void forEachSideSegment(const model::ModelData &store, int region, Fn fn)
{
    const model::fukur &r = store.RegionTable[region];
    for (int s = 0; s < 4; ++s) {
        int p = 0;
        for (int i = 0; i < r.loopLength[s]; ++i) {
            int ref = r.loops[s][i];
            int seg = std::abs(ref) - 1;
            int n = store.SegmentTable[seg].divisionCount;
            fn(s, seg, ref, p, n);
            p += 2 * n;
        }
    }
}

} // namespace

int MergeRegionMesh(model::ModelData &store, int region, const RegionWork &w,
                    std::vector<char> &meshed)
{
    const int q = w.nodeCount;
    // Local node numbers start at 1, so slot 0 stays unused and the value 0 means not yet
    // numbered.
    std::vector<int> map(q + 1, 0);
    auto local = [&](int s, int pos) { return w.sideNodes[s].at(pos); };

    forEachSideSegment(store, region, [&](int s, int seg, int ref, int p, int n) {
        AnimateBusyCursor();
        const model::segment &g = store.SegmentTable[seg];
        int a = g.startKeyPoint, b = g.endKeyPoint;
        if (store.KeyPointTable[a - 1].nodeNumber)
            map[local(s, ref > 0 ? p : p + 2 * n)] = store.KeyPointTable[a - 1].nodeNumber;
        if (store.KeyPointTable[b - 1].nodeNumber)
            map[local(s, ref > 0 ? p + 2 * n : p)] = store.KeyPointTable[b - 1].nodeNumber;
        // Runs after the key points, so a meshed segment's chain wins at the ends. A negative
        // reference reads it backwards: with n = 2, position p gets nodeChain[4] and p + 4 gets
        // nodeChain[0].
        if (meshed[seg])
            for (int k = 0; k <= 2 * n; ++k)
                map[local(s, p + k)] = ref > 0 ? g.nodeChain[k] : g.nodeChain[2 * n - k];
    });

    int fresh = 0;
    // With 100 nodes in the store, the first unnumbered local node becomes -101, the next -102.
    for (int l = 1; l <= q; ++l)
        if (map[l] == 0)
            map[l] = -(store.nodeCount + ++fresh);
    if (store.nodeCount + fresh > kx::kMaxNodes)
        return 4;

    forEachSideSegment(store, region, [&](int s, int seg, int ref, int p, int n) {
        if (meshed[seg])
            return;
        model::segment &g = store.SegmentTable[seg];
        for (int k = 0; k <= 2 * n; ++k) {
            int pos = ref > 0 ? p + k : p + 2 * n - k;
            g.nodeChain[k] = static_cast<uint16_t>(std::abs(map[local(s, pos)]));
        }
        // Set before the end lookups, so this segment takes part in them too. The first meshed
        // segment in table order decides the end node, which keeps chains meeting at a key point
        // on one number.
        meshed[seg] = 1;
        if (int e = SharedChainEndNode(store, g.startKeyPoint, meshed))
            g.nodeChain[0] = static_cast<uint16_t>(e);
        if (int e = SharedChainEndNode(store, g.endKeyPoint, meshed))
            g.nodeChain[2 * n] = static_cast<uint16_t>(e);
    });
    forEachSideSegment(store, region, [&](int, int seg, int, int, int n) {
        model::segment &g = store.SegmentTable[seg];
        store.KeyPointTable[g.startKeyPoint - 1].nodeNumber = g.nodeChain[0];
        store.KeyPointTable[g.endKeyPoint - 1].nodeNumber = g.nodeChain[2 * n];
    });

    const model::fukur &r = store.RegionTable[region];
    for (int e = 0; e < w.elementCount; ++e) {
        int g = store.elementCount + e;
        int type = w.el(e, 9);
        store.elementAt(g, 9) = static_cast<int16_t>(type);
        store.elementAt(g, 8) = r.materialNumber;
        // Type 1 has 8 nodes, other types 6.
        int k = type == 1 ? 8 : 6;
        for (int c = 0; c < k; ++c)
            store.elementAt(g, c) = static_cast<int16_t>(std::abs(map[w.el(e, c)]));
    }
    // Only new corners get coordinates; shared ones keep what the store has. The value -101 writes
    // index 100. Mid-side nodes are left to PlaceMidsideNodes.
    for (int l : w.corners)
        if (map[l] < 0) {
            store.nodeX(-map[l] - 1) = w.x[l - 1];
            store.nodeY(-map[l] - 1) = w.y[l - 1];
        }
    // Raised last, because the element rows above are placed relative to the old element count.
    store.nodeCount = static_cast<int16_t>(store.nodeCount + fresh);
    store.elementCount = static_cast<int16_t>(store.elementCount + w.elementCount);
    return 0;
}

} // namespace kx::mesh
