#include "pre/mesh/bundled_examples.h"

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "pre/mesh/mesh_session.h"
#include "pre/mesh/testing/result_displacements.h"
#include "pre/mesh/testing/solver_run.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <sstream>

namespace kx::mesh {
namespace {

using kx::testing_support::operator<<;

// What a mesh is in the store: counts, element rows, node points, the node chains of the segments,
// the key points' nodes and each region's elements.
void expectSameMesh(const model::ModelData &made, const model::ModelData &stored)
{
    ASSERT_EQ(made.elementCount, stored.elementCount);
    ASSERT_EQ(made.nodeCount, stored.nodeCount);
    for (int e = 0; e < made.elementCount; ++e)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(made.elementAt(e, c), stored.elementAt(e, c))
                << "element " << e + 1 << ", column " << c;
    for (int n = 0; n < made.nodeCount; ++n)
        for (int axis : {0, 1}) {
            const std::size_t at = std::size_t(axis * kx::kMaxNodes + n);
            EXPECT_EQ(made.NodeCoordTable[at], stored.NodeCoordTable[at])
                << "node " << n + 1 << (axis ? " y" : " x");
        }
    ASSERT_EQ(made.segmentCount, stored.segmentCount);
    for (int s = 0; s < made.segmentCount; ++s)
        EXPECT_EQ(made.SegmentTable[s].nodeChain, stored.SegmentTable[s].nodeChain)
            << "segment " << s + 1;
    ASSERT_EQ(made.keyPointCount, stored.keyPointCount);
    for (int k = 0; k < made.keyPointCount; ++k)
        EXPECT_EQ(made.KeyPointTable[k].nodeNumber, stored.KeyPointTable[k].nodeNumber)
            << "key point " << k + 1;
    ASSERT_EQ(made.regionCount, stored.regionCount);
    for (int r = 0; r < made.regionCount; ++r) {
        EXPECT_EQ(made.RegionTable[r].firstElement, stored.RegionTable[r].firstElement);
        EXPECT_EQ(made.RegionTable[r].lastElement, stored.RegionTable[r].lastElement);
    }
}

struct ExampleStep
{
    const char *name;
    const char *file;
    int step;
};

// Every file the examples' writer makes, at each of its steps.
const ExampleStep kExampleSteps[] = {
    {"square", "square.pmxl", 1},
    {"square_mesh", "square_mesh.pmxl", 1},
    {"excavation_step1", "excavation.pmxl", 1},
    {"excavation_step2", "excavation.pmxl", 2},
};

class BundledExampleSteps : public ::testing::TestWithParam<ExampleStep>
{
};

// 生成 then 決定 (at the level the screen starts with) on every step of every example the
// examples' writer makes give the mesh the example holds, numbered as the decision numbers it
// (none for the example without one, where both must still succeed).
TEST_P(BundledExampleSteps, GeneratorMakesTheStoredMesh)
{
    kx::testing_support::TempDir dir;
    std::ostringstream errors;
    ASSERT_TRUE(writeBundledExamples(dir.path().string(), errors)) << errors.str();
    model::ModelData stored;
    model::file::ReadOptions at;
    at.step = GetParam().step;
    const auto opened =
        model::file::openModelFile(stored, (dir.path() / GetParam().file).string(), at);
    ASSERT_TRUE(opened.ok) << opened.fullText();
    ASSERT_EQ(stored.CurrentStep, GetParam().step);
    model::ModelData made = stored;
    ContactChainTable chains;
    ASSERT_EQ(generateMesh(made, chains).end, WaitEnd::Done) << "生成 refused the example";
    ASSERT_EQ(renumberMesh(made, 1, nullptr), WaitEnd::Done) << "決定 refused the example";
    EXPECT_GT(made.elementCount, 0);
    if (stored.elementCount == 0)
        return;
    expectSameMesh(made, stored);
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledExampleSteps, ::testing::ValuesIn(kExampleSteps),
                         kx::testing_support::CaseName{});

struct ExampleFile
{
    const char *name;
    const char *file;
    int steps;
};

class BundledExampleFiles : public ::testing::TestWithParam<ExampleFile>
{
};

// Every example a new user opens analyses as it comes: the one without a mesh once it is
// generated and decided, as the windows do before 解析開始; each step converges.
TEST_P(BundledExampleFiles, AnalysesEveryStep)
{
    kx::testing_support::TempDir dir;
    std::ostringstream errors;
    ASSERT_TRUE(writeBundledExamples(dir.path().string(), errors)) << errors.str();
    std::string path = (dir.path() / GetParam().file).string();
    model::ModelData st;
    const auto opened = model::file::openModelFile(st, path, {});
    ASSERT_TRUE(opened.ok) << opened.fullText();
    ASSERT_EQ(st.StepCount, GetParam().steps);
    if (st.elementCount == 0) {
        ContactChainTable chains;
        ASSERT_EQ(generateMesh(st, chains).end, WaitEnd::Done) << "生成 refused the example";
        ASSERT_EQ(renumberMesh(st, 1, nullptr), WaitEnd::Done) << "決定 refused the example";
        path = (dir.path() / "meshed.pmxl").string();
        const model::file::WriteResult w = testing::writeNewModelFile(st, path);
        ASSERT_TRUE(w.ok) << w.message;
    }
    kx::testing_support::TempDir work;
    EXPECT_TRUE(testing::solveModelFile(path, work));
    for (int step = 1; step <= GetParam().steps; ++step)
        EXPECT_NE(
            testing::meshStepStatus(work.file(std::string(testing::kWorkBase) + ".MSH"), step), 0)
            << "step " << step << " not converged";
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledExampleFiles,
                         ::testing::Values(ExampleFile{"square", "square.pmxl", 1},
                                           ExampleFile{"square_mesh", "square_mesh.pmxl", 1},
                                           ExampleFile{"excavation", "excavation.pmxl", 2}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::mesh
