// Mesh generation over the store: division balancing, the per-region and global capacities,
// shared nodes between regions found through topology, and valid conforming meshes of random
// four-sided regions.
#include "pre/mesh/generat3.h"
#include "pre/mesh/merge_region_mesh.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/segment_orientation.h"
#include "pre/mesh/testing/model_builder.h"

#include "library/errors/error.h"
#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace kx::mesh {
namespace {

using testing::ModelBuilder;
using testing::runGeneration;

constexpr double kCoordTol = 1e-4;

int totalDivisions(const model::ModelData &store, int region, int side)
{
    int t = 0;
    const model::fukur &r = store.RegionTable[region];
    for (int i = 0; i < r.loopLength[side]; ++i)
        t += store.SegmentTable[std::abs(r.loops[side][i]) - 1].divisionCount;
    return t;
}

TEST(BalanceDivisionDensity, RaisesTheCoarseSideOnlyAboveThreeToOne)
{
    struct Case
    {
        std::array<int, 4> n, expected;
    } cases[] = {
        {{2, 1, 6, 1}, {2, 1, 6, 1}}, // 6 <= 3 * 2: unchanged
        {{2, 1, 7, 1}, {4, 1, 7, 1}}, // side 0 raised by (7 - 6) / 1 + 1
        {{1, 9, 1, 2}, {1, 9, 1, 6}}, // side 3 raised by (9 - 6) / 1 + 1
    };
    for (auto &c : cases) {
        model::ModelData store;
        ModelBuilder b(store);
        b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, c.n);
        EXPECT_EQ(BalanceDivisionDensity(store), 1);
        std::array<int, 4> got;
        for (int s = 0; s < 4; ++s)
            got[s] = totalDivisions(store, 0, s);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GenerateMesh, SingleRegionCountsAndTables)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {4, 0}, {4, 3}, {0, 3}}}, {4, 3, 4, 3}, 7);
    RunResult r = runGeneration(store);
    ASSERT_EQ(r.outcome, RunOutcome::Generated);
    EXPECT_EQ(store.elementCount, 12);
    EXPECT_EQ(store.nodeCount, 51);
    EXPECT_EQ(store.RegionTable[0].firstElement, 1);
    EXPECT_EQ(store.RegionTable[0].lastElement, 12);
    for (int e = 0; e < store.elementCount; ++e) {
        EXPECT_EQ(store.elementAt(e, 8), 7);
        EXPECT_EQ(store.elementAt(e, 9), 1);
        EXPECT_GT(testing::minJacobian(store, e), 0.0);
    }
    // Segment chains run from start to end key point and end on the key point nodes.
    for (int s = 0; s < 4; ++s) {
        const model::segment &g = store.SegmentTable[s];
        EXPECT_EQ(g.nodeChain[0], store.KeyPointTable[g.startKeyPoint - 1].nodeNumber);
        EXPECT_EQ(g.nodeChain[2 * g.divisionCount],
                  store.KeyPointTable[g.endKeyPoint - 1].nodeNumber);
        for (int k = 0; k <= 2 * g.divisionCount; ++k) {
            int n = g.nodeChain[k];
            float t = float(k) / (2 * g.divisionCount);
            const auto &a = store.KeyPointTable[g.startKeyPoint - 1];
            const auto &z = store.KeyPointTable[g.endKeyPoint - 1];
            EXPECT_NEAR(store.nodeX(n - 1), a.x + t * (z.x - a.x), kCoordTol);
            EXPECT_NEAR(store.nodeY(n - 1), a.y + t * (z.y - a.y), kCoordTol);
        }
    }
    // Rows behind the mesh keep the preset 1.
    EXPECT_EQ(store.elementAt(12, 0), 1);
}

TEST(GenerateMesh, ClockwiseRegionGivesCounterClockwiseElements)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {0, 3}, {4, 3}, {4, 0}}}, {3, 2, 3, 6});
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    EXPECT_EQ(store.RegionTable[0].turningSense, -1);
    for (int e = 0; e < store.elementCount; ++e)
        EXPECT_GT(testing::minJacobian(store, e), 0.0) << e;
}

struct LimitCase
{
    const char *name;
    int cols, rows, d;         // grid of regions with d divisions per side
    std::array<int, 4> single; // or one region with these side totals (cols == 0)
    RunOutcome outcome;
    int code;
};

TEST(GenerateMesh, CapacitiesRefuseInsteadOfOverrunning)
{
    const LimitCase cases[] = {
        // 48 x 48 = 2304 elements in one region pass; 49 x 48 = 2352 do not.
        // (48 x 48 then stops at the node limit of 5000.)
        {"48x48", 0, 0, 0, {48, 48, 48, 48}, RunOutcome::TotalTooLarge, gen::TotalNodes},
        {"49x48", 0, 0, 0, {49, 48, 49, 48}, RunOutcome::RegionTooFine, gen::RegionElements},
        // A side beyond 149 divisions does not fit the side node list.
        {"side150", 0, 0, 0, {150, 2, 150, 2}, RunOutcome::RegionTooFine, gen::RegionElements},
        // More than 5000 nodes over several regions.
        {"nodes", 3, 3, 14, {}, RunOutcome::TotalTooLarge, gen::TotalNodes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model::ModelData store;
        ModelBuilder b(store);
        if (c.cols) {
            b.grid(c.cols, c.rows, 10, 10, c.d);
        } else {
            // Sides are split into segments of at most 23 divisions.
            int k[4] = {b.kp(0, 0), b.kp(100, 0), b.kp(100, 100), b.kp(0, 100)};
            std::array<std::vector<int>, 4> sides;
            for (int s = 0; s < 4; ++s) {
                const auto &p = store.KeyPointTable[k[s] - 1];
                const auto &q = store.KeyPointTable[k[(s + 1) % 4] - 1];
                int total = c.single[s], parts = (total + 22) / 23, prev = k[s];
                for (int i = 1; i <= parts; ++i) {
                    int n = total / parts + (i <= total % parts ? 1 : 0);
                    int next = i == parts ? k[(s + 1) % 4]
                                          : b.kp(p.x + (q.x - p.x) * i / parts,
                                                 p.y + (q.y - p.y) * i / parts);
                    sides[s].push_back(b.seg(prev, next, n));
                    prev = next;
                }
            }
            b.region(sides);
        }
        RunResult r = runGeneration(store);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.code, c.code);
        if (c.outcome != RunOutcome::Generated) {
            EXPECT_EQ(store.elementCount, 0);
            EXPECT_EQ(store.nodeCount, 0);
        }
    }
}

TEST(GenerateMesh, SegmentAboveTwentyThreeDivisionsIsRefused)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {24, 24, 24, 24});
    RunResult r = runGeneration(store);
    EXPECT_EQ(r.outcome, RunOutcome::RegionTooFine);
    EXPECT_EQ(store.nodeCount, 0);
}

TEST(GenerateMesh, RatioFailureNamesTheRegionAndKeepsEarlierRegions)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {2, 2, 2, 2});
    // The second region has a side without segments, which no balancing can repair.
    int k1 = b.kp(4, 0), k2 = b.kp(8, 0), k3 = b.kp(8, 4), k4 = b.kp(4, 4);
    b.region({{{b.seg(k1, k2, 2)}, {b.seg(k2, k3, 2)}, {}, {-b.find(k1, k4)}}});
    (void)k3;
    RunResult r = runGeneration(store);
    EXPECT_EQ(r.outcome, RunOutcome::RatioFailed);
    EXPECT_EQ(r.failedRegion, 2);
    EXPECT_EQ(store.elementCount, 4);
}

TEST(MergeRegionMesh, SharedSegmentAndKeyPointReuseNodes)
{
    model::ModelData store;
    ModelBuilder b(store);
    // Two squares sharing a segment of 3 divisions, a third touching only at a key point.
    b.quad({{{0, 0}, {3, 0}, {3, 3}, {0, 3}}}, {3, 3, 3, 3});
    b.quad({{{3, 0}, {6, 0}, {6, 3}, {3, 3}}}, {3, 3, 3, 3});
    b.quad({{{6, 3}, {9, 3}, {9, 6}, {6, 6}}}, {2, 2, 2, 2});
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    // 40 nodes, 33 more for the second square, 20 for the third.
    EXPECT_EQ(store.nodeCount, 40 + 33 + 20);
    // The shared segment's chain nodes are used by elements of both regions.
    const model::segment &shared = store.SegmentTable[b.find(b.kp(3, 0), b.kp(3, 3)) - 1];
    for (int k = 0; k <= 6; ++k) {
        std::set<int> regions;
        for (int r = 0; r < 2; ++r) {
            const auto &reg = store.RegionTable[r];
            for (int e = reg.firstElement - 1; e < reg.lastElement; ++e)
                for (int c = 0; c < 8; ++c)
                    if (store.elementAt(e, c) == shared.nodeChain[k])
                        regions.insert(r);
        }
        EXPECT_EQ(regions.size(), 2u) << k;
    }
    // The corner node (6, 3) is one node, used by regions 2 and 3.
    int corner = store.KeyPointTable[b.kp(6, 3) - 1].nodeNumber;
    ASSERT_GT(corner, 0);
    std::set<int> users;
    for (int r = 0; r < 3; ++r) {
        const auto &reg = store.RegionTable[r];
        for (int e = reg.firstElement - 1; e < reg.lastElement; ++e)
            for (int c = 0; c < 8; ++c)
                if (store.elementAt(e, c) == corner)
                    users.insert(r);
    }
    EXPECT_EQ(users, (std::set<int>{1, 2}));
    // Rows of each region are contiguous.
    EXPECT_EQ(store.RegionTable[1].firstElement, 10);
    EXPECT_EQ(store.RegionTable[2].firstElement, 19);
    EXPECT_EQ(store.RegionTable[2].lastElement, 22);
}

TEST(GenerateMesh, AbortFlagEndsTheRunWithoutAMesh)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(3, 1, 10, 10, 4);
    int calls = 0;
    ScriptedHost host;
    HostScope scope(host);
    host.whileBusy = [&] {
        if (++calls == 3)
            setMeshAbortFlag(true);
    };
    EXPECT_THROW((void)runGeneration(store), UserException);
    setMeshAbortFlag(false);
    EXPECT_EQ(store.elementCount, 0);
    EXPECT_EQ(store.nodeCount, 0);
}

// Property: random convex-ish quadrilaterals split into a 2 x 2 block of regions with random
// division counts give valid, conforming meshes.
TEST(GenerateMesh, RandomRegionsGiveValidConformingMeshes)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
        std::uniform_int_distribution<int> div(1, 6);
        model::ModelData store;
        ModelBuilder b(store);
        // 3 x 3 lattice of jittered points, 4 regions, shared inner segments.
        float px[3][3], py[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                px[i][j] = 10.0f * i + jitter(rng);
                py[i][j] = 10.0f * j + jitter(rng);
            }
        std::map<std::pair<int, int>, int> counts;
        auto n = [&](int a, int b2) {
            auto key = std::minmax(a, b2);
            auto it = counts.find(key);
            if (it == counts.end())
                it = counts.emplace(key, div(rng)).first;
            return it->second;
        };
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                int id[4] = {i * 3 + j, (i + 1) * 3 + j, (i + 1) * 3 + j + 1, i * 3 + j + 1};
                std::array<std::array<float, 2>, 4> c;
                for (int q = 0; q < 4; ++q)
                    c[q] = {px[id[q] / 3][id[q] % 3], py[id[q] / 3][id[q] % 3]};
                b.quad(c, {n(id[0], id[1]), n(id[1], id[2]), n(id[2], id[3]), n(id[3], id[0])});
            }
        RunResult r = runGeneration(store);
        ASSERT_EQ(r.outcome, RunOutcome::Generated);
        std::map<std::pair<int, int>, int> edgeMid;
        std::map<int, int> midUse;
        for (int e = 0; e < store.elementCount; ++e) {
            int type = store.elementAt(e, 9);
            ASSERT_TRUE(type == 1 || type == 2);
            EXPECT_GT(testing::cornerArea(store, e), 0.0) << e;
            EXPECT_GT(testing::minJacobian(store, e), 0.0) << e;
            int k = type == 1 ? 4 : 3;
            for (int j = 0; j < k; ++j) {
                auto key = std::minmax(store.elementAt(e, j), store.elementAt(e, (j + 1) % k));
                int m = store.elementAt(e, k + j);
                auto [it, fresh] = edgeMid.emplace(key, m);
                EXPECT_EQ(it->second, m);
                ++midUse[m];
            }
        }
        for (auto [m, uses] : midUse)
            EXPECT_LE(uses, 2);
        // Conforming: no two nodes at the same place.
        std::set<std::pair<float, float>> places;
        for (int v = 0; v < store.nodeCount; ++v)
            EXPECT_TRUE(places.insert({store.nodeX(v), store.nodeY(v)}).second) << v + 1;
        // Boundary mid-side nodes (used once) lie on the outer square; all others twice.
        int once = 0;
        for (auto [m, uses] : midUse)
            once += uses == 1;
        int boundary = 0;
        for (int s = 0; s < store.segmentCount; ++s)
            if (store.SegmentTable[s].regionUse == 1)
                boundary += store.SegmentTable[s].divisionCount;
        EXPECT_EQ(once, boundary);
    }
}

} // namespace
} // namespace kx::mesh

namespace kx::mesh {
namespace {

TEST(GenerateMesh, FailuresAreReportedWithTheirTexts)
{
    struct
    {
        RunOutcome outcome;
        prestr::Id text, caption;
    } cases[] = {{RunOutcome::RatioFailed, prestr::DensityChangeTooAbrupt, prestr::GenerateTitle},
                 {RunOutcome::RegionTooFine, prestr::RegionDivisionsTooFine, prestr::ErrorCaption},
                 {RunOutcome::TotalTooLarge, prestr::TotalDivisionsTooMany, prestr::ErrorCaption}};
    for (auto &c : cases) {
        ScriptedHost h;
        HostScope scope(h);
        h.boxAnswers = {id::Ok};
        RunResult r;
        r.outcome = c.outcome;
        reportGenerationOutcome(r);
        ASSERT_EQ(h.shown.size(), 2u);
        EXPECT_EQ(h.shown[0].kind, "beep");
        EXPECT_EQ(h.shown[1].text, kx::text(c.text));
        EXPECT_EQ(h.shown[1].caption, kx::text(c.caption));
        EXPECT_TRUE(h.shown[1].style & mb::IconExclamation);
    }
    ScriptedHost quiet;
    HostScope scope(quiet);
    reportGenerationOutcome(RunResult{});
    EXPECT_TRUE(quiet.shown.empty());
}

} // namespace
} // namespace kx::mesh

namespace kx::mesh {
namespace {

// Property: one random convex four-sided region whose sides are made of one to three graded
// segments, with totals that need transition rows and L bands, meshes into valid elements whose
// boundary nodes lie on the region's sides.
TEST(GenerateMesh, RandomSingleRegionsWithGradedSides)
{
    for (unsigned seed = 100; seed < 160; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-2.0f, 2.0f), centre(0.4f, 0.6f);
        std::uniform_int_distribution<int> pieces(1, 3), div(1, 5);
        model::ModelData store;
        testing::ModelBuilder b(store);
        const float base[4][2] = {{0, 0}, {12, 0}, {12, 10}, {0, 10}};
        int corner[4];
        for (int i = 0; i < 4; ++i)
            corner[i] = b.kp(base[i][0] + jitter(rng), base[i][1] + jitter(rng));
        std::array<std::vector<int>, 4> sides;
        for (int s = 0; s < 4; ++s) {
            const auto &p = store.KeyPointTable[corner[s] - 1];
            const auto &q = store.KeyPointTable[corner[(s + 1) % 4] - 1];
            int parts = pieces(rng), prev = corner[s];
            for (int i = 1; i <= parts; ++i) {
                int next = i == parts
                               ? corner[(s + 1) % 4]
                               : b.kp(p.x + (q.x - p.x) * i / parts, p.y + (q.y - p.y) * i / parts);
                sides[s].push_back(b.seg(prev, next, div(rng), centre(rng)));
                prev = next;
            }
        }
        b.region(sides);
        RunResult r = runGeneration(store);
        ASSERT_EQ(r.outcome, RunOutcome::Generated);
        for (int e = 0; e < store.elementCount; ++e)
            EXPECT_GT(testing::minJacobian(store, e), 0.0) << e;
        // Every chain node of a side lies on its straight segment.
        for (int s = 0; s < store.segmentCount; ++s) {
            const model::segment &g = store.SegmentTable[s];
            const auto &p = store.KeyPointTable[g.startKeyPoint - 1];
            const auto &q = store.KeyPointTable[g.endKeyPoint - 1];
            for (int k = 0; k <= 2 * g.divisionCount; ++k) {
                int v = g.nodeChain[k] - 1;
                double cross =
                    (q.x - p.x) * (store.nodeY(v) - p.y) - (q.y - p.y) * (store.nodeX(v) - p.x);
                EXPECT_NEAR(cross, 0.0, 1e-3);
            }
        }
    }
}

} // namespace
} // namespace kx::mesh
