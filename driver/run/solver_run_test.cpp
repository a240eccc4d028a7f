// A run with a scripted solver program: the results are stored back only after a solver that
// reported them has ended by itself, the model is marked analysed whenever they are, every
// error code reaches the controller with its text, a stop is answered inside the progress
// message that is being handled, a crashed, hung or missing solver ends the run without
// storing, a store-back that fails says so, and no path leaves a work file behind.

#include "driver/run/solver_run.h"

#include "driver/resources/driver_string_ids.h"
#include "driver/run/testing/run_testing.h"
#include "library/strings/library_strings.h"
#include "library/strings/text_format.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/atomic_replace.h"
#include "platform/formats/solver_input_layout.h"

#include <gtest/gtest.h>

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::run {
namespace {

using namespace testing;
namespace P = solver::protocol;
using namespace std::chrono_literals;

// A successful solver: asks what a run asks, writes one step of results and reports success.
std::string successScript(int late = 0)
{
    std::string s = msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                    msg(P::WM_SOLV_GETEXTPMODEL, 0, 1) + msg(P::WM_SOLV_GETEXTPMODEL, 1, 1) +
                    msg(P::WM_SOLV_GETFILEVER) + msg(P::WM_SOLV_SETINCS, 2) +
                    msg(P::WM_SOLV_NEXTINC) + msg(P::WM_SOLV_SETITERS, 0, 10) + "repeat 10 " +
                    std::to_string(P::WM_SOLV_PROGRESS) + " 0 0;" +
                    "append .RST 44 7;append .MSH 4 9;" + msg(P::WM_SOLV_RESULTSOUT) +
                    msg(P::WmCommand, P::IDM_SUCCESSSOLV);
    if (late > 0) // the solver still writes after it reported success
        s += "sleep 200;append .RST " + std::to_string(late) + " 8;";
    return s;
}

class SolverRunTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::string model = dir.file("model.pmxl");
    std::string work = dir.file("work");

    void SetUp() override
    {
        writeModel(model, plainModel());
        std::filesystem::create_directory(work);
    }

    RunSettings settings(ControllerKind kind = ControllerKind::Driver)
    {
        RunSettings s;
        s.kind = kind;
        s.modelPath = model;
        s.solverProgram = binProgram("fake_solver");
        s.workFolder = work;
        s.hangTimeout = 10s;
        return s;
    }

    bool workFolderEmpty() const { return std::filesystem::is_empty(work); }

    // The settings of a run of a model of its own in the folder "models".
    RunSettings settingsInModelsFolder()
    {
        const std::filesystem::path folder = dir.file("models");
        std::filesystem::create_directory(folder);
        RunSettings s = settings();
        s.modelPath = (folder / "model.pmxl").string();
        writeModel(s.modelPath, plainModel());
        return s;
    }
};

TEST_F(SolverRunTest, SuccessStoresTheSolversFilesAfterItHasEndedAndMarksTheModelAnalysed)
{
    FakeSolverScript fake(dir, successScript(/*late*/ 12));
    RecordingObserver seen;
    std::string storedMeshExpected;
    seen.onResultsReady = [&](const WorkSet &w) {
        storedMeshExpected = testing_support::readBytes(w.meshPath());
    };
    const RunResult r = runSolver(settings(), &seen);

    EXPECT_EQ(r.outcome, RunOutcome::Succeeded);
    EXPECT_TRUE(r.storedBack);
    EXPECT_TRUE(r.markedAnalysed);
    EXPECT_EQ(r.exitStatus, 0);
    // 44 bytes written before success and the 12 written afterwards: nothing was copied before
    // the process had ended.
    EXPECT_EQ(readModelStream(model, layout::kResults),
              std::string(44, '\x07') + std::string(12, '\x08'));
    EXPECT_EQ(readModelStream(model, layout::kMesh), storedMeshExpected);
    EXPECT_EQ(readModelStream(model, layout::kMesh),
              std::string(64, '\x11') + std::string(4, '\x09'));
    EXPECT_EQ(readModelStream(model, layout::kResultVersion), int16Bytes(1));
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(readModelStream(model, layout::kSolverData), "DATA-BYTES");
    EXPECT_EQ(seen.finishedCalls, 1);
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(SolverRunTest, TheSolverIsToldTheModelsFileVersionAndTheLayoutThatIsStored)
{
    writeModel(model, [] {
        auto m = plainModel();
        m[layout::kFileVersion] = int16Bytes(5);
        m[layout::physicalModelStream(1)] = int16Bytes(3) + int16Bytes(0);
        return m;
    }());
    FakeSolverScript fake(dir, successScript());
    RunSettings s = settings();
    s.resultLayoutSetting = 0;
    const RunResult r = runSolver(s);
    ASSERT_EQ(r.outcome, RunOutcome::Succeeded);

    const std::vector<std::string> log = fake.lines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("args Q2S ~KX00000 ", 0), 0u) << log[0];
    const auto answer = [&](uint32_t m, int32_t w, int32_t l) {
        const std::string head =
            std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l) + " -> ";
        for (const std::string &line : log)
            if (line.rfind(head, 0) == 0)
                return line.substr(head.size());
        return std::string("none");
    };
    EXPECT_EQ(answer(P::WM_SOLV_GETFILEVER, 0, 0), "5");
    EXPECT_EQ(answer(P::WM_SOLV_GETRSTVER, 0, 0), "0");
    EXPECT_EQ(answer(P::WM_SOLV_GETEXTPMODEL, 1, 1), "3");
    EXPECT_EQ(answer(P::WM_SOLV_GETEXTPMODEL, 0, 1), "0");
    EXPECT_EQ(readModelStream(model, layout::kResultVersion), int16Bytes(0));
}

class SolverErrorCodeTest : public SolverRunTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SolverErrorCodeTest, ReachesTheControllerWithItsTextAndNeverMarksTheModel)
{
    const int code = GetParam();
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_ERROR, code) + "exit 1");
    for (ControllerKind kind : {ControllerKind::PreProcessor, ControllerKind::Driver}) {
        RecordingObserver seen;
        const RunResult r = runSolver(settings(kind), &seen);
        EXPECT_EQ(r.outcome, RunOutcome::SolverError);
        EXPECT_EQ(r.errorCode, code);
        ASSERT_EQ(seen.errors.size(), 1u);
        EXPECT_EQ(seen.errors[0].first, code);
        EXPECT_EQ(seen.errors[0].second, solverErrorText(code, kind));
        EXPECT_EQ(seen.errors[0].second.empty(), code >= 160);
        EXPECT_FALSE(r.storedBack);
        EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
        EXPECT_TRUE(workFolderEmpty());
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(EveryCode, SolverErrorCodeTest, ::testing::Range(100, 167),
                         kx::testing_support::CaseName{});

// Mesh data of `steps` steps whose first `analysed` the solver marked analysed.
std::string meshWithAnalysedSteps(int steps, int analysed)
{
    std::string mesh(msh::recordByte(msh::kFirstDataRecord), '\0');
    const auto word = [&](int record, int w, int32_t value) {
        for (int b = 0; b < 4; ++b)
            mesh[msh::wordByte(record, w) + std::size_t(b)] = static_cast<char>(value >> (8 * b));
    };
    word(msh::kHeaderRecord, 0, steps);
    for (int k = 1; k <= analysed; ++k)
        word(msh::directoryRecord(k), msh::kDirStatus, 1);
    return mesh;
}

// Results of finished steps are kept so that the next run resumes after them, and the model is
// marked analysed so that the post-processor shows those steps; the run says which are stored.
TEST_F(SolverRunTest, AnUnsuccessfulEndAfterFinishedStepsStoresThemAndMarksTheModel)
{
    const std::pair<std::string, RunOutcome> endings[] = {
        {msg(P::WM_SOLV_ERROR, 137) + "exit 1", RunOutcome::SolverError},
        {"exit 0", RunOutcome::SolverEnded}};
    for (const auto &[ending, outcome] : endings) {
        // Step 1 done, step 2 failed.
        auto streams = plainModel();
        streams[layout::kMesh] = meshWithAnalysedSteps(2, 1);
        writeModel(model, streams);
        FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "append .RST 44 5;" +
                                       msg(P::WM_SOLV_RESULTSOUT) + ending);
        const RunSettings s = settings();
        const RunResult r = runSolver(s);
        EXPECT_EQ(r.outcome, outcome);
        EXPECT_TRUE(r.storedBack);
        EXPECT_TRUE(r.markedAnalysed);
        EXPECT_EQ(r.storedSteps, 1);
        const std::string said = outcomeText(r, s);
        EXPECT_NE(said.find(formatText(driverstr::StepsStored, 1)), std::string::npos) << said;
        EXPECT_EQ(readModelStream(model, layout::kResults), std::string(44, '\x05'));
        EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
        EXPECT_TRUE(workFolderEmpty());
    }
}

// The iteration log goes to the current folder: a run whose current folder was removed while
// the solver ran says that the log could not be kept there, and why.
TEST_F(SolverRunTest, ARunWhoseCurrentFolderWentSaysItsLogWasNotKept)
{
    const std::filesystem::path started = dir.file("started-here");
    std::filesystem::create_directory(started);
    testing_support::CurrentFolderScope here(started);
    FakeSolverScript fake(dir, successScript());
    RecordingObserver seen;
    seen.onResultsReady = [&](const WorkSet &w) {
        std::ofstream(w.folder() + "iter_inf.txt") << "iteration log";
        std::filesystem::remove(started);
    };
    const RunSettings s = settings();
    const RunResult r = runSolver(s, &seen);
    EXPECT_EQ(r.outcome, RunOutcome::Succeeded);
    const std::string log = (started / "iter_inf.txt").string();
    ASSERT_EQ(r.recordsNotKept.size(), 1u);
    EXPECT_EQ(r.recordsNotKept[0].path, log);
    EXPECT_EQ(r.recordsNotKept[0].error, ENOENT);
    const std::string said = outcomeText(r, s);
    EXPECT_EQ(said.rfind(text(driverstr::RecordNotKept), 0), 0u) << said;
    EXPECT_NE(said.find(text(libstr::ReasonFolderMissing)), std::string::npos) << said;
    EXPECT_NE(said.find(log), std::string::npos) << said;
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(SolverRunTest, AStopDuringAProgressMessageIsTheAnswerToThatMessage)
{
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                                   msg(P::WM_SOLV_SETINCS, 1) + msg(P::WM_SOLV_SETITERS, 0, 100) +
                                   "repeat 100 " + std::to_string(P::WM_SOLV_PROGRESS) + " 0 0;" +
                                   msg(P::WmCommand, P::IDM_SUCCESSSOLV));
    for (ControllerKind kind : {ControllerKind::PreProcessor, ControllerKind::Driver}) {
        RecordingObserver seen;
        SolverRun run(settings(kind), &seen);
        // The user's Cancel, handled while the controller answers the progress message at 30 %.
        seen.onProgress = [&](int percent) {
            if (percent == 30)
                run.requestStop();
        };
        ASSERT_TRUE(run.start());
        const RunResult r = run.wait();
        EXPECT_EQ(r.outcome, RunOutcome::Stopped);
        EXPECT_FALSE(r.storedBack);
        EXPECT_EQ(r.exitStatus, 2);
        const std::vector<std::string> log = fake.lines();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back(), "stopped");
        EXPECT_EQ(log[log.size() - 2], std::to_string(P::WM_SOLV_PROGRESS) + " 0 0 -> 1");
        EXPECT_EQ(seen.percents.back(), 30);
        EXPECT_TRUE(workFolderEmpty());
        std::filesystem::remove(dir.file("fake.log"));
    }
}

struct EndCase
{
    const char *name;
    const char *script;
    RunOutcome outcome;
    std::optional<int> exitStatus;
};

class SolverEndTest : public SolverRunTest, public ::testing::WithParamInterface<EndCase>
{
};

// Each solver reported one step's results and then began the next before it was ended: the
// reported step reaches the model as it was reported, the begun one never does.
TEST_P(SolverEndTest, StoresTheReportedStepsOnlyAndRemovesTheWorkSet)
{
    const std::string meshBefore = *readModelStream(model, layout::kMesh);
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "append .RST 44 5;" +
                                   msg(P::WM_SOLV_RESULTSOUT) +
                                   "append .RST 20 6;append .MSH 4 6;" + GetParam().script);
    RunSettings s = settings();
    // Long enough for a slow start of the solver (sanitizer builds), short for the test.
    s.hangTimeout = std::string(GetParam().name).rfind("Hangs", 0) == 0 ? 1500ms : 10s;
    s.stopGrace = 300ms;
    SolverRun run(s, nullptr);
    ASSERT_TRUE(run.start());
    if (std::string(GetParam().name) == "StopIgnored") {
        // Once the solver has reported its results (and is about to ignore SIGTERM).
        const std::string resultsOut = std::to_string(P::WM_SOLV_RESULTSOUT) + " 0 0 -> 0";
        const auto t = std::chrono::steady_clock::now();
        const auto reported = [&] {
            const std::vector<std::string> lines = fake.lines();
            return std::find(lines.begin(), lines.end(), resultsOut) != lines.end();
        };
        while (!reported() && std::chrono::steady_clock::now() - t < 5s)
            std::this_thread::sleep_for(5ms);
        run.requestStop();
    }
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = run.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    EXPECT_EQ(r.outcome, GetParam().outcome);
    EXPECT_EQ(r.exitStatus, GetParam().exitStatus);
    EXPECT_TRUE(r.storedBack);
    EXPECT_TRUE(r.markedAnalysed);
    EXPECT_EQ(readModelStream(model, layout::kResults), std::string(44, '\x05'));
    EXPECT_EQ(readModelStream(model, layout::kMesh), meshBefore);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_TRUE(workFolderEmpty());
    // A failure the user did not ask for is never silent.
    if (r.outcome != RunOutcome::Stopped) {
        EXPECT_FALSE(outcomeText(r, s).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SolverEndTest,
    ::testing::Values(
        EndCase{"Crashes", "crash", RunOutcome::SolverEnded, 128 + SIGABRT},
        EndCase{"HangsAndIsKilled", "ignoreterm;hang", RunOutcome::Hung, 128 + SIGKILL},
        EndCase{"HangsThenEndsOnTerm", "hang", RunOutcome::Hung, 128 + SIGTERM},
        EndCase{"StopIgnored", "ignoreterm;hang", RunOutcome::Stopped, 128 + SIGKILL},
        // Half a message and then silence: cut off long before the hang time.
        EndCase{"HalfRecord", "halfrecord;hang", RunOutcome::LinkBroken, 128 + SIGTERM}),
    kx::testing_support::CaseName{});

TEST_F(SolverRunTest, AMissingSolverProgramIsReportedWithBothPaths)
{
    RunSettings s = settings(ControllerKind::PreProcessor);
    s.solverProgram = dir.file("no-such-solver");
    const RunResult r = runSolver(s);
    EXPECT_EQ(r.outcome, RunOutcome::StartFailed);
    EXPECT_EQ(outcomeText(r, s), "ソルバーの起動に失敗しました。以下のファイルを確認してください。"
                                 "\nSolver：" +
                                     s.solverProgram + "\nData:" + model);
    s.kind = ControllerKind::Driver;
    EXPECT_EQ(outcomeText(r, s), "Solver の起動に失敗しました。");
    EXPECT_TRUE(workFolderEmpty());
}

// A model path that names a FIFO, a device or a folder is refused before a work set is made or
// anything is opened: the run neither blocks on the FIFO nor says that work files failed.
TEST_F(SolverRunTest, APathThatIsNoFileIsRefusedBeforeAnyWorkSet)
{
    const std::string fifo = dir.file("pipe.pmxl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/null"), work}) {
        RunSettings s = settings();
        s.modelPath = path;
        const RunResult r = runSolver(s);
        EXPECT_EQ(r.outcome, RunOutcome::CannotRead) << path;
        const std::string text = outcomeText(r, s);
        EXPECT_EQ(text.rfind(kx::text(libstr::NotARegularFile), 0), 0u) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_TRUE(workFolderEmpty()) << path;
    }
}

// A model path that cannot be read is refused before a work set is made, with the reason the
// open fails and the path: not taken for a folder that cannot be written, nor for a model that
// ends too early.
struct UnreadableModelCase
{
    const char *name;
    std::function<std::string(const TempDir &)> arrange; // returns the model path
    libstr::Id reason;
};

const UnreadableModelCase kUnreadableModels[] = {
    {"DanglingLink",
     [](const TempDir &d) {
         std::filesystem::create_symlink(d.file("gone.pmxl"), d.file("link.pmxl"));
         return d.file("link.pmxl");
     },
     libstr::ReasonLinkTargetMissing},
    {"LinkLoop",
     [](const TempDir &d) {
         std::filesystem::create_symlink(d.file("loop.pmxl"), d.file("loop.pmxl"));
         return d.file("loop.pmxl");
     },
     libstr::ReasonLinkLoop},
    {"FileUsedAsAFolder", [](const TempDir &d) { return d.file("model.pmxl") + "/m.pmxl"; },
     libstr::ReasonNotAFolder},
    {"NameTooLong", [](const TempDir &d) { return d.file(std::string(300, 'm') + ".pmxl"); },
     libstr::ReasonNameTooLong},
    {"NoSuchFile", [](const TempDir &d) { return d.file("none.pmxl"); }, libstr::ReasonFileMissing},
};

class UnreadableModelTest : public SolverRunTest,
                            public ::testing::WithParamInterface<UnreadableModelCase>
{
};

TEST_P(UnreadableModelTest, IsRefusedWithItsReasonAndPathBeforeAnyWorkSet)
{
    RunSettings s = settings();
    s.modelPath = GetParam().arrange(dir);
    FakeSolverScript fake(dir, successScript());
    const RunResult r = runSolver(s);
    EXPECT_EQ(r.outcome, RunOutcome::CannotRead);
    EXPECT_TRUE(fake.lines().empty()) << "a solver was started";
    EXPECT_EQ(outcomeText(r, s), kx::text(libstr::CannotOpenFile) + "\n" +
                                     kx::text(GetParam().reason) + "\n対象: " + s.modelPath);
    EXPECT_TRUE(workFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Paths, UnreadableModelTest, ::testing::ValuesIn(kUnreadableModels),
                         kx::testing_support::CaseName{});

// A readable file that is no model is refused as such, with its path: not blamed on the work
// files. A model file cut short is not called a foreign file: it is one the model cannot be read
// from, in the words the pre-processor uses, with the file layer's reason and its path.
struct ForeignFileCase
{
    const char *name;
    std::function<void(const std::string &path)> arrange;
    modelstr::Id textId; // what the refusal starts with
};

const ForeignFileCase kForeignFiles[] = {
    {"Text", [](const std::string &p) { testing_support::writeBytes(p, "not a model file\n"); },
     modelstr::NotAModelFile},
    {"Empty", [](const std::string &p) { testing_support::writeBytes(p, ""); },
     modelstr::NotAModelFile},
    {"PlainDataSet", [](const std::string &p) { testing_support::writeBytes(p, "PKT3\n1 2 3\n"); },
     modelstr::NotAModelFile},
    {"CompoundCutShort",
     [](const std::string &p) {
         writeModel(p, plainModel());
         std::filesystem::resize_file(p, 300);
     },
     modelstr::CannotOpenModel},
};

class ForeignFileTest : public SolverRunTest, public ::testing::WithParamInterface<ForeignFileCase>
{
};

TEST_P(ForeignFileTest, IsRefusedAsTheModelsFaultWithItsPath)
{
    RunSettings s = settings();
    GetParam().arrange(s.modelPath);
    FakeSolverScript fake(dir, successScript());
    const RunResult r = runSolver(s);
    EXPECT_EQ(r.outcome, RunOutcome::CannotRead);
    EXPECT_TRUE(fake.lines().empty()) << "a solver was started";
    const std::string said = outcomeText(r, s);
    const std::string start = kx::text(GetParam().textId);
    EXPECT_EQ(said.substr(0, start.size()), start) << said;
    if (GetParam().textId == modelstr::NotAModelFile)
        EXPECT_EQ(said, start + s.modelPath);
    else
        EXPECT_EQ(said.substr(said.size() - s.modelPath.size()), s.modelPath) << said;
    EXPECT_TRUE(workFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest, ::testing::ValuesIn(kForeignFiles),
                         kx::testing_support::CaseName{});

TEST(OutcomeText, SaysHowASolverEndedThatGaveNoReason)
{
    RunResult r;
    r.outcome = RunOutcome::SolverEnded;
    r.exitStatus = 128 + SIGSEGV;
    EXPECT_EQ(outcomeText(r, {}), "ソルバーが異常終了しました。(シグナル 11)");
    r.exitStatus = 1;
    EXPECT_EQ(outcomeText(r, {}), "ソルバーが解析を終えずに終了しました。(終了コード 1)");
}

// A run whose results could not be stored is refused before the solver starts, with the cause
// in words: the model file, or its folder, cannot be written (not the work files).
struct ReadOnlyCase
{
    const char *name;
    std::filesystem::perms file, folder;
    const char *says;
};

class ReadOnlyModelTest : public SolverRunTest, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

TEST_P(ReadOnlyModelTest, StartsNoSolverAndNamesTheCause)
{
    namespace fs = std::filesystem;
    RunSettings s = settingsInModelsFolder();
    const fs::path folder = fs::path(s.modelPath).parent_path();
    fs::permissions(s.modelPath, GetParam().file);
    fs::permissions(folder, GetParam().folder);
    FakeSolverScript fake(dir, successScript());
    const RunResult r = runSolver(s);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(fake.lines().empty()) << "a solver was started";
    const std::string text = outcomeText(r, s);
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_EQ(text.find("作業ファイル"), std::string::npos) << text;
    EXPECT_TRUE(workFolderEmpty());
}

constexpr auto kReadOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
constexpr auto kReadOnlyFolder = kReadOnly | std::filesystem::perms::owner_exec;
constexpr auto kWritable = kReadOnly | std::filesystem::perms::owner_write;
constexpr auto kWritableFolder = kReadOnlyFolder | std::filesystem::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(Models, ReadOnlyModelTest,
                         ::testing::Values(ReadOnlyCase{"FileReadOnly", kReadOnly, kWritableFolder,
                                                        "モデルファイルが読み取り専用"},
                                           ReadOnlyCase{"FolderReadOnly", kWritable,
                                                        kReadOnlyFolder, "フォルダに書き込めない"},
                                           ReadOnlyCase{"BothReadOnly", kReadOnly, kReadOnlyFolder,
                                                        "フォルダに書き込めない"}),
                         kx::testing_support::CaseName{});

// A path the run needs and cannot use is found before the solver starts, and the text says why
// in the words of every file message, then which folder: the model's folder, where the results
// replace the model, and the temporary folder, where the work files go.
struct UnusablePathCase
{
    const char *name;
    std::function<std::string(RunSettings &)> arrange; // returns the folder the text must name
    RunOutcome outcome;
    driverstr::Id firstLine;
    libstr::Id reason;
    bool needsRoot = false; // gives a link to another user
};

const UnusablePathCase kUnusablePaths[] = {
    {"ModelFolderWithoutWriteBits",
     [](RunSettings &s) {
         const std::string folder = std::filesystem::path(s.modelPath).parent_path().string();
         std::filesystem::permissions(folder, kReadOnlyFolder);
         return folder;
     },
     RunOutcome::ModelFolderReadOnly, driverstr::ModelFolderReadOnly, libstr::ReasonNoPermission},
    {"ModelFolderOnAReadOnlyFileSystem",
     [](RunSettings &s) {
         platform::testing::injectCreateError(EROFS);
         return std::filesystem::path(s.modelPath).parent_path().string();
     },
     RunOutcome::ModelFolderReadOnly, driverstr::ModelFolderReadOnly,
     libstr::ReasonReadOnlyFileSystem},
    {"ModelFolderFull",
     [](RunSettings &s) {
         platform::testing::injectCreateError(ENOSPC);
         return std::filesystem::path(s.modelPath).parent_path().string();
     },
     RunOutcome::ModelFolderReadOnly, driverstr::ModelFolderReadOnly, libstr::ErrnoNoSpace},
    {"TemporaryFolderRefusesFolders",
     [](RunSettings &s) {
         s.workFolder = "/sys/kernel";
         return s.workFolder;
     },
     RunOutcome::NoWorkName, driverstr::WorkFolderFailed, libstr::ReasonNoPermission},
    // The model's name in a shared folder is another user's link to this user's model: the
    // results would not be stored through it, and the text says so, not that the folder is
    // read-only.
    {"OthersLinkAtTheModelsName",
     [](RunSettings &s) {
         namespace fs = std::filesystem;
         const fs::path folder = fs::path(s.modelPath).parent_path();
         const fs::path mine = folder.parent_path() / "mine.pmxl";
         fs::rename(s.modelPath, mine);
         fs::create_symlink(mine, s.modelPath);
         ::chmod(folder.c_str(), 01777);
         return ::lchown(s.modelPath.c_str(), 60115, 60115) == 0 ? s.modelPath : std::string();
     },
     RunOutcome::ModelFolderReadOnly, driverstr::ModelNotStorable, libstr::ReasonOthersLink, true},
};

class UnusablePathTest : public SolverRunTest,
                         public ::testing::WithParamInterface<UnusablePathCase>
{
};

TEST_P(UnusablePathTest, StartsNoSolverAndSaysWhy)
{
    namespace fs = std::filesystem;
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    if (GetParam().needsRoot &&
        kx::testing_support::readBytes("/proc/sys/fs/protected_symlinks").starts_with("1"))
        GTEST_SKIP() << "the system refuses to read the model through another user's link";
    RunSettings s = settingsInModelsFolder();
    const fs::path folder = fs::path(s.modelPath).parent_path();
    const std::string named = GetParam().arrange(s);
    ASSERT_FALSE(named.empty());
    FakeSolverScript fake(dir, successScript());
    const RunResult r = runSolver(s);
    // Told as the run ends, while the folder is as the run met it.
    const std::string told = outcomeText(r, s);
    platform::testing::injectCreateError(0);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(r.outcome, GetParam().outcome);
    EXPECT_TRUE(fake.lines().empty()) << "a solver was started";
    EXPECT_EQ(told,
              kx::text(GetParam().firstLine) + "\n" + text(GetParam().reason) + "\n対象: " + named);
    EXPECT_TRUE(workFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Paths, UnusablePathTest, ::testing::ValuesIn(kUnusablePaths),
                         kx::testing_support::CaseName{});

// A solver stopped by a signal (SIGSTOP) answers no more: it is ended after the hang time, and
// the text says that it was stopped and ended, not that it ended by itself on some signal.
TEST_F(SolverRunTest, AStoppedSolverIsEndedAfterTheHangTimeAndSaidSo)
{
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "stop");
    RunSettings s = settings();
    s.hangTimeout = 2s;
    const RunResult r = runSolver(s);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitStatus, 128 + SIGKILL);
    EXPECT_EQ(outcomeText(r, s),
              "ソルバーが一時停止されたまま 2 秒間応答しないため終了させました。");
    EXPECT_TRUE(workFolderEmpty());
}

// A solver that works for longer than the hang time without a message (a large factorisation
// on a busy machine) is alive: it is judged by the processor time it uses, not by its silence.
TEST_F(SolverRunTest, ASilentSolverThatWorksIsNotTakenForAHungOne)
{
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + "spin 3500;" + successScript());
    RunSettings s = settings();
    s.hangTimeout = 1500ms;
    const RunResult r = runSolver(s);
    EXPECT_EQ(r.outcome, RunOutcome::Succeeded) << outcomeText(r, s);
    EXPECT_TRUE(r.markedAnalysed);
}

TEST_F(SolverRunTest, AModelWithoutSolverInputStartsNoSolver)
{
    writeModel(model, {{layout::kFileVersion, int16Bytes(7)}});
    FakeSolverScript fake(dir, successScript());
    const RunResult r = runSolver(settings());
    EXPECT_EQ(r.outcome, RunOutcome::InputFailed);
    EXPECT_TRUE(fake.lines().empty());
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(SolverRunTest, AStoreBackThatFailsSaysSoAndLeavesNoWorkFiles)
{
    FakeSolverScript fake(dir, successScript());
    RecordingObserver seen;
    // The model file is replaced by something else while the solver runs.
    seen.onResultsReady = [&](const WorkSet &) { testing_support::writeBytes(model, "garbage"); };
    RunSettings s = settings();
    const RunResult r = runSolver(s, &seen);
    EXPECT_EQ(r.outcome, RunOutcome::StoreFailed);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.storedBack);
    EXPECT_FALSE(r.markedAnalysed);
    EXPECT_NE(outcomeText(r, s).find("保存できませんでした"), std::string::npos);
    EXPECT_TRUE(workFolderEmpty());
}

// Room that runs out while the solver writes is found only at the store: the text says so, the
// model stays as it was and the results are kept in a model of their own beside it.
TEST_F(SolverRunTest, AStoreThatFindsTheDiskFullKeepsTheResultsAsideAndSaysWhere)
{
    FakeSolverScript fake(dir, successScript());
    RecordingObserver seen;
    seen.onResultsReady = [](const WorkSet &) { platform::testing::injectCreateError(ENOSPC); };
    RunSettings s = settings();
    const RunResult r = runSolver(s, &seen);
    platform::testing::injectCreateError(0);
    EXPECT_EQ(r.outcome, RunOutcome::StoreFailed);
    EXPECT_FALSE(r.storedBack);
    ASSERT_EQ(r.keptResults, dir.file("model-results.pmxl"));
    EXPECT_EQ(outcomeText(r, s), "解析結果をモデルファイルに保存できませんでした。\n" +
                                     text(libstr::ErrnoNoSpace) + "\n対象: " + model +
                                     formatText(driverstr::ResultsKeptIn, r.keptResults.c_str()));
    EXPECT_EQ(readModelStream(r.keptResults, layout::kResults), std::string(44, '\x07'));
    EXPECT_EQ(readModelStream(r.keptResults, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_FALSE(readModelStream(model, layout::kResults));
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
    EXPECT_TRUE(workFolderEmpty());
}

// The same on a file system that is really full: no room beside the model either, so the results
// are kept where there is room, in the folder of the work sets.
TEST_F(SolverRunTest, ResultsOfAFullDiskAreKeptWhereThereIsRoom)
{
    const std::string small = dir.file("small");
    std::filesystem::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Unmount
    {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    RunSettings s = settings();
    s.modelPath = small + "/model.pmxl";
    writeModel(s.modelPath, plainModel());
    const std::string before = testing_support::readBytes(s.modelPath);
    FakeSolverScript fake(dir, successScript());
    RecordingObserver seen;
    // Something else fills the disk while the solver runs.
    seen.onResultsReady = [&](const WorkSet &) {
        std::ofstream filler(small + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), std::streamsize(block.size())); ++i)
            filler.flush();
    };
    const RunResult r = runSolver(s, &seen);
    EXPECT_EQ(r.outcome, RunOutcome::StoreFailed);
    EXPECT_EQ(testing_support::readBytes(s.modelPath), before);
    ASSERT_EQ(r.keptResults, work + "/model-results.pmxl");
    EXPECT_EQ(readModelStream(r.keptResults, layout::kResults), std::string(44, '\x07'));
    const std::string said = outcomeText(r, s);
    EXPECT_NE(said.find(text(libstr::ErrnoNoSpace)), std::string::npos) << said;
    EXPECT_NE(said.find(r.keptResults), std::string::npos) << said;
}

// A model that the result windows would refuse is not stored, however the solver ended: the run
// fails with their reason, the model stays as it was, and the results are kept aside as for a
// full disk, the text saying where.
TEST_F(SolverRunTest, AModelTheResultWindowsRefuseIsNotStoredAndItsResultsAreKeptAside)
{
    FakeSolverScript fake(dir, successScript());
    RunSettings s = settings();
    std::string checkedSignature;
    s.storedModelCheck = [&](Storage &stored, const std::string &path) {
        const auto signature = model::file::readStream(stored, layout::kHeaderSignature, path);
        checkedSignature = signature ? std::string(signature->begin(), signature->end()) : "";
        return std::string("データに異常があります(0001)");
    };
    const RunResult r = runSolver(s);
    EXPECT_EQ(checkedSignature, std::string("TKP4", 5)); // the model as it would be stored
    EXPECT_EQ(r.outcome, RunOutcome::StoreFailed);
    EXPECT_FALSE(r.storedBack);
    ASSERT_EQ(r.keptResults, dir.file("model-results.pmxl"));
    EXPECT_EQ(outcomeText(r, s), "解析結果をモデルファイルに保存できませんでした。\n" +
                                     text(driverstr::StoredModelUnreadable) +
                                     "\nデータに異常があります(0001)\n対象: " + model +
                                     formatText(driverstr::ResultsKeptIn, r.keptResults.c_str()));
    EXPECT_EQ(readModelStream(r.keptResults, layout::kResults), std::string(44, '\x07'));
    EXPECT_EQ(readModelStream(r.keptResults, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
    EXPECT_FALSE(readModelStream(model, layout::kResults));
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(SolverRunTest, ASolverThatNeverAsksForTheLayoutGetsNothingStored)
{
    FakeSolverScript fake(dir, "append .RST 40 5;" + msg(P::WM_SOLV_RESULTSOUT) +
                                   msg(P::WmCommand, P::IDM_SUCCESSSOLV));
    const RunResult r = runSolver(settings());
    EXPECT_FALSE(r.storedBack);
    EXPECT_FALSE(readModelStream(model, layout::kResults));
}

TEST_F(SolverRunTest, ConvertOnlyReLaysTheStoredResultsWithoutASolver)
{
    auto streams = plainModel();
    streams[layout::kResults] = std::string(88, 'r');
    streams[layout::kResultVersion] = int16Bytes(1);
    writeModel(model, streams);
    RunSettings s = settings();
    s.convertOnly = true;
    s.resultLayoutSetting = 0;
    s.solverProgram = dir.file("no-such-solver");
    const RunResult r = runSolver(s);
    EXPECT_EQ(r.outcome, RunOutcome::Succeeded);
    EXPECT_EQ(readModelStream(model, layout::kResults), std::string(80, 'r'));
    EXPECT_EQ(readModelStream(model, layout::kResultVersion), int16Bytes(0));
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(SolverRunTest, RunsAtTheSameTimeNeverShareWorkFiles)
{
    const std::string other = dir.file("other.pmxl");
    auto otherStreams = plainModel();
    otherStreams[layout::kMesh] = std::string(64, '\x22');
    writeModel(other, otherStreams);
    FakeSolverScript fake(dir, "sleep 100;" + successScript());
    std::vector<std::string> models{model, other, model};
    std::vector<std::future<RunResult>> runs;
    for (int i = 0; i < 3; ++i) {
        RunSettings s = settings(i == 1 ? ControllerKind::PreProcessor : ControllerKind::Driver);
        s.modelPath = models[i];
        runs.push_back(std::async(std::launch::async, [s] { return runSolver(s); }));
    }
    // The two runs of one model read the same file: the first to end stores into it, and the
    // other finds it changed and keeps its results aside.
    std::vector<RunOutcome> outcomes;
    for (auto &r : runs)
        outcomes.push_back(r.get().outcome);
    EXPECT_EQ(outcomes[1], RunOutcome::Succeeded);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RunOutcome::Succeeded) +
                  std::count(outcomes.begin(), outcomes.end(), RunOutcome::StoreFailed),
              3);
    EXPECT_GE(std::count(outcomes.begin(), outcomes.end(), RunOutcome::Succeeded), 2);

    std::set<std::string> folders;
    for (const std::string &line : fake.lines())
        if (line.rfind("args ", 0) == 0)
            folders.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(folders.size(), 3u);
    EXPECT_EQ(readModelStream(other, layout::kMesh),
              std::string(64, '\x22') + std::string(4, '\x09'));
    EXPECT_EQ(readModelStream(model, layout::kMesh),
              std::string(64, '\x11') + std::string(4, '\x09'));
    EXPECT_TRUE(workFolderEmpty());
}

} // namespace
} // namespace kx::run
