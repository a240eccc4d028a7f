// Names that lead to something other than a model file, files changed by another program while
// open, and files the user may not write: every open and save ends with a result, never hangs,
// never dies with a signal, and never replaces what it may not.

#include "platform/compound_file/compound_file.h"
#include "platform/compound_file/testing/cfb_test_support.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/regular_file.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx::cfb::test {
namespace {
using kx::testing_support::operator<<;
namespace fs = std::filesystem;

constexpr std::uint32_t kWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kUpdate = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_DENY_WRITE;

// ---- Names of things that are not regular files ---------------------------------------------

struct NotAFile
{
    const char *name;
    std::function<void(const std::string &path)> make;
};

const NotAFile kNotFiles[] = {
    {"fifo", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"folder", [](const std::string &p) { fs::create_directory(p); }},
    {"link_to_dev_zero", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }},
    {"link_to_dev_null", [](const std::string &p) { fs::create_symlink("/dev/null", p); }},
    {"socket",
     [](const std::string &p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof a.sun_path);
         std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
         ::close(s);
     }},
};

struct Reader
{
    const char *name;
    std::function<bool(const std::string &path)> refuses; // true when the read was refused
};

const Reader kReaders[] = {
    {"open_for_reading",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         return Failed(StgOpenStorage(p, kRead, root)) && !root;
     }},
    {"open_for_writing",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         return Failed(StgOpenStorage(p, kUpdate, root)) && !root;
     }},
    {"open_for_update",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         return Failed(StgOpenStorageForUpdate(p, root)) && !root;
     }},
    {"is_storage_file", [](const std::string &p) { return Failed(StgIsStorageFile(p)); }},
    {"read_regular_file",
     [](const std::string &p) {
         std::vector<std::uint8_t> bytes;
         return platform::readRegularFile(p, 1 << 20, bytes) != 0 && bytes.empty();
     }},
};

struct NotAFileCase
{
    NotAFile what;
    Reader reader;
};

std::ostream &operator<<(std::ostream &os, const NotAFileCase &c)
{
    return os << c.what.name << "_" << c.reader.name;
}

class NotARegularFile : public ::testing::TestWithParam<NotAFileCase>
{
protected:
    TempDir m_dir;
    std::string m_path = m_dir.file("model.pmxl");
};

TEST_P(NotARegularFile, IsRefusedWithoutBlocking)
{
    GetParam().what.make(m_path);
    auto refused = std::async(std::launch::async, GetParam().reader.refuses, m_path);
    if (refused.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Blocked on the FIFO: a writer at the other end lets the read finish.
        const int other = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ::close(other);
        ADD_FAILURE() << "the reader blocked on " << GetParam().what.name;
    }
    EXPECT_TRUE(refused.get());
}

std::vector<NotAFileCase> notAFileCases()
{
    std::vector<NotAFileCase> out;
    for (const NotAFile &f : kNotFiles)
        for (const Reader &r : kReaders)
            out.push_back({f, r});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Names, NotARegularFile, ::testing::ValuesIn(notAFileCases()),
                         kx::testing_support::CaseName{});

TEST(ReadRegularFile, ReadsAtMostTheLimitAndTheHeadAtMostTheFile)
{
    TempDir dir;
    const std::string file = dir.file("set.RST");
    writeFileBytes(file, pattern(1000, 1));
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::readRegularFile(file, 999, bytes), EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(platform::readRegularFile(file, 1000, bytes), 0);
    EXPECT_EQ(bytes.size(), 1000u);

    char head[4096];
    std::size_t got = 0;
    EXPECT_EQ(platform::readFileHead(file, head, sizeof head, got), 0);
    EXPECT_EQ(got, 1000u);
}

// ---- Another program rewrites the file in place while it is open ----------------------------

class RewrittenInPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "small", pattern(100, 1)), S_OK);
        ASSERT_EQ(putStream(*root, "large", pattern(300000, 2)), S_OK);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    // What another program may do: shorten the same inode and write something else into it.
    void clobber()
    {
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "garbage", 7), 7);
        ::close(fd);
    }

    TempDir m_dir;
    std::string m_file = m_dir.file("model.pmxl");
};

TEST_F(RewrittenInPlace, AnOpenReaderKeepsWhatItOpened)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(m_file, STGM_READ | STGM_SHARE_DENY_NONE, root), S_OK);
    clobber();
    EXPECT_EQ(getStream(*root, "large"), pattern(300000, 2));
    EXPECT_EQ(getStream(*root, "small"), pattern(100, 1));
}

TEST_F(RewrittenInPlace, AnUpdateSavesTheStreamsItDidNotChange)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorageForUpdate(m_file, root), S_OK);
    clobber();
    ASSERT_EQ(putStream(*root, "small", pattern(50, 3)), S_OK);
    ASSERT_EQ(root->commitAs(m_file), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    EXPECT_EQ(getStream(*root, "large"), pattern(300000, 2));
    EXPECT_EQ(getStream(*root, "small"), pattern(50, 3));
}

// ---- A file the user may not write ----------------------------------------------------------

struct ReadOnlySave
{
    const char *name;
    // Saves a changed model to `path`; returns the result of the save.
    std::function<HRESULT(const std::string &path)> save;
};

const ReadOnlySave kReadOnlySaves[] = {
    {"commit_of_an_open_file",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         if (HRESULT hr = StgOpenStorage(p, kUpdate, root); Failed(hr))
             return hr;
         EXPECT_EQ(putStream(*root, "new", pattern(10, 9)), S_OK);
         const HRESULT hr = root->Commit();
         return hr;
     }},
    {"commit_as",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         if (HRESULT hr = StgOpenStorageForUpdate(p, root); Failed(hr))
             return hr;
         EXPECT_EQ(putStream(*root, "new", pattern(10, 9)), S_OK);
         return root->commitAs(p);
     }},
    {"create_over_it",
     [](const std::string &p) {
         std::shared_ptr<Storage> root;
         if (HRESULT hr = StgCreateDocfile(p, kWrite, root); Failed(hr))
             return hr;
         EXPECT_EQ(putStream(*root, "new", pattern(10, 9)), S_OK);
         return root->Commit();
     }},
};

class ReadOnlyModel : public ::testing::TestWithParam<ReadOnlySave>
{
};

// By the mode, not by who may write: CI runs as the superuser, whom permissions do not stop,
// but a file without any write bit is read-only for everybody.
TEST_P(ReadOnlyModel, IsNeverReplaced)
{
    TempDir dir;
    const std::string file = dir.file("model.pmxl");
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "old", pattern(100, 1)), S_OK);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    ::chmod(file.c_str(), 0444);
    const auto before = readFileBytes(file);
    const auto inode = fs::status(file).permissions();
    EXPECT_EQ(GetParam().save(file), STG_E_ACCESSDENIED);
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_EQ(fs::status(file).permissions(), inode);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"model.pmxl"});
}

INSTANTIATE_TEST_SUITE_P(Saves, ReadOnlyModel, ::testing::ValuesIn(kReadOnlySaves),
                         kx::testing_support::CaseName{});

// ---- A store that failed is not tried again by the release ----------------------------------

TEST(FailedStore, IsNotRetriedWhenTheLastHandleGoes)
{
    TempDir dir;
    const std::string file = dir.file("model.pmxl");
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(file, kWrite, root), S_OK);
    ASSERT_EQ(root->Commit(), S_OK);
    const auto before = readFileBytes(file);
    ASSERT_EQ(putStream(*root, "x", pattern(100000, 1)), S_OK);
    platform::testing::injectReplaceFault(platform::testing::ReplaceFault::WriteError,
                                          1000); // the disk is full
    EXPECT_TRUE(Failed(root->Commit()));
    root.reset(); // the fault fired once: a second store would succeed and change the file
    EXPECT_EQ(readFileBytes(file), before);
}

} // namespace
} // namespace kx::cfb::test
