// Solving a construction step again leaves no later step marked as analysed.

#include "solver/excavation/step_status.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

namespace kx::solver {
namespace {

// Byte offset of the status word within a step's directory record.
constexpr std::size_t kStatus = msh::wordOffset(msh::kDirStatus);

// Four steps start with the statuses 1, 1, 1 and -33; resetting after step 2 must leave 1, 1, 0,
// 0.
TEST(StepStatus, LaterStepsBecomeUnanalysedAndKeepTheirOtherWords)
{
    testing::TempDir dir;
    io::RecordFile mesh;
    ASSERT_TRUE(mesh.open(dir.file("m.MSH"), 40));
    std::array<std::byte, 40> rec{};
    writeLeInt32(rec, 0, 4); // step count
    ASSERT_TRUE(mesh.write(1, rec));
    // Record 1 holds the step count, so the record of a step is step + 1.
    for (int32_t step = 1; step <= 4; ++step) {
        rec.fill(std::byte{0});
        // A different value per step, 100 to 400, shows later that the reset kept the other words
        // and mixed up no records.
        writeLeInt32(rec, 0, 100 * step);
        // The negative status checks that the reset clears whatever is not 0, not just the value
        // 1.
        writeLeInt32(rec, kStatus, step == 4 ? -33 : 1);
        ASSERT_TRUE(mesh.write(step + 1, rec));
    }
    ASSERT_TRUE(resetLaterSteps(mesh, 2, 4));
    const int32_t expected[4] = {1, 1, 0, 0};
    for (int32_t step = 1; step <= 4; ++step) {
        ASSERT_TRUE(mesh.read(step + 1, rec));
        EXPECT_EQ(readLeInt32(rec, kStatus), expected[step - 1]) << "step " << step;
        EXPECT_EQ(readLeInt32(rec, 0), 100 * step);
    }
    // A directory shorter than the step count is a failure, not a silent success.
    EXPECT_FALSE(resetLaterSteps(mesh, 1, 6));
    mesh.close(true);
}

int32_t statusOf(const testing::TempDir &dir, const std::string &msh, int step)
{
    return testing::stepStatus(dir.file(msh), step);
}

// A run that solves step 2 again and is stopped inside it leaves step 3 unanalysed: its old
// results no longer follow from the steps before it.
TEST(StepStatus, StoppedRunFromAnEarlierStepLeavesNoStaleLaterStep)
{
    testing::TempDir dir;
    const std::string base = "~TWF0003";
    testing::SolverInputBuilder b;
    for (int i = 0; i < 3; ++i)
        b.steps.push_back(testing::SolverInputBuilder::block(1, 1));
    ASSERT_TRUE(b.write(dir.file(base + ".DAT"), dir.file(base + ".MSH")));
    // Both runs go through this call with the same arguments and files, so what the second one
    // does differently comes from the changed status word and its controller.
    const auto run = [&](testing::FakeController &controller) {
        std::ostringstream out;
        Console console(out);
        RunOptions options;
        options.sink = &controller;
        return MAIN({"Solver", std::string(protocol::StartToken), base, "1234", dir.folder()},
                    console, options);
    };
    testing::FakeController full;
    ASSERT_EQ(run(full), RunOutcome::Solved);
    // Step 3 must be marked as analysed here, or the final check for 0 would prove nothing.
    ASSERT_NE(statusOf(dir, base + ".MSH", 3), 0);
    // Step 2 alone goes back to 0, so the next run has a step to solve between two analysed ones.
    testing::markUnanalysed(dir.file(base + ".MSH"), 2, 2);
    ASSERT_EQ(statusOf(dir, base + ".MSH", 2), 0);
    testing::FakeController stopper;
    // Returning false leaves a message to the fake controller's own handling; the progress message
    // is answered with 1, which ends the run during step 2.
    stopper.script = [](const testing::RecordedMessage &m, int32_t &reply) {
        if (m.msg != protocol::WM_SOLV_PROGRESS)
            return false;
        reply = 1;
        return true;
    };
    EXPECT_EQ(run(stopper), RunOutcome::EndedQuietly);
    EXPECT_NE(statusOf(dir, base + ".MSH", 1), 0);
    // Step 2 was stopped before it finished, so it must not count as analysed either.
    EXPECT_EQ(statusOf(dir, base + ".MSH", 2), 0);
    EXPECT_EQ(statusOf(dir, base + ".MSH", 3), 0);
}

} // namespace
} // namespace kx::solver
