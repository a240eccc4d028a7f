// Whether a replace of a file could be done now, asked before work whose result would replace it
// (an analysis of many minutes): the cause comes back as the errno the replace itself would meet,
// found by making the new file beside the target, and nothing is left behind.

#include "platform/files/atomic_replace.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::platform {
namespace {
using kx::testing_support::operator<<;
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 60103;

struct CheckCase
{
    const char *name;
    // Makes what the case needs in `dir`; returns the target.
    std::function<std::string(const fs::path &dir)> arrange;
    int error;
    bool asOtherUser = false; // checked by a process of another user (needs the superuser)
    // Room the new file needs: more than the file system has left for the case "NoRoom".
    std::function<std::uint64_t(const fs::path &dir)> room = [](const fs::path &) { return 0; };
};

std::uint64_t moreThanIsFree(const fs::path &dir)
{
    return fs::space(dir).available + (std::uint64_t(1) << 30);
}

std::string plainFile(const fs::path &path, mode_t mode)
{
    std::ofstream(path) << "model";
    ::chmod(path.c_str(), mode);
    return path.string();
}

const CheckCase kCases[] = {
    {"Writable", [](const fs::path &d) { return plainFile(d / "m.pmxl", 0644); }, 0},
    {"NothingThereYet", [](const fs::path &d) { return (d / "new.pmxl").string(); }, 0},
    {"FolderGone", [](const fs::path &d) { return (d / "gone" / "m.pmxl").string(); }, ENOENT},
    {"FolderIsAFile", [](const fs::path &d) { return plainFile(d / "plain", 0644) + "/m.pmxl"; },
     ENOTDIR},
    {"NameOverTheLimit",
     [](const fs::path &d) {
         std::string name(252, 'n');
         name += ".pmxl"; // 257 bytes
         return (d / name).string();
     },
     ENAMETOOLONG},
    {"FileWithoutWriteBits", [](const fs::path &d) { return plainFile(d / "m.pmxl", 0444); },
     EACCES},
    {"RoomForTheNewFile", [](const fs::path &d) { return plainFile(d / "m.pmxl", 0644); }, 0, false,
     [](const fs::path &d) { return fs::space(d).available / 2; }},
    {"LessRoomThanTheNewFileNeeds", [](const fs::path &d) { return plainFile(d / "m.pmxl", 0644); },
     ENOSPC, false, moreThanIsFree},
    {"KernelFolder", [](const fs::path &) { return std::string("/sys/kernel/m.pmxl"); }, EACCES},
    {"ReadOnlyFileSystem",
     [](const fs::path &d) {
         testing::injectCreateError(EROFS);
         return plainFile(d / "m.pmxl", 0644);
     },
     EROFS},
    // A shared folder with the sticky bit: another user's file may be written (mode 0666) but
    // not renamed over, so the replace would fail at its very end.
    {"StickyFolderOtherUsersFile",
     [](const fs::path &d) {
         ::chmod(d.c_str(), 01777);
         return plainFile(d / "m.pmxl", 0666);
     },
     EPERM, true},
    {"StickyFolderOwnFile",
     [](const fs::path &d) {
         ::chmod(d.c_str(), 01777);
         const std::string path = plainFile(d / "m.pmxl", 0644);
         (void)!::chown(path.c_str(), kOtherUser, kOtherUser);
         return path;
     },
     0, true},
};

// `body`'s result, computed by a child running as `uid`.
int runAs(uid_t uid, const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(254);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

std::vector<std::string> listing(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReplaceCheck : public ::testing::TestWithParam<CheckCase>
{
protected:
    void TearDown() override { testing::injectCreateError(0); }
    kx::testing_support::TempDir dir;
};

TEST_P(ReplaceCheck, FindsWhatTheReplaceWouldMeetAndLeavesNothing)
{
    if (GetParam().asOtherUser && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a process of another user";
    const std::string target = GetParam().arrange(dir.path());
    const auto before = listing(dir.path());
    if (!GetParam().asOtherUser) {
        EXPECT_EQ(mayReplaceNow(target, GetParam().room(dir.path())), GetParam().error) << target;
    } else {
        EXPECT_EQ(runAs(kOtherUser, [&] { return mayReplaceNow(target); }), GetParam().error);
        // The replace itself meets the same.
        EXPECT_EQ(runAs(kOtherUser,
                        [&] {
                            const std::string bytes = "new";
                            return replaceFile(target,
                                               std::as_bytes(std::span(bytes.data(), bytes.size())))
                                .error;
                        }),
                  GetParam().error);
    }
    EXPECT_EQ(listing(dir.path()), before);
    ::chmod(dir.path().c_str(), 0700);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceCheck, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
