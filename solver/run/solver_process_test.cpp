// The Solver program reports to a controller window in another process, and runs on its own
// (window handle 0) as a run without a controller.

#include "platform/formats/little_endian.h"
#include "platform/process/process.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kx::solver {
namespace {

using testing::SolverInputBuilder;
using testing::TempDir;

// KX_BIN_DIR has to be a string literal supplied by the build, because it is joined to the program
// name at compile time.
const std::string kSolver = KX_BIN_DIR "/Solver";
constexpr auto kTimeLimit = std::chrono::seconds(60);

// Reads the step status from the mesh file on disk, so a test checks what the process left behind
// as well as its exit code.
int32_t meshStatus(const TempDir &dir, int step)
{
    return testing::stepStatus(dir.file("~KX00001.MSH"), step);
}

TEST(SolverProcess, ReportsToTheControllerWindow)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(2, 2));
    ASSERT_TRUE(b.write(dir.file("~KX00001.DAT"), dir.file("~KX00001.MSH")));
    testing::IpcFakeController controller;
    ASSERT_TRUE(controller.bind());
    process::Process p;
    ASSERT_TRUE(p.start(kSolver,
                        {std::string(protocol::StartToken), "~KX00001",
                         std::to_string(controller.handle()), dir.folder()},
                        dir.file("console.txt")));
    EXPECT_EQ(p.wait(kTimeLimit), 0);
    // The transcript is taken after wait() has returned, so the solver has ended and its last
    // message can be compared with back().
    const auto t = controller.logic().transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "GETRSTVER");
    EXPECT_EQ(t.back(), "COMMAND(4003)");
    EXPECT_TRUE(controller.logic().errors().empty());
    EXPECT_EQ(meshStatus(dir, 1), 1);
    EXPECT_FALSE(dir.exists("~KX00001.STN"));
}

// Both runs share one directory, and the refused one goes first: the missing RST file then shows
// that it stopped before creating results, and the second run starts from the same input.
TEST(SolverProcess, WithoutAControllerAndWithAWrongToken)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(1, 1));
    ASSERT_TRUE(b.write(dir.file("~KX00001.DAT"), dir.file("~KX00001.MSH")));
    testing::IpcFakeController controller;
    ASSERT_TRUE(controller.bind());
    process::Process wrong;
    // The window handle is a live one here, so an empty message list shows that the wrong token
    // alone stops the run before it reports anything.
    ASSERT_TRUE(wrong.start(kSolver,
                            {std::string(protocol::StartToken) + "x", "~KX00001",
                             std::to_string(controller.handle()), dir.folder()},
                            dir.file("console.txt")));
    EXPECT_EQ(wrong.wait(kTimeLimit), 2);
    EXPECT_TRUE(controller.logic().messages().empty());
    EXPECT_FALSE(dir.exists("~KX00001.RST"));

    // Handle 0: every query answers 0, so 40-byte records and status -33.
    process::Process alone;
    ASSERT_TRUE(alone.start(kSolver,
                            {std::string(protocol::StartToken), "~KX00001", "0", dir.folder()},
                            dir.file("console.txt")));
    EXPECT_EQ(alone.wait(kTimeLimit), 0);
    EXPECT_EQ(meshStatus(dir, 1), -33);
    // A remainder of 0 means that the file consists of whole 40-byte records.
    EXPECT_EQ(std::filesystem::file_size(dir.file("~KX00001.RST")) % 40, 0u);
}

} // namespace
} // namespace kx::solver
