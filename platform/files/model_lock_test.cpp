// Guards: a model open in one program is seen as held by every other opener, with the holder
// named; the lock of a program that was killed blocks nobody; a released lock leaves nothing
// beside the model.
#include "platform/files/model_lock.h"

#include <gtest/gtest.h>

#include "platform/files/side_name.h"
#include "platform/testing/case_names.h"

#include "platform/testing/temp_dir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::platform {
namespace {
namespace fs = std::filesystem;
using kx::testing_support::folderListing;

class ModelLockTest : public ::testing::Test
{
protected:
    void SetUp() override { kx::testing_support::writeBytes(model.string(), "model"); }
    ::kx::testing_support::TempDir dir;
    fs::path model = dir.path() / "a.pmxl";
};

TEST_F(ModelLockTest, ASecondOpenerIsToldWhoHoldsIt)
{
    ModelLock first;
    ASSERT_EQ(first.acquire(model.string(), "pre"), ModelLock::Result::Acquired);
    EXPECT_TRUE(first.isFor(model.string()));
    ModelLock second;
    LockHolder holder;
    EXPECT_EQ(second.acquire(model.string(), "pre", &holder), ModelLock::Result::HeldByOther);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(holder.pid, long(::getpid()));
    EXPECT_EQ(holder.program, "pre");
    const auto seen = lockHolder(model.string());
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->program, "pre");
    EXPECT_EQ(seen->pid, long(::getpid()));
    EXPECT_FALSE(seen->user.empty());
    EXPECT_NEAR(double(seen->since), double(std::time(nullptr)), 60.0);
    // A link to the model names the same lock.
    fs::create_symlink("a.pmxl", dir.path() / "link.pmxl");
    EXPECT_EQ(second.acquire((dir.path() / "link.pmxl").string(), "pre"),
              ModelLock::Result::HeldByOther);
}

// The lock stands beside the file a save writes: through a link, also one whose file is not
// there yet, never beside the link.
TEST_F(ModelLockTest, StandsBesideTheFileASaveWrites)
{
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_symlink("a.pmxl", dir.path() / "link.pmxl");
    fs::create_symlink("elsewhere/new.pmxl", dir.path() / "dangling.pmxl");
    fs::create_symlink("dangling.pmxl", dir.path() / "chain.pmxl");
    const std::pair<const char *, fs::path> cases[] = {
        {"a.pmxl", dir.path() / ".a.pmxl.kxlock"},
        {"link.pmxl", dir.path() / ".a.pmxl.kxlock"},
        {"dangling.pmxl", dir.path() / "elsewhere" / ".new.pmxl.kxlock"},
        {"chain.pmxl", dir.path() / "elsewhere" / ".new.pmxl.kxlock"},
        {"missing.pmxl", dir.path() / ".missing.pmxl.kxlock"},
    };
    for (const auto &[name, lock] : cases)
        EXPECT_EQ(lockFilePath((dir.path() / name).string()), lock.string()) << name;
}

TEST_F(ModelLockTest, ReleaseRemovesTheLockFileAndFreesTheModel)
{
    {
        ModelLock lock;
        ASSERT_EQ(lock.acquire(model.string(), "pre"), ModelLock::Result::Acquired);
        EXPECT_TRUE(fs::exists(lockFilePath(model.string())));
        ModelLock moved = std::move(lock);
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(moved.held());
    }
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"a.pmxl"});
    EXPECT_FALSE(lockHolder(model.string()).has_value());
    ModelLock again;
    EXPECT_EQ(again.acquire(model.string(), "pre"), ModelLock::Result::Acquired);
}

TEST_F(ModelLockTest, TheLockOfAKilledProgramBlocksNobody)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ModelLock lock;
        const bool ok = lock.acquire(model.string(), "pre") == ModelLock::Result::Acquired;
        ::_exit(ok ? 0 : 1); // ends without releasing, as a killed program does
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(lockFilePath(model.string()))); // left behind
    EXPECT_FALSE(lockHolder(model.string()).has_value());
    ModelLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.acquire(model.string(), "pre", &holder), ModelLock::Result::Acquired);
    EXPECT_EQ(lockHolder(model.string())->pid, long(::getpid())); // its text replaced
}

TEST_F(ModelLockTest, AFolderWithoutWriteAccessGivesNoLock)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    ModelLock lock;
    EXPECT_EQ(lock.acquire(model.string(), "pre"), ModelLock::Result::Unavailable);
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ModelLockTest, AFifoUnderTheLockNameIsNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(lockFilePath(model.string()).c_str(), 0600), 0);
    ModelLock lock;
    EXPECT_EQ(lock.acquire(model.string(), "pre"), ModelLock::Result::Unavailable);
    EXPECT_FALSE(lockHolder(model.string()).has_value());
}

// Whatever is found under the lock's name: only a regular file of one link gets the holder's
// text, and only this user's own gets the model's sharing; any other file is never truncated,
// written or re-moded (a hard link to a private file of the user's stays private and whole).
struct LockPathCase
{
    const char *name;
    // Puts something at `lockPath`; `victim` is a private file of the user's elsewhere.
    std::function<void(const std::string &lockPath, const std::string &victim)> arrange;
    ModelLock::Result result;
};

const LockPathCase kLockPaths[] = {
    {"OwnStaleFile",
     [](const std::string &lock, const std::string &) {
         kx::testing_support::writeBytes(lock, "99999\nold\nhost\nuser\n1\n");
     },
     ModelLock::Result::Acquired},
    {"AnotherUsersFile",
     [](const std::string &lock, const std::string &) {
         kx::testing_support::writeBytes(lock, "99999\nold\nhost\nuser\n1\n");
         ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
         ASSERT_EQ(::chown(lock.c_str(), 60103, 60103), 0);
     },
     ModelLock::Result::Acquired},
    {"HardLink",
     [](const std::string &lock, const std::string &victim) {
         ASSERT_EQ(::link(victim.c_str(), lock.c_str()), 0);
     },
     ModelLock::Result::Acquired},
    {"SymbolicLink",
     [](const std::string &lock, const std::string &victim) { fs::create_symlink(victim, lock); },
     ModelLock::Result::Unavailable},
    {"Fifo",
     [](const std::string &lock, const std::string &) {
         ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
     },
     ModelLock::Result::Unavailable},
    {"Folder", [](const std::string &lock, const std::string &) { fs::create_directory(lock); },
     ModelLock::Result::Unavailable},
};

class LockPathTest : public ModelLockTest, public ::testing::WithParamInterface<LockPathCase>
{
};

TEST_P(LockPathTest, OnlyARegularFileOfOneLinkGetsTheText)
{
    if (std::string_view(GetParam().name) == "AnotherUsersFile" && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    // A model others may write: its lock would be shared with them.
    ASSERT_EQ(::chmod(model.c_str(), 0666), 0);
    const std::string victim = (dir.path() / "private.txt").string();
    kx::testing_support::writeBytes(victim, "secret");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const std::string lockPath = lockFilePath(model.string());
    GetParam().arrange(lockPath, victim);
    struct stat before
    {
    };
    ASSERT_EQ(::lstat(lockPath.c_str(), &before), 0);

    ModelLock lock;
    EXPECT_EQ(lock.acquire(model.string(), "pre"), GetParam().result);

    EXPECT_EQ(kx::testing_support::readBytes(victim), "secret");
    struct stat victimNow
    {
    };
    ASSERT_EQ(::stat(victim.c_str(), &victimNow), 0);
    EXPECT_EQ(victimNow.st_mode & 07777, 0600u);
    struct stat after
    {
    };
    ASSERT_EQ(::lstat(lockPath.c_str(), &after), 0);
    if (GetParam().result != ModelLock::Result::Acquired) {
        EXPECT_EQ(after.st_mode, before.st_mode);
        return;
    }
    const auto holder = lockHolder(model.string());
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, long(::getpid()));
    EXPECT_EQ(after.st_nlink, 1u);
    // Shared as the model is (another user's file already was, and keeps its mode).
    EXPECT_EQ(after.st_mode & 07777, 0666u);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Found, LockPathTest, ::testing::ValuesIn(kLockPaths),
                         kx::testing_support::CaseName{});

// Names near the file system's limit: the lock file's name stays within it, is the same for
// every program, and differs between two such models that share a long beginning.
TEST_F(ModelLockTest, ModelsWithNamesAtTheLimitAreLocked)
{
    const std::size_t limit = nameLimit(dir.path().string());
    for (const std::size_t size : {limit - 8, limit - 7, limit - 1, limit}) {
        SCOPED_TRACE(size);
        const fs::path a = dir.path() / (std::string(size - 6, 'a') + ".pmxl");
        const fs::path b = dir.path() / (std::string(size - 6, 'a') + "b.pmx");
        kx::testing_support::writeBytes(a.string(), "model");
        kx::testing_support::writeBytes(b.string(), "model");
        ModelLock lockA;
        ModelLock lockB;
        ASSERT_EQ(lockA.acquire(a.string(), "pre"), ModelLock::Result::Acquired);
        ASSERT_EQ(lockB.acquire(b.string(), "pre"), ModelLock::Result::Acquired);
        EXPECT_LE(fs::path(lockA.lockPath()).filename().string().size(), limit);
        EXPECT_NE(lockA.lockPath(), lockB.lockPath());
        ModelLock second;
        EXPECT_EQ(second.acquire(a.string(), "pre"), ModelLock::Result::HeldByOther);
        EXPECT_TRUE(lockHolder(a.string()).has_value());
        fs::remove(a);
        fs::remove(b);
    }
}

TEST(SideStem, CutsOnACharacterBoundaryAndKeepsTheLimit)
{
    // "あ" is three bytes: a cut inside one would leave a broken name.
    const std::string name = std::string(1, 'x') + [] {
        std::string s;
        for (int i = 0; i < 90; ++i)
            s += "あ";
        return s;
    }();
    for (std::size_t suffix = 0; suffix < 20; ++suffix) {
        const std::string stem = hiddenSideStem(name, suffix, 255);
        EXPECT_LE(stem.size() + suffix, 255u);
        EXPECT_EQ(stem.find("あ"), 2u);
        const std::size_t tilde = stem.rfind('~');
        ASSERT_NE(tilde, std::string::npos);
        EXPECT_EQ((tilde - 2) % 3, 0u) << "cut inside a character";
    }
    EXPECT_EQ(hiddenSideStem("a.pmxl", 7, 255), ".a.pmxl");
}

struct HolderTextCase
{
    const char *name;
    std::string text;
    LockHolder expected;
};

// The file is anybody's to write: whatever it holds comes out as short, plain fields.
class LockHolderTextTest : public ::testing::TestWithParam<HolderTextCase>
{
};

TEST_P(LockHolderTextTest, FieldsComeOutCleaned)
{
    const LockHolder h = parseLockHolder(GetParam().text);
    const LockHolder &e = GetParam().expected;
    EXPECT_EQ(h.pid, e.pid);
    EXPECT_EQ(h.program, e.program);
    EXPECT_EQ(h.host, e.host);
    EXPECT_EQ(h.user, e.user);
    EXPECT_EQ(h.since, e.since);
    for (const std::string *f : {&h.program, &h.host, &h.user}) {
        EXPECT_LE(f->size(), kMaxHolderField);
        EXPECT_TRUE(std::none_of(f->begin(), f->end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    }
}

LockHolder holder(long pid, std::string program, std::string host, std::string user,
                  std::time_t since)
{
    return LockHolder{pid, std::move(program), std::move(host), std::move(user), since};
}

std::string repeated(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

const std::string kLong = std::string(40, 'x') + "あいうえおかきくけこ"; // 70 bytes

INSTANTIATE_TEST_SUITE_P(
    Texts, LockHolderTextTest,
    ::testing::Values(
        HolderTextCase{"Written", "42\npre\nws01\ntaro\n1765843200\n",
                       holder(42, "pre", "ws01", "taro", 1765843200)},
        HolderTextCase{"Empty", "", holder(0, "", "", "", 0)},
        HolderTextCase{"OlderThreeLines", "7\npre\nws01\n", holder(7, "pre", "ws01", "", 0)},
        HolderTextCase{"DirectionOverrides",
                       "1\n\u202Eerp\u202C\nhost\u200F\n\u2066ta\u2069ro\u200B\n",
                       holder(1, "erp", "host", "taro", 0)},
        HolderTextCase{"Controls", "1\npr\te\x1b[31m\x7f\xc2\x85\nh\rost\n",
                       holder(1, "pre[31m", "host", "", 0)},
        HolderTextCase{"NotUtf8", "1\np\xff\xfere\n", holder(1, "p\uFFFD\uFFFDre", "", "", 0)},
        HolderTextCase{"LongCutWithMark", "1\n" + kLong + "\n",
                       holder(1, std::string(40, 'x') + "あいうえおかき...", "", "", 0)},
        HolderTextCase{"BadNumbers", "12ab\npre\nh\nu\n-5\n", holder(0, "pre", "h", "u", 0)},
        HolderTextCase{"HugeNumbers", "99999999999999999999\npre\nh\nu\n999999999999999\n",
                       holder(0, "pre", "h", "u", 0)},
        HolderTextCase{"OnlySpacesAndMarks", "1\n  \u200E \n", holder(1, "", "", "", 0)},
        HolderTextCase{"SoftHyphenAndGraphemeJoiner", "1\np\u00ADr\u034Fe\n",
                       holder(1, "pre", "", "", 0)},
        HolderTextCase{"ArabicNumberSign", "1\n\u0600pre\u06DD\n", holder(1, "pre", "", "", 0)},
        HolderTextCase{"HangulFillers", "1\n\u115Fp\u3164r\uFFA0e\u1160\n",
                       holder(1, "pre", "", "", 0)},
        HolderTextCase{"VariationSelectors", "1\npr\uFE0Fe\U000E0100\n",
                       holder(1, "pre", "", "", 0)},
        HolderTextCase{"TagCharacters", "1\npre\U000E0001\U000E0041\U000E007F\n",
                       holder(1, "pre", "", "", 0)},
        HolderTextCase{"CombiningMarksPiledOnALetter", "1\np" + repeated("\u0301", 30) + "re\n",
                       holder(1, "p\u0301\u0301\u0301\u0301re", "", "", 0)},
        HolderTextCase{"AccentsOfEveryLetterKept", "1\nre\u0301sume\u0301\nt\u0101ro\u0304\n",
                       holder(1, "re\u0301sume\u0301", "t\u0101ro\u0304", "", 0)}),
    [](const auto &info) { return std::string(info.param.name); });

// Two users, each in a process of its own: the model and the lock live in a folder both write
// (with the sticky bit, as a shared temporary folder has it, or without).
struct TwoUsersCase
{
    const char *name;
    mode_t folderMode;
    mode_t modelMode;
    bool staleTextRenewed; // a stale lock of the other user gets the new holder's text
};

class ModelLockTwoUsersTest : public ::testing::TestWithParam<TwoUsersCase>
{
protected:
    static constexpr uid_t kFirst = 60101;
    static constexpr uid_t kSecond = 60102;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only the superuser can run processes of two other users";
        ASSERT_EQ(::chmod(dir.path().c_str(), GetParam().folderMode), 0);
        kx::testing_support::writeBytes(model.string(), "model");
        ASSERT_EQ(::chmod(model.c_str(), GetParam().modelMode), 0);
    }

    // Runs `body` as `uid` in a child; its result is the child's exit code.
    static int runAs(uid_t uid, const std::function<int()> &body)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(90);
            ::_exit(body());
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return 99;
        return WEXITSTATUS(status);
    }

    // Holds the lock as `uid` until the returned function is called.
    std::function<void()> holdAs(uid_t uid)
    {
        std::array<int, 2> ready{};
        std::array<int, 2> release{};
        EXPECT_EQ(::pipe(ready.data()), 0);
        EXPECT_EQ(::pipe(release.data()), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(90);
            ModelLock lock;
            const char ok = lock.acquire(model.string(), "pre") == ModelLock::Result::Acquired;
            (void)!::write(ready[1], &ok, 1);
            char c = 0;
            (void)!::read(release[0], &c, 1);
            lock.release();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the first user took no lock";
        ::close(ready[0]);
        return [child, fd = release[1]] {
            ::close(fd);
            int status = 0;
            ::waitpid(child, &status, 0);
        };
    }

    // As `uid`: 1 when told that `holderUid` holds the model (in the program `program`), 2 when
    // it took the lock.
    int askAs(uid_t uid, uid_t holderUid, const std::string &program = "pre")
    {
        return runAs(uid, [this, holderUid, program] {
            ModelLock lock;
            LockHolder h;
            const ModelLock::Result r = lock.acquire(model.string(), "pre", &h);
            if (r == ModelLock::Result::Acquired)
                return 2;
            const auto seen = lockHolder(model.string());
            return r == ModelLock::Result::HeldByOther && h.user == std::to_string(holderUid) &&
                           h.program == program && seen && seen->user == h.user
                       ? 1
                       : 3;
        });
    }

    std::string lockText() const
    {
        std::ifstream in(lockFilePath(model.string()));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ::kx::testing_support::TempDir dir;
    fs::path model = dir.path() / "shared.pmxl";
};

TEST_P(ModelLockTwoUsersTest, EachUserIsToldOfTheOthersOpenModel)
{
    for (const auto &[holderUid, askerUid] :
         {std::pair{kFirst, kSecond}, std::pair{kSecond, kFirst}}) {
        SCOPED_TRACE(holderUid);
        const auto release = holdAs(holderUid);
        EXPECT_EQ(askAs(askerUid, holderUid), 1);
        release();
        EXPECT_EQ(askAs(askerUid, holderUid), 2) << "a released lock still blocks";
    }
}

TEST_P(ModelLockTwoUsersTest, AStaleLockOfTheOtherUserBlocksNobody)
{
    ASSERT_EQ(runAs(kFirst,
                    [this] {
                        // Never released: the process ends as a killed one does.
                        auto *lock = new ModelLock;
                        return lock->acquire(model.string(), "pre") == ModelLock::Result::Acquired
                                   ? 0
                                   : 1;
                    }),
              0);
    ASSERT_TRUE(fs::exists(lockFilePath(model.string()))); // left as by a killed program
    const auto release = holdAs(kSecond);
    if (GetParam().staleTextRenewed) {
        EXPECT_EQ(parseLockHolder(lockText()).user, std::to_string(kSecond));
    }
    // The first user, back, is told of the second: by the text the second wrote, or where it
    // could not, by the process the kernel names as the holder (this test's own program), never
    // by the ended process of the first that the old text names.
    const std::string program = GetParam().staleTextRenewed
                                    ? std::string("pre")
                                    : std::string(program_invocation_short_name).substr(0, 15);
    EXPECT_EQ(askAs(kFirst, kSecond, program), 1);
    release();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ModelLockTwoUsersTest,
    ::testing::Values(TwoUsersCase{"SharedFolder", 0777, 0644, true},
                      TwoUsersCase{"SharedFolderWritableModel", 0777, 0666, true},
                      TwoUsersCase{"StickyFolderWritableModel", 01777, 0666, true},
                      TwoUsersCase{"StickyFolderReadOnlyModel", 01777, 0644, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::platform
