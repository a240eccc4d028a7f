// The progress gauge rounds its percentage half up and never leaves its range.
#include "library/controls/gauge.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(Gauge, PercentRoundsHalfUpAndStaysInRange)
{
    const struct
    {
        int min, max, pos, percent, bar;
    } cases[] = {
        {0, 0, 0, 0, 0},       // an empty range shows 0%
        {0, 3, 2, 67, 66},     // 66.67% of a 100-pixel client
        {0, 3, 3, 100, 100},   // the whole bar
        {0, 300, 2, 1, 0},     // 0.67% shows 1%
        {-50, 50, 0, 50, 50},  // ranges need not start at 0
        {0, 10, 15, 100, 100}, // beyond the end
        {0, 10, -4, 0, 0},     // before the start
        {10, 0, 5, 50, 50},    // a reversed range
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gaugePercent(c.min, c.max, c.pos), c.percent)
            << c.min << ".." << c.max << " @" << c.pos;
        EXPECT_EQ(gaugeBarWidth(100, c.min, c.max, c.pos), c.bar)
            << c.min << ".." << c.max << " @" << c.pos;
    }
}

} // namespace
} // namespace kx
