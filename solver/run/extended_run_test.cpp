// The extended-mode input through the program: a step whose constants change with its extended
// values converts the stored stresses and releases the difference, a member-change step releases
// the change of its new material, and damaged lists or step files end the run with their codes.
// The files are prepared here by a test-side writer in the fixed columns the reader takes.

#include "platform/formats/little_endian.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/testing/extended_input_writer.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <fstream>
#include <string>
#include <vector>

namespace kx::solver {
namespace {

using testing::BuilderStep;
using testing::FakeController;
using testing::listLine;
using testing::SolverInputBuilder;
using testing::TempDir;

constexpr double kQ = 50.0; // top pressure of step 1
constexpr double kE0 = 1000.0;

// An extended step file with E and nu tables as given and the other five empty.
std::string extendedStepFile(const testing::TablePoints &e, const testing::TablePoints &nu,
                             int nelem, int npoin, double earlier, double current,
                             bool nodesInOrder = true)
{
    return testing::extendedStepFile({e, nu, {}, {}, {}, {}, {}}, nelem, npoin, earlier, current,
                                     nodesInOrder);
}

void save(const TempDir &dir, const std::string &name, const std::string &text)
{
    std::ofstream(dir.file(name), std::ios::binary) << text;
}

// A one-element confined column under a uniform top pressure in step 1; step 2 continues it
// without load, with material E1.
SolverInputBuilder twoStepColumn(double e1)
{
    BuilderStep s = SolverInputBuilder::block(1, 1);
    s.pointLoads = {
        {6, 0.0f, float(-kQ / 6)}, {7, 0.0f, float(-2 * kQ / 3)}, {8, 0.0f, float(-kQ / 6)}};
    s.materials[0] = SolverInputBuilder::material(float(kE0), 0.25f);
    SolverInputBuilder b;
    b.steps.push_back(s);
    BuilderStep next = s;
    next.pointLoads.clear();
    next.materials[0][0] = float(e1);
    b.steps.push_back(next);
    return b;
}

struct StepOut
{
    std::vector<std::array<double, 4>> stresses;
    double topSettlement = 0.0; // y displacement of the top middle node (7)
};

StepOut readStep(const TempDir &dir, int step)
{
    StepOut out;
    io::RecordFile rst;
    if (!rst.open(dir.file(testing::workFile(".RST")), 44, false))
        return out;
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, step, entry))
        return out;
    std::vector<std::byte> rec(44);
    for (int32_t r = entry[2] + 1; r <= entry[2] + 4; ++r) {
        if (!rst.read(r, rec))
            return {};
        std::array<double, 4> s{};
        for (std::size_t i = 0; i < 4; ++i)
            s[i] = readLeFloat(rec, 8 + 4 * i);
        out.stresses.push_back(s);
    }
    // Node 7: record 2 of the displacement block, y of its second node.
    if (rst.read(entry[3] + 2, rec))
        out.topSettlement = readLeFloat(rec, 12);
    return out;
}

struct ConversionCase
{
    const char *name;
    bool extended; // the change comes from the extended tables, else from the material table
};

class StepStartConversion : public ::testing::TestWithParam<ConversionCase>
{
};

// Doubling E at the start of step 2 doubles the stored stress (the strain is kept) and releases
// the difference: the column is in equilibrium with the same load again, and its settlement is
// that of the stiffer material, half of step 1.
TEST_P(StepStartConversion, StoredStressIsConvertedAndTheChangeReleased)
{
    TempDir dir;
    const bool extended = GetParam().extended;
    SolverInputBuilder b = twoStepColumn(extended ? kE0 : 2 * kE0);
    ASSERT_TRUE(b.write(dir.file(testing::workFile(".DAT")), dir.file(testing::workFile(".MSH"))));
    if (extended) {
        save(dir, testing::workFile(".EXT"),
             "list\n" + listLine(1, 0, "") + listLine(2, 1, "step2.txt"));
        save(dir, "step2.txt",
             extendedStepFile({{0.0, kE0}, {1.0, 2 * kE0}}, {{0.0, 0.25}}, 1, 8, 0.0, 1.0));
    } else {
        save(dir, testing::workFile(".EMA"),
             "list\n" + listLine(1, 0, "change1.txt") + listLine(2, 1, "change2.txt"));
        save(dir, "change1.txt", "no member changes\n");
        save(dir, "change2.txt", "member changes\n");
    }
    FakeController controller;
    const testing::ProgramRun r = testing::runProgram(dir, controller);
    ASSERT_EQ(r.outcome, RunOutcome::Solved) << r.console;
    EXPECT_NE(r.console.find(extended ? "Enter ELSTRS" : "Enter STPRES"), std::string::npos);
    const StepOut first = readStep(dir, 1);
    const StepOut second = readStep(dir, 2);
    ASSERT_EQ(second.stresses.size(), 4u);
    for (const auto &p : second.stresses)
        EXPECT_NEAR(p[1], -kQ, kQ * 1e-5);
    ASSERT_LT(first.topSettlement, 0.0);
    EXPECT_NEAR(second.topSettlement, first.topSettlement / 2,
                std::abs(first.topSettlement) * 1e-5);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Sources, StepStartConversion,
                         ::testing::Values(ConversionCase{"ExtendedValues", true},
                                           ConversionCase{"MemberChange", false}),
                         kx::testing_support::CaseName{});

TEST(StepStartConversion, ChangedMaterialWithoutMemberChangeIsAnUnloadedStep)
{
    TempDir dir;
    SolverInputBuilder b = twoStepColumn(2 * kE0);
    ASSERT_TRUE(b.write(dir.file(testing::workFile(".DAT")), dir.file(testing::workFile(".MSH"))));
    FakeController controller;
    const testing::ProgramRun r = testing::runProgram(dir, controller);
    EXPECT_EQ(r.outcome, RunOutcome::Error);
    EXPECT_EQ(controller.errors(), std::vector<int16_t>{protocol::err::NoLoad});
}

struct DamagedCase
{
    const char *name;
    std::string ext;      // ".EXT" text ("" none)
    std::string ema;      // ".EMA" text ("" none)
    std::string stepFile; // text of "step.txt"
    int16_t code;
};

class DamagedExtendedInput : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedExtendedInput, EndsWithItsCodeAndDeletesTheWorkFiles)
{
    const DamagedCase &c = GetParam();
    TempDir dir;
    SolverInputBuilder b = twoStepColumn(kE0);
    ASSERT_TRUE(b.write(dir.file(testing::workFile(".DAT")), dir.file(testing::workFile(".MSH"))));
    if (!c.ext.empty())
        save(dir, testing::workFile(".EXT"), c.ext);
    if (!c.ema.empty())
        save(dir, testing::workFile(".EMA"), c.ema);
    if (!c.stepFile.empty())
        save(dir, "step.txt", c.stepFile);
    FakeController controller;
    const testing::ProgramRun r = testing::runProgram(dir, controller);
    EXPECT_EQ(r.outcome, RunOutcome::Error) << r.console;
    EXPECT_EQ(controller.errors(), std::vector<int16_t>{c.code}) << r.console;
    for (const char *ext : testing::kPrivateExtensions)
        EXPECT_FALSE(std::ifstream(dir.file(testing::workFile(ext))).good()) << ext;
}

const std::string kGoodStep = extendedStepFile({{0.0, kE0}}, {{0.0, 0.25}}, 1, 8, 0.0, 0.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedExtendedInput,
    ::testing::Values(
        DamagedCase{"EmptyExtendedList", "\n", "", "", protocol::err::ExtendedRead},
        DamagedCase{"ExtendedListOfAnotherStep", "list\n" + listLine(2, 0, ""), "", "",
                    protocol::err::ExtendedStep},
        DamagedCase{"MissingStepFile", "list\n" + listLine(1, 1, "absent.txt"), "", "",
                    protocol::err::CannotOpen},
        DamagedCase{"NodeLinesOutOfOrder", "list\n" + listLine(1, 1, "step.txt"), "",
                    extendedStepFile({{0.0, kE0}}, {{0.0, 0.25}}, 1, 8, 0.0, 0.0, false),
                    protocol::err::NoMemory},
        DamagedCase{"TableValueNotANumber", "list\n" + listLine(1, 1, "step.txt"), "",
                    kGoodStep.substr(0, kGoodStep.find("1000.0")) + "x" +
                        kGoodStep.substr(kGoodStep.find("1000.0") + 1),
                    protocol::err::ExtendedRead},
        DamagedCase{"StepFileEndsEarly", "list\n" + listLine(1, 1, "step.txt"), "",
                    kGoodStep.substr(0, kGoodStep.size() / 2), protocol::err::ExtendedRead},
        // A member-change line names its file even where its flag is 0.
        DamagedCase{"MemberStepWithoutFile", "", "list\n" + listLine(1, 0, "") + listLine(2, 0, ""),
                    "", protocol::err::CannotOpen},
        DamagedCase{"MemberListEndsEarly", "", "list\n" + listLine(1, 0, ""), "",
                    protocol::err::ExtendedRead},
        DamagedCase{"MoreJointsThanTheTable", "",
                    "list\n" + listLine(1, 1, "step.txt") + listLine(2, 0, ""),
                    "changes\n//Join\n    1\n    1\n", protocol::err::BadJoint}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
