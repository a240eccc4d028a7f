// The driver program from a shell: it ends by itself when the solver has ended, its exit
// status says whether the analysis succeeded, and a box that nobody can answer (no screen)
// never holds it: the text goes to the console instead.

#include "driver/run/solver_error_text.h"
#include "driver/run/testing/run_testing.h"
#include "driver/ui/driver_frame.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace kx::ui {
namespace {

using namespace run::testing;
using testing_support::operator<<;
namespace P = solver::protocol;

// The exit status (124 when it had to be killed); the console text goes to `console`.
int runvik(const std::string &args, const std::string &console = "/dev/null")
{
    const std::string cmd = "QT_QPA_PLATFORM=offscreen timeout 60 " + binProgram("Runvik") + " " +
                            args + " > /dev/null 2> " + console;
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The bundled examples, written into `dir`.
void makeExamples(const TempDir &dir)
{
    const std::string cmd =
        binProgram("make_examples") + " " + dir.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST(RunvikProgramTest, ExitStatusTellsTheOutcome)
{
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.file("config"));
    makeExamples(dir);
    const std::string model = dir.file("square_mesh.pmxl");
    const std::string unanalysed = testing_support::readBytes(model);
    // The real solver on a real model succeeds; a solver that ends without success fails.
    EXPECT_EQ(runvik(model + " 0 " + binProgram("Solver")), DriverSucceeded);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));

    testing_support::writeBytes(model, unanalysed);
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "exit 0");
    EXPECT_EQ(runvik(model + " 0 " + binProgram("fake_solver")), DriverFailed);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
    EXPECT_EQ(runvik(""), DriverUsage);
}

// Damage in a stream the solver input leaves out: the solver analyses the model, but the result
// windows would refuse it, so the run fails with their reason and the model stays as it was.
struct DamageCase
{
    const char *name;
    const char *storage; // the storage of the damaged stream
    const char *stream;
    std::string bytes;
};

const DamageCase kDamages[] = {
    {"SegmentFlagsCountBeyondTheLimit", "Step_1", "Segment.DAT", int16Bytes(32000)},
    {"SegmentFlagsCutShort", "Step_1", "Segment.DAT", int16Bytes(4) + int16Bytes(0)},
};

class RunvikDamagedModelTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(RunvikDamagedModelTest, FailsWithTheResultWindowsReasonAndLeavesTheModel)
{
    const DamageCase &c = GetParam();
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.file("config"));
    makeExamples(dir);
    const std::string model = dir.file("square_mesh.pmxl");
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(model, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
        const auto storage = model::file::openOrCreateStorage(*root, c.storage, c.storage);
        model::file::writeStreamCreate(*storage, c.stream, bytesOf(c.bytes), c.stream);
        ASSERT_EQ(storage->Commit(), S_OK);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    const std::string before = testing_support::readBytes(model);
    const std::string console = dir.file("console.txt");
    EXPECT_EQ(runvik(model + " 0 " + binProgram("Solver"), console), DriverFailed);
    const std::string said = testing_support::readBytes(console);
    EXPECT_NE(said.find("データに異常があります(0001)"), std::string::npos) << said;
    EXPECT_NE(said.find(model), std::string::npos) << said;
    EXPECT_EQ(testing_support::readBytes(model), before);
}

INSTANTIATE_TEST_SUITE_P(Damages, RunvikDamagedModelTest, ::testing::ValuesIn(kDamages),
                         testing_support::CaseName{});

TEST(RunvikProgramTest, BoxesWithoutAScreenGoToTheConsoleAndNeverWait)
{
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.file("config"));
    const std::string model = dir.file("m.pmxl");
    const std::string console = dir.file("console.txt");
    struct Case
    {
        const char *name;
        std::string script;
        std::string solver;
        std::string text;
    };
    const Case cases[] = {
        {"solver error", msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_ERROR, 137) + "exit 1",
         binProgram("fake_solver"), run::solverErrorText(137, run::ControllerKind::Driver)},
        {"missing solver", "", dir.file("missing-solver"), "Solver の起動に失敗しました。"}};
    for (const Case &c : cases) {
        writeModel(model, plainModel());
        FakeSolverScript fake(dir, c.script);
        EXPECT_EQ(runvik(model + " 0 " + c.solver, console), DriverFailed) << c.name;
        EXPECT_NE(testing_support::readBytes(console).find(c.text), std::string::npos) << c.name;
        EXPECT_NE(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    }
}

// A model in a folder that cannot be written: the driver says so before any analysis, instead of
// blaming its work files.
TEST(RunvikProgramTest, AModelInAReadOnlyFolderIsRefusedWithItsCause)
{
    namespace fs = std::filesystem;
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.file("config"));
    const fs::path folder = dir.file("models");
    fs::create_directory(folder);
    const std::string model = (folder / "m.pmxl").string();
    const std::string console = dir.file("console.txt");
    writeModel(model, plainModel());
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "exit 0");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(runvik(model + " 0 " + binProgram("fake_solver"), console), DriverFailed);
    fs::permissions(folder, fs::perms::owner_all);
    const std::string said = testing_support::readBytes(console);
    EXPECT_NE(said.find("モデルファイルのあるフォルダに書き込めないため"), std::string::npos)
        << said;
    EXPECT_NE(said.find(folder.string()), std::string::npos) << said;
    EXPECT_EQ(said.find("作業ファイル"), std::string::npos) << said;
    EXPECT_TRUE(fake.lines().empty()) << "a solver was started";
}

} // namespace
} // namespace kx::ui
