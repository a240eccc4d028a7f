// A model drawn, meshed and saved by the pre-processor is solved by the Solver program and the
// result matches the closed-form answer of a thick cylinder under internal pressure.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "pre/mesh/testing/annulus_model.h"
#include "pre/mesh/testing/model_builder.h"
#include "pre/mesh/testing/result_displacements.h"
#include "pre/mesh/testing/solver_run.h"

#include "library/host/scripted_host.h"
#include "platform/process/process.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

using solver::testing::TempDir;
using testing::AnnulusSpec;

const std::string kRstDump = KX_BIN_DIR "/rstdump";
constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr double kLameRelTol = 0.005; // the accuracy asked of the whole chain
constexpr double kOnCircleTol = 1e-4; // node radius against the arc radius
const std::string kBase = testing::kWorkBase;

std::string readText(const std::string &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Saves the model as a new file and copies its solver input into the work folder as the
// controllers do before a run.
void prepareRun(model::ModelData &st, const TempDir &dir)
{
    const std::string model = dir.file("model.pmxl");
    st.Doc.path = model;
    st.Doc.hasFile = 0;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    o.create = true;
    const model::file::WriteResult w = model::file::writeModelFile(st, model, o);
    ASSERT_TRUE(w.ok) << w.message;

    ASSERT_TRUE(testing::copySolverInput(model, dir));
}

struct RunCase
{
    const char *what;
    bool controller;
    int recordLength;
    int32_t meshStatus;
};

class AnnulusEndToEnd : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(AnnulusEndToEnd, InnerFaceMovesAsLamePredicts)
{
    const RunCase &c = GetParam();
    ScriptedHost host;
    HostScope scope(host);
    TempDir dir;

    const AnnulusSpec spec;
    model::ModelData st;
    const testing::AnnulusSegments segs = testing::buildQuarterAnnulus(st, spec);
    ASSERT_NE(segs.innerArc, 0) << "the store refused a construction step";
    const RunResult mesh = testing::meshLikeTheProgram(st);
    ASSERT_EQ(mesh.outcome, RunOutcome::Generated);
    ASSERT_EQ(st.elementCount, spec.arcDivisions * spec.radialDivisions);
    const int nodes = st.nodeCount;
    prepareRun(st, dir);
    if (::testing::Test::HasFatalFailure())
        return;

    solver::testing::IpcFakeController controller;
    std::string handle = "0";
    if (c.controller) {
        ASSERT_TRUE(controller.bind());
        handle = std::to_string(controller.handle());
    }
    ASSERT_EQ(testing::runSolver(dir, handle), 0);

    if (c.controller) {
        EXPECT_TRUE(controller.logic().succeeded()); // WM_COMMAND 4003
        EXPECT_TRUE(controller.logic().errors().empty());
    }
    for (const char *ext : {".001", ".002", ".003", ".004", ".005", ".006", ".STN", ".STR"})
        EXPECT_FALSE(dir.exists(kBase + ext)) << "work file " << ext << " left behind";

    // The mesh file's status says which record length the result file has.
    EXPECT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), 1), c.meshStatus);
    const auto u =
        testing::readStepDisplacements(dir.file(kBase + ".RST"), c.recordLength, 1, nodes);
    ASSERT_TRUE(u.has_value()) << "result file too short or its directory does not fit";

    const double expected = testing::lameRadialDisplacement(spec, spec.inner);
    int onInnerFace = 0;
    for (int n = 0; n < nodes; ++n) {
        const double x = st.nodeX(n), y = st.nodeY(n);
        const double r = std::hypot(x, y);
        if (std::abs(r - spec.inner) > kOnCircleTol * spec.inner)
            continue;
        ++onInnerFace;
        const auto &d = (*u)[static_cast<std::size_t>(n)];
        const double ur = (d[0] * x + d[1] * y) / r;
        const double ut = (-d[0] * y + d[1] * x) / r;
        EXPECT_NEAR(ur, expected, kLameRelTol * expected)
            << "node " << n + 1 << " at " << x << ", " << y;
        EXPECT_NEAR(ut, 0.0, kLameRelTol * expected) << "node " << n + 1;
    }
    EXPECT_EQ(onInnerFace, 2 * spec.arcDivisions + 1);

    // The dump tool of the main job reads the same file, with the mesh file and without it; a
    // cut file is refused with a message and a failure status.
    const std::string rst = dir.file(kBase + ".RST");
    for (bool withMesh : {true, false}) {
        std::vector<std::string> args = {rst};
        if (withMesh)
            args.push_back(dir.file(kBase + ".MSH"));
        process::Process dump;
        ASSERT_TRUE(dump.start(kRstDump, args, dir.file("rst.txt")));
        EXPECT_EQ(dump.wait(kTimeLimit), 0);
        const std::string text = readText(dir.file("rst.txt"));
        EXPECT_NE(text.find(std::to_string(c.recordLength) + "-byte records"), std::string::npos)
            << text;
        EXPECT_NE(text.find("step 1: 32 elements (type 1 x 32)"), std::string::npos) << text;
        if (withMesh) {
            EXPECT_NE(text.find(std::to_string(nodes) + " nodes"), std::string::npos) << text;
        }
    }
    std::filesystem::resize_file(rst, std::filesystem::file_size(rst) - 100);
    process::Process cut;
    ASSERT_TRUE(cut.start(kRstDump, {rst, dir.file(kBase + ".MSH")}, dir.file("rst.txt")));
    EXPECT_EQ(cut.wait(kTimeLimit), 1);
    EXPECT_NE(readText(dir.file("rst.txt")).find("rstdump: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, AnnulusEndToEnd,
                         ::testing::Values(RunCase{"controller", true, 44, 1},
                                           RunCase{"alone", false, 40, -33}),
                         kx::testing_support::CaseName{});

// The bundled examples are what a new user runs first (run.sh solves the one-step one): their
// elements must be in the element node order that generation produces and the solver expects
// (four corners counter-clockwise, then the mid-side nodes).
TEST(ExampleModels, ElementsAreValidEightNodeQuadrilaterals)
{
    struct Case
    {
        const char *what;
        void (*build)(model::ModelData &);
    } cases[] = {
        {"square", [](model::ModelData &st) { model::file::buildSquareModel(st, true); }},
        {"excavation step 1",
         [](model::ModelData &st) { model::file::buildExcavationStep(st, 1, 100.0f); }},
        {"excavation step 2",
         [](model::ModelData &st) { model::file::buildExcavationStep(st, 2, 40.0f); }},
    };
    for (const Case &c : cases) {
        model::ModelData st;
        c.build(st);
        for (int e = 0; e < st.elementCount; ++e)
            EXPECT_GT(testing::minJacobian(st, e), 0.0) << c.what << ", element " << e + 1;
    }
}

TEST(ExampleModels, OneStepExampleSolves)
{
    TempDir dir;
    model::ModelData st;
    model::file::buildSquareModel(st, true, 1.0, true);
    prepareRun(st, dir);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(testing::runSolver(dir), 0);
    EXPECT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), 1), -33) << "step 1 not converged";
}

} // namespace
} // namespace kx::mesh
