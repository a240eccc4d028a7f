// Guards: a model open in one program is seen as held by every other opener, with the holder
// named; the lock of a program that was killed blocks nobody; a released lock leaves nothing
// beside the model.
#include "platform/files/model_lock.h"

#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"

#include <filesystem>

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
    EXPECT_EQ(describeHolder(*seen, "process"), "pre (process " + std::to_string(::getpid()) + ")");
    // A link to the model names the same lock.
    fs::create_symlink("a.pmxl", dir.path() / "link.pmxl");
    EXPECT_EQ(second.acquire((dir.path() / "link.pmxl").string(), "pre"),
              ModelLock::Result::HeldByOther);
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

} // namespace
} // namespace kx::platform
