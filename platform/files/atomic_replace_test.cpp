// Guards: a replace gives the whole new content or leaves the old file as it was, with no
// temporary left behind; a symbolic link keeps pointing where it pointed; the file mode and the
// lock of the replaced file carry over.
#include "platform/files/atomic_replace.h"
#include "platform/files/side_name.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/temp_dir.h"

namespace kx::platform {
namespace {
using kx::testing_support::operator<<;
namespace fs = std::filesystem;
using testing::ReplaceFault;

using kx::testing_support::folderListing;

std::string Text(const fs::path &p)
{
    return kx::testing_support::readBytes(p.string());
}

void put(const fs::path &p, const std::string &s)
{
    kx::testing_support::writeBytes(p.string(), s);
}

std::span<const std::byte> Bytes(const std::string &s)
{
    return {reinterpret_cast<const std::byte *>(s.data()), s.size()};
}

struct FaultCase
{
    const char *name;
    ReplaceFault fault;
    std::uint64_t afterBytes;
    ReplaceStage stage;
};

class ReplaceFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void TearDown() override { testing::injectReplaceFault(ReplaceFault::None); }
    ::kx::testing_support::TempDir dir;
};

TEST_P(ReplaceFaults, OldFileStaysWholeAndNothingIsLeftBeside)
{
    const fs::path file = dir.path() / "a.ini";
    put(file, "old content");
    const std::string big(100000, 'n');
    testing::injectReplaceFault(GetParam().fault, GetParam().afterBytes);
    const ReplaceResult r = replaceFile(file.string(), Bytes(big));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.stage, GetParam().stage);
    EXPECT_NE(r.error, 0);
    EXPECT_EQ(Text(file), "old content");
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"a.ini"});
}

const FaultCase kFaults[] = {
    {"Create", ReplaceFault::CreateError, 0, ReplaceStage::Create},
    {"FirstWrite", ReplaceFault::WriteError, 0, ReplaceStage::Write},
    {"WriteMidway", ReplaceFault::WriteError, 50000, ReplaceStage::Write},
    {"Sync", ReplaceFault::SyncError, 0, ReplaceStage::Sync},
    {"Rename", ReplaceFault::RenameError, 0, ReplaceStage::Rename},
};

INSTANTIATE_TEST_SUITE_P(Faults, ReplaceFaults, ::testing::ValuesIn(kFaults),
                         kx::testing_support::CaseName{});

TEST(ReplaceFile, ThroughLinksReplacesTheTargetAndKeepsEveryLink)
{
    ::kx::testing_support::TempDir dir;
    fs::create_directory(dir.path() / "data");
    put(dir.path() / "data" / "model.pmxl", "old");
    fs::create_symlink(fs::path("data") / "model.pmxl", dir.path() / "inner");
    fs::create_symlink("inner", dir.path() / "outer"); // a chain of two
    ASSERT_TRUE(replaceFile((dir.path() / "outer").string(), Bytes("new")).ok());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "outer")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "inner")));
    EXPECT_EQ(fs::read_symlink(dir.path() / "outer"), fs::path("inner"));
    EXPECT_EQ(Text(dir.path() / "data" / "model.pmxl"), "new");
    EXPECT_EQ(folderListing(dir.path() / "data"), std::vector<std::string>{"model.pmxl"});
}

TEST(ReplaceFile, ADanglingLinkCreatesItsTarget)
{
    ::kx::testing_support::TempDir dir;
    fs::create_symlink("later.txt", dir.path() / "link");
    ASSERT_TRUE(replaceFile((dir.path() / "link").string(), Bytes("x")).ok());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "link")));
    EXPECT_EQ(Text(dir.path() / "later.txt"), "x");
}

// A link's target is read as the system reads it: a relative target with ".." in a folder
// reached through a folder link climbs out of the folder the link really lies in. The replace
// writes the file an open through the link reaches (or creates), and no other.
struct LinkCase
{
    const char *name;
    const char *link;   // made at "here/l.pmxl", "here" a link to "deep/a/here"
    const char *target; // the file an open through the link reaches, below the scratch folder
};

const LinkCase kLinkCases[] = {
    {"RelativeUpFromALinkedFolder", "../o.pmxl", "deep/a/o.pmxl"},
    {"RelativeUpTwice", "../../o.pmxl", "deep/o.pmxl"},
    {"AbsoluteThroughTheFolderLink", "@/here/../o.pmxl", "deep/a/o.pmxl"},
    {"ChainThroughTheFolderLink", "../chain.pmxl", "deep/a/o.pmxl"},
    {"DanglingUpFromALinkedFolder", "../new.pmxl", "deep/a/new.pmxl"},
    {"Plain", "o.pmxl", "deep/a/here/o.pmxl"},
};

class ReplaceThroughLink : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(ReplaceThroughLink, WritesTheFileTheSystemReaches)
{
    ::kx::testing_support::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "deep" / "a" / "here");
    fs::create_symlink("deep/a/here", root / "here");
    for (const char *name : {"deep/a/o.pmxl", "deep/o.pmxl", "o.pmxl", "deep/a/here/o.pmxl"})
        put(root / name, "old");
    fs::create_symlink("o.pmxl", root / "deep" / "a" / "chain.pmxl");
    std::string link = GetParam().link;
    if (link.starts_with('@'))
        link = root.string() + link.substr(1);
    const fs::path path = root / "here" / "l.pmxl";
    fs::create_symlink(link, path);

    EXPECT_EQ(resolveLinks(path.string()), (root / GetParam().target).string());
    ASSERT_TRUE(replaceFile(path.string(), Bytes("new")).ok());
    EXPECT_EQ(Text(root / GetParam().target), "new");
    for (const char *name : {"deep/a/o.pmxl", "deep/o.pmxl", "o.pmxl", "deep/a/here/o.pmxl"}) {
        if (root / name != root / GetParam().target) {
            EXPECT_EQ(Text(root / name), "old") << name;
        }
    }
    EXPECT_FALSE(fs::exists(root / "new.pmxl"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
}

INSTANTIATE_TEST_SUITE_P(Links, ReplaceThroughLink, ::testing::ValuesIn(kLinkCases),
                         kx::testing_support::CaseName{});

// A link another user left in a shared temporary folder (sticky, writable by all) is not followed
// by a replace, as the system's open does not follow it: the file it names stays (or is not made)
// and the replace says EACCES. A link of this user, or of the folder's owner, or in a folder not
// writable by all, is followed as any link.
struct SharedLinkCase
{
    const char *name;
    mode_t folderMode;
    bool othersLink;     // the link belongs to another user (else to this one)
    bool folderIsTheirs; // the folder belongs to the link's owner
    bool targetExists;
    bool followed;
};

const SharedLinkCase kSharedLinks[] = {
    {"OthersLinkToMyFile", 01777, true, false, true, false},
    {"OthersDanglingLink", 01777, true, false, false, false},
    {"MyOwnLink", 01777, false, false, true, true},
    {"TheFolderOwnersLink", 01777, true, true, true, true},
    {"OthersLinkInAFolderNotWritableByAll", 01775, true, false, true, true},
    {"OthersLinkInAFolderWithoutStickyBit", 0777, true, false, true, true},
};

class ReplaceThroughSharedFolderLink : public ::testing::TestWithParam<SharedLinkCase>
{
};

TEST_P(ReplaceThroughSharedFolderLink, FollowsOnlyWhereTheSystemWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    const SharedLinkCase &c = GetParam();
    constexpr uid_t other = 60107;
    ::kx::testing_support::TempDir dir;
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(c.folderIsTheirs ? ::chown(shared.c_str(), other, other) : 0, 0);
    const fs::path mine = dir.path() / "mine.txt";
    if (c.targetExists)
        put(mine, "mine");
    const fs::path link = shared / "out.txt";
    fs::create_symlink(mine, link);
    ASSERT_EQ(c.othersLink ? ::lchown(link.c_str(), other, other) : 0, 0);

    // What names the written file (the save's question, the clean-up of leftovers) stops where
    // the write stops.
    EXPECT_EQ(resolveLinks(link.string()), c.followed ? mine.string() : link.string());
    const ReplaceResult r = replaceFile(link.string(), Bytes("new"));
    EXPECT_EQ(r.ok(), c.followed);
    EXPECT_EQ(mayReplaceNow(link.string()), c.followed ? 0 : EACCES);
    if (c.followed) {
        EXPECT_EQ(Text(mine), "new");
    } else {
        EXPECT_EQ(r.error, EACCES);
        EXPECT_EQ(fs::exists(mine), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(Text(mine), "mine");
        }
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(Links, ReplaceThroughSharedFolderLink, ::testing::ValuesIn(kSharedLinks),
                         kx::testing_support::CaseName{});

// A FIFO, a folder or a device under the name, or behind a link there, is never replaced by a
// file: the replace is refused and the thing stays. An open pipe's name under /proc (what
// /dev/stdout leads to in "tool /dev/stdout | cat") is such a thing, not the "pipe:[N]" its link
// reads.
TEST(ReplaceFile, NeverReplacesAFifoAFolderOrADevice)
{
    ::kx::testing_support::TempDir dir;
    const fs::path fifo = dir.path() / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir.path() / "folder.txt";
    fs::create_directory(folder);
    fs::create_symlink("/dev/null", dir.path() / "device.txt");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const fs::path descriptor = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    fs::create_symlink(descriptor, dir.path() / "stdout.txt");
    const struct
    {
        fs::path path;
        int error;
    } cases[] = {{fifo, kNotAFileError},
                 {folder, EISDIR},
                 {dir.path() / "device.txt", kNotAFileError},
                 {descriptor, kNotAFileError},
                 {dir.path() / "stdout.txt", kNotAFileError}};
    for (const auto &c : cases) {
        EXPECT_EQ(mayReplaceNow(c.path.string()), c.error) << c.path;
        const ReplaceResult r = replaceFile(c.path.string(), Bytes("x"));
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "device.txt")));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(ReplaceFile, ModeIsKeptOrGiven)
{
    ::kx::testing_support::TempDir dir;
    const fs::path file = dir.path() / "m";
    put(file, "a");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replaceFile(file.string(), Bytes("b")).ok());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ReplaceOptions privateFile;
    privateFile.mode = 0600;
    ASSERT_TRUE(replaceFile(file.string(), Bytes("c"), privateFile).ok());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ReplaceFile, KeptOpenTheNewFileIsAlreadyLocked)
{
    ::kx::testing_support::TempDir dir;
    const fs::path file = dir.path() / "locked";
    ReplaceOptions keep;
    keep.keepOpen = true;
    const ReplaceResult r = replaceFile(file.string(), Bytes("content"), keep);
    ASSERT_TRUE(r.ok());
    ASSERT_GE(r.fd, 0);
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(r.fd);
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(other);
}

TEST(ReplaceFile, ContentFailureIsReportedWithItsError)
{
    ::kx::testing_support::TempDir dir;
    const fs::path file = dir.path() / "f";
    put(file, "old");
    const ReplaceResult r =
        replaceFile(file.string(),
                    [](const std::function<int(std::span<const std::byte>)> &) { return EPROTO; });
    EXPECT_EQ(r.stage, ReplaceStage::Write);
    EXPECT_EQ(r.error, EPROTO);
    EXPECT_EQ(Text(file), "old");
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"f"});
}

// A killed save leaves its temporary behind; the next save of the same file removes it, but not
// the temporary of a save still running (it holds the lock), nor those of other files or names
// that merely look alike.
TEST(ReplaceFile, RemovesWhatAKilledSaveOfTheSameFileLeft)
{
    ::kx::testing_support::TempDir dir;
    const fs::path file = dir.path() / "model.pmxl";
    put(file, "old");
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto leave = [&](const char *name) {
        put(dir.path() / name, std::string(4096, 'x'));
        fs::last_write_time(dir.path() / name, past);
    };
    leave(".model.pmxl.0badf00d.tmp");  // left by a killed save
    leave(".model.pmxl.1234abcd.tmp");  // a save still running holds it
    leave(".other.pmxl.0badf00d.tmp");  // another file's
    leave(".model.pmxl.0badf00d.tmp~"); // not our naming
    leave(".model.pmxl.notahex1.tmp");  // not our naming
    const int running = ::open((dir.path() / ".model.pmxl.1234abcd.tmp").c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(replaceFile(file.string(), Bytes("new")).ok());
    ::close(running);
    EXPECT_EQ(Text(file), "new");
    EXPECT_EQ(folderListing(dir.path()),
              (std::vector<std::string>{".model.pmxl.0badf00d.tmp~", ".model.pmxl.1234abcd.tmp",
                                        ".model.pmxl.notahex1.tmp", ".other.pmxl.0badf00d.tmp",
                                        "model.pmxl"}));
}

// Every name the file system takes can be replaced: near its limit the temporary's name is cut
// and marked, and the leftovers of a killed save under such a name are still found.
TEST(ReplaceFile, NamesAtTheLimitAreReplaced)
{
    ::kx::testing_support::TempDir dir;
    const std::size_t limit = nameLimit(dir.path().string());
    for (const std::size_t size : {limit - 14, limit - 13, limit - 5, limit}) {
        SCOPED_TRACE(size);
        const fs::path file = dir.path() / (std::string(size - 5, 'n') + ".pmxl");
        put(file, "old");
        ASSERT_TRUE(replaceFile(file.string(), Bytes("new")).ok());
        EXPECT_EQ(Text(file), "new");
        EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{file.filename().string()}));
        // A killed save's temporary under the same naming goes at the next replace.
        const std::string left =
            hiddenSideStem(file.filename().string(), 13, limit) + ".0badf00d.tmp";
        put(dir.path() / left, "half");
        fs::last_write_time(dir.path() / left,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
        ASSERT_TRUE(replaceFile(file.string(), Bytes("newer")).ok());
        EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{file.filename().string()}));
        fs::remove(file);
    }
}

// The folder's permission alone would allow the rename over a read-only file.
TEST(ReplaceFile, AFileWithoutWriteBitsIsNotReplaced)
{
    ::kx::testing_support::TempDir dir;
    const fs::path file = dir.path() / "model.pmxl";
    put(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ReplaceResult r = replaceFile(file.string(), Bytes("new"));
    EXPECT_EQ(r.stage, ReplaceStage::Create);
    EXPECT_EQ(r.error, EACCES);
    EXPECT_EQ(Text(file), "old");
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"model.pmxl"});
}

} // namespace
} // namespace kx::platform
