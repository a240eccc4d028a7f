// The mesh windows' operations apart from the windows: generation and renumbering on a copy,
// Cancel, the outline order of each element type and the shrunk outlines.
#include "pre/mesh/mesh_session.h"

#include "pre/mesh/example_geometry.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/testing/model_builder.h"

#include "library/host/scripted_host.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::mesh {
namespace {

using testing::ModelBuilder;
using kx::testing_support::operator<<;

// Sets the abort flag from inside the run, as a Cancel click on the dialog's thread does.
struct CancelInsideRun
{
    explicit CancelInsideRun(int afterCalls)
    {
        host.whileBusy = [n = afterCalls]() mutable {
            if (--n <= 0)
                setMeshAbortFlag(true);
        };
    }
    ~CancelInsideRun() { setMeshAbortFlag(false); }
    ScriptedHost host;
    HostScope scope{host};
};

model::ModelData twoByTwoRegions()
{
    model::ModelData m;
    ModelBuilder b(m);
    b.grid(2, 2, 4.0f, 3.0f, 4);
    return m;
}

TEST(GenerateMeshOnCopy, GeneratesAndGivesTheSegmentsTheirDirectionsBack)
{
    model::ModelData m = twoByTwoRegions();
    const model::ModelData before = m;
    ContactChainTable chains;
    const GenerationRun run = generateMesh(m, chains);
    ASSERT_EQ(run.end, WaitEnd::Done);
    EXPECT_EQ(m.elementCount, 64);
    EXPECT_GT(m.nodeCount, 0);
    for (int s = 0; s < m.segmentCount; ++s) {
        EXPECT_EQ(m.SegmentTable[s].startKeyPoint, before.SegmentTable[s].startKeyPoint) << s;
        EXPECT_EQ(m.SegmentTable[s].endKeyPoint, before.SegmentTable[s].endKeyPoint) << s;
    }
    for (int r = 0; r < m.regionCount; ++r)
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(m.RegionTable[r].loops[side], before.RegionTable[r].loops[side]);
}

// The split's chains are kept as the model's groups: the solver input and the post-processor's
// contact curves read them there. A failed run leaves the groups as they were.
TEST(GenerateMeshOnCopy, TheContactChainsBecomeTheModelsGroups)
{
    model::ModelData m;
    ModelBuilder b(m);
    b.grid(2, 1, 4.0f, 4.0f, 2);
    const int s = b.find(b.kp(4, 0), b.kp(4, 4));
    ASSERT_GT(s, 0);
    m.SegmentTable[s - 1].flags |= model::segflag::Contact;
    m.SegmentTable[s - 1].memberSet = 1;
    m.contactSetCount = 1;
    ContactChainTable chains;
    ASSERT_EQ(generateMesh(m, chains).end, WaitEnd::Done);
    ASSERT_EQ(chains.count, 1);
    ASSERT_EQ(m.groupCount, 1);
    EXPECT_EQ(m.GroupCountTable[0], 1);
    EXPECT_EQ(m.GroupValueTable[0], 0);
    EXPECT_EQ(m.GroupMemberTable[0], s);

    model::ModelData cancelled = m;
    cancelled.GroupMemberTable[0] = 99;
    CancelInsideRun cancel(1);
    ContactChainTable none;
    ASSERT_EQ(generateMesh(cancelled, none).end, WaitEnd::Interrupted);
    EXPECT_EQ(cancelled.GroupMemberTable[0], 99);
}

TEST(GenerateMeshOnCopy, TheExcavationGeometryMeshesLayerByLayer)
{
    model::ModelData m;
    buildExcavationGeometry(m);
    ContactChainTable chains;
    ASSERT_EQ(generateMesh(m, chains).end, WaitEnd::Done);
    // One division a segment: one element a layer, sharing the three nodes of the middle segment.
    EXPECT_EQ(m.elementCount, 2);
    EXPECT_EQ(m.nodeCount, 13);
    EXPECT_EQ(renumberMesh(m, 1, nullptr), WaitEnd::Done);
}

TEST(GenerateMeshOnCopy, CancelDuringTheRunEndsInterruptedWithoutAMesh)
{
    model::ModelData m = twoByTwoRegions();
    CancelInsideRun cancel(3);
    ContactChainTable chains;
    EXPECT_EQ(generateMesh(m, chains).end, WaitEnd::Interrupted);
    EXPECT_EQ(m.elementCount, 0);
    EXPECT_EQ(m.nodeCount, 0);
}

TEST(GenerateMeshOnCopy, ALimitFailureEndsTheWaitWithThree)
{
    model::ModelData m;
    ModelBuilder b(m);
    // 49 x 48 elements in one region: above the region's capacity.
    b.quad({{{0, 0}, {49, 0}, {49, 48}, {0, 48}}}, {49, 48, 49, 48});
    ContactChainTable chains;
    const GenerationRun run = generateMesh(m, chains);
    EXPECT_EQ(run.end, WaitEnd::LimitFailure);
    EXPECT_EQ(m.elementCount, 0);
}

TEST(RenumberMeshOnCopy, DecidesTheMeshOrLeavesItAsItWasWhenCancelled)
{
    model::ModelData m = twoByTwoRegions();
    ContactChainTable chains;
    ASSERT_EQ(generateMesh(m, chains).end, WaitEnd::Done);
    model::ModelData cancelled = m;
    {
        CancelInsideRun cancel(1);
        // The renumbering clears the flag at its start; the hook sets it again inside.
        EXPECT_EQ(renumberMesh(cancelled, 1, [](int) { setMeshAbortFlag(true); }),
                  WaitEnd::Interrupted);
    }
    EXPECT_EQ(cancelled.ElementTable, m.ElementTable);
    EXPECT_EQ(cancelled.NodeCoordTable, m.NodeCoordTable);
    EXPECT_EQ(cancelled.meshGenerated, 0);

    EXPECT_EQ(renumberMesh(m, 2, nullptr), WaitEnd::Done);
    EXPECT_EQ(m.meshGenerated, 1);
}

TEST(BuildOutlines, QuadrilateralShrinksAboutItsNodeMeanAndCloses)
{
    model::ModelData m;
    ModelBuilder b(m);
    b.quad({{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}, {1, 1, 1, 1});
    ContactChainTable chains;
    ASSERT_EQ(generateMesh(m, chains).end, WaitEnd::Done);
    ASSERT_EQ(m.elementCount, 1);
    const auto outlines = buildOutlines(m, 0.8f);
    ASSERT_EQ(outlines.size(), 1u);
    const Polyline &q = outlines[0];
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q.front(), q.back());
    // The mean of the eight nodes is the centre (2, 1); every point moved to 80 % of its offset.
    for (const model::FPoint &p : q) {
        EXPECT_NEAR(std::abs(p.x - 2.0f), p.x < 2.0f - 1e-3f || p.x > 2.0f + 1e-3f ? 1.6f : 0.0f,
                    1e-5f);
        EXPECT_NEAR(std::abs(p.y - 1.0f), p.y < 1.0f - 1e-3f || p.y > 1.0f + 1e-3f ? 0.8f : 0.0f,
                    1e-5f);
    }
}

TEST(BuildOutlines, StraightMembersShrinkAboutTheirMidpointAndContactsAreLeftOut)
{
    model::ModelData m;
    ModelBuilder b(m);
    const int beam = b.seg(b.kp(0, 0), b.kp(10, 0), 2);
    const int wire = b.seg(b.kp(0, 5), b.kp(0, 15), 2);
    const int contact = b.seg(b.kp(5, 5), b.kp(8, 5), 2);
    m.SegmentTable[beam - 1].flags |= model::segflag::Beam;
    m.SegmentTable[wire - 1].flags |= model::segflag::Wire;
    m.SegmentTable[contact - 1].flags |= model::segflag::Contact;
    const auto outlines = buildOutlines(m, 0.8f);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0], (Polyline{{1.0f, 0.0f}, {9.0f, 0.0f}}));
    EXPECT_EQ(outlines[1], (Polyline{{0.0f, 6.0f}, {0.0f, 14.0f}}));
}

TEST(ScaleAbout, EmptyArrayHasTheOriginAsCentroid)
{
    Polyline none;
    EXPECT_EQ(scaleAbout(none, 0.8f), (model::FPoint{0.0f, 0.0f}));
    Polyline two{{0.0f, 0.0f}, {2.0f, 4.0f}};
    EXPECT_EQ(scaleAbout(two, 0.5f), (model::FPoint{1.0f, 2.0f}));
    EXPECT_EQ(two, (Polyline{{0.5f, 1.0f}, {1.5f, 3.0f}}));
}

} // namespace
} // namespace kx::mesh
