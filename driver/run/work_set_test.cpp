// Work names are taken by creating the run's folder, so concurrent controllers never get the
// same one; the lowest free number is used, a taken name is never used again (not even the
// last one), the system's temporary folder stands in for a missing preferred folder, and
// removing a work set removes every file in it.

#include "driver/run/work_set.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

namespace kx::run {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;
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
