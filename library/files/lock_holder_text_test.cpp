// Guards: the lock question names every field of the holder, says "not known" for each one its
// lock file lacks, and has words of its own for a lock file that says nothing.
#include "library/files/lock_holder_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kx {
namespace {

struct Case
{
    const char *name;
    platform::LockHolder holder;
    std::string expected;
};

class LockHolderTextTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

TEST_P(LockHolderTextTest, NamesTheHolder)
{
    EXPECT_EQ(lockHolderText(GetParam().holder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LockHolderTextTest,
    ::testing::Values(
        Case{"Whole",
             {4711, "pre", "ws01", "taro", 1765843200},
             "pre (ユーザー taro、ホスト ws01、プロセス 4711、2025-12-16 00:00 から)"},
        Case{"OlderFile",
             {7, "Post", "ws02", "", 0},
             "Post (ユーザー 不明、ホスト ws02、プロセス 7、不明 から)"},
        Case{"OnlyATime",
             {0, "", "", "", 1765843200},
             "不明 (ユーザー 不明、ホスト 不明、プロセス 不明、2025-12-16 00:00 から)"},
        Case{"Nothing", {}, "不明なプログラム (ロックファイルに記録がありません)"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx
