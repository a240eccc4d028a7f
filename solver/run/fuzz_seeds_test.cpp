// The seeds of the solver-input fuzz target reach the extended-mode readers: run as the target
// runs them, some seed converts stresses from an extended step file and some from a
// member-change file, so mutations of those files are fuzzed (a seed may also end with the error
// a reader reports, as the one with joint rows for a model without joints does).

#include "solver/fuzz/solver_input_seed.h"
#include "solver/testing/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kx::solver {
namespace {

namespace fs = std::filesystem;

TEST(SolverFuzzSeeds, ReachTheExtendedStepAndMemberChangeReaders)
{
    const fs::path corpus =
        fs::path(KX_SOURCE_DIR) / "solver" / "fuzz" / "solver_input_fuzz_corpus";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    std::vector<std::string> extended, memberChange;
    for (const auto &entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        testing::TempDir dir;
        ASSERT_TRUE(fuzz::unpackSeed(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                     bytes.size(), dir.path()));
        testing::FakeController controller;
        const testing::ProgramRun r =
            testing::runProgram(dir, controller, std::string(protocol::StartToken), fuzz::kBase);
        const std::string name = entry.path().filename().string();
        if (r.console.find("Enter ELSTRS") != std::string::npos)
            extended.push_back(name);
        if (r.console.find("Enter STPRES") != std::string::npos)
            memberChange.push_back(name);
    }
    EXPECT_FALSE(extended.empty());
    EXPECT_FALSE(memberChange.empty());
}

} // namespace
} // namespace kx::solver
