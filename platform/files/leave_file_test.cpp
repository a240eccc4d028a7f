// A file left for the user in a folder others may write: moved under its name, across file
// systems too, replacing this user's older file or link there and never writing through a link
// or into another user's file.

#include "platform/files/leave_file.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::platform {
namespace {

using testing_support::EnvScope;
using testing_support::readBytes;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The folder of the moved file's source: beside the target, or on a tmpfs when there is one.
std::optional<TempDir> sourceFolder(bool elsewhere)
{
    if (!elsewhere)
        return std::make_optional<TempDir>();
    struct stat shm
    {
    };
    struct stat tmp
    {
    };
    if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        return std::nullopt;
    EnvScope env("TMPDIR", "/dev/shm");
    return std::make_optional<TempDir>();
}

class LeaveFileTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(LeaveFileTest, ReplacesThisUsersLinkWithoutFollowingIt)
{
    TempDir dir;
    std::optional<TempDir> source = sourceFolder(GetParam());
    if (!source)
        GTEST_SKIP() << "no other file system for the source";
    const std::string from = source->file("log.txt");
    const std::string to = dir.file("log.txt");
    const std::string victim = dir.file("victim.txt");
    std::ofstream(from) << "new log";
    std::ofstream(victim) << "untouched";
    fs::create_symlink(victim, to);
    EXPECT_EQ(leaveFile(from, to), 0);
    EXPECT_FALSE(fs::is_symlink(to));
    EXPECT_EQ(readBytes(to), "new log");
    EXPECT_EQ(readBytes(victim), "untouched");
    EXPECT_FALSE(fs::exists(from));
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_P(LeaveFileTest, LeavesAnotherUsersNameAloneAndKeepsTheSource)
{
    TempDir dir;
    std::optional<TempDir> source = sourceFolder(GetParam());
    if (!source)
        GTEST_SKIP() << "no other file system for the source";
    const std::string from = source->file("log.txt");
    const std::string link = dir.file("link.txt");
    const std::string file = dir.file("file.txt");
    const std::string victim = dir.file("victim.txt");
    std::ofstream(from) << "new log";
    std::ofstream(victim) << "untouched";
    std::ofstream(file) << "theirs";
    fs::create_symlink(victim, link);
    if (::lchown(link.c_str(), 4242, 4242) != 0 || ::lchown(file.c_str(), 4242, 4242) != 0)
        GTEST_SKIP() << "another user's file cannot be made here (not the superuser)";
    for (const std::string &to : {link, file})
        EXPECT_EQ(leaveFile(from, to), EPERM) << to;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(victim), "untouched");
    EXPECT_EQ(readBytes(file), "theirs");
    EXPECT_EQ(readBytes(from), "new log");
}

INSTANTIATE_TEST_SUITE_P(Source, LeaveFileTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? "OnAnotherFileSystem" : "BesideTheTarget";
                         });

} // namespace
} // namespace kx::platform
