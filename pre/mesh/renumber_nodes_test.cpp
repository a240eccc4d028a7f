// Node renumbering is a permutation applied consistently to coordinates, elements, chains and
// key points, follows the level structure from a low-degree boundary corner, shrinks the profile
// of a shuffled numbering, and leaves the mesh untouched when it cannot finish.
#include "pre/mesh/generat3.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/renumber_nodes.h"
#include "pre/mesh/segment_orientation.h"
#include "pre/mesh/testing/model_builder.h"

#include "library/errors/error.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

using testing::ModelBuilder;

void generate(model::ModelData &store)
{
    std::vector<CSegDirInf> dirs;
    NormalizeSegmentDirections(store, dirs);
    ContactChainTable chains;
    ASSERT_EQ(runMeshGeneration(store, chains).outcome, RunOutcome::Generated);
}

// Renames every node v to map[v] (a permutation of 1..n) in the whole store.
void permute(model::ModelData &store, const std::vector<int> &map)
{
    int n = store.nodeCount;
    std::vector<float> x(n), y(n);
    for (int v = 1; v <= n; ++v) {
        x[map[v] - 1] = store.nodeX(v - 1);
        y[map[v] - 1] = store.nodeY(v - 1);
    }
    for (int v = 0; v < n; ++v) {
        store.nodeX(v) = x[v];
        store.nodeY(v) = y[v];
    }
    for (int e = 0; e < store.elementCount; ++e)
        for (int c = 0; c < elementNodeCount(store.elementAt(e, 9)); ++c)
            store.elementAt(e, c) = static_cast<int16_t>(map[store.elementAt(e, c)]);
    for (int s = 0; s < store.segmentCount; ++s) {
        auto &g = store.SegmentTable[s];
        for (int k = 0; k <= 2 * g.divisionCount; ++k)
            if (g.nodeChain[k])
                g.nodeChain[k] = static_cast<uint16_t>(map[g.nodeChain[k]]);
    }
    for (int p = 0; p < store.keyPointCount; ++p)
        if (store.KeyPointTable[p].nodeNumber)
            store.KeyPointTable[p].nodeNumber =
                static_cast<uint16_t>(map[store.KeyPointTable[p].nodeNumber]);
}

// The mesh as geometry: every element as its list of node positions.
std::vector<std::vector<std::pair<float, float>>> geometry(model::ModelData &store)
{
    std::vector<std::vector<std::pair<float, float>>> out;
    for (int e = 0; e < store.elementCount; ++e) {
        std::vector<std::pair<float, float>> el;
        for (int c = 0; c < elementNodeCount(store.elementAt(e, 9)); ++c) {
            int v = store.elementAt(e, c) - 1;
            el.push_back({store.nodeX(v), store.nodeY(v)});
        }
        out.push_back(el);
    }
    return out;
}

class SingleElementTest : public ::testing::TestWithParam<int>
{
};

// At level 2 every corner is a candidate of the same width: the first one is used, as at level 1.
INSTANTIATE_TEST_SUITE_P(Levels, SingleElementTest, ::testing::Values(1, 2),
                         kx::testing_support::CaseName{});

TEST_P(SingleElementTest, FollowsItsEdges)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {1, 1, 1, 1});
    generate(store);
    // Give the element the numbers 1..8 in column order first.
    std::vector<int> map(9);
    for (int c = 0; c < 8; ++c)
        map[store.elementAt(0, c)] = c + 1;
    permute(store, map);
    RenumberNodes(store, GetParam());
    // Every degree is 7: the start is node 1, the first corner. Level structure from it:
    // {0}, {4, 7}, {1, 3}, {5, 6}, {2}, numbered along the element's edges.
    const std::vector<int> expected = {1, 4, 8, 5, 2, 6, 7, 3};
    std::vector<int> got(8);
    for (int c = 0; c < 8; ++c)
        got[c] = store.elementAt(0, c);
    EXPECT_EQ(got, expected);
}

TEST(RenumberNodes, IsAConsistentPermutationThatShrinksAShuffledProfile)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        for (int level : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " level " << level);
            model::ModelData store;
            ModelBuilder b(store);
            std::mt19937 rng(seed);
            b.grid(1 + seed % 3, 1 + seed % 2, 4, 4, 2 + seed % 4);
            // A wire hanging from a corner adds line elements with low-degree nodes.
            int w = b.seg(b.kp(0, 0), b.kp(-5, -5), 2);
            store.SegmentTable[w - 1].flags = model::segflag::Wire;
            generate(store);
            std::vector<int> map(store.nodeCount + 1);
            std::iota(map.begin(), map.end(), 0);
            std::shuffle(map.begin() + 1, map.end(), rng);
            permute(store, map);
            auto before = geometry(store);
            long long profile = skylineProfile(store);
            RenumberNodes(store, level);
            EXPECT_EQ(geometry(store), before) << "elements moved";
            EXPECT_LE(skylineProfile(store), profile);
            // Chains and key points still name the nodes at their places.
            for (int s = 0; s < store.segmentCount; ++s) {
                const auto &g = store.SegmentTable[s];
                const auto &a = store.KeyPointTable[g.startKeyPoint - 1];
                EXPECT_EQ(g.nodeChain[0], a.nodeNumber);
                EXPECT_FLOAT_EQ(store.nodeX(g.nodeChain[0] - 1), a.x);
                EXPECT_FLOAT_EQ(store.nodeY(g.nodeChain[0] - 1), a.y);
            }
        }
    }
}

TEST(RenumberNodes, LongGridKeepsNarrowLevels)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {20, 0}, {20, 2}, {0, 2}}}, {10, 2, 10, 2});
    generate(store);
    // Reverse the numbering so that the renumbering has work to do.
    std::vector<int> map(store.nodeCount + 1);
    for (int v = 1; v <= store.nodeCount; ++v)
        map[v] = store.nodeCount + 1 - v;
    permute(store, map);
    RenumberNodes(store, 2);
    // Bandwidth: the largest spread of node numbers within one element stays that of a
    // front across the short direction (a few nodes), not of the long one.
    int band = 0;
    for (int e = 0; e < store.elementCount; ++e) {
        int lo = 1 << 30, hi = 0;
        for (int c = 0; c < 8; ++c) {
            lo = std::min<int>(lo, store.elementAt(e, c));
            hi = std::max<int>(hi, store.elementAt(e, c));
        }
        band = std::max(band, hi - lo);
    }
    EXPECT_LE(band, 16);
}

// The level numbering is applied as it comes, also where it is wider than the numbering the mesh
// had: a beam 1-2-3-4-5 whose first element runs 2 -> 1 starts at node 2 (node 1 is no first
// node of an element), so 2 and 1 swap and the profile grows from 4 to 5.
TEST(RenumberNodes, AppliesTheLevelNumberingEvenWhereItWidensTheProfile)
{
    model::ModelData store;
    const int rows[4][2] = {{2, 1}, {2, 3}, {3, 4}, {4, 5}};
    for (int e = 0; e < 4; ++e) {
        store.elementAt(e, 0) = int16_t(rows[e][0]);
        store.elementAt(e, 1) = int16_t(rows[e][1]);
        store.elementAt(e, 9) = 6;
    }
    store.elementCount = 4;
    for (int n = 0; n < 5; ++n)
        store.nodeX(n) = float(n + 1);
    store.nodeCount = 5;
    ASSERT_EQ(skylineProfile(store), 4);
    RenumberNodes(store, 1);
    const int renumbered[4][2] = {{1, 2}, {1, 3}, {3, 4}, {4, 5}};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(store.elementAt(e, 0), renumbered[e][0]) << "element " << e;
        EXPECT_EQ(store.elementAt(e, 1), renumbered[e][1]) << "element " << e;
    }
    EXPECT_FLOAT_EQ(store.nodeX(0), 2.0f) << "old node 2 is node 1";
    EXPECT_FLOAT_EQ(store.nodeX(1), 1.0f);
    EXPECT_EQ(skylineProfile(store), 5);
}

TEST(RenumberNodes, DisconnectedMeshIsRefusedUnchanged)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {2, 2, 2, 2});
    b.quad({{{5, 0}, {7, 0}, {7, 2}, {5, 2}}}, {2, 2, 2, 2});
    generate(store);
    model::ModelData before = store;
    EXPECT_THROW(RenumberNodes(store, 2), UserException);
    EXPECT_EQ(store.ElementTable, before.ElementTable);
    EXPECT_EQ(store.NodeCoordTable, before.NodeCoordTable);
}

TEST(RenumberNodes, CancelLeavesTheMeshUnchanged)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(2, 2, 4, 4, 4);
    generate(store);
    std::vector<int> map(store.nodeCount + 1);
    for (int v = 1; v <= store.nodeCount; ++v)
        map[v] = store.nodeCount + 1 - v;
    permute(store, map);
    model::ModelData before = store;
    int percent = -1;
    setMeshAbortFlag(false);
    EXPECT_THROW(RenumberNodes(store, 1,
                               [&](int p) {
                                   percent = p;
                                   if (p >= 20)
                                       setMeshAbortFlag(true);
                               }),
                 UserException);
    setMeshAbortFlag(false);
    EXPECT_GE(percent, 20);
    EXPECT_EQ(store.ElementTable, before.ElementTable);
    EXPECT_EQ(store.NodeCoordTable, before.NodeCoordTable);
}

} // namespace
} // namespace kx::mesh
