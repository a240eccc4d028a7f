// Contact splitting: chains are formed as open or closed, the two sides of a contact share no
// node except at crack tips, each joint element joins coinciding node pairs, and the chain
// capacities refuse instead of overrunning.
#include "pre/mesh/contact_split.h"
#include "pre/mesh/generat3.h"
#include "pre/mesh/segment_orientation.h"
#include "pre/mesh/testing/model_builder.h"

#include "library/errors/error.h"
#include "library/host/scripted_host.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <set>

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

using testing::ModelBuilder;

constexpr double kCoordTol = 1e-5;

struct Generated
{
    RunResult result;
    int nodesBeforeSplit = 0;
    ContactChainTable chains;
};

// Generates the model and returns how many nodes the regions alone had.
Generated generate(model::ModelData &store)
{
    Generated g;
    std::vector<CSegDirInf> dirs;
    NormalizeSegmentDirections(store, dirs);
    // The same model without contact flags gives the node count before the split.
    {
        model::ModelData plain = store;
        for (int s = 0; s < plain.segmentCount; ++s)
            plain.SegmentTable[s].flags &= static_cast<uint16_t>(~model::segflag::Contact);
        ContactChainTable none;
        EXPECT_EQ(runMeshGeneration(plain, none).outcome, RunOutcome::Generated);
        g.nodesBeforeSplit = plain.nodeCount;
    }
    g.result = runMeshGeneration(store, g.chains);
    return g;
}

void setContact(model::ModelData &store, ModelBuilder &b, float x0, float y0, float x1, float y1)
{
    int s = b.find(b.kp(x0, y0), b.kp(x1, y1));
    ASSERT_GT(s, 0);
    store.SegmentTable[s - 1].flags |= model::segflag::Contact;
    store.SegmentTable[s - 1].memberSet = 2;
}

std::set<int> regionNodes(const model::ModelData &store, int r)
{
    std::set<int> out;
    const model::fukur &reg = store.RegionTable[r];
    for (int e = reg.firstElement - 1; e < reg.lastElement; ++e)
        for (int c = 0; c < (store.elementAt(e, 9) == 1 ? 8 : 6); ++c)
            out.insert(store.elementAt(e, c));
    return out;
}

// Every joint: node pairs (k, k + 3) at the same place, corners distinct except at tips.
int checkJoints(const model::ModelData &store)
{
    int joints = 0;
    for (int e = 0; e < store.elementCount; ++e) {
        if (store.elementAt(e, 9) != 5)
            continue;
        ++joints;
        for (int k = 0; k < 3; ++k) {
            int p = store.elementAt(e, k) - 1, q = store.elementAt(e, k + 3) - 1;
            EXPECT_NEAR(store.NodeCoordTable[p], store.NodeCoordTable[q], kCoordTol);
            EXPECT_NEAR(store.NodeCoordTable[kx::kMaxNodes + p],
                        store.NodeCoordTable[kx::kMaxNodes + q], kCoordTol);
        }
        EXPECT_NE(store.elementAt(e, 1), store.elementAt(e, 4)) << "mid-side node not split";
        EXPECT_EQ(store.elementAt(e, 6), 1);
        EXPECT_EQ(store.elementAt(e, 8), 2);
    }
    return joints;
}

struct ContactCase
{
    const char *name;
    int cols, rows, d;
    std::vector<std::array<float, 4>> contacts;
    int chains, closedChains, newNodes, joints;
    // Pairs of regions that must share no node after the split.
    std::vector<std::pair<int, int>> separated;
};

class ContactSplitTest : public ::testing::TestWithParam<ContactCase>
{
};

TEST_P(ContactSplitTest, SplitsAlongTheChains)
{
    const ContactCase &c = GetParam();
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(c.cols, c.rows, 4, 4, c.d);
    for (auto &s : c.contacts)
        setContact(store, b, s[0], s[1], s[2], s[3]);
    Generated g = generate(store);
    ASSERT_EQ(g.result.outcome, RunOutcome::Generated);
    EXPECT_EQ(g.chains.count, c.chains);
    int closed = 0;
    for (int i = 0; i < g.chains.count; ++i)
        closed += g.chains.chains[i].closed;
    EXPECT_EQ(closed, c.closedChains);
    EXPECT_EQ(store.nodeCount - g.nodesBeforeSplit, c.newNodes);
    EXPECT_EQ(checkJoints(store), c.joints);
    for (auto [r1, r2] : c.separated) {
        std::set<int> a = regionNodes(store, r1), z = regionNodes(store, r2);
        for (int v : a)
            EXPECT_FALSE(z.count(v)) << "regions " << r1 << " and " << r2 << " share node " << v;
    }
    // Every element stays valid.
    for (int e = 0; e < store.elementCount; ++e)
        if (store.elementAt(e, 9) <= 2) {
            EXPECT_GT(testing::minJacobian(store, e), 0.0);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactSplitTest,
    ::testing::Values(
        // Boundary to boundary, 4 divisions: 9 new nodes, 4 joints.
        ContactCase{"line", 2, 1, 4, {{4, 0, 4, 4}}, 1, 0, 9, 4, {{0, 1}}},
        // A crack from the bottom boundary to the centre of a 2 x 2 block: the tip is shared.
        ContactCase{"crack", 2, 2, 4, {{4, 0, 4, 4}}, 1, 0, 8, 4, {}},
        // A closed loop around the centre region of a 3 x 3 block: every corner split once.
        ContactCase{"loop",
                    3,
                    3,
                    2,
                    {{4, 4, 8, 4}, {8, 4, 8, 8}, {8, 8, 4, 8}, {4, 8, 4, 4}},
                    1,
                    1,
                    16,
                    8,
                    {{4, 1}, {4, 3}, {4, 5}, {4, 7}, {4, 0}, {4, 2}, {4, 6}, {4, 8}}},
        // An isolated inner segment next to a crack: dropped, no joints of its own.
        ContactCase{"isolated", 3, 3, 2, {{4, 0, 4, 4}, {8, 4, 8, 8}}, 1, 0, 4, 2, {}}),
    kx::testing_support::CaseName{});

TEST(ContactSplit, BoundarySegmentsAtTheEndsTakeTheNewNodes)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(2, 1, 4, 4, 4);
    setContact(store, b, 4, 0, 4, 4);
    Generated g = generate(store);
    ASSERT_EQ(g.result.outcome, RunOutcome::Generated);
    // The contact runs upwards: the right-hand region is split.
    const model::segment &contact = store.SegmentTable[b.find(b.kp(4, 0), b.kp(4, 4)) - 1];
    const model::segment &rightBottom = store.SegmentTable[b.find(b.kp(4, 0), b.kp(8, 0)) - 1];
    const model::segment &leftBottom = store.SegmentTable[b.find(b.kp(0, 0), b.kp(4, 0)) - 1];
    const model::segment &rightTop = store.SegmentTable[b.find(b.kp(8, 4), b.kp(4, 4)) - 1];
    EXPECT_EQ(leftBottom.nodeChain[8], contact.nodeChain[0]);
    EXPECT_NE(rightBottom.nodeChain[0], contact.nodeChain[0]);
    EXPECT_GT(rightBottom.nodeChain[0], g.nodesBeforeSplit);
    EXPECT_GT(rightTop.nodeChain[8], g.nodesBeforeSplit);
    std::set<int> right = regionNodes(store, 1);
    EXPECT_TRUE(right.count(rightBottom.nodeChain[0]));
    EXPECT_TRUE(right.count(rightTop.nodeChain[8]));
    // The joint's first face is the split side, its second the segment's own chain.
    int e = store.elementCount - 4;
    EXPECT_EQ(store.elementAt(e, 3), contact.nodeChain[0]);
    EXPECT_EQ(store.elementAt(e, 0), rightBottom.nodeChain[0]);
    EXPECT_EQ(store.elementAt(e, 7), store.RegionTable[1].materialNumber);
}

TEST(ContactSplit, TwoSeparateLoopsAreBothClosed)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(5, 3, 4, 4, 1);
    for (float x0 : {4.0f, 12.0f}) {
        setContact(store, b, x0, 4, x0 + 4, 4);
        setContact(store, b, x0 + 4, 4, x0 + 4, 8);
        setContact(store, b, x0 + 4, 8, x0, 8);
        setContact(store, b, x0, 8, x0, 4);
    }
    Generated g = generate(store);
    ASSERT_EQ(g.result.outcome, RunOutcome::Generated);
    ASSERT_EQ(g.chains.count, 2);
    EXPECT_EQ(g.chains.chains[0].closed, 1);
    EXPECT_EQ(g.chains.chains[1].closed, 1);
    EXPECT_EQ(checkJoints(store), 8);
}

TEST(ContactSplit, OnlyAnIsolatedSegmentIsRefused)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.grid(3, 3, 4, 4, 2);
    setContact(store, b, 8, 4, 8, 8);
    // Continue in the error dialog still ends the run: a half-split mesh is never kept.
    ScriptedHost h;
    HostScope scope(h);
    h.errorAnswers = {errans::Continue};
    EXPECT_THROW(generate(store), UserException);
    ASSERT_EQ(h.shown.size(), 1u);
    EXPECT_EQ(h.shown[0].kind, "error");
    EXPECT_EQ(h.shown[0].style, 13u);
    EXPECT_EQ(store.nodeCount, 0);
    for (int s = 0; s < store.segmentCount; ++s)
        EXPECT_FALSE(store.SegmentTable[s].flags & model::segflag::Contact);
}

TEST(ContactSplit, ChainCapacitiesRaiseTheContactError)
{
    struct
    {
        const char *name;
        int cols, rows;
        bool vertical; // 81 separate vertical chains, or one horizontal chain of 81 segments
    } cases[] = {{"chains", 82, 1, true}, {"segments", 81, 2, false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        model::ModelData store;
        ModelBuilder b(store);
        b.grid(c.cols, c.rows, 4, 4, 1);
        if (c.vertical)
            for (int i = 1; i < c.cols; ++i)
                setContact(store, b, 4.0f * i, 0, 4.0f * i, 4);
        else
            for (int i = 0; i < c.cols; ++i)
                setContact(store, b, 4.0f * i, 4, 4.0f * i + 4, 4);
        EXPECT_THROW(generate(store), UserException);
        EXPECT_EQ(store.nodeCount, 0);
    }
}

} // namespace
} // namespace kx::mesh
