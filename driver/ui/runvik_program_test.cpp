// The driver program from a shell: it ends by itself when the solver has ended, its exit
// status says whether the analysis succeeded, and a box that nobody can answer (no screen)
// never holds it: the text goes to the console instead.

#include "driver/run/solver_error_text.h"
#include "driver/run/testing/run_testing.h"
#include "driver/ui/driver_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace kx::ui {
namespace {

using namespace run::testing;
namespace P = solver::protocol;

// The exit status (124 when it had to be killed); the console text goes to `console`.
int runvik(const std::string &args, const std::string &console = "/dev/null")
{
    const std::string cmd = "QT_QPA_PLATFORM=offscreen timeout 60 " + binProgram("Runvik") + " " +
                            args + " > /dev/null 2> " + console;
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunvikProgramTest, ExitStatusTellsTheOutcome)
{
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.file("config"));
    const std::string model = dir.file("m.pmxl");
    const std::string solver = binProgram("fake_solver");
    struct Case
    {
        std::string script;
        int status;
    };
    const Case cases[] = {{msg(P::WM_SOLV_GETRSTVER) + "append .RST 44 1;" +
                               msg(P::WM_SOLV_RESULTSOUT) + msg(P::WmCommand, P::IDM_SUCCESSSOLV),
                           DriverSucceeded},
                          {msg(P::WM_SOLV_GETRSTVER) + "exit 0", DriverFailed}};
    for (const Case &c : cases) {
        writeModel(model, plainModel());
        FakeSolverScript fake(dir, c.script);
        EXPECT_EQ(runvik(model + " 0 " + solver), c.status) << c.script;
        EXPECT_EQ(readModelStream(model, layout::kHeaderSignature) == std::string("TKP4", 5),
                  c.status == DriverSucceeded);
    }
    EXPECT_EQ(runvik(""), DriverUsage);
}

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
