// The pre-processor's solver-input writer and the solver tests' independent input builder put
// the same bytes into the solver's part of both streams; only the model part legitimately differs.

#include "model/file/example_models.h"
#include "model/solver_input/prefout.h"
#include "platform/formats/byte_cursor.h"
#include "pre/mesh/testing/annulus_model.h"

#include "library/host/scripted_host.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace kx::mesh {
namespace {

using solver::testing::BuilderStep;
using solver::testing::SolverInputBuilder;

// The builder writes an empty model part: 2 i16 + 7 f32 of view, 4 + 6 i16 of table counts.
constexpr std::size_t kBuilderModelPart = 2 * 2 + 7 * 4 + 4 * 2 + 6 * 2;

std::vector<std::uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> toBytes(const kx::Bytes &b)
{
    std::vector<std::uint8_t> out(b.size());
    std::transform(b.begin(), b.end(), out.begin(), [](auto c) { return std::uint8_t(c); });
    return out;
}

// First offset where the two differ within [0, n), or n.
std::size_t firstDifference(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b,
                            std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return i;
    return n;
}

std::string hexAround(const std::vector<std::uint8_t> &v, std::size_t at)
{
    std::ostringstream os;
    for (std::size_t i = at >= 8 ? at - 8 : 0; i < std::min(v.size(), at + 8); ++i)
        os << (i == at ? "[" : "") << std::hex << int(v[i]) << (i == at ? "] " : " ");
    return os.str();
}

// The solver's view of the store's current step, assembled from the store's tables and the
// field meanings of the format, without the writer's code.
BuilderStep stepFromStore(model::ModelData &st)
{
    BuilderStep s;
    s.ntype = st.ProblemType;
    s.releaseFlag = st.stepKindBits;
    s.modulusOption = st.NonlinearModel;
    s.yieldCriterion = st.MaterialModel;
    s.iterationLimit = st.MaxIterations;
    s.tolerance = st.NormPercent;
    s.leve = st.meshGenerated;
    s.ibf = st.pairCount;
    s.mincs = st.IncrementCount;
    for (int m = 0; m < st.materialCount; ++m) {
        std::array<float, 20> rec{};
        for (int v = 0; v < 20; ++v)
            rec[static_cast<std::size_t>(v)] = st.Material(m, v);
        s.materials.push_back(rec);
    }
    for (int v = 0; v < 4; ++v)
        s.initialStress[static_cast<std::size_t>(v)] = st.MaterialExtraTable[v];
    s.releaseRatio = st.T_open;
    s.referenceStep = static_cast<float>(st.STEP_0);

    // Restraints: every node of a restrained segment's chain with the segment's code, then the
    // point restraints with their key point's code.
    std::set<int> restrained;
    for (int i = 0; i < st.surfaceRestraintCount; ++i) {
        const auto &rec = st.SurfaceRestraintTable[i];
        const model::segment &g = st.SegmentTable[std::abs(rec.segment) - 1];
        for (int k = 0; k <= 2 * g.divisionCount; ++k) {
            const int16_t node = static_cast<int16_t>(g.nodeChain[k]);
            s.restraints.push_back({node, static_cast<int16_t>(g.flags & 0x3), 0.0f, 0.0f});
            restrained.insert(node);
        }
    }
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const model::CKeyPoint &k = st.KeyPointTable[st.PointRestraintTable[i].keyPoint - 1];
        s.restraints.push_back(
            {static_cast<int16_t>(k.nodeNumber), static_cast<int16_t>(k.flags & 0x3),
             st.PointRestraintTable[i].value1, st.PointRestraintTable[i].value2});
        restrained.insert(k.nodeNumber);
    }

    for (int n = 0; n < st.nodeCount; ++n)
        s.nodes.push_back({st.nodeX(n), st.nodeY(n)});
    // An element with a restrained node carries a negative type.
    for (int e = 0; e < st.elementCount; ++e) {
        std::array<int16_t, 10> rec{};
        bool held = false;
        for (int c = 0; c < 10; ++c)
            rec[static_cast<std::size_t>(c)] = st.elementAt(e, c);
        for (int c = 0; c < 8; ++c)
            held = held || restrained.count(rec[static_cast<std::size_t>(c)]) > 0;
        if (held)
            rec[9] = static_cast<int16_t>(-std::abs(rec[9]));
        s.elements.push_back(rec);
    }
    for (int r = 0; r < st.regionCount; ++r) {
        const model::fukur &f = st.RegionTable[r];
        s.groups.push_back(
            {float(f.regionNumber), float(f.firstElement), float(f.lastElement), 1.0f});
    }
    return s;
}

// Distributed loads: one item per division, nodes in the direction that keeps the body on the
// left, the normal value positive towards the body, linear along the segment from its start.
void addEdgeLoad(BuilderStep &s, const model::ModelData &st, int segment, bool alongBoundary,
                 float startValue, float endValue)
{
    const model::segment &g = st.SegmentTable[segment - 1];
    const int n = g.divisionCount;
    for (int j = 0; j < n; ++j) {
        BuilderStep::EdgeLoad item{};
        for (int k = 0; k < 3; ++k) {
            const int at = 2 * j + k; // position along the chain, 0 .. 2n
            const float t = float(at) / float(2 * n);
            item.nodes[static_cast<std::size_t>(k)] = static_cast<int16_t>(g.nodeChain[at]);
            item.normal[static_cast<std::size_t>(k)] = startValue + t * (endValue - startValue);
        }
        if (!alongBoundary) {
            std::swap(item.nodes[0], item.nodes[2]);
            std::swap(item.normal[0], item.normal[2]);
        }
        s.edgeLoads.push_back(item);
    }
}

struct Written
{
    std::vector<std::uint8_t> dat, msh;
};

Written writerOutput(model::ModelData &st)
{
    kx::Bytes dat, msh;
    const model::SolverInputResult r = model::WriteSolverInput(
        st, model::loads::splitLoads(st), dat, msh, model::file::exampleView(), 7);
    EXPECT_TRUE(r.ok) << r.message;
    return {toBytes(dat), toBytes(msh)};
}

Written builderOutput(const BuilderStep &step)
{
    solver::testing::TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(step);
    EXPECT_TRUE(b.write(dir.file("b.DAT"), dir.file("b.MSH")));
    return {fileBytes(dir.file("b.DAT")), fileBytes(dir.file("b.MSH"))};
}

std::uint32_t word(const std::vector<std::uint8_t> &v, std::size_t at)
{
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | std::uint32_t(v[at + 3]) << 24;
}

// The builder leaves out two words that the writer adds for the step after the last one: its
// first mesh record (word 0 of directory record steps + 1) and its byte offset in "Quiva.DAT"
// (word 0 of record 21 + steps, a float). A later save of that step finds its place there; the
// solver never reads them. They must point just behind this step's data.
void expectSameSolverPart(const Written &writer, Written builder, int steps = 1)
{
    const std::size_t nextBase = 40 * static_cast<std::size_t>(steps + 1);
    const std::size_t nextOffset = 40 * static_cast<std::size_t>(21 + steps);
    ASSERT_GE(writer.msh.size(), nextOffset + 4);
    ASSERT_GE(builder.msh.size(), nextOffset + 4);
    EXPECT_EQ(word(writer.msh, nextBase), builder.msh.size() / 40) << "next step's first record";
    float offset;
    const std::uint32_t bits = word(writer.msh, nextOffset);
    std::memcpy(&offset, &bits, sizeof offset);
    EXPECT_EQ(offset, float(writer.dat.size())) << "next step's offset in Quiva.DAT";
    for (std::size_t at : {nextBase, nextOffset})
        std::copy_n(writer.msh.begin() + std::ptrdiff_t(at), 4,
                    builder.msh.begin() + std::ptrdiff_t(at));

    ASSERT_GT(builder.dat.size(), kBuilderModelPart);
    const std::size_t solverPart = builder.dat.size() - kBuilderModelPart;
    ASSERT_GE(writer.dat.size(), solverPart);
    const std::size_t d = firstDifference(writer.dat, builder.dat, solverPart);
    EXPECT_EQ(d, solverPart) << "Quiva.DAT differs at byte " << d
                             << "\n  writer:  " << hexAround(writer.dat, d)
                             << "\n  builder: " << hexAround(builder.dat, d);
    EXPECT_EQ(writer.msh.size(), builder.msh.size());
    const std::size_t m =
        firstDifference(writer.msh, builder.msh, std::max(writer.msh.size(), builder.msh.size()));
    EXPECT_EQ(m, std::max(writer.msh.size(), builder.msh.size()))
        << "Quiva.MSH differs at byte " << m << " (record " << m / 40 << ", byte " << m % 40
        << ")\n  writer:  " << hexAround(writer.msh, m)
        << "\n  builder: " << hexAround(builder.msh, m);
}

TEST(SolverInputCrossCheck, SquareExampleWithPointAndDistributedLoads)
{
    model::ModelData st;
    model::file::buildSquareModel(st, true);
    const Written writer = writerOutput(st); // the writer fills the load tables from the list

    BuilderStep step = stepFromStore(st);
    step.pointLoads.push_back({21, 0.0f, -100.0f}); // key point 3, the top right corner
    // Segment 3 runs from key point 3 to 4 along the counter-clockwise boundary.
    addEdgeLoad(step, st, 3, true, 10.0f, 30.0f);
    expectSameSolverPart(writer, builderOutput(step));
}

TEST(SolverInputCrossCheck, MeshedAnnulusWithRollersAndPressureOnAnArc)
{
    ScriptedHost host;
    HostScope scope(host);
    model::ModelData st;
    const testing::AnnulusSpec spec;
    const testing::AnnulusSegments segs = testing::buildQuarterAnnulus(st, spec);
    ASSERT_NE(segs.innerArc, 0);
    ASSERT_EQ(testing::meshLikeTheProgram(st).outcome, RunOutcome::Generated);
    const Written writer = writerOutput(st);

    BuilderStep step = stepFromStore(st);
    // The region walks the inner arc against its drawn direction; after normalisation the
    // chain may run either way, so the expected order follows the chain's ends.
    const model::segment &g = st.SegmentTable[segs.innerArc - 1];
    const int first = g.nodeChain[0];
    const bool chainFromA = std::abs(st.nodeY(first - 1)) < 1e-6f; // starts on the x axis
    addEdgeLoad(step, st, segs.innerArc, !chainFromA, spec.pressure, spec.pressure);
    expectSameSolverPart(writer, builderOutput(step));
}

} // namespace
} // namespace kx::mesh
