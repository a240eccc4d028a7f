// The solver program a controller starts: paths as they stand, bare names beside the
// controller first, the untouched default as this suite's solver.

#include "driver/run/solver_program.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kx::run {
namespace {

TEST(SolverProgramTest, ResolvesSettingsToPrograms)
{
    testing_support::TempDir dir;
    const std::string own = dir.path().string();
    testing_support::writeBytes(dir.file("mysolver"), "#!/bin/sh\n");
    std::filesystem::permissions(dir.file("mysolver"), std::filesystem::perms::owner_all);
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/kx/bin/Solver", "/opt/kx/bin/Solver"},
        {"mysolver", dir.file("mysolver")},
        {"darevid.exe", dir.file("Solver")},
        {"", dir.file("Solver")},
        {"othersolver", "othersolver"}};
    for (const auto &[setting, program] : cases)
        EXPECT_EQ(resolveSolverProgram(setting, own), program) << setting;
}

} // namespace
} // namespace kx::run
