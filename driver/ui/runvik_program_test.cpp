// The driver program from a shell: it ends by itself when the solver has ended and its exit
// status says whether the analysis succeeded.

#include "driver/run/testing/run_testing.h"
#include "driver/ui/driver_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace kx::ui {
namespace {

using namespace run::testing;
namespace P = solver::protocol;

int runvik(const std::string &args)
{
    const std::string cmd = "QT_QPA_PLATFORM=offscreen timeout 60 " + binProgram("Runvik") + " " +
                            args + " > /dev/null 2>&1";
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

} // namespace
} // namespace kx::ui
