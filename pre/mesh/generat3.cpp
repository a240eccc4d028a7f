/*
 * Turns the regions of a model store into a finite element mesh and reports a failed run to the
 * user. A run clears the old mesh, evens out the division counts of opposite sides, then sizes,
 * meshes and merges one region after another before the mid-side, curve, contact and member steps.
 * Each stage works on the same store, whose element and node counts say how much of the tables is
 * in use. Capacity failures come back as codes and a ratio failure as a region number, while
 * exceptions pass through after the counts are zeroed.
 */
#include "pre/mesh/generat3.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "model/solver_input/prefout.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/mesh/merge_region_mesh.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/mesh_completion.h"
#include "pre/mesh/region_mesher.h"
#include "pre/mesh/region_sides.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kx::mesh {

int GetNodeLimit()
{
    return model::kNodeLimit;
}

void ClearMesh(model::ModelData &store)
{
    for (int e = 0; e < store.elementCount; ++e)
        for (int c = 0; c < model::kElementColumns; ++c)
            store.elementAt(e, c) = 0;
    for (int n = 0; n < store.nodeCount; ++n) {
        store.nodeX(n) = 0.0f;
        store.nodeY(n) = 0.0f;
    }
    // The counts go last because the loops above use them as bounds.
    store.elementCount = 0;
    store.nodeCount = 0;
}

namespace {

// Must pass before the other helpers walk the region: it checks each loop length before reading
// entries. Entries are signed 1-based segment numbers, so abs and -1 give the table index.
bool validRegion(const model::ModelData &store, int r)
{
    const model::fukur &reg = store.RegionTable[r];
    for (int s = 0; s < 4; ++s) {
        if (reg.loopLength[s] < 0 || reg.loopLength[s] > kx::kLoopCapacity)
            return false;
        for (int i = 0; i < reg.loopLength[s]; ++i) {
            if (!pre::segmentEndsValid(store, std::abs(reg.loops[s][i]) - 1))
                return false;
        }
    }
    return true;
}

int sideTotal(const model::ModelData &store, const model::fukur &r, int s)
{
    int t = 0;
    for (int i = 0; i < r.loopLength[s]; ++i)
        t += store.SegmentTable[std::abs(r.loops[s][i]) - 1].divisionCount;
    return t;
}

// Every segment of the side gets the full amount, so the side total grows by amount times the
// number of segments.
void raiseSide(model::ModelData &store, const model::fukur &r, int s, int amount)
{
    for (int i = 0; i < r.loopLength[s]; ++i) {
        model::segment &g = store.SegmentTable[std::abs(r.loops[s][i]) - 1];
        // Saturates instead of wrapping; counts above 23 are refused by GenerateMesh.
        g.divisionCount = static_cast<int16_t>(std::min(32767, g.divisionCount + amount));
    }
}

// Capacities the Part's arrays impose on one region: a node chain holds 23 divisions, a side
// node list 149.
bool regionFits(const model::ModelData &store, int r, const RegionSides &sides)
{
    const model::fukur &reg = store.RegionTable[r];
    for (int s = 0; s < 4; ++s) {
        // A side of n divisions has n + 1 division points and n mid-side nodes, so 4 divisions
        // need 9 places.
        if (2 * sides.total[s] + 1 > kSideNodes)
            return false;
        for (int i = 0; i < reg.loopLength[s]; ++i) {
            int n = store.SegmentTable[std::abs(reg.loops[s][i]) - 1].divisionCount;
            if (n < 1 || n > model::kMaxDivisions)
                return false;
        }
    }
    return true;
}

} // namespace

int BalanceDivisionDensity(model::ModelData &store)
{
    // A raised segment may also border a region already visited in this pass, so passes repeat
    // until one changes nothing.
    for (int pass = 0; pass < 11; ++pass) {
        bool changed = false;
        for (int r = 0; r < store.regionCount; ++r) {
            if (!validRegion(store, r))
                continue;
            const model::fukur &reg = store.RegionTable[r];
            int S[4];
            for (int s = 0; s < 4; ++s)
                S[s] = sideTotal(store, reg, s);
            // S keeps the totals from before any raise in this region. Of two opposite calls at
            // most one can act, since neither total can exceed three times the other both ways.
            auto balance = [&](int big, int small) {
                int k = reg.loopLength[small];
                // A side without segments cannot be raised, and k > 0 also guards the division
                // below.
                if (S[big] > 3 * S[small] && k > 0) {
                    // The share per segment is rounded up past the limit. With totals 20 and 2 on
                    // two segments, (20 - 6) / 2 + 1 = 8 each lifts the small side to 18.
                    raiseSide(store, reg, small, (S[big] - 3 * S[small]) / k + 1);
                    changed = true;
                }
            };
            balance(0, 2);
            balance(2, 0);
            balance(1, 3);
            balance(3, 1);
        }
        if (!changed)
            return 1;
    }
    return 0;
}

int GenerateMesh(model::ModelData &store, int &code)
{
    code = gen::Ok;
    BalanceDivisionDensity(store);
    // Work arrays of the run; freed on every way out, also when the user exception passes.
    auto sides = std::make_unique<RegionSides>();
    auto work = std::make_unique<RegionWork>();
    std::vector<char> meshed(kx::kMaxSegments, 0);
    const int nodeLimit = GetNodeLimit();
    AnimateBusyCursor();

    // Fills the whole tables, not just the rows in use, so rows behind the new mesh hold 1 rather
    // than old data.
    std::fill(store.ElementTable.begin(), store.ElementTable.end(), int16_t(1));
    std::fill(store.NodeCoordTable.begin(), store.NodeCoordTable.end(), 0.0f);
    for (auto &k : store.KeyPointTable)
        k.nodeNumber = 0;

    int result = 0;
    try {
        for (int r = 0; r < store.regionCount; ++r) {
            model::fukur &reg = store.RegionTable[r];
            // Element numbers are 1-based: after a first region of 9 elements the next one starts
            // at 10.
            reg.firstElement = static_cast<int16_t>(store.elementCount + 1);
            if (!validRegion(store, r)) {
                code = gen::RegionElements;
                break;
            }
            SideResult sr = CollectRegionSides(store, r, *sides);
            if (sr == SideResult::Ratio) {
                // The code stays Ok here, so the regions meshed so far are kept, unlike after a
                // capacity failure.
                result = r + 1;
                break;
            }
            // regionFits reads the side totals, so it has to follow CollectRegionSides.
            if (sr == SideResult::Capacity || !regionFits(store, r, *sides)) {
                code = gen::RegionElements;
                break;
            }
            const auto &S = sides->total;
            // Opposite sides may differ, so the larger of each pair sizes the region.
            long nx = std::max(S[0], S[2]), ny = std::max(S[1], S[3]);
            if (nx * ny > kRegionElements) {
                code = gen::RegionElements;
                break;
            }
            // Counts the nodes of a full grid of eight-node quadrilaterals. For 4 x 3 that is 9 *
            // 4 on the element rows plus 5 * 3 between them, 51 in all.
            if ((2 * nx + 1) * (ny + 1) + (nx + 1) * ny > kRegionNodes) {
                code = gen::RegionNodes;
                break;
            }
            work->preset();
            RegionMesher(*sides, *work);
            // Tested before the merge, so a region that would overflow the element table is never
            // added to it.
            if (store.elementCount + work->elementCount > kx::kMaxElements) {
                code = gen::TotalElements;
                break;
            }
            for (int s = 2; s < 4; ++s)
                std::reverse(work->sideNodes[s].begin(), work->sideNodes[s].end());
            // A clockwise region has a negative turning sense; flipping its elements makes them
            // counter-clockwise like the rest.
            if (reg.turningSense < 0)
                for (int e = 0; e < work->elementCount; ++e)
                    FlipElement(*work, e);
            code = MergeRegionMesh(store, r, *work, meshed);
            // Nodes shared with earlier regions are reused, so the total is known only after the
            // merge. Exactly nodeLimit nodes still pass, and an error from the merge is not
            // overwritten.
            if (code == 0 && store.nodeCount > nodeLimit)
                code = gen::TotalNodes;
            if (code != 0)
                break;
            reg.lastElement = store.elementCount;
        }
    } catch (...) {
        // An abandoned run leaves no half mesh behind.
        store.elementCount = 0;
        store.nodeCount = 0;
        throw;
    }
    if (code > 0) {
        store.elementCount = 0;
        store.nodeCount = 0;
    }
    return code > 0 ? 0 : result;
}

RunResult runMeshGeneration(model::ModelData &store, ContactChainTable &chains)
{
    RunResult out;
    if (store.StepCount == 1)
        model::NumberRegionsAndMembers(store);
    ClearMesh(store);
    // A flag left set by a cancelled run would abort this one as well.
    setMeshAbortFlag(false);
    chains = ContactChainTable{};
    try {
        int region = GenerateMesh(store, out.code);
        if (region > 0) {
            out.outcome = RunOutcome::RatioFailed;
            out.failedRegion = region;
            return out;
        }
        // The two per-region codes share one outcome; any other nonzero code means the whole model
        // is too large.
        if (out.code == gen::RegionElements || out.code == gen::RegionNodes) {
            out.outcome = RunOutcome::RegionTooFine;
            return out;
        }
        if (out.code != gen::Ok) {
            out.outcome = RunOutcome::TotalTooLarge;
            return out;
        }
        PlaceMidsideNodes(store);
        FitMidsideNodesToCurves(store);
        bool fits = SplitContactNodes(store, chains) >= 0;
        // Short-circuiting skips the remaining steps once one has failed, and wires are added
        // before beams.
        fits = fits && AddMemberElements(store, model::segflag::Wire) &&
               AddMemberElements(store, model::segflag::Beam);
        if (!fits) {
            ClearMesh(store);
            // Whichever of the three steps failed, the code reported is TotalNodes.
            out.code = gen::TotalNodes;
            out.outcome = RunOutcome::TotalTooLarge;
        }
    } catch (...) {
        // Only the counts are reset; the next GenerateMesh overwrites the leftover rows with its
        // presets.
        store.elementCount = 0;
        store.nodeCount = 0;
        throw;
    }
    return out;
}

void reportGenerationOutcome(const RunResult &result)
{
    // These defaults show only for an outcome that no case below handles.
    prestr::Id text = prestr::InternalError;
    prestr::Id caption = prestr::ErrorCaption;
    unsigned style = mb::TaskModal | mb::IconExclamation;
    switch (result.outcome) {
    case RunOutcome::Generated:
        // Leaves before the beep, so success is silent.
        return;
    case RunOutcome::RatioFailed:
        text = prestr::DensityChangeTooAbrupt;
        caption = prestr::GenerateTitle;
        style = mb::Ok | mb::IconExclamation;
        break;
    case RunOutcome::RegionTooFine:
        text = prestr::RegionDivisionsTooFine;
        break;
    case RunOutcome::TotalTooLarge:
        text = prestr::TotalDivisionsTooMany;
        break;
    }
    host().beep(mb::IconExclamation);
    host().messageBox(kx::text(text), kx::text(caption), style);
}

} // namespace kx::mesh
