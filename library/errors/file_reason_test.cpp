// The one mapping from a system error to the reason a message tells, and the message built on it.

#include "library/errors/file_reason.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx {
namespace {
using kx::testing_support::operator<<;

// Each row pairs an error number with the id of the text that fileErrorReason must give for it,
// word for word.
struct ReasonCase
{
    const char *name;
    int error;
    libstr::Id reason;
};

// Several error numbers share one text: EACCES and EPERM both tell of missing permission,
// EWOULDBLOCK and EBUSY both of a file in use. A new mapping needs a row here to be checked.
const ReasonCase kReasons[] = {
    {"NoPermission", EACCES, libstr::ReasonNoPermission},
    {"NotPermitted", EPERM, libstr::ReasonNoPermission},
    {"FolderGone", ENOENT, libstr::ReasonFolderMissing},
    {"FileWhereAFolderShouldBe", ENOTDIR, libstr::ReasonNotAFolder},
    {"ReadOnlyFileSystem", EROFS, libstr::ReasonReadOnlyFileSystem},
    {"NameTooLong", ENAMETOOLONG, libstr::ReasonNameTooLong},
    {"NoSpace", ENOSPC, libstr::ErrnoNoSpace},
    {"QuotaExceeded", EDQUOT, libstr::ReasonQuotaExceeded},
    {"FileTooLarge", EFBIG, libstr::ReasonFileTooLarge},
    {"FolderOfThatName", EISDIR, libstr::ReasonIsAFolder},
    {"NoFileOfThatName", platform::kNotAFileError, libstr::ReasonNotAFile},
    {"LockedByAnother", EWOULDBLOCK, libstr::ReasonInUse},
    {"Busy", EBUSY, libstr::ReasonInUse},
    {"DeviceError", EIO, libstr::ReasonDeviceError},
    {"LinkLoop", ELOOP, libstr::ReasonLinkLoop},
    {"NameTheFileSystemRefuses", EINVAL, libstr::ReasonNameNotAllowed},
    {"NotSupported", EOPNOTSUPP, libstr::ReasonNotSupported},
    {"TooManyOpenFiles", EMFILE, libstr::ErrnoTooManyOpenFiles},
    {"NoMemory", ENOMEM, libstr::OutOfMemory},
};

class FileErrorReason : public ::testing::TestWithParam<ReasonCase>
{
};

TEST_P(FileErrorReason, IsTheTableText)
{
    EXPECT_EQ(fileErrorReason(GetParam().error), text(GetParam().reason));
    // Without this check, a reason missing from the table could pass, since two empty strings
    // compare equal.
    EXPECT_FALSE(text(GetParam().reason).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FileErrorReason, ::testing::ValuesIn(kReasons),
                         kx::testing_support::CaseName{});

TEST(FileErrorReasonText, AnUnlistedErrorIsToldByItsNumberAndNoErrorByNothing)
{
    // EDOM comes from mathematical functions and has no text of its own, so it shows the fallback
    // with the number; on Linux it is 33.
    EXPECT_EQ(fileErrorReason(EDOM), "システムのエラーです (エラー番号 33)。");
    EXPECT_EQ(fileErrorReason(0), "");
}

TEST(FileErrorReasonText, TheMessageKeepsItsFirstLineAndNamesThePathReadably)
{
    const std::string first =
        "モデルファイルを書き込めません: ファイルへの書き込みに失敗しました。";
    // The folder name holds the CP932 bytes of ダム. The second byte, 0x5F, is also the ASCII
    // underscore, so the bytes must be decoded in pairs; the readable form then marks the name
    // with its encoding.
    EXPECT_EQ(withFileErrorReason(first, EROFS, "/mnt/\x83\x5f\x83\x80/m.pmxl"),
              first + "\n" + text(libstr::ReasonReadOnlyFileSystem) +
                  "\n対象: /mnt/ダム\\(CP932)/m.pmxl");
    // A first line that tells the cause already is not followed by the same words.
    const std::string full = text(libstr::ErrnoNoSpace);
    EXPECT_EQ(withFileErrorReason(full, ENOSPC, "/d/m.pmxl"), full + "\n対象: /d/m.pmxl");
    // Error 0 adds no reason line, so the path follows the first line directly. The byte 0xFF
    // starts no character in UTF-8 or CP932 and is shown as an escape.
    EXPECT_EQ(withFileErrorReason(first, 0, "/d/\xff.pmxl"), first + "\n対象: /d/\\xFF.pmxl");
}

} // namespace
} // namespace kx

namespace kx {
namespace {

// What a path names, made in a private folder (a device is the system's own).
struct NotAFileCase
{
    const char *name;
    // Creates the thing inside the given folder and returns its path, so that removing the folder
    // afterwards removes the thing too.
    std::string (*make)(const std::string &folder);
    std::optional<libstr::Id> kind; // none: no refusal
};

// The name ends like that of a model file, so only the kind of thing found there can lead to the
// refusal.
std::string madeFolder(const std::string &f)
{
    const std::string p = f + "/folder.pmxl";
    ::mkdir(p.c_str(), 0700);
    return p;
}

// Opening a FIFO to read blocks until a writer comes, so a check that opened this path would hang
// the test instead of failing it.
std::string madeFifo(const std::string &f)
{
    const std::string p = f + "/fifo.pmxl";
    ::mkfifo(p.c_str(), 0600);
    return p;
}

// Binding a local socket to a path is what creates its entry in the folder. A path longer than
// sun_path would be cut by snprintf and bound under another name, so the folder name has to stay
// short.
std::string madeSocket(const std::string &f)
{
    const std::string p = f + "/socket.pmxl";
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    // The entry outlives the descriptor, so the path still names a socket after this.
    platform::closeDescriptor(s);
    return p;
}

// A link needs no privilege, whereas making a device node does. The check has to follow the link
// to see the device, while the clean-up removes only the link.
std::string linkToDevice(const std::string &f)
{
    const std::string p = f + "/device.pmxl";
    ::symlink("/dev/null", p.c_str());
    return p;
}

// An empty file is enough, because the checks ask about its kind and whether it opens, not about
// its content.
std::string madeFile(const std::string &f)
{
    const std::string p = f + "/model.pmxl";
    std::fclose(std::fopen(p.c_str(), "w"));
    return p;
}

std::string missing(const std::string &f)
{
    return f + "/none.pmxl";
}

class NotAFile : public ::testing::TestWithParam<NotAFileCase>
{
};

TEST_P(NotAFile, IsRefusedWithWhatItIsAndThePath)
{
    const std::string folder = platform::makePrivateFolder("/tmp/kx-notafile-");
    // Stops before make runs: with an empty folder name the cases would create their things
    // directly under the root folder.
    ASSERT_FALSE(folder.empty());
    const std::string path = GetParam().make(folder);
    const std::string message = notAFileMessage(path);
    // A missing path also gets the empty answer here, since the later open tells that cause.
    if (!GetParam().kind) {
        EXPECT_EQ(message, "");
    } else {
        // Searching backwards from position 0 can match only at the start, so this asks that the
        // message begins with the general refusal.
        EXPECT_EQ(message.rfind(text(libstr::NotARegularFile), 0), 0u) << message;
        EXPECT_NE(message.find(text(*GetParam().kind)), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, NotAFile,
                         ::testing::Values(NotAFileCase{"Folder", madeFolder, libstr::KindFolder},
                                           NotAFileCase{"Fifo", madeFifo, libstr::KindFifo},
                                           NotAFileCase{"Socket", madeSocket, libstr::KindSocket},
                                           NotAFileCase{"LinkToADevice", linkToDevice,
                                                        libstr::KindDevice},
                                           NotAFileCase{"RegularFile", madeFile, std::nullopt},
                                           NotAFileCase{"Missing", missing, std::nullopt}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx

namespace kx {
namespace {

// The target is never created, so the link exists but opening it fails with ENOENT.
std::string danglingLink(const std::string &f)
{
    const std::string p = f + "/dangling.pmxl";
    ::symlink((f + "/gone.pmxl").c_str(), p.c_str());
    return p;
}

// The link names itself, so following it never ends and the system gives up with ELOOP.
std::string linkLoop(const std::string &f)
{
    const std::string p = f + "/loop.pmxl";
    ::symlink(p.c_str(), p.c_str());
    return p;
}

// Goes one step below a regular file, as in model.pmxl/m.pmxl, which the system refuses with
// ENOTDIR.
std::string fileAsFolder(const std::string &f)
{
    return madeFile(f) + "/m.pmxl";
}

std::string missingFolder(const std::string &f)
{
    return f + "/gone/m.pmxl";
}

// The last part is 305 bytes long, 300 letters and the ending, above the 255 that Linux file
// systems commonly allow for one name.
std::string nameTooLong(const std::string &f)
{
    return f + "/" + std::string(300, 'm') + ".pmxl";
}

// Mode 0 takes the read permission from the owner too. The file can still be deleted, as that
// depends on the folder's permissions.
std::string unreadable(const std::string &f)
{
    const std::string p = madeFile(f);
    ::chmod(p.c_str(), 0);
    return p;
}

// Why a path cannot be read: each cause in its own words, always with the path.
struct ReadCase
{
    const char *name;
    std::string (*make)(const std::string &folder);
    std::optional<libstr::Id> reason; // none: readable
    bool retry;                       // a retry may cure it
};

class CannotRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(CannotRead, NamesTheCauseAndThePath)
{
    // Permission bits do not stop the superuser, so the file would open and the expected refusal
    // would not come. Comparing the function pointer skips this one case and leaves the others
    // running.
    if (GetParam().make == unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const std::string folder = platform::makePrivateFolder("/tmp/kx-cannotread-");
    ASSERT_FALSE(folder.empty());
    const std::string path = GetParam().make(folder);
    const std::string message = cannotReadMessage(path);
    if (!GetParam().reason) {
        EXPECT_EQ(message, "");
    } else {
        // The whole message is compared, so an extra line or a changed order fails as well as a
        // wrong reason.
        EXPECT_EQ(message, text(libstr::CannotOpenFile) + "\n" + text(*GetParam().reason) +
                               text(libstr::PathLabel) + path);
    }
    // A readable file expects false as well: there is no failure for a retry to cure.
    EXPECT_EQ(readMayBeRetried(path), GetParam().retry);
    std::filesystem::remove_all(folder);
}

// Missing, MissingFolder and DanglingLink all fail to open with ENOENT yet expect three different
// reasons, so the error number alone cannot decide the text; the path has to be looked at too.
INSTANTIATE_TEST_SUITE_P(
    Paths, CannotRead,
    ::testing::Values(ReadCase{"RegularFile", madeFile, std::nullopt, false},
                      ReadCase{"Missing", missing, libstr::ReasonFileMissing, true},
                      ReadCase{"MissingFolder", missingFolder, libstr::ReasonFolderMissing, true},
                      ReadCase{"DanglingLink", danglingLink, libstr::ReasonLinkTargetMissing, true},
                      ReadCase{"LinkLoop", linkLoop, libstr::ReasonLinkLoop, false},
                      ReadCase{"FileUsedAsFolder", fileAsFolder, libstr::ReasonNotAFolder, false},
                      ReadCase{"NameTooLong", nameTooLong, libstr::ReasonNameTooLong, false},
                      ReadCase{"NoReadPermission", unreadable, libstr::ReasonNoReadPermission,
                               false}),
    kx::testing_support::CaseName{});

TEST(CannotReadText, AFolderFifoOrDeviceIsRefusedAsNotAFile)
{
    // /dev/null would open without an error, so its refusal has to come from the kind of file, and
    // in the same words as notAFileMessage.
    EXPECT_EQ(cannotReadMessage("/dev/null"), notAFileMessage("/dev/null"));
    EXPECT_EQ(cannotReadMessage("/tmp"), notAFileMessage("/tmp"));
}

// A readable file while the program holds all the files it may open: the open fails, and a
// retry once something has let go reads it.
TEST(CannotReadText, TooManyOpenFilesMayBeCuredByARetry)
{
    const std::string folder = platform::makePrivateFolder("/tmp/kx-cannotread-");
    ASSERT_FALSE(folder.empty());
    const std::string path = madeFile(folder);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    // dup returns the lowest free descriptor, which is the one the next open would get. It is
    // closed again at once, as only its number is needed.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit full = was;
    // With descriptors 0 to 2 open, lowestFree is 3, and a limit of 3 allows only 0 to 2. Just the
    // soft limit is lowered, so putting it back needs no privilege.
    full.rlim_cur = rlim_t(lowestFree); // the next descriptor is beyond the limit
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &full), 0);
    // Both answers are only collected while the limit is low and compared after it is restored. A
    // check that ended the test in between would leave the low limit to the tests that follow.
    const bool mayRetry = readMayBeRetried(path);
    const std::string message = cannotReadMessage(path);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
    EXPECT_EQ(message, text(libstr::CannotOpenFile) + "\n" + text(libstr::ErrnoTooManyOpenFiles) +
                           text(libstr::PathLabel) + path);
    EXPECT_TRUE(mayRetry);
    EXPECT_FALSE(readMayBeRetried(path)) << "it opens now";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kx
