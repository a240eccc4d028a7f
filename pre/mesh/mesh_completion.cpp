/*
 * Finishes a mesh whose corner nodes are already placed. PlaceMidsideNodes puts mid-side nodes on
 * straight chords, and FitMidsideNodesToCurves then moves those on curved region sides, so it must
 * run second or its result is overwritten. AddMemberElements appends nodes and line elements for
 * segments outside the regions. Region-use counts decide which segments the last two handle.
 */
#include "pre/mesh/mesh_completion.h"

#include "pre/mesh/generat3.h"
#include "pre/mesh/region_sides.h"

#include <cmath>
#include <cstdlib>

namespace kx::mesh {

std::vector<int> regionUseCounts(const model::ModelData &store)
{
    // Sized for the whole segment table, so callers can index it with any valid segment. A side
    // shared by two regions counts 2.
    std::vector<int> use(kx::kMaxSegments, 0);
    for (int r = 0; r < store.regionCount; ++r) {
        const model::fukur &reg = store.RegionTable[r];
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < reg.loopLength[s] && i < kx::kLoopCapacity; ++i) {
                int seg = std::abs(reg.loops[s][i]) - 1;
                if (seg >= 0 && seg < kx::kMaxSegments)
                    ++use[seg];
            }
    }
    return use;
}

void PlaceMidsideNodes(model::ModelData &store)
{
    for (int e = 0; e < store.elementCount; ++e) {
        int type = store.elementAt(e, 9);
        // k is the number of corners; line elements get 0 and are skipped. The mid-side node of
        // edge j is in column k + j, so a triangle's last edge joins columns 2 and 0 and uses
        // column 5.
        int k = type == 1 ? 4 : type == 2 ? 3 : 0;
        for (int j = 0; j < k; ++j) {
            int a = store.elementAt(e, j) - 1, b = store.elementAt(e, (j + 1) % k) - 1;
            int m = store.elementAt(e, k + j) - 1;
            store.nodeX(m) = (store.nodeX(a) + store.nodeX(b)) / 2.0f;
            store.nodeY(m) = (store.nodeY(a) + store.nodeY(b)) / 2.0f;
        }
    }
}

void FitMidsideNodesToCurves(model::ModelData &store)
{
    std::vector<int> use = regionUseCounts(store);
    for (int s = 0; s < store.segmentCount; ++s) {
        const model::segment &g = store.SegmentTable[s];
        int n = g.divisionCount;
        if (!g.isCurve() || use[s] == 0 || n < 1 || n > model::kMaxDivisions)
            continue;
        // Even chain positions are corners and odd ones mid-side nodes. Only odd ones are moved
        // below, so the chord lengths stay valid throughout.
        const auto &c = g.nodeChain;
        auto dist = [&](int i, int j) {
            return std::hypot(double(store.nodeX(c[i] - 1)) - store.nodeX(c[j] - 1),
                              double(store.nodeY(c[i] - 1)) - store.nodeY(c[j] - 1));
        };
        double total = 0.0;
        for (int k = 0; k < n; ++k)
            total += dist(2 * k, 2 * k + 2);
        // Coinciding corners would make the fraction below a division by zero.
        if (total <= 0.0)
            continue;
        double a = 0.0;
        for (int k = 0; k < n; ++k) {
            double d = dist(2 * k, 2 * k + 2);
            // The fraction is the chord's middle measured along the summed chords: chords of 1 and
            // 3 give 0.125 and 0.625.
            Point2 p = segmentPointAt(store, s, (a + d / 2.0) / total);
            store.nodeX(c[2 * k + 1] - 1) = static_cast<float>(p.x);
            store.nodeY(c[2 * k + 1] - 1) = static_cast<float>(p.y);
            a += d;
        }
    }
}

// Segments are handled in table order, and those added before a refusal stay in the store, so the
// caller has to deal with a partly extended mesh when this returns false.
bool AddMemberElements(model::ModelData &store, uint16_t mask)
{
    std::vector<int> use = regionUseCounts(store);
    const bool wire = mask == model::segflag::Wire;
    std::vector<Point2> pts;
    for (int s = 0; s < store.segmentCount; ++s) {
        model::segment &g = store.SegmentTable[s];
        if (!(g.flags & mask) || use[s] != 0)
            continue;
        int n = g.divisionCount;
        if (n < 1 || n > model::kMaxDivisions)
            return false;
        model::CKeyPoint &ka = store.KeyPointTable[g.startKeyPoint - 1];
        model::CKeyPoint &kb = store.KeyPointTable[g.endKeyPoint - 1];
        // Key points that already have a node are reused: 3 divisions starting on a meshed corner
        // need 5 + 0 + 1 = 6 nodes.
        int newNodes = 2 * n - 1 + (ka.nodeNumber ? 0 : 1) + (kb.nodeNumber ? 0 : 1);
        int newElements = wire ? n : 2 * n;
        // Checked before anything is written for this segment.
        if (store.nodeCount + newNodes > GetNodeLimit() ||
            store.elementCount + newElements > kx::kMaxElements)
            return false;
        ComputeDivisionPoints(store, s, 2 * n, false, pts);
        auto addNode = [&](const Point2 &p) {
            int node = ++store.nodeCount;
            store.nodeX(node - 1) = static_cast<float>(p.x);
            store.nodeY(node - 1) = static_cast<float>(p.y);
            return node;
        };
        // The number is stored in the key point, so a later member starting or ending there joins
        // the same node.
        if (!ka.nodeNumber)
            ka.nodeNumber = static_cast<uint16_t>(addNode(pts[0]));
        g.nodeChain[0] = ka.nodeNumber;
        for (int j = 1; j < 2 * n; ++j)
            g.nodeChain[j] = static_cast<uint16_t>(addNode(pts[j]));
        if (!kb.nodeNumber)
            kb.nodeNumber = static_cast<uint16_t>(addNode(pts[2 * n]));
        g.nodeChain[2 * n] = kb.nodeNumber;
        auto addElement = [&](std::initializer_list<int> nodes, int type) {
            int e = store.elementCount++;
            int c = 0;
            for (int v : nodes)
                store.elementAt(e, c++) = static_cast<int16_t>(v);
            // Unused node columns are filled with 1, not 0. Column 8 holds the member set where
            // region elements have their material.
            for (; c < 8; ++c)
                store.elementAt(e, c) = 1;
            store.elementAt(e, 8) = static_cast<int16_t>(g.memberSet);
            store.elementAt(e, 9) = static_cast<int16_t>(type);
        };
        const auto &c = g.nodeChain;
        // With 2 divisions a wire gives chain positions 0-1-2 and 2-3-4, and a beam gives 0-1,
        // 1-2, 2-3 and 3-4.
        if (wire)
            for (int k = 0; k < n; ++k)
                addElement({c[2 * k], c[2 * k + 1], c[2 * k + 2]}, 4);
        else
            for (int j = 0; j < 2 * n; ++j)
                addElement({c[j], c[j + 1]}, 6);
    }
    return true;
}

} // namespace kx::mesh
