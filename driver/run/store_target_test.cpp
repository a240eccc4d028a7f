// The results of a run go only into the model file its input was read from, unchanged since: a
// model saved over the path during the run, rewritten in place, replaced by a link or deleted
// is left exactly as it is, the run fails and says which file it did not write and where the
// results were kept instead.

#include "driver/run/solver_run.h"

#include "driver/run/testing/run_testing.h"
#include "platform/text/file_name_text.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace kx::run {
namespace {

using namespace testing;
namespace P = solver::protocol;
namespace fs = std::filesystem;

std::string successScript()
{
    return msg(P::WM_SOLV_GETRSTVER) + "append .RST 44 7;append .MSH 4 9;" +
           msg(P::WM_SOLV_RESULTSOUT) + msg(P::WmCommand, P::IDM_SUCCESSSOLV);
}

// The same model with another modulus: the solver input differs, the mesh is the same.
std::map<std::string, std::string> otherModulus()
{
    auto m = plainModel();
    m[layout::kSolverData] = "DATA-BYTEZ";
    return m;
}

// Rewrites `path` in place (same inode) with `bytes` and sets its times back, as a program
// that rewrites a file within one tick of the file clock leaves it.
void rewriteInPlace(const std::string &path, const std::string &bytes)
{
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

struct ChangeCase
{
    const char *name;
    // Changes the model at `model` while the solver runs; `elsewhere` is a model in another
    // folder that nothing may write.
    std::function<void(const TempDir &, const std::string &model, const std::string &elsewhere)>
        change;
};

const ChangeCase kChanges[] = {
    {"SavedOverWithAnotherMesh",
     [](const TempDir &dir, const std::string &model, const std::string &) {
         auto m = plainModel();
         m[layout::kMesh] = std::string(80, '\x33');
         writeModel(dir.file("saved.pmxl"), m);
         fs::rename(dir.file("saved.pmxl"), model);
     }},
    {"SavedOverWithTheSameMeshAndAnotherModulus",
     [](const TempDir &dir, const std::string &model, const std::string &) {
         writeModel(dir.file("saved.pmxl"), otherModulus());
         fs::rename(dir.file("saved.pmxl"), model);
     }},
    {"RewrittenInPlaceWithinOneTick",
     [](const TempDir &dir, const std::string &model, const std::string &) {
         writeModel(dir.file("saved.pmxl"), otherModulus());
         rewriteInPlace(model, testing_support::readBytes(dir.file("saved.pmxl")));
     }},
    {"ReplacedByALinkToAModelElsewhere",
     [](const TempDir &, const std::string &model, const std::string &elsewhere) {
         fs::remove(model);
         fs::create_symlink(elsewhere, model);
     }},
    {"Deleted",
     [](const TempDir &, const std::string &model, const std::string &) { fs::remove(model); }},
};

class StoreTargetTest : public ::testing::TestWithParam<ChangeCase>
{
protected:
    TempDir dir;
    std::string model = dir.file("models/model.pmxl");
    std::string elsewhere = dir.file("other/model.pmxl");
    std::string work = dir.file("work");

    void SetUp() override
    {
        fs::create_directory(dir.file("models"));
        fs::create_directory(dir.file("other"));
        fs::create_directory(work);
        writeModel(model, plainModel());
        writeModel(elsewhere, otherModulus());
    }

    RunSettings settings() const
    {
        RunSettings s;
        s.modelPath = model;
        s.solverProgram = binProgram("fake_solver");
        s.workFolder = work;
        s.hangTimeout = std::chrono::seconds(10);
        return s;
    }

    static std::optional<std::string> bytesAt(const std::string &path)
    {
        if (!fs::exists(fs::symlink_status(path)))
            return std::nullopt;
        return testing_support::readBytes(path);
    }
};

TEST_P(StoreTargetTest, LeavesTheChangedModelAsItIsAndKeepsTheResultsAside)
{
    FakeSolverScript fake(dir, successScript());
    RecordingObserver seen;
    std::optional<std::string> changed;
    std::string elsewhereBefore = testing_support::readBytes(elsewhere);
    seen.onResultsReady = [&](const WorkSet &) {
        GetParam().change(dir, model, elsewhere);
        changed = bytesAt(model);
    };
    const RunSettings s = settings();
    const RunResult r = runSolver(s, &seen);

    EXPECT_EQ(r.outcome, RunOutcome::StoreFailed);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.storedBack);
    EXPECT_EQ(bytesAt(model), changed);
    EXPECT_EQ(testing_support::readBytes(elsewhere), elsewhereBefore);
    const std::string text = outcomeText(r, s);
    EXPECT_NE(text.find(platform::readablePath(model)), std::string::npos) << text;

    // The results, with the input they belong to, are in the file the message names.
    ASSERT_FALSE(r.keptResults.empty());
    EXPECT_NE(text.find(platform::readablePath(r.keptResults)), std::string::npos) << text;
    EXPECT_EQ(readModelStream(r.keptResults, layout::kResults), std::string(44, '\x07'));
    EXPECT_EQ(readModelStream(r.keptResults, layout::kSolverData), "DATA-BYTES");
    EXPECT_EQ(readModelStream(r.keptResults, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_TRUE(fs::is_empty(work));
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Changes, StoreTargetTest, ::testing::ValuesIn(kChanges),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::run
