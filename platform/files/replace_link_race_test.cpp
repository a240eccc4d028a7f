// A link on the way of a write is trusted only as it was looked at: when another process changes
// or removes it while its target is read, nothing is written (EACCES), and the file it pointed
// to stays. A chain longer than the system follows, or a loop, is refused (ELOOP) and no link of
// it is replaced. A pipe a write reaches is held only where the name was decided to lead.
#include "platform/files/atomic_replace.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::platform {
namespace {
using kx::testing_support::operator<<;
namespace fs = std::filesystem;
using testing::LinkStep;

constexpr uid_t kOtherUser = 60109;

std::span<const std::byte> bytesOf(const std::string &s)
{
    return {reinterpret_cast<const std::byte *>(s.data()), s.size()};
}

// A shared folder (sticky, writable by all) holding "out.txt", a link to this user's "mine.txt";
// "theirs.txt" is where a swapped-in link leads.
class SharedFolderLink
{
public:
    SharedFolderLink()
    {
        fs::create_directory(shared());
        ::chmod(shared().c_str(), 01777);
        kx::testing_support::writeBytes(mine().string(), "mine");
        kx::testing_support::writeBytes(theirs().string(), "theirs");
        fs::create_symlink(mine(), link());
    }
    fs::path shared() const { return m_dir.path() / "shared"; }
    fs::path link() const { return shared() / "out.txt"; }
    fs::path mine() const { return m_dir.path() / "mine.txt"; }
    fs::path theirs() const { return m_dir.path() / "theirs.txt"; }

private:
    kx::testing_support::TempDir m_dir;
};

// What the racing process does to the link, and at which step of the write's reading it.
enum class Race {
    Nothing,
    Remove,
    SwapForAnother,
    LinkIntoFreeName,
    GiveToAnotherUser, // the look finds another owner (as lchown would make, which needs root)
    OthersLinkGone     // another user's link at the first look, removed once its target is read
};

struct RaceCase
{
    const char *name;
    LinkStep step;
    Race race;
    bool linkThereFirst; // the link is at the name when the write starts
    bool written;        // the write is done (into mine.txt, or at the name itself)
    const char *mine;    // mine.txt afterwards
};

const RaceCase kRaces[] = {
    {"Undisturbed", LinkStep::Read, Race::Nothing, true, true, "new"},
    // The other user's loop "symlink(victim, name); unlink(name)": their link is seen first and
    // gone once read. The first look decides: it was theirs.
    {"OthersLinkRemovedOnceRead", LinkStep::Looked, Race::OthersLinkGone, true, false, "mine"},
    {"OthersLinkStaying", LinkStep::Looked, Race::GiveToAnotherUser, true, false, "mine"},
    {"RemovedBeforeRead", LinkStep::Looked, Race::Remove, true, false, "mine"},
    {"RemovedOnceRead", LinkStep::Read, Race::Remove, true, false, "mine"},
    {"SwappedBeforeRead", LinkStep::Looked, Race::SwapForAnother, true, false, "mine"},
    {"SwappedOnceRead", LinkStep::Read, Race::SwapForAnother, true, false, "mine"},
    {"OwnerChangedOnceRead", LinkStep::LookedAgain, Race::GiveToAnotherUser, true, false, "mine"},
    // The other order: nothing at the name when looked at, a link made there at once. The write
    // goes to the name itself and replaces that link, never the file it points to.
    {"LinkMadeOnceLookedAt", LinkStep::Looked, Race::LinkIntoFreeName, false, true, "mine"},
};

class ReplaceWhileALinkChanges : public ::testing::TestWithParam<RaceCase>
{
protected:
    void TearDown() override { testing::setLinkStepHook({}); }
};

TEST_P(ReplaceWhileALinkChanges, WritesOnlyThroughTheLinkItLookedAt)
{
    const RaceCase &c = GetParam();
    SharedFolderLink f;
    if (!c.linkThereFirst)
        fs::remove(f.link());
    const std::string name = f.link().string();
    bool raced = false;
    testing::setLinkStepHook([&](LinkStep step, const std::string &link, struct stat &seen) {
        if (link != name)
            return;
        if (c.race == Race::OthersLinkGone) {
            if (step == LinkStep::Looked)
                seen.st_uid = kOtherUser;
            if (step == LinkStep::Read && !raced)
                fs::remove(f.link());
            raced = true;
            return;
        }
        if (raced || step != c.step)
            return;
        raced = true;
        switch (c.race) {
        case Race::Nothing:
        case Race::OthersLinkGone:
            break;
        case Race::Remove:
            fs::remove(f.link());
            break;
        case Race::SwapForAnother: // made beside and renamed over: another link, not a reused one
            fs::create_symlink(f.theirs(), f.shared() / "next");
            fs::rename(f.shared() / "next", f.link());
            break;
        case Race::LinkIntoFreeName:
            fs::create_symlink(f.mine(), f.link());
            break;
        case Race::GiveToAnotherUser:
            seen.st_uid = kOtherUser;
            break;
        }
    });
    const ReplaceResult r = replaceFile(name, bytesOf("new"));
    testing::setLinkStepHook({});

    EXPECT_TRUE(raced || c.race == Race::Nothing);
    EXPECT_EQ(r.ok(), c.written);
    if (!c.written) {
        EXPECT_EQ(r.error, EACCES);
    }
    // The refusal's message names the link as its cause even when the link is gone by then.
    EXPECT_EQ(stopsAtOthersLink(name), !c.written);
    EXPECT_EQ(kx::testing_support::readBytes(f.mine().string()), c.mine);
    EXPECT_EQ(kx::testing_support::readBytes(f.theirs().string()), "theirs");
    if (c.race == Race::LinkIntoFreeName) {
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(f.link())));
        EXPECT_EQ(kx::testing_support::readBytes(name), "new");
    }
    EXPECT_EQ(kx::testing_support::folderListing(f.shared()).size(),
              fs::exists(fs::symlink_status(f.link())) ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Races, ReplaceWhileALinkChanges, ::testing::ValuesIn(kRaces),
                         kx::testing_support::CaseName{});

// The same race run for real: a process of another user loops "symlink(victim, name);
// unlink(name)" in a shared folder while this user writes to the name again and again. No
// round may change the victim's file.
TEST(ReplaceWhileALinkChanges, AnotherUsersLoopNeverReachesTheVictim)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a process of another user";
    SharedFolderLink f;
    fs::remove(f.link());
    ::chmod(f.mine().c_str(), 0644);
    ::chmod(f.mine().parent_path().c_str(), 0755);
    const pid_t racer = ::fork();
    ASSERT_GE(racer, 0);
    if (racer == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
            ::_exit(2);
        for (;;) {
            (void)::symlink(f.mine().c_str(), f.link().c_str());
            (void)::unlink(f.link().c_str());
        }
    }
    // Stopped however the test ends, so no racer outlives it.
    struct StopRacer
    {
        pid_t pid;
        int status = 0;
        ~StopRacer() { stop(); }
        void stop()
        {
            if (pid <= 0)
                return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            pid = 0;
        }
    } racing{racer};
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const ReplaceResult r = replaceFile(f.link().string(), bytesOf("new"));
        refused += r.ok() ? 0 : 1;
        // The write that found the name free made a file there: gone again, so the race goes on.
        if (r.ok())
            ::unlink(f.link().c_str());
        ASSERT_EQ(kx::testing_support::readBytes(f.mine().string()), "mine") << "round " << round;
    }
    racing.stop();
    EXPECT_TRUE(WIFSIGNALED(racing.status)) << "the racing process could not become another user";
    RecordProperty("refused", refused);
}

// At the system's hop limit a write through links is refused as the system's open refuses it,
// and no link of the chain or loop is replaced.
struct ChainCase
{
    const char *name;
    int links; // a chain of that many links "l1" → "l2" → ... ending at "file"
    bool loop; // the last link leads back to the first instead
    int error; // 0: "file" written
};

const ChainCase kChains[] = {
    {"AtTheLimit", 40, false, 0},
    {"OneOverTheLimit", 41, false, ELOOP},
    {"LoopOfThree", 3, true, ELOOP},
    {"LinkToItself", 1, true, ELOOP},
};

class ReplaceThroughManyLinks : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(ReplaceThroughManyLinks, RefusesWhereTheSystemGivesUp)
{
    const ChainCase &c = GetParam();
    kx::testing_support::TempDir dir;
    // Each link in a folder of its own, as "d1/a → d2/b → d3/c → d1/a".
    auto linkAt = [&](int i) {
        return dir.path() / ("d" + std::to_string(i)) / ("l" + std::to_string(i));
    };
    for (int i = 1; i <= c.links; ++i)
        fs::create_directory(linkAt(i).parent_path());
    kx::testing_support::writeBytes((dir.path() / "file").string(), "old");
    for (int i = 1; i <= c.links; ++i)
        fs::create_symlink(i < c.links ? linkAt(i + 1)
                           : c.loop    ? linkAt(1)
                                       : dir.path() / "file",
                           linkAt(i));
    const std::string name = linkAt(1).string();

    const int opened = ::open(name.c_str(), O_WRONLY);
    EXPECT_EQ(opened >= 0 ? 0 : errno, c.error) << "what the system's open gives";
    if (opened >= 0)
        ::close(opened);
    const ReplaceResult r = replaceFile(name, bytesOf("new"));
    EXPECT_EQ(r.ok() ? 0 : r.error, c.error);
    EXPECT_EQ(mayReplaceNow(name), c.error);
    EXPECT_EQ(kx::testing_support::readBytes((dir.path() / "file").string()),
              c.error == 0 ? "new" : "old");
    for (int i = 1; i <= c.links; ++i) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linkAt(i)))) << linkAt(i);
        EXPECT_EQ(kx::testing_support::folderListing(linkAt(i).parent_path()).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, ReplaceThroughManyLinks, ::testing::ValuesIn(kChains),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform

namespace kx::platform {
namespace {

// What another user left at the name in a shared folder before (or while) this user writes it.
enum class Held {
    Link,                // their link to this user's file
    FileWritableByAll,   // their file, mode 666
    FileReadOnly,        // their file, mode 644
    LinkMadeOnceLookedAt // nothing when looked at, their link made at once and gone after the write
};

struct HeldCase
{
    const char *name;
    Held held;
    bool followLinks; // false: the name itself is replaced, as the thumbnailer does
};

const HeldCase kHeld[] = {
    {"OthersLinkReplacedByName", Held::Link, false},
    {"OthersFileWritableByAll", Held::FileWritableByAll, true},
    {"OthersFileReadOnly", Held::FileReadOnly, true},
    {"OthersLinkMadeOnceLookedAtAndGone", Held::LinkMadeOnceLookedAt, true},
};

class ReplaceAtAnotherUsersName : public ::testing::TestWithParam<HeldCase>
{
protected:
    void TearDown() override { testing::setLinkStepHook({}); }
};

// Failures the writing process reports in its exit status.
enum : int {
    Written = 1,         // the write went through
    CauseNotNamed = 2,   // the refusal does not name another user's file or link
    MineChanged = 4,     // this user's file changed
    SetupFailed = 8,     // the process could not act as the writing user
    CheckNotRefused = 16 // the check before a write let it through or did not name the cause
};

// The system refuses the rename in a sticky folder (only the entry's or the folder's owner may
// replace it), and root is never refused: the writer is a second user, the other user a third.
TEST_P(ReplaceAtAnotherUsersName, SaysAnotherUserHoldsTheName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as two other users";
    const HeldCase &c = GetParam();
    constexpr uid_t kWriter = 60110;
    kx::testing_support::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const fs::path mine = dir.path() / "mine.txt";
    const fs::path name = shared / "out.txt";
    kx::testing_support::writeBytes(mine.string(), "mine");
    ASSERT_EQ(::chown(mine.c_str(), kWriter, kWriter), 0);
    auto leaveLink = [&] {
        return ::symlink(mine.c_str(), name.c_str()) == 0 &&
               ::lchown(name.c_str(), kOtherUser, kOtherUser) == 0;
    };
    if (c.held == Held::Link) {
        ASSERT_TRUE(leaveLink());
    }
    if (c.held == Held::FileWritableByAll || c.held == Held::FileReadOnly) {
        kx::testing_support::writeBytes(name.string(), "theirs");
        ASSERT_EQ(::chown(name.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod(name.c_str(), c.held == Held::FileReadOnly ? 0644 : 0666), 0);
    }
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The saved user stays root, so the hook can act as the other user for a moment.
        if (::setegid(kWriter) != 0 || ::seteuid(kWriter) != 0)
            ::_exit(SetupFailed);
        int failures = 0;
        if (c.held == Held::LinkMadeOnceLookedAt)
            testing::setLinkStepHook([&](LinkStep step, const std::string &at, struct stat &) {
                if (step == LinkStep::Looked && at == name.string() && ::seteuid(0) == 0) {
                    if (!leaveLink())
                        failures |= SetupFailed;
                    if (::seteuid(kWriter) != 0)
                        ::_exit(SetupFailed);
                }
            });
        if (c.followLinks && c.held != Held::LinkMadeOnceLookedAt &&
            (mayReplaceNow(name.string()) == 0 || !stopsAtOthersLink(name.string())))
            failures |= CheckNotRefused;
        ReplaceOptions options;
        options.followLinks = c.followLinks;
        const ReplaceResult r = replaceFile(name.string(), bytesOf("new"), options);
        testing::setLinkStepHook({});
        if (c.held == Held::LinkMadeOnceLookedAt) {
            // The racing user removes the link before the message is made.
            if (::seteuid(0) != 0 || ::unlink(name.c_str()) != 0 || ::seteuid(kWriter) != 0)
                failures |= SetupFailed;
        }
        if (r.ok())
            failures |= Written;
        else if (!stopsAtOthersLink(name.string()))
            failures |= CauseNotNamed;
        if (kx::testing_support::readBytes(mine.string()) != "mine")
            failures |= MineChanged;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1 written, 2 cause not named, 4 mine changed, 8 setup failed, 16 check not refused";
}

INSTANTIATE_TEST_SUITE_P(Held, ReplaceAtAnotherUsersName, ::testing::ValuesIn(kHeld),
                         kx::testing_support::CaseName{});

// A pipe or device a write reaches is held for a writer that opens names itself (a PDF printed
// into a spooler's pipe): only what the name was decided to reach, never through another user's
// link, even one swapped in for the pipe once it was looked at.
enum class AtName {
    Pipe,
    OwnLinkToPipe,
    File,
    Nothing,
    OthersLinkToPipe,
    PipeSwappedForOthersLink,
    OthersPipe
};

struct StreamCase
{
    const char *name;
    AtName at;
    bool held;
    bool asSuperuser; // another user's link can be made by the superuser only
};

const StreamCase kStreams[] = {
    {"APipe", AtName::Pipe, true, false},
    {"TheUsersOwnLinkToAPipe", AtName::OwnLinkToPipe, true, false},
    {"ARegularFile", AtName::File, false, false},
    {"Nothing", AtName::Nothing, false, false},
    {"AnotherUsersLinkToAPipe", AtName::OthersLinkToPipe, false, true},
    {"APipeSwappedForAnotherUsersLinkOnceLookedAt", AtName::PipeSwappedForOthersLink, false, true},
    {"AnotherUsersPipe", AtName::OthersPipe, false, true},
};

class HoldWrittenStream : public ::testing::TestWithParam<StreamCase>
{
protected:
    void TearDown() override { testing::setLinkStepHook({}); }
};

TEST_P(HoldWrittenStream, HoldsOnlyWhatTheNameWasDecidedToReach)
{
    const StreamCase &c = GetParam();
    if (c.asSuperuser && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    SharedFolderLink f;
    fs::remove(f.link());
    const fs::path pipe = f.shared() / "spool";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string name = f.link().string();
    const auto othersLinkToPipe = [&] {
        fs::create_symlink(pipe, f.shared() / "next");
        ASSERT_EQ(::lchown((f.shared() / "next").c_str(), kOtherUser, kOtherUser), 0);
        fs::rename(f.shared() / "next", f.link());
    };
    switch (c.at) {
    case AtName::Pipe:
    case AtName::PipeSwappedForOthersLink:
        fs::rename(pipe, f.link());
        break;
    case AtName::OwnLinkToPipe:
        fs::create_symlink(pipe, f.link());
        break;
    case AtName::File:
        kx::testing_support::writeBytes(name, "file");
        break;
    case AtName::Nothing:
        break;
    case AtName::OthersLinkToPipe:
        othersLinkToPipe();
        break;
    case AtName::OthersPipe:
        fs::rename(pipe, f.link());
        ASSERT_EQ(::chown(name.c_str(), kOtherUser, kOtherUser), 0);
        break;
    }
    bool raced = false;
    if (c.at == AtName::PipeSwappedForOthersLink) {
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        testing::setLinkStepHook([&](LinkStep step, const std::string &link, struct stat &) {
            if (link == name && step == LinkStep::Looked && !std::exchange(raced, true))
                othersLinkToPipe();
        });
    }
    int refusal = -1;
    const int fd = holdWrittenStream(name, &refusal);
    testing::setLinkStepHook({});
    EXPECT_EQ(raced, c.at == AtName::PipeSwappedForOthersLink);
    EXPECT_EQ(fd >= 0, c.held);
    // Another user's link or pipe is refused, by that cause.
    EXPECT_EQ(refusal != 0, c.asSuperuser);
    EXPECT_EQ(stopsAtOthersLink(name), c.asSuperuser);
    if (fd < 0)
        return;
    struct stat held = {}, named = {};
    EXPECT_EQ(::stat(heldStreamName(fd).c_str(), &held), 0);
    EXPECT_EQ(::stat(name.c_str(), &named), 0);
    EXPECT_TRUE(S_ISFIFO(held.st_mode));
    EXPECT_EQ(held.st_ino, named.st_ino);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(AtTheName, HoldWrittenStream, ::testing::ValuesIn(kStreams),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
