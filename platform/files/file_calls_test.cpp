// Whole-file writes: a new file never takes a name that is there (a file or a link), and a file
// written whole replaces what it held.

#include "platform/files/file_calls.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>

namespace kx::platform {
namespace {

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;
namespace fs = std::filesystem;

std::span<const std::byte> bytesOf(std::string_view s)
{
    return std::as_bytes(std::span(s.data(), s.size()));
}

TEST(WriteNewFile, MakesTheFileWithItsModeAndLeavesATakenNameAsItWas)
{
    const TempDir dir;
    const std::string path = dir.file("new");
    ASSERT_EQ(writeNewFile(path, bytesOf("made"), 0600), 0);
    EXPECT_EQ(readBytes(path), "made");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(writeNewFile(path, bytesOf("again"), 0600), EEXIST);
    EXPECT_EQ(readBytes(path), "made");
}

TEST(WriteNewFile, NeverWritesThroughALinkUnderTheName)
{
    const TempDir dir;
    const std::string target = dir.file("target"), link = dir.file("link");
    fs::create_symlink(target, link);
    EXPECT_EQ(writeNewFile(link, bytesOf("x"), 0600), EEXIST);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(WriteWholeFile, ReplacesWhatTheFileHeldAndMakesAMissingOne)
{
    const TempDir dir;
    const std::string path = dir.file("work");
    writeBytes(path, "a longer old content");
    ASSERT_EQ(writeWholeFile(path, bytesOf("new"), 0600), 0);
    EXPECT_EQ(readBytes(path), "new");
    ASSERT_EQ(writeWholeFile(dir.file("missing"), {}, 0600), 0);
    EXPECT_EQ(readBytes(dir.file("missing")), "");
    EXPECT_EQ(writeWholeFile(dir.file("no/such/folder"), bytesOf("x"), 0600), ENOENT);
}

} // namespace
} // namespace kx::platform
