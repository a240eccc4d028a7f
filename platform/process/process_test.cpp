// Child processes start with their arguments as given (no shell), report their exit code, and
// can be waited for with a time limit and ended.

#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace kx::process {
namespace {

TEST(Process, ArgumentsReachTheChildUnchanged)
{
    const auto out = std::filesystem::temp_directory_path() / "kx-process-test.out";
    Process p;
    // A shell metacharacter in an argument stays text.
    ASSERT_TRUE(p.start("/bin/echo", {"a b", "$(false);", "x"}, out.string()));
    EXPECT_EQ(p.wait(), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "a b $(false); x\n");
    std::filesystem::remove(out);
}

TEST(Process, ExitCodesTimeOutAndTerminate)
{
    Process fails;
    ASSERT_TRUE(fails.start("/bin/sh", {"-c", "exit 3"}));
    EXPECT_EQ(fails.wait(std::chrono::seconds(10)), 3);

    Process sleeper;
    ASSERT_TRUE(sleeper.start("/bin/sleep", {"30"}));
    EXPECT_FALSE(sleeper.wait(std::chrono::milliseconds(50)).has_value());
    EXPECT_TRUE(sleeper.running());
    sleeper.terminate(std::chrono::milliseconds(500));
    EXPECT_FALSE(sleeper.running());
    EXPECT_EQ(sleeper.wait(), 128 + 15);

    Process missing;
    EXPECT_FALSE(missing.start("/nonexistent/program", {}));
}

// A child stopped by a signal is seen stopped. It is in a group of its own: the hang-up the
// system sends to a group left stopped without its shell, or a Ctrl+C at this program's
// terminal, does not end it behind its parent's back (a stopped solver was reported as ended by
// signal 1).
TEST(Process, AChildHasAGroupOfItsOwnAndIsSeenStopped)
{
    Process sleeper;
    ASSERT_TRUE(sleeper.start("/bin/sleep", {"30"}));
    EXPECT_EQ(::getpgid(sleeper.pid()), sleeper.pid());
    EXPECT_NE(::getpgid(sleeper.pid()), ::getpgrp());
    EXPECT_FALSE(sleeper.stopped());
    ASSERT_EQ(::kill(sleeper.pid(), SIGSTOP), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sleeper.stopped() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(sleeper.stopped());
    ASSERT_EQ(::kill(sleeper.pid(), SIGCONT), 0);
    sleeper.terminate(std::chrono::milliseconds(500));
    EXPECT_FALSE(sleeper.stopped());
}

// The processor time tells a working child from an idle one; a child that is gone has none.
TEST(Process, ProcessorTicksGrowOnlyWhileTheChildWorks)
{
    Process spinner;
    ASSERT_TRUE(spinner.start("/bin/sh", {"-c", "while :; do :; done"}));
    Process sleeper;
    ASSERT_TRUE(sleeper.start("/bin/sleep", {"30"}));
    const std::optional<long long> spun = spinner.processorTicks();
    ASSERT_TRUE(spun);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (spinner.processorTicks().value_or(0) <= *spun &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(spinner.processorTicks().value_or(0), *spun);
    const std::optional<long long> slept = sleeper.processorTicks();
    ASSERT_TRUE(slept);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sleeper.processorTicks(), slept);
    spinner.terminate(std::chrono::milliseconds(500));
    sleeper.terminate(std::chrono::milliseconds(500));
    EXPECT_FALSE(spinner.processorTicks());
}

} // namespace
} // namespace kx::process
