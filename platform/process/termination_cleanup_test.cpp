// A program ended by a termination signal removes the files it named, keeps those it took off
// again, and still ends by that signal (its parent sees how it ended).
#include "platform/process/termination_cleanup.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::platform {
namespace {

struct SignalCase
{
    const char *name;
    int signal;
};

class TerminationCleanupTest : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(TerminationCleanupTest, RemovesTheNamedFilesAndEndsBySignal)
{
    testing_support::TempDir dir;
    const std::string removed = dir.file("~KX00000.TMP");
    const std::string kept = dir.file("~KX00001.TMP");
    testing_support::writeBytes(removed, "");
    testing_support::writeBytes(kept, "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!removeOnTermination(removed) || !removeOnTermination(kept))
            ::_exit(1);
        keepOnTermination(kept);
        const struct rlimit noCore
        {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would write one
        ::raise(GetParam().signal);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_FALSE(std::filesystem::exists(removed));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Signals, TerminationCleanupTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT},
                                           SignalCase{"Hangup", SIGHUP},
                                           SignalCase{"Quit", SIGQUIT}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
