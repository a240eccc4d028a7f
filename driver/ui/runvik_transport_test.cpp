// The driver program and the real solver as a user runs them: the driver answers the same
// messages in the same order as the run of the pre-processor does, a solver that dies or breaks
// off mid-message ends the driver with a text that says so, and a driver that dies ends its
// solver within about a second, with the work folder gone and the model as it was.

#include "driver/run/testing/run_testing.h"
#include "driver/ui/driver_frame.h"
#include "platform/ipc/local_socket.h"
#include "platform/process/process.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace kx::ui {
namespace {

using namespace run::testing;
namespace P = solver::protocol;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 60s)
{
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A process that has ended (a zombie that nobody has reaped yet counts as ended).
bool processGone(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

// The driver started as a user starts it; its console goes to a file, its work set to tmp/.
class RunvikTransportTest : public ::testing::Test
{
protected:
    TempDir dir;
    EnvScope config{"XDG_CONFIG_HOME", dir.file("config")};
    EnvScope tmp{"TMPDIR", dir.file("tmp")};
    std::string model = dir.file("m.pmxl");
    std::string console = dir.file("console.txt");
    fs::path work = fs::path(dir.file("tmp")) / "~KX00000";
    process::Process runvik;

    void SetUp() override { fs::create_directory(dir.file("tmp")); }

    void start(const std::string &solver)
    {
        ASSERT_TRUE(runvik.start(binProgram("Runvik"), {model, "0", solver}, console));
    }
    // The solver's process id, once it has opened its work files and computes.
    int computingSolver()
    {
        int pid = 0;
        EXPECT_TRUE(waitFor([&] {
            std::ifstream children("/proc/" + std::to_string(runvik.pid()) + "/task/" +
                                   std::to_string(runvik.pid()) + "/children");
            return (children >> pid) && fs::exists(work / "~KX00000.001");
        }));
        return pid;
    }
    std::string consoleText() const { return testing_support::readBytes(console); }
};

TEST_F(RunvikTransportTest, AnswersTheSameMessagesAsTheSharedRun)
{
    ASSERT_EQ(
        std::system(
            (binProgram("make_examples") + " " + dir.path().string() + " > /dev/null").c_str()),
        0);
    fs::copy_file(dir.file("excavation.pmxl"), model);
    std::vector<MessageProxy::Message> seenByRunvik;
    {
        MessageProxy proxy(dir, binProgram("Solver"));
        start(proxy.program());
        EXPECT_EQ(runvik.wait(60s), DriverSucceeded) << consoleText();
        seenByRunvik = proxy.messages();
        EXPECT_TRUE(proxy.forwardedThroughSharedMemory());
    }
    EXPECT_EQ(protocolFault(seenByRunvik, 1, 7), "");

    MessageProxy proxy(dir, binProgram("Solver"));
    run::RunSettings s;
    s.modelPath = dir.file("excavation.pmxl");
    s.solverProgram = proxy.program();
    ASSERT_TRUE(run::runSolver(s).succeeded());
    EXPECT_EQ(proxy.messages(), seenByRunvik);
}

TEST_F(RunvikTransportTest, ASolverKilledMidRunEndsTheDriverWithACrashText)
{
    writeModel(model, blockModel(dir, 90));
    const std::string before = testing_support::readBytes(model);
    start(binProgram("Solver"));
    const int solver = computingSolver();
    ASSERT_GT(solver, 0);
    ASSERT_EQ(::kill(solver, SIGKILL), 0);
    EXPECT_EQ(runvik.wait(30s), DriverFailed);
    EXPECT_NE(consoleText().find("ソルバーが異常終了しました。(シグナル 9)"), std::string::npos)
        << consoleText();
    EXPECT_EQ(testing_support::readBytes(model), before);
    EXPECT_FALSE(fs::exists(work));
}

// The processor time a process has used so far.
std::chrono::milliseconds cpuTime(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) // state ... cmajflt
        fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return std::chrono::milliseconds(1000 * (user + system) / ::sysconf(_SC_CLK_TCK));
}

struct KillMoment
{
    const char *name;
    // The solver's processor time when the driver is killed: 0 kills it as soon as the solver
    // has opened its work files, while it assembles and sends a message per element; a second
    // later it factorises the block's stiffness, which lasts seconds without a message.
    std::chrono::milliseconds solverTime;
};

using testing_support::operator<<;

class DriverKilledTest : public RunvikTransportTest,
                         public ::testing::WithParamInterface<KillMoment>
{
};

TEST_P(DriverKilledTest, EndsItsSolverAndRemovesTheWorkFolder)
{
    writeModel(model, blockModel(dir, 100));
    const std::string before = testing_support::readBytes(model);
    start(binProgram("Solver"));
    const int solver = computingSolver();
    ASSERT_GT(solver, 0);
    ASSERT_TRUE(
        waitFor([&] { return cpuTime(solver) >= GetParam().solverTime || processGone(solver); }));
    ASSERT_FALSE(processGone(solver)) << "the block is solved too fast to be killed mid-run";
    ASSERT_EQ(::kill(runvik.pid(), SIGKILL), 0);
    runvik.wait();
    ASSERT_TRUE(waitFor([&] { return processGone(solver); }, 30s));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(work); }, 30s)) << work;
    EXPECT_EQ(testing_support::readBytes(model), before);
}

INSTANTIATE_TEST_SUITE_P(Moments, DriverKilledTest,
                         ::testing::Values(KillMoment{"WhileTheSolverAssembles", 0ms},
                                           KillMoment{"WhileTheSolverFactorises", 1000ms}),
                         testing_support::CaseName{});

TEST_F(RunvikTransportTest, HalfAMessageEndsTheRunInsteadOfHangingIt)
{
    writeModel(model, plainModel());
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "halfrecord;hang");
    start(binProgram("fake_solver"));
    EXPECT_EQ(runvik.wait(60s), DriverFailed);
    EXPECT_NE(consoleText().find("ソルバーとの通信が途中で途切れた"), std::string::npos)
        << consoleText();
    EXPECT_NE(testing_support::readBytes(model).size(), 0u);
    EXPECT_FALSE(fs::exists(work));
}

} // namespace
} // namespace kx::ui
