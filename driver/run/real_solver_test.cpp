// The run with the real solver on the example models: the files the solver leaves are stored
// back byte for byte, "RSTFileVersion" is the layout the solver was told and its records have
// that length, the model is marked analysed, and a second run of an analysed model is refused
// by the solver without changing the model.

#include "driver/run/solver_run.h"
#include "driver/run/testing/run_testing.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cstdlib>
#include <filesystem>
#include <set>

namespace kx::run {
namespace {

using namespace testing;

struct ExampleCase
{
    const char *model;
    int16_t layout;
};

std::ostream &operator<<(std::ostream &os, const ExampleCase &c)
{
    return os << c.model << (c.layout ? "_Layout44" : "_Layout40");
}

class RealSolverTest : public ::testing::TestWithParam<ExampleCase>
{
protected:
    TempDir dir;

    void SetUp() override
    {
        const std::string cmd =
            binProgram("make_examples") + " " + dir.path().string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::filesystem::create_directory(dir.file("work"));
    }

    // The work folder after a run: the run's folder is gone and only the step listings the
    // user reads afterwards are left ("~KX00000.C01" ...).
    std::set<std::string> leftInWorkFolder() const
    {
        std::set<std::string> left;
        for (const auto &e : std::filesystem::directory_iterator(dir.file("work")))
            left.insert(e.path().filename().string());
        return left;
    }
    std::set<std::string> listings(int steps) const
    {
        std::set<std::string> names;
        for (int step = 1; step <= steps; ++step)
            names.insert("~KX00000.C0" + std::to_string(step));
        return names;
    }
};

TEST_P(RealSolverTest, StoresTheSolversResultsInTheToldLayout)
{
    const std::string model = dir.file(GetParam().model);
    const std::string data = *readModelStream(model, layout::kSolverData);
    RunSettings s;
    s.kind = ControllerKind::Driver;
    s.modelPath = model;
    s.solverProgram = binProgram("Solver");
    s.workFolder = dir.file("work");
    s.resultLayoutSetting = GetParam().layout;
    RecordingObserver seen;
    std::string mesh, results;
    seen.onResultsReady = [&](const WorkSet &w) {
        mesh = testing_support::readBytes(w.meshPath());
        results = testing_support::readBytes(w.resultPath());
    };
    const RunResult r = runSolver(s, &seen);

    ASSERT_EQ(r.outcome, RunOutcome::Succeeded) << r.detail << " code " << r.errorCode;
    EXPECT_TRUE(r.markedAnalysed);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(readModelStream(model, layout::kMesh), mesh);
    EXPECT_EQ(readModelStream(model, layout::kResults), results);
    EXPECT_EQ(results.size() % resultRecordLength(GetParam().layout), 0u);
    EXPECT_EQ(readModelStream(model, layout::kResultVersion), int16Bytes(GetParam().layout));
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(readModelStream(model, layout::kSolverData), data);
    EXPECT_FALSE(seen.percents.empty());
    EXPECT_GT(seen.percents.back(), 0);
    const std::set<std::string> kept = leftInWorkFolder();
    EXPECT_EQ(kept, listings(std::string(GetParam().model) == "excavation.pmxl" ? 2 : 1));

    // Every step is solved now: the solver says so and the model stays as it is.
    const RunResult again = runSolver(s, &seen);
    EXPECT_EQ(again.outcome, RunOutcome::SolverError);
    EXPECT_EQ(again.errorCode, 157);
    EXPECT_EQ(readModelStream(model, layout::kResults), results);
    EXPECT_EQ(leftInWorkFolder(), kept);
}

int16_t fileVersionOf(const std::string &model)
{
    const auto v = readModelStream(model, layout::kFileVersion);
    return v && v->size() >= 2 ? static_cast<int16_t>(uint8_t((*v)[0]) | uint8_t((*v)[1]) << 8)
                               : int16_t(4);
}

// The messages as the solver sends them and the controller answers them, seen in between.
TEST_F(RealSolverTest, KeepsTheProtocolsOrderAndRepliesAndStopsOnTheAnswerAfterAStop)
{
    namespace P = solver::protocol;
    const std::string model = dir.file("excavation.pmxl");
    const std::string untouched = testing_support::readBytes(model);
    RunSettings s;
    s.kind = ControllerKind::Driver;
    s.modelPath = model;
    s.workFolder = dir.file("work");
    s.resultLayoutSetting = 0;
    {
        MessageProxy proxy(dir, binProgram("Solver"));
        s.solverProgram = proxy.program();
        SolverRun run(s, nullptr);
        // The user's stop, once the solver has reported progress within the first step.
        std::size_t stopAfter = 0;
        proxy.onMessage = [&](const MessageProxy::Message &m) {
            if (m.msg == P::WM_SOLV_SETITERS && stopAfter == 0) {
                stopAfter = proxy.messages().size();
                run.requestStop();
            }
        };
        ASSERT_TRUE(run.start());
        EXPECT_EQ(run.wait().outcome, RunOutcome::Stopped);
        const auto messages = proxy.messages();
        ASSERT_GT(stopAfter, 0u);
        ASSERT_GT(messages.size(), stopAfter);
        // The first progress message after the stop is answered 1, and the solver says no more.
        const auto isProgress = [](uint32_t m) {
            return m >= P::WM_SOLV_SETSTEPS && m <= P::WM_SOLV_PROGRESS;
        };
        EXPECT_TRUE(isProgress(messages.back().msg));
        EXPECT_EQ(messages.back().reply, 1);
        for (std::size_t i = stopAfter; i + 1 < messages.size(); ++i)
            EXPECT_FALSE(isProgress(messages[i].msg)) << "answered 0 after the stop: " << i;
        EXPECT_EQ(testing_support::readBytes(model), untouched);
        for (const std::string &name : leftInWorkFolder()) // the listings of finished steps
            EXPECT_TRUE(listings(2).count(name)) << name;
    }
    MessageProxy proxy(dir, binProgram("Solver"));
    s.solverProgram = proxy.program();
    const RunResult r = runSolver(s);
    ASSERT_EQ(r.outcome, RunOutcome::Succeeded) << r.detail << " code " << r.errorCode;
    EXPECT_EQ(protocolFault(proxy.messages(), 0, fileVersionOf(model)), "");
}

// A model held at one pin only turns about it: the solver refuses it, and the text says where it
// is not held enough, not that it has no restraints. With nothing held at all the text is 109's.
TEST_F(RealSolverTest, AMechanismIsToldByTheNodeAndDirectionWhereItMoves)
{
    struct Case
    {
        const char *what;
        int restraints;
        const char *text;
    } cases[] = {
        {"pin only", 1, "モデルの拘束が足りません。節点 21 がY方向に力を受けずに動けます。"},
        {"nothing held", 0, "境界条件が設定されていません。"},
    };
    for (const Case &c : cases) {
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.pointRestraintCount = c.restraints;
        const std::string model = dir.file(std::string("mechanism") + c.what[0] + ".pmxl");
        st.Doc.path = model;
        st.Doc.hasFile = 0;
        model::file::WriteOptions o;
        o.view = model::file::exampleView();
        o.create = true;
        ASSERT_TRUE(model::file::writeModelFile(st, model, o).ok) << c.what;
        RunSettings s;
        s.kind = ControllerKind::Driver;
        s.modelPath = model;
        s.solverProgram = binProgram("Solver");
        s.workFolder = dir.file("work");
        RecordingObserver seen;
        const RunResult r = runSolver(s, &seen);
        EXPECT_EQ(r.outcome, RunOutcome::SolverError) << c.what;
        EXPECT_EQ(r.errorCode, 109) << c.what;
        ASSERT_EQ(seen.errors.size(), 1u) << c.what;
        EXPECT_EQ(seen.errors[0].second, c.text) << c.what;
        EXPECT_FALSE(readModelStream(model, layout::kResults)) << c.what;
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Examples, RealSolverTest,
                         ::testing::Values(ExampleCase{"square_mesh.pmxl", 1},
                                           ExampleCase{"square_mesh.pmxl", 0},
                                           ExampleCase{"excavation.pmxl", 1},
                                           ExampleCase{"excavation.pmxl", 0}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::run
