// Work names are taken by creating the run's folder, so concurrent controllers never get the
// same one; the lowest free number is used, a taken name is never used again (not even the
// last one), the system's temporary folder stands in for a missing preferred folder, and
// removing a work set removes every file in it.

#include "driver/run/work_set.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::run {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;
using testing_support::operator<<;
namespace fs = std::filesystem;

TEST(WorkSetTest, TakesTheLowestFreeNumberOfEachController)
{
    TempDir dir;
    fs::create_directory(dir.file("~TWF0000"));
    const auto pre = WorkSet::make(PreWorkNames, dir.path().string());
    const auto driver = WorkSet::make(DriverWorkNames, dir.path().string());
    ASSERT_TRUE(pre && driver);
    EXPECT_EQ(pre->baseName(), "~TWF0001");
    EXPECT_EQ(pre->dataPath(), dir.file("~TWF0001") + "/~TWF0001.DAT");
    EXPECT_EQ(pre->folder(), dir.file("~TWF0001") + "/");
    EXPECT_EQ(driver->baseName(), "~KX00000");
    EXPECT_EQ(driver->resultPath(), dir.file("~KX00000") + "/~KX00000.RST");
}

TEST(WorkSetTest, ConcurrentControllersGetDistinctNames)
{
    TempDir dir;
    std::vector<std::future<std::optional<WorkSet>>> made;
    for (int i = 0; i < 16; ++i)
        made.push_back(std::async(
            std::launch::async, [&] { return WorkSet::make(PreWorkNames, dir.path().string()); }));
    std::set<std::string> names;
    std::vector<WorkSet> keep;
    for (auto &f : made) {
        std::optional<WorkSet> w = f.get();
        ASSERT_TRUE(w);
        names.insert(w->baseName());
        keep.push_back(std::move(*w));
    }
    EXPECT_EQ(names.size(), 16u);
}

TEST(WorkSetTest, WhenEveryNameIsTakenNoneIsReused)
{
    TempDir dir;
    const WorkNameRule rule{"~T", 1, 3};
    std::vector<WorkSet> taken;
    for (int i = 0; i < 4; ++i) {
        std::optional<WorkSet> w = WorkSet::make(rule, dir.path().string());
        ASSERT_TRUE(w);
        taken.push_back(std::move(*w));
    }
    EXPECT_EQ(taken.back().baseName(), "~T3");
    EXPECT_FALSE(WorkSet::make(rule, dir.path().string()));
}

TEST(WorkSetTest, AMissingPreferredFolderFallsBackToTheSystemTemporaryFolder)
{
    TempDir dir;
    EnvScope tmp("TMPDIR", dir.path().string());
    const auto w = WorkSet::make(DriverWorkNames, dir.file("gone"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->folder(), dir.file("~KX00000") + "/");
}

TEST(WorkSetTest, RemovingTakesEveryFileOfTheRunAndFreesTheName)
{
    TempDir dir;
    std::optional<WorkSet> w = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(w);
    for (const char *ext : {".DAT", ".MSH", ".RST", ".001", ".C01"})
        std::ofstream(w->path(ext)) << "x";
    std::ofstream(w->folder() + "iter_inf.txt") << "x";
    EXPECT_TRUE(w->remove());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(WorkSet::make(PreWorkNames, dir.path().string())->baseName(), "~TWF0000");
}

// The step listings and the iteration log outlive the run where the user looks for them; the
// solver's other files go with the set, and a link at a kept name is replaced, not followed.
TEST(WorkSetTest, KeepsTheStepListingsAndTheIterationLogWhenItGoes)
{
    TempDir dir;
    const fs::path logs = dir.file("logs");
    fs::create_directory(logs);
    auto set = WorkSet::make(DriverWorkNames, dir.path().string());
    ASSERT_TRUE(set);
    const std::string base = set->baseName();
    const auto write = [&](const std::string &name, const std::string &text) {
        std::ofstream(set->folder() + name) << text;
    };
    for (const char *ext : {".C01", ".C12", ".CXY", ".C1", ".DAT", ".001", ".STN"})
        write(base + ext, ext);
    write("iter_inf.txt", "start step.");
    const fs::path other = dir.file("other.txt");
    std::ofstream(other) << "not ours";
    fs::create_symlink(other, logs / "iter_inf.txt");
    set->keepRunRecords(logs);
    EXPECT_TRUE(set->remove());

    std::set<std::string> kept;
    for (const fs::directory_entry &e : fs::directory_iterator(dir.path()))
        if (e.is_regular_file())
            kept.insert(e.path().filename().string());
    EXPECT_EQ(kept, (std::set<std::string>{base + ".C01", base + ".C12", "other.txt"}));
    EXPECT_FALSE(fs::is_symlink(logs / "iter_inf.txt"));
    std::ifstream log(logs / "iter_inf.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "start step.");
    std::ifstream untouched(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "not ours");
}

// A number stays taken while the folder holds any file of its name: the listings an earlier run
// left there are never replaced by the next run's.
TEST(WorkSetTest, ANumberWhoseFilesAreInTheFolderIsNotUsed)
{
    TempDir dir;
    for (const char *name : {"~KX00000.C01", "~KX00001.TMP", "~TWF0000.C03"})
        std::ofstream(dir.file(name)) << "kept";
    for (const char *name : {"~KX0002.C01", "~KX000020.C01", "~KX00002C01"})
        std::ofstream(dir.file(name)) << "not a name of the driver's";
    auto driver = WorkSet::make(DriverWorkNames, dir.path().string());
    const auto pre = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(driver && pre);
    EXPECT_EQ(driver->baseName(), "~KX00002");
    EXPECT_EQ(pre->baseName(), "~TWF0001");

    // A run's listing left in the folder takes its number from the next run.
    std::ofstream(driver->path(".C01")) << "step 1";
    EXPECT_TRUE(driver->keepRunRecords({}).empty());
    EXPECT_TRUE(driver->remove());
    const auto next = WorkSet::make(DriverWorkNames, dir.path().string());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->baseName(), "~KX00003");
    EXPECT_EQ(testing_support::readBytes(dir.file("~KX00002.C01")), "step 1");
}

// Where a run leaves its records (the folder of the work sets, the folder it was started from)
// others may write too, and the work sets may lie on another file system than those folders
// (a temporary folder on tmpfs). A name there that another user's link or file holds is left
// alone and the record is reported as not kept; a link of this user is replaced, never followed.
enum class Planted { OthersLink, OthersFile, OwnLink };

struct LeaveCase
{
    std::string name;
    mode_t folderMode;  // of the folders the records are left in
    bool workElsewhere; // the work sets on another file system than the started-from folder
    Planted planted;    // what holds the log's and the listing's names before the run ends
};

std::vector<LeaveCase> leaveCases()
{
    std::vector<LeaveCase> cases;
    for (const auto &[folderName, mode] :
         {std::pair{"Shared", mode_t(0777)}, std::pair{"Sticky", mode_t(01777)}})
        for (const bool elsewhere : {false, true})
            for (const auto &[plantedName, planted] : {std::pair{"OthersLink", Planted::OthersLink},
                                                       std::pair{"OthersFile", Planted::OthersFile},
                                                       std::pair{"OwnLink", Planted::OwnLink}})
                cases.push_back(
                    {std::string(folderName) + (elsewhere ? "WorkOnTmpfs" : "") + plantedName, mode,
                     elsewhere, planted});
    return cases;
}

class LeaveRecordsTest : public ::testing::TestWithParam<LeaveCase>
{
protected:
    static constexpr uid_t kOtherUser = 4242;
};

TEST_P(LeaveRecordsTest, NeverWritesThroughALinkOrIntoAnotherUsersFile)
{
    const LeaveCase &c = GetParam();
    TempDir dir;
    std::optional<TempDir> shm;
    fs::path workParent = dir.file("work");
    if (c.workElsewhere) {
        struct stat here
        {
        };
        struct stat there
        {
        };
        if (::stat("/dev/shm", &there) != 0 || ::stat(dir.path().c_str(), &here) != 0 ||
            here.st_dev == there.st_dev)
            GTEST_SKIP() << "no temporary file system beside the test folder";
        EnvScope tmp("TMPDIR", "/dev/shm");
        shm.emplace();
        workParent = shm->path() / "work";
    }
    const fs::path logs = dir.file("started-from");
    fs::create_directory(logs);
    fs::create_directory(workParent);
    fs::permissions(logs, static_cast<fs::perms>(c.folderMode));
    fs::permissions(workParent, static_cast<fs::perms>(c.folderMode));

    auto set = WorkSet::make(DriverWorkNames, workParent.string());
    ASSERT_TRUE(set);
    const fs::path listing = workParent / (set->baseName() + ".C01");
    const fs::path log = logs / "iter_inf.txt";
    const std::string victim = dir.file("victim.txt");
    std::ofstream(victim) << "the user's own file";
    for (const fs::path &at : {listing, log}) {
        if (c.planted == Planted::OthersFile)
            std::ofstream(at) << "another user's file";
        else
            fs::create_symlink(victim, at);
        if (c.planted != Planted::OwnLink && ::lchown(at.c_str(), kOtherUser, kOtherUser) != 0)
            GTEST_SKIP() << "another user's file cannot be made here (not the superuser)";
    }
    std::ofstream(set->path(".C01")) << "listing of step 1";
    std::ofstream(set->folder() + "iter_inf.txt") << "iteration log";

    const std::vector<WorkSet::RecordNotKept> notKept = set->keepRunRecords(logs);
    EXPECT_TRUE(set->remove());

    EXPECT_EQ(testing_support::readBytes(victim), "the user's own file");
    if (c.planted == Planted::OwnLink) {
        EXPECT_TRUE(notKept.empty());
        EXPECT_FALSE(fs::is_symlink(listing));
        EXPECT_FALSE(fs::is_symlink(log));
        EXPECT_EQ(testing_support::readBytes(listing.string()), "listing of step 1");
        EXPECT_EQ(testing_support::readBytes(log.string()), "iteration log");
        return;
    }
    std::set<std::string> refused;
    for (const WorkSet::RecordNotKept &r : notKept) {
        refused.insert(r.path);
        EXPECT_EQ(r.error, EPERM) << r.path;
    }
    EXPECT_EQ(refused, (std::set<std::string>{listing.string(), log.string()}));
    for (const fs::path &at : {listing, log}) {
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(at.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUser) << at;
        EXPECT_EQ(S_ISLNK(st.st_mode), c.planted == Planted::OthersLink) << at;
        if (c.planted == Planted::OthersFile) {
            EXPECT_EQ(testing_support::readBytes(at.string()), "another user's file");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, LeaveRecordsTest, ::testing::ValuesIn(leaveCases()),
                         testing_support::CaseName{});

// A set that a killed controller of either program left behind goes with the next set made
// there; a set whose controller still runs, another kind of folder and a folder that only
// looks like a set (no lock file in it) stay.
TEST(WorkSetTest, SetsOfControllersThatAreGoneAreRemovedByTheNextOne)
{
    TempDir dir;
    const auto leftBehind = [&](const std::string &name, bool withLock) {
        const fs::path folder = dir.file(name);
        fs::create_directory(folder);
        std::ofstream(folder / (name + ".DAT")) << "input";
        if (withLock) {
            std::ofstream(folder / ".owner") << "";
            fs::last_write_time(folder / ".owner",
                                fs::file_time_type::clock::now() - std::chrono::minutes(5));
        }
    };
    leftBehind("~KX00004", true);
    leftBehind("~TWF0002", true);
    leftBehind("~KX00005", false);
    leftBehind("~KX0006", true);
    auto running = WorkSet::make(DriverWorkNames, dir.path().string());
    ASSERT_TRUE(running);
    fs::last_write_time(fs::path(running->folder()) / ".owner",
                        fs::file_time_type::clock::now() - std::chrono::minutes(5));

    const auto next = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(next);
    EXPECT_FALSE(fs::exists(dir.file("~KX00004")));
    EXPECT_FALSE(fs::exists(dir.file("~TWF0002")));
    EXPECT_TRUE(fs::exists(dir.file("~KX00005")));
    EXPECT_TRUE(fs::exists(dir.file("~KX0006")));
    EXPECT_TRUE(running->exists());
}

} // namespace
} // namespace kx::run
