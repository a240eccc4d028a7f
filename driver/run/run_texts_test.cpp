// The benchmark report counts whole seconds and splits them into minutes and seconds.

#include "driver/run/run_texts.h"

#include <gtest/gtest.h>

namespace kx::run {
namespace {

TEST(AnalysisTimeTextTest, SplitsWholeSecondsIntoMinutesAndSeconds)
{
    const std::pair<int64_t, const char *> cases[] = {{0, "解析時間は、 0 分 0 秒でした。"},
                                                      {999, "解析時間は、 0 分 0 秒でした。"},
                                                      {59999, "解析時間は、 0 分 59 秒でした。"},
                                                      {60000, "解析時間は、 1 分 0 秒でした。"},
                                                      {3725400, "解析時間は、 62 分 5 秒でした。"}};
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(analysisTimeText(ms), text) << ms;
}

} // namespace
} // namespace kx::run
