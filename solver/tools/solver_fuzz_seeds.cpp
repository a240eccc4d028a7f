// solver_fuzz_seeds FOLDER: writes the seeds of the solver-input fuzz target that reach the
// extended-mode readers (the ".EXT" list with an extended step file, the ".EMA" list with a
// member-change file), from the writers the run-level tests use. Status 1 when a seed cannot be
// written.

#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/regular_file.h"
#include "solver/fuzz/solver_input_seed.h"
#include "solver/testing/extended_input_writer.h"
#include "solver/testing/solver_input_builder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace F = kx::solver::fuzz;
using kx::solver::testing::BuilderStep;
using kx::solver::testing::listLine;
using kx::solver::testing::SolverInputBuilder;

// The string serves as a byte container: zero bytes are kept, because its length comes from the
// vector and not from a terminator.
std::string readAll(const fs::path &path)
{
    std::vector<std::uint8_t> bytes;
    (void)kx::platform::readRegularFile(path.string(), std::numeric_limits<std::uint64_t>::max(),
                                        bytes);
    return {bytes.begin(), bytes.end()};
}

// A one-element confined column loaded at its top in step 1; step 2 continues it unloaded.
SolverInputBuilder twoStepColumn()
{
    BuilderStep s = SolverInputBuilder::block(1, 1);
    // The three loads add up to 50 and stand in the ratio 1 : 4 : 1, the consistent nodal loads of
    // a uniform load on a quadratic edge.
    s.pointLoads = {{6, 0.0f, -50.0f / 6}, {7, 0.0f, -100.0f / 3}, {8, 0.0f, -50.0f / 6}};
    s.materials[0] = SolverInputBuilder::material(1000.0f, 0.25f);
    SolverInputBuilder b;
    b.steps.push_back(s);
    // Copied from step 1 so that mesh and material stay the same and the loads are the only
    // difference.
    BuilderStep next = s;
    next.pointLoads.clear();
    b.steps.push_back(next);
    return b;
}

// One seed: the optional files that go with the shared column input. An empty string means that
// the file is absent from the seed.
struct Seed
{
    // Also the file name of the seed in the output folder, so it must be unique in the table.
    const char *name;
    std::string extendedList, extendedStep, memberList, memberChange;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: solver_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    // The process number keeps two runs at the same time from writing into each other's folder.
    const fs::path work =
        fs::path(kx::platform::temporaryFolder()) / ("kx-seeds-" + std::to_string(::getpid()));
    kx::platform::makeFolders(work.string());
    kx::platform::makeFolders(out.string());
    if (!twoStepColumn().write((work / "in.DAT").string(), (work / "in.MSH").string())) {
        std::fprintf(stderr, "solver_fuzz_seeds: the column cannot be written in %s\n",
                     work.c_str());
        kx::platform::removeTree(work.string());
        return 1;
    }
    const std::string dat = readAll(work / "in.DAT"), msh = readAll(work / "in.MSH");
    // Both files are in memory by now, so the work folder goes before any later step can fail and
    // leave it behind.
    kx::platform::removeTree(work.string());

    using kx::solver::testing::extendedStepFile;
    using kx::solver::testing::jointRows;
    // The lists have to name the step and change files as the fuzz target does. Positions 3 and 4
    // are also their places in `files` below.
    const std::string stepFile = F::kFileNames[3], changeFile = F::kFileNames[4];
    // E doubles over the column in step 2; nu and unit weight from tables too.
    std::array<kx::solver::testing::TablePoints, 7> points;
    // Tables 1 and 2 have a single point each and so give one value, while table 0 has two. The
    // other four stay empty.
    points[0] = {{0.0, 1000.0}, {1.0, 2000.0}};
    points[1] = {{0.0, 0.25}};
    points[2] = {{0.0, 18.0}};
    const std::string tables = extendedStepFile(points, 1, 8, 0.0, 1.0);
    const std::string twoSteps = "list\n" + listLine(1, 0, "") + listLine(2, 1, stepFile);
    // Both lines name the change file, but only step 2 has its flag set. In twoSteps the unflagged
    // line has no name, so the seeds cover both forms of an unused entry.
    const std::string changeInTwo =
        "list\n" + listLine(1, 0, changeFile) + listLine(2, 1, changeFile);
    // Each list appears alone first and both together last, so a reader can be reached with or
    // without the other.
    const Seed seeds[] = {
        {"extended_step", twoSteps, tables, "", ""},
        {"extended_first_step", "list\n" + listLine(1, 1, stepFile) + listLine(2, 1, stepFile),
         tables, "", ""},
        {"member_change", "", "", changeInTwo, "member changes\n"},
        {"member_change_joint_rows", "", "", changeInTwo,
         jointRows({{1, {1000.0, 500.0, 10.0, 30.0, 0.0, 0.0, 0.0}}})},
        {"extended_and_member_change", twoSteps, tables, changeInTwo, "member changes\n"},
    };
    for (const Seed &s : seeds) {
        // The order is fixed: `present` must follow it entry by entry. The mesh is in every seed,
        // and the data file travels as a separate argument.
        const std::vector<std::string> files = {msh, s.extendedList, s.memberList, s.extendedStep,
                                                s.memberChange};
        const std::vector<bool> present = {true, !s.extendedList.empty(), !s.memberList.empty(),
                                           !s.extendedStep.empty(), !s.memberChange.empty()};
        const std::string seed = F::packSeed(files, present, dat);
        // The first failure ends the program with status 1; seeds already written stay in the
        // folder.
        if (kx::platform::writeWholeFile((out / s.name).string(), std::as_bytes(std::span(seed)),
                                         0666) != 0) {
            std::fprintf(stderr, "solver_fuzz_seeds: %s not written\n", s.name);
            return 1;
        }
    }
    return 0;
}
