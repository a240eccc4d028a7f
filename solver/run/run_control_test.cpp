// A run talks to its controller in the protocol's order and always ends through the end routine:
// private work files deleted, one error message at most, success only after every step.

#include "platform/formats/little_endian.h"
#include "solver/io/result_layout.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/fake_controller.h"
#include "solver/testing/program_run.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kx::solver {
namespace {

using testing::BuilderStep;
using testing::FakeController;
using testing::SolverInputBuilder;
using testing::TempDir;

using testing::kPrivateExtensions;
using RunResult = testing::ProgramRun;

RunResult runSolver(const TempDir &dir, FakeController &controller,
                    std::string token = std::string(protocol::StartToken))
{
    return testing::runProgram(dir, controller, token);
}

std::string stem(const std::string &ext)
{
    return testing::workFile(ext);
}

void expectPrivateFilesGone(const TempDir &dir)
{
    for (const char *ext : kPrivateExtensions)
        EXPECT_FALSE(dir.exists(stem(ext))) << ext;
}

int32_t meshStatus(const TempDir &dir, int step)
{
    return testing::stepStatus(dir.file(stem(".MSH")), step);
}

// The expected messages of one analysed linear step, from SETINCS to RESULTSOUT.
std::vector<std::string> analysedStep()
{
    return {"SETINCS(1)", "NEXTINC",   "SETITERS",  "PROGRESS*",
            "GETRSTVER",  "PROGRESS*", "GETRSTVER", "RESULTSOUT"};
}

std::vector<std::string> readStep(int n)
{
    return {"GETEXTPMODEL(0," + std::to_string(n) + ")",
            "GETEXTPMODEL(1," + std::to_string(n) + ")", "GETFILEVER"};
}

void append(std::vector<std::string> &to, const std::vector<std::string> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

TEST(RunControl, OneStepRunSendsTheProtocolOrderAndSucceeds)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(2, 1));
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    FakeController controller;
    const RunResult r = runSolver(dir, controller);
    EXPECT_EQ(r.outcome, RunOutcome::Solved) << r.console;

    std::vector<std::string> expected = {"GETRSTVER", "SETSTEPS(1)"};
    append(expected, readStep(1));
    append(expected, analysedStep());
    expected.push_back("COMMAND(4003)");
    EXPECT_EQ(controller.transcript(), expected);
    EXPECT_EQ(meshStatus(dir, 1), io::result_layout::StatusConverged44);
    expectPrivateFilesGone(dir);
    // Kept: the input, the results, the listing and the log (in the work folder).
    for (const char *ext : {".MSH", ".DAT", ".RST", ".C01"})
        EXPECT_TRUE(dir.exists(stem(ext))) << ext;
    EXPECT_TRUE(dir.exists("iter_inf.txt"));
    EXPECT_NE(r.console.find("1234 273 4002 0"), std::string::npos);
}

TEST(RunControl, TwoStepRunAndRestartAtStepTwo)
{
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(1, 1));
    b.steps.push_back(SolverInputBuilder::block(1, 1));
    b.steps[1].referenceStep = 1.0f;
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));

    FakeController full;
    ASSERT_EQ(runSolver(dir, full).outcome, RunOutcome::Solved);
    std::vector<std::string> expected = {"GETRSTVER", "SETSTEPS(2)"};
    append(expected, readStep(1));
    append(expected, analysedStep());
    expected.push_back("NEXTSTEP");
    append(expected, readStep(2));
    append(expected, analysedStep());
    expected.push_back("COMMAND(4003)");
    EXPECT_EQ(full.transcript(), expected);
    EXPECT_EQ(meshStatus(dir, 1), 1);
    EXPECT_EQ(meshStatus(dir, 2), 1);

    // Step 2 marked unsolved again: the run replays step 1's input and solves step 2 only.
    testing::markUnanalysed(dir.file(stem(".MSH")), 2, 2);
    FakeController restart;
    const RunResult again = runSolver(dir, restart);
    ASSERT_EQ(again.outcome, RunOutcome::Solved) << again.console;
    expected = {"GETRSTVER", "RESULTSOUT", "SETSTEPS(1)"};
    append(expected, readStep(1));
    append(expected, readStep(2));
    append(expected, analysedStep());
    expected.push_back("COMMAND(4003)");
    EXPECT_EQ(restart.transcript(), expected);
    EXPECT_EQ(meshStatus(dir, 2), 1);
    expectPrivateFilesGone(dir);
}

TEST(RunControl, NonZeroReplyToAProgressMessageEndsTheRunQuietly)
{
    // Stop at SETSTEPS (the first progress message), at SETINCS, and in the middle of a step.
    for (int stopAt : {0, 1, 5}) {
        TempDir dir;
        SolverInputBuilder b;
        b.steps.push_back(SolverInputBuilder::block(2, 2));
        ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
        FakeController controller;
        controller.stopAtProgress = stopAt;
        const RunResult r = runSolver(dir, controller);
        EXPECT_EQ(r.outcome, RunOutcome::EndedQuietly) << stopAt;
        EXPECT_FALSE(controller.succeeded()) << stopAt;
        EXPECT_TRUE(controller.errors().empty()) << stopAt;
        EXPECT_EQ(meshStatus(dir, 1), 0) << stopAt;
        expectPrivateFilesGone(dir);
        EXPECT_NE(r.console.find("1234 273 4002 0"), std::string::npos);
    }
}

TEST(RunControl, WrongStartTokenEndsWithoutAnyMessage)
{
    const std::string token(protocol::StartToken);
    for (const std::string &bad :
         {token + "X", token.substr(0, 2) + "#", std::string(), token.substr(0, 2)}) {
        TempDir dir;
        SolverInputBuilder b;
        b.steps.push_back(SolverInputBuilder::block(1, 1));
        ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
        FakeController controller;
        EXPECT_EQ(runSolver(dir, controller, bad).outcome, RunOutcome::EndedQuietly) << bad;
        EXPECT_TRUE(controller.messages().empty()) << bad;
        EXPECT_FALSE(dir.exists(stem(".001"))) << bad;
        EXPECT_FALSE(dir.exists(stem(".RST"))) << bad;
    }
}

// Each case breaks one input so that the run sends its code and ends.
struct ErrorCase
{
    int16_t code;
    const char *what;
    void (*prepare)(SolverInputBuilder &b);
    void (*damage)(const TempDir &dir); // after writing, or nullptr
};

void truncateFile(const std::string &path, std::uintmax_t size)
{
    std::filesystem::resize_file(path, size);
}

const ErrorCase kErrorCases[] = {
    {100, "no elements",
     [](SolverInputBuilder &b) {
         b.steps[0].elements.clear();
         b.steps[0].nelemOverride = 0;
     },
     nullptr},
    {101, "mesh not renumbered", [](SolverInputBuilder &b) { b.steps[0].leve = 0; }, nullptr},
    {102, "hyperbolic without atmospheric pressure",
     [](SolverInputBuilder &b) {
         b.steps[0].modulusOption = 3;
         b.steps[0].materials[0][11] = 500.0f;
     },
     nullptr},
    {103, "zero modulus", [](SolverInputBuilder &b) { b.steps[0].materials[0][0] = 0.0f; },
     nullptr},
    {104, "Mohr-Coulomb with zero friction",
     [](SolverInputBuilder &b) { b.steps[0].yieldCriterion = 3; }, nullptr},
    {105, "bolt radius zero",
     [](SolverInputBuilder &b) {
         b.steps[0].bolts.push_back({2.0e8f, 0.0f});
     },
     nullptr},
    {106, "beam without area",
     [](SolverInputBuilder &b) {
         b.steps[0].beams.push_back({2.0e8f, 1.0f, 0.0f, 0.3f, 1.0f});
     },
     nullptr},
    {107, "negative joint tensile strength",
     [](SolverInputBuilder &b) {
         b.steps[0].joints.push_back({1, 1, 1, -1.0f, 1});
     },
     nullptr},
    {108, "more than 1500 prescribed values",
     [](SolverInputBuilder &b) {
         for (int i = 0; i < 751; ++i)
             b.steps[0].restraints.push_back({1, 3, 0.001f, 0.001f});
     },
     nullptr},
    {109, "no restraint", [](SolverInputBuilder &b) { b.steps[0].restraints.clear(); }, nullptr},
    {111, "step count beyond the directory", [](SolverInputBuilder &b) { b.mstepOverride = 21; },
     nullptr},
    {112, "no mesh file", [](SolverInputBuilder &) {},
     [](const TempDir &dir) { std::filesystem::remove(dir.file(stem(".MSH"))); }},
    {155, "mesh file without step records", [](SolverInputBuilder &) {},
     [](const TempDir &dir) { truncateFile(dir.file(stem(".MSH")), 21 * 40); }},
    {156, "data file without the step header", [](SolverInputBuilder &) {},
     [](const TempDir &dir) { truncateFile(dir.file(stem(".DAT")), 10); }},
    {157, "every step analysed", [](SolverInputBuilder &b) { b.steps[0].status = 1; }, nullptr},
    {158, "work file cannot be created", [](SolverInputBuilder &) {},
     [](const TempDir &dir) { std::filesystem::create_directory(dir.file(stem(".004"))); }},
    {110, "element node outside the mesh",
     [](SolverInputBuilder &b) { b.steps[0].elements[0][2] = 999; }, nullptr},
    {156, "restraint node outside the mesh",
     [](SolverInputBuilder &b) { b.steps[0].restraints[0].node = 999; }, nullptr},
};

class RunErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(RunErrors, SendsItsCodeOnceAndDeletesTheWorkFiles)
{
    const ErrorCase &c = GetParam();
    TempDir dir;
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(1, 1));
    c.prepare(b);
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    if (c.damage)
        c.damage(dir);
    FakeController controller;
    const RunResult r = runSolver(dir, controller);
    EXPECT_EQ(r.outcome, RunOutcome::Error) << r.console;
    EXPECT_EQ(controller.errors(), std::vector<int16_t>{c.code}) << r.console;
    ASSERT_FALSE(controller.messages().empty());
    EXPECT_EQ(controller.messages().back().msg, protocol::WM_SOLV_ERROR);
    EXPECT_FALSE(controller.succeeded());
    for (const char *ext : kPrivateExtensions) {
        if (!(c.code == 158 && std::string(ext) == ".004")) {
            EXPECT_FALSE(dir.exists(stem(ext))) << ext;
        }
    }
    EXPECT_NE(r.console.find("1234 273 4002 0"), std::string::npos);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Codes, RunErrors, ::testing::ValuesIn(kErrorCases),
                         kx::testing_support::CaseName{});

// Solves a one-step model of one Q8 in `dir`.
void runOneBlock(const TempDir &dir, FakeController &controller)
{
    SolverInputBuilder b;
    b.steps.push_back(SolverInputBuilder::block(1, 1));
    ASSERT_TRUE(b.write(dir.file(stem(".DAT")), dir.file(stem(".MSH"))));
    ASSERT_EQ(runSolver(dir, controller).outcome, RunOutcome::Solved);
}

// The result file of a one-step run of one Q8 holds whole records of the length that goes with
// `version`, and the mesh file gives the step the status of that length.
void expectResultLayout(const TempDir &dir, int32_t version)
{
    const int recl = version > 0 ? 44 : 40;
    EXPECT_EQ(meshStatus(dir, 1), version > 0 ? 1 : -33);
    // Record 2 starts with base 42; the file holds whole records of the chosen length.
    std::ifstream in(dir.file(stem(".RST")), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size() % recl, 0u);
    const auto span = std::as_bytes(std::span(bytes.data(), bytes.size()));
    EXPECT_EQ(readLeInt32(span, recl), 42);
    // One Q8 of 8 nodes: 1 type record, 4 stress, 2 displacement, 4 strain records.
    EXPECT_EQ(readLeInt32(span, recl + 4), 43);
    EXPECT_EQ(readLeInt32(span, recl + 12), 47);
    EXPECT_EQ(readLeInt32(span, recl + 16), 49);
    EXPECT_EQ(readLeInt32(span, 2 * recl), 53); // next step's base
}

TEST(RunControl, ResultLayoutFollowsTheControllersAnswer)
{
    // 0 gives 40-byte records and status -33, 1 gives 44-byte records and status 1.
    for (int32_t version : {0, 1}) {
        TempDir dir;
        FakeController controller;
        controller.rstVersion = version;
        runOneBlock(dir, controller);
        expectResultLayout(dir, version);
    }
}

// The layout is asked again before each output, but the records were sized by the first answer:
// a longer layout would overflow them and a shorter one would give the step the status of a
// record length the file does not have. The run keeps the first answer.
TEST(RunControl, ALaterResultLayoutAnswerKeepsTheFilesRecords)
{
    for (int32_t first : {0, 1}) {
        TempDir dir;
        FakeController controller;
        int asked = 0;
        controller.script = [&](const testing::RecordedMessage &m, int32_t &reply) {
            if (m.msg != protocol::WM_SOLV_GETRSTVER)
                return false;
            reply = asked++ == 0 ? first : 1 - first;
            return true;
        };
        runOneBlock(dir, controller);
        EXPECT_EQ(asked, 3); // at the opening and before each of the two outputs
        expectResultLayout(dir, first);
    }
}

} // namespace
} // namespace kx::solver
