// A temporary name is handed out once only: its stem is free under every extension and the
// file is made exclusively, even when many processes ask at once.
#include "library/utilities/temp_file_name.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;

std::string nameOf(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

TEST(CreateTempFileIn, TakesTheLowestStemFreeUnderEveryExtension)
{
    TempDir dir;
    // The unnamed stream creates an empty file and closes it at the end of the statement.
    std::ofstream(dir.path() / "~TWF00000.DAT");
    std::ofstream(dir.path() / "~twf00002");    // no extension, other letter case
    std::ofstream(dir.path() / "~TWF0003.DAT"); // four digits: another pattern
    std::string got;
    // Number 0 is taken by the .DAT file and 2 by the lower-case name, so the lowest free one is
    // 1. The four-digit name takes no number, because a '.' stands where its fifth digit should
    // be.
    ASSERT_TRUE(CreateTempFileIn(got, dir.path().string(), ""));
    EXPECT_EQ(got, (dir.path() / "~TWF00001.TMP").string());
    EXPECT_EQ(std::filesystem::file_size(got), 0u);
    struct stat st;
    ASSERT_EQ(stat(got.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct Case
    {
        const char *extension;
        const char *name;
    };
    // The cases build on each other: 0 to 2 are taken by now, so the numbers go on with 3, 4 and 5
    // although the extensions differ.
    const Case cases[] = {
        {"DAT", "~TWF00003.DAT"}, {".pmxl", "~TWF00004.pmxl"}, {"", "~TWF00005.TMP"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(CreateTempFileIn(got, dir.path().string(), c.extension));
        EXPECT_EQ(nameOf(got), c.name);
    }
}

TEST(CreateTempFileIn, RelativeFolderBecomesAbsoluteAndMissingFolderFails)
{
    TempDir dir;
    std::string got;
    EXPECT_FALSE(CreateTempFileIn(got, (dir.path() / "absent").string(), ""));
    EXPECT_TRUE(got.empty());
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    bool made = CreateTempFileIn(got, ".", "");
    // The current folder belongs to the whole process, so it is put back before the assertion,
    // which could otherwise leave the test while still inside the temporary folder.
    std::filesystem::current_path(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(got, (std::filesystem::canonical(dir.path()) / "~TWF00000.TMP").string());
}

// A lock on the folder (anybody who may read a shared temporary folder can take one and keep
// it) keeps nobody waiting for a name.
TEST(CreateTempFileIn, ALockOnTheFolderKeepsNobodyWaiting)
{
    TempDir dir;
    // Through this pipe the child reports that it holds the lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child leaves through _exit or is killed, so the destructors of the objects it copied
        // from the parent, such as dir, do not run in it.
        const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has written its byte, which it does after flock succeeded, so the
    // request below meets a lock already held.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Runs in a thread of its own, so that the test can stop waiting after a time limit.
    auto taken = std::async(std::launch::async, [&] {
        std::string got;
        return CreateTempFileIn(got, dir.path().string(), ".TMP", "~KX") ? got : std::string();
    });
    // The outcome is kept and asserted after the holder is killed: a future from std::async waits
    // for its task when destroyed, so leaving the test with the lock still held could hang it.
    const bool inTime = taken.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(inTime) << "waited on the lock of another process";
    EXPECT_EQ(nameOf(taken.get()), "~KX00000.TMP");
}

// Eight processes take 50 names each from one folder at the same time.
TEST(CreateTempFileIn, ConcurrentProcessesGetDistinctNames)
{
    constexpr int Processes = 8;
    constexpr int PerProcess = 50;
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "names");
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            // A result file per child keeps their lines from mixing. They lie in a subfolder,
            // whose name does not match the pattern being numbered.
            std::ofstream out(dir.path() / ("names/" + std::to_string(p)));
            for (int i = 0; i < PerProcess; ++i) {
                std::string got;
                // Switching between two extensions lets two processes create the same stem under
                // different names, which exclusive creation alone would not prevent.
                if (!CreateTempFileIn(got, dir.path().string(), i % 2 ? "TMP" : "DAT"))
                    _exit(1);
                out << got << '\n';
            }
            // _exit runs no destructors, so the stream must be closed here to flush it; its state
            // then tells whether the writing worked.
            out.close();
            _exit(out ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> stems;
    int total = 0;
    for (int p = 0; p < Processes; ++p) {
        std::ifstream in(dir.path() / ("names/" + std::to_string(p)));
        for (std::string line; std::getline(in, line); ++total)
            stems.insert(std::filesystem::path(line).stem().string());
    }
    // The total of 400 shows that no line is missing. The set holds names without extension, so
    // "~TWF00007.DAT" and "~TWF00007.TMP" would count as one stem and make it smaller than 400.
    EXPECT_EQ(total, Processes * PerProcess);
    EXPECT_EQ(stems.size(), static_cast<std::size_t>(Processes * PerProcess));
}

} // namespace
} // namespace kx
