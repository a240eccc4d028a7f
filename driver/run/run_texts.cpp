/*
 * Words an elapsed time in Japanese for display.
 */
#include "driver/run/run_texts.h"

#include <cstdio>

namespace kx::run {

std::string analysisTimeText(int64_t elapsedMilliseconds)
{
    const long long s = elapsedMilliseconds / 1000;
    const long long m = s / 60;
    char text[128];
    // Minutes are not split into hours: 3725400 ms gives s = 3725, m = 62 and 5 seconds left.
    std::snprintf(text, sizeof text, "解析時間は、 %lld 分 %lld 秒でした。", m, s - 60 * m);
    return text;
}

} // namespace kx::run
