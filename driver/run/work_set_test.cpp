// Work names are taken by creating the run's folder, so concurrent controllers never get the
// same one; the lowest free number is used, a taken name is never used again (not even the
// last one), the system's temporary folder stands in for a missing preferred folder, and
// removing a work set removes every file in it.

#include "driver/run/work_set.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace kx::run
