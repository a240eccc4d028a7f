// Solving a construction step again leaves no later step marked as analysed.

#include "solver/excavation/step_status.h"

#include "solver/io/byte_order.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <array>

namespace kx::solver {
namespace {

TEST(StepStatus, LaterStepsBecomeUnanalysedAndKeepTheirOtherWords)
{
    testing::TempDir dir;
    io::RecordFile mesh;
    ASSERT_TRUE(mesh.open(dir.file("m.MSH"), 40));
    std::array<std::byte, 40> rec{};
    io::writeI4(rec, 0, 4); // step count
    ASSERT_TRUE(mesh.write(1, rec));
    for (int32_t step = 1; step <= 4; ++step) {
        rec.fill(std::byte{0});
        io::writeI4(rec, 0, 100 * step);
        io::writeI4(rec, kStepStatusOffset, step == 4 ? -33 : 1);
        ASSERT_TRUE(mesh.write(step + 1, rec));
    }
    ASSERT_TRUE(resetLaterSteps(mesh, 2, 4));
    const int32_t expected[4] = {1, 1, 0, 0};
    for (int32_t step = 1; step <= 4; ++step) {
        ASSERT_TRUE(mesh.read(step + 1, rec));
        EXPECT_EQ(io::readI4(rec, kStepStatusOffset), expected[step - 1]) << "step " << step;
        EXPECT_EQ(io::readI4(rec, 0), 100 * step);
    }
    // A directory shorter than the step count is a failure, not a silent success.
    EXPECT_FALSE(resetLaterSteps(mesh, 1, 6));
    mesh.close(true);
}

} // namespace
} // namespace kx::solver
