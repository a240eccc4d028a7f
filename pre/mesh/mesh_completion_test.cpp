// Completing a mesh: mid-side nodes of curved sides lie on their curves, and free wires and
// beams get their nodes and line elements within the node limit.
#include "pre/mesh/generat3.h"
#include "pre/mesh/mesh_completion.h"
#include "pre/mesh/segment_curve.h"
#include "pre/mesh/segment_orientation.h"
#include "pre/mesh/testing/model_builder.h"

#include "model/file/model_file.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/formats/element_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::mesh {
namespace {

using testing::ModelBuilder;
using testing::runGeneration;

// Coordinates are stored as float, so they are compared with a tolerance rather than exactly.
constexpr double kCoordTol = 1e-4;

// Checks the fitted nodes in two ways: their distance from the arc centre, and their place along
// the curve.
TEST(MeshCompletion, MidsideNodesOfAnArcSideLieOnTheArc)
{
    model::ModelData store;
    ModelBuilder b(store);
    // A quarter annulus: inner arc radius 2, outer radius 4, about the origin.
    int a = b.kp(2, 0), c = b.kp(4, 0), d = b.kp(0, 4), e = b.kp(0, 2);
    int s0 = b.seg(a, c, 2);
    int s1 = b.arc(c, d, 0, 0, 4);
    int s2 = b.seg(d, e, 2);
    int s3 = b.arc(a, e, 0, 0, 4);
    // The inner arc was built from a to e, but the loop comes back from e to a, hence the minus
    // sign.
    b.region({{{s0}, {s1}, {s2}, {-s3}}});
    // ASSERT, because the chains read below exist only after a successful run.
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    struct
    {
        int seg;
        double radius;
    } arcs[] = {{s1, 4.0}, {s3, 2.0}};
    for (auto &arc : arcs) {
        const model::segment &g = store.SegmentTable[arc.seg - 1];
        // The array size matches the 4 divisions given to both arcs.
        double chords[4], total = 0.0;
        for (int k = 0; k < 4; ++k) {
            int p = g.nodeChain[2 * k] - 1, q = g.nodeChain[2 * k + 2] - 1;
            chords[k] =
                std::hypot(store.nodeX(p) - store.nodeX(q), store.nodeY(p) - store.nodeY(q));
            total += chords[k];
        }
        double before = 0.0;
        for (int k = 0; k < 4; ++k) {
            int m = g.nodeChain[2 * k + 1] - 1;
            // The centre is the origin, so hypot gives the radius. With equal divisions of 22.5
            // degrees a plain chord midpoint on the outer arc would lie at about 3.92, well
            // outside the tolerance.
            EXPECT_NEAR(std::hypot(store.nodeX(m), store.nodeY(m)), arc.radius, kCoordTol);
            // Repeats the rule of FitMidsideNodesToCurves: half of the current chord plus the
            // chords before it, over the total.
            Point2 want = segmentPointAt(store, arc.seg - 1, (before + chords[k] / 2) / total);
            EXPECT_NEAR(store.nodeX(m), want.x, kCoordTol);
            EXPECT_NEAR(store.nodeY(m), want.y, kCoordTol);
            before += chords[k];
        }
    }
    // Straight sides keep their chord midpoints.
    const model::segment &g0 = store.SegmentTable[s0 - 1];
    // The side runs from x = 2 to 4 in 2 divisions, so its corners are at 2, 3 and 4 and the first
    // mid-side node is at 2.5.
    EXPECT_NEAR(store.nodeX(g0.nodeChain[1] - 1), 2.5, kCoordTol);
}

// The last three numbers are what the member alone must add to the mesh, and the type its elements
// must have.
struct MemberCase
{
    const char *name;
    uint16_t flag;
    bool startOnCorner;
    int divisions;
    int newNodes, elements, type;
};

TEST(MeshCompletion, MemberElementsOfFreeSegments)
{
    // The wire has 2 * 3 + 1 = 7 chain nodes, one of them shared with the square, which leaves 6
    // new nodes and 3 elements. The beam touches nothing, so all 2 * 2 + 1 = 5 nodes are new, and
    // it has 4 elements.
    const MemberCase cases[] = {
        {"wire from a corner", model::segflag::Wire, true, 3, 6, 3, 4},
        {"free beam", model::segflag::Beam, false, 2, 5, 4, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model::ModelData store;
        ModelBuilder b(store);
        b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {2, 2, 2, 2});
        // The wire's expected count relies on kp(4, 4) giving the square's own corner key point,
        // so that its node is reused.
        int start = c.startOnCorner ? b.kp(4, 4) : b.kp(6, 6);
        int m = b.seg(start, b.kp(9, 9), c.divisions);
        store.SegmentTable[m - 1].flags = c.flag;
        store.SegmentTable[m - 1].memberSet = 3;
        ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
        // The square alone has 4 eight-node elements: 9 corners and 12 mid-side nodes make 21.
        EXPECT_EQ(store.nodeCount, 21 + c.newNodes);
        EXPECT_EQ(store.elementCount, 4 + c.elements);
        const model::segment &g = store.SegmentTable[m - 1];
        if (c.startOnCorner) {
            EXPECT_EQ(g.nodeChain[0], store.KeyPointTable[start - 1].nodeNumber);
        }
        // The region's elements take rows 0 to 3, so the member's rows start at 4.
        for (int e = 4; e < store.elementCount; ++e) {
            EXPECT_EQ(store.elementAt(e, 9), c.type);
            EXPECT_EQ(store.elementAt(e, 8), 3);
            // A wire row holds 3 nodes and advances by 2 along the chain, a beam row holds 2 and
            // advances by 1. Row 5 thus starts at chain position 2 for the wire and 1 for the
            // beam.
            int k = c.type == 4 ? 3 : 2;
            for (int j = 0; j < k; ++j) // consecutive chain nodes
                EXPECT_EQ(store.elementAt(e, j), g.nodeChain[(c.type == 4 ? 2 : 1) * (e - 4) + j]);
            // The first column after the nodes must hold the filler value 1.
            EXPECT_EQ(store.elementAt(e, k), 1);
        }
        // Equal spacing along the member (centre at its middle).
        for (int j = 0; j <= 2 * c.divisions; ++j) {
            double t = double(j) / (2 * c.divisions);
            const auto &p = store.KeyPointTable[start - 1];
            EXPECT_NEAR(store.nodeX(g.nodeChain[j] - 1), p.x + t * (9 - p.x), kCoordTol);
        }
    }
}

// The generator's table as the solver-input writer and the model reader take it: members on the
// region's sides keep no rows, the free ones' rows stand at its end; written and read back, every
// row is the generator's.
TEST(MeshCompletion, AGeneratedTableWithMembersInAndOutOfTheRegionIsWrittenAndRead)
{
    // Two members lie on sides of the square and two are free, so both kinds occur once in each
    // position.
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {2, 2, 2, 2});
    store.SegmentTable[0].flags = model::segflag::Beam;
    store.SegmentTable[3].flags = model::segflag::Wire;
    const int freeWire = b.seg(b.kp(4, 4), b.kp(9, 9), 3);
    const int freeBeam = b.seg(b.kp(6, 0), b.kp(9, 0), 2);
    store.SegmentTable[freeWire - 1].flags = model::segflag::Wire;
    store.SegmentTable[freeBeam - 1].flags = model::segflag::Beam;
    // Each segment refers to set 1, and the counts set below make that one set present for wires
    // and for beams.
    for (int s = 0; s < store.segmentCount; ++s)
        store.SegmentTable[s].memberSet = 1;
    store.wireSetCount = store.beamSetCount = 1;
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    // 4 quadrilaterals, 3 elements for the wire with 3 divisions and 4 for the beam with 2. The
    // two members on the sides add none.
    ASSERT_EQ(store.elementCount, 4 + 3 + 4);
    model::file::testing::TempDir dir;
    const std::string path = dir.file("members.pmxl");
    model::file::testing::writeOrFail(store, path, true);
    model::ModelData back;
    const model::file::OpenResult r = model::file::openModelFile(back, path);
    ASSERT_TRUE(r.ok) << r.fullText();
    // ASSERT keeps the row loop from comparing tables of different length.
    ASSERT_EQ(back.elementCount, store.elementCount);
    for (int e = 0; e < store.elementCount; ++e) {
        const int type = store.elementAt(e, 9);
        EXPECT_EQ(back.elementAt(e, 9), type) << "element " << e + 1;
        // Only the node columns that elementNodeSlots gives for the type are compared, so filler
        // columns do not matter.
        for (int k = 0; k < elementNodeSlots(type); ++k)
            EXPECT_EQ(back.elementAt(e, k), store.elementAt(e, k)) << "element " << e + 1;
    }
}

// AddMemberElements skips segments with a nonzero region-use count, so the table holds just the
// square's 4 elements.
TEST(MeshCompletion, MemberOnARegionSideGetsNoElements)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {2, 2, 2, 2});
    store.SegmentTable[0].flags = model::segflag::Beam;
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    EXPECT_EQ(store.elementCount, 4);
}

TEST(MeshCompletion, MembersBeyondTheNodeLimitAreRefused)
{
    model::ModelData store;
    ModelBuilder b(store);
    // 4961 nodes in the regions, then a wire that needs 47 more.
    b.grid(8, 8, 5, 5, 5);
    // The regions form 40 by 40 elements: 41 * 41 = 1681 corners plus 2 * 40 * 41 = 3280 mid-side
    // nodes give 4961. The wire's 2 * 23 + 1 = 47 would bring the total to 5008.
    int w = b.seg(b.kp(100, 0), b.kp(200, 0), 23);
    store.SegmentTable[w - 1].flags = model::segflag::Wire;
    RunResult r = runGeneration(store);
    EXPECT_EQ(r.outcome, RunOutcome::TotalTooLarge);
    // The region mesh fitted by itself, so zero counts show that a refused member makes the run
    // drop the whole mesh and not just the wire.
    EXPECT_EQ(store.nodeCount, 0);
    EXPECT_EQ(store.elementCount, 0);
}

// Covers a run with no regions, where both key points still need nodes: 2 * 3 + 1 = 7 nodes and 3
// elements.
TEST(MeshCompletion, ModelWithOnlyWiresHasOnlyMemberElements)
{
    model::ModelData store;
    ModelBuilder b(store);
    int w = b.seg(b.kp(0, 0), b.kp(3, 0), 3);
    store.SegmentTable[w - 1].flags = model::segflag::Wire;
    ASSERT_EQ(runGeneration(store).outcome, RunOutcome::Generated);
    EXPECT_EQ(store.nodeCount, 7);
    EXPECT_EQ(store.elementCount, 3);
}

} // namespace
} // namespace kx::mesh
