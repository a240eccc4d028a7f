// Whole-file writes: a new file never takes a name that is there (a file or a link), and a file
// written whole replaces what it held.

#include "platform/files/file_calls.h"

#include "platform/files/folder_entries.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace kx::platform {
namespace {

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;
namespace fs = std::filesystem;

std::span<const std::byte> bytesOf(std::string_view s)
{
    // Only a view: the text must outlive the span, as the literals passed here do.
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
    // The umask can only take bits away, and a usual one such as 022 takes none from 0600, so the
    // mode can be compared exactly.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The second content differs from the first, so an overwrite would show in the read below as
    // well as in the result.
    EXPECT_EQ(writeNewFile(path, bytesOf("again"), 0600), EEXIST);
    EXPECT_EQ(readBytes(path), "made");
}

TEST(WriteNewFile, NeverWritesThroughALinkUnderTheName)
{
    const TempDir dir;
    const std::string target = dir.file("target"), link = dir.file("link");
    // The link dangles: a creating open that followed it would make `target`, which is what the
    // check below looks for.
    fs::create_symlink(target, link);
    EXPECT_EQ(writeNewFile(link, bytesOf("x"), 0600), EEXIST);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(WriteWholeFile, ReplacesWhatTheFileHeldAndMakesAMissingOne)
{
    const TempDir dir;
    const std::string path = dir.file("work");
    // The old content is longer on purpose: without emptying the file first, the three new bytes
    // would leave "newonger old content".
    writeBytes(path, "a longer old content");
    ASSERT_EQ(writeWholeFile(path, bytesOf("new"), 0600), 0);
    EXPECT_EQ(readBytes(path), "new");
    // With no bytes the write loop does nothing, yet the open alone still makes the empty file.
    ASSERT_EQ(writeWholeFile(dir.file("missing"), {}, 0600), 0);
    EXPECT_EQ(readBytes(dir.file("missing")), "");
    // O_CREAT makes only the last part of a path, so missing parent folders give ENOENT.
    EXPECT_EQ(writeWholeFile(dir.file("no/such/folder"), bytesOf("x"), 0600), ENOENT);
}

TEST(MakePrivateFolder, MakesAFolderForThisUserAloneEachTimeANewOne)
{
    const TempDir dir;
    const std::string a = makePrivateFolder(dir.file("work-"));
    const std::string b = makePrivateFolder(dir.file("work-"));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // Searching back from position 0 can match only at the start, so 0 means the path begins with
    // the prefix.
    EXPECT_EQ(a.rfind(dir.file("work-"), 0), 0u);
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_EQ(permissionBits(a), std::optional<mode_t>(0700));

    // Cleared first, so the ENOENT below must come from this call.
    errno = 0;
    EXPECT_EQ(makePrivateFolder(dir.file("no/such/work-")), "");
    EXPECT_EQ(errno, ENOENT);
}

// A folder held open lists afresh each time, and a file made in it by name is removed by name.
TEST(FolderHeldOpen, ListsAfreshAndRemovesByName)
{
    const TempDir dir;
    const int folder = openFolder(dir.path().string());
    ASSERT_GE(folder, 0);
    // Sorts the names because a folder lists its entries in no promised order; a listing error
    // fails the test at once instead of passing for an empty folder.
    const auto names = [&] {
        const FolderListing listing = folderEntries(folder);
        EXPECT_EQ(listing.error, 0);
        std::vector<std::string> out;
        for (const FolderEntry &e : listing.entries)
            out.push_back(e.name);
        std::sort(out.begin(), out.end());
        return out;
    };
    const int made = createInFolder(folder, "a", 0600);
    ASSERT_GE(made, 0);
    EXPECT_EQ(closeDescriptor(made), 0);
    fs::create_directory(dir.path() / "sub");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "sub"}));
    // Asked twice on purpose: both listings use one descriptor, and one that went on from where
    // the last ended would come back empty.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "sub"}));
    for (const FolderEntry &e : folderEntries(folder).entries)
        EXPECT_EQ(e.folder, e.name == "sub") << e.name;

    EXPECT_EQ(removeInFolder(folder, "a"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"sub"}));
    EXPECT_EQ(removeInFolder(folder, "a"), ENOENT);
    EXPECT_EQ(closeDescriptor(folder), 0);

    // Nothing is opened after the first close, so the number is still unused and both calls must
    // answer EBADF.
    EXPECT_EQ(closeDescriptor(folder), EBADF);
    EXPECT_EQ(folderEntries(folder).error, EBADF);
}

TEST(StreamOnDescriptor, OwnsTheDescriptorAndClosesItWhenRefused)
{
    const TempDir dir;
    const std::string path = dir.file("f");
    writeBytes(path, "abc");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A stream for writing over a descriptor open for reading is refused.
    errno = 0;
    EXPECT_EQ(streamOnDescriptor(fd, "wb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    // Had the refusal left the descriptor open, this close would succeed and return 0.
    EXPECT_EQ(closeDescriptor(fd), EBADF); // closed already

    // The first descriptor is gone, so the accepted case needs an open of its own.
    const int again = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::FILE *stream = streamOnDescriptor(again, "rb");
    ASSERT_NE(stream, nullptr);
    // Four zeroed bytes for three read: the last stays 0 and ends the string.
    char got[4] = {};
    EXPECT_EQ(std::fread(got, 1, 3, stream), 3u);
    EXPECT_EQ(std::string(got), "abc");
    // Closes `again` too, since the stream owns it; a separate close would be a second one.
    std::fclose(stream);
}

TEST(ResizeFile, CutsAndLengthensAndSaysWhyNot)
{
    const TempDir dir;
    const std::string path = dir.file("f");
    writeBytes(path, "abcdef");
    // "r+b" allows writing without emptying the file, so the six bytes are still there to cut.
    std::FILE *stream = openStream(path, "r+b");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(resizeFile(stream, 2), 0);
    EXPECT_EQ(fs::file_size(path), 2u);
    // Lengthening from 2 to 10 adds eight bytes, so the size goes both ways through the same call.
    EXPECT_EQ(resizeFile(stream, 10), 0);
    EXPECT_EQ(fs::file_size(path), 10u);
    std::fclose(stream);

    std::FILE *reading = openStream(path, "rb");
    ASSERT_NE(reading, nullptr);
    // ftruncate may answer either errno for a descriptor not open for writing, so both are
    // accepted; the size check below shows that nothing was cut.
    const int refused = resizeFile(reading, 1); // not open for writing
    EXPECT_TRUE(refused == EINVAL || refused == EBADF) << refused;
    EXPECT_EQ(fs::file_size(path), 10u);
    std::fclose(reading);
}

} // namespace
} // namespace kx::platform
