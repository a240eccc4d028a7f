// Overall division levels and matching of opposite free sides keep every count within 1..23.
#include "pre/mesh/division_counts.h"
#include "pre/mesh/testing/model_builder.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::mesh {
namespace {

using testing::ModelBuilder;
using kx::testing_support::operator<<;

TEST(DivisionCounts, LevelWithoutRestraintsShiftsEveryCount)
{
    struct
    {
        int before;
        float level;
        int after;
    } cases[] = {{3, 2.0f, 5}, {22, 2.0f, 23}, {3, -5.0f, 1}, {4, 0.5f, 4}};
    for (auto &c : cases) {
        model::ModelData store;
        ModelBuilder b(store);
        b.quad({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {c.before, c.before, c.before, c.before});
        ApplyOverallLevel(store, c.level);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(store.SegmentTable[s].divisionCount, c.after) << c.before << " " << c.level;
    }
}

TEST(DivisionCounts, LevelWithRestraintsFollowsTheLengths)
{
    // 8 segments, 1 region, one restrained segment: L = 6 + level.
    model::ModelData store;
    ModelBuilder b(store);
    int k[8] = {b.kp(0, 0), b.kp(2, 0), b.kp(4, 0), b.kp(4, 2),
                b.kp(4, 4), b.kp(2, 4), b.kp(0, 4), b.kp(0, 2)};
    std::array<std::vector<int>, 4> sides;
    for (int i = 0; i < 8; ++i)
        sides[i / 2].push_back(b.seg(k[i], k[(i + 1) % 8], 1));
    b.region(sides);
    store.SegmentTable[0].flags = model::segflag::Restraint;
    ApplyOverallLevel(store, 1.0f);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(store.SegmentTable[s].divisionCount, 7) << s;
}

TEST(DivisionCounts, FreeSideTakesTheOppositeTotal)
{
    model::ModelData store;
    ModelBuilder b(store);
    // Side 0: three segments (2 + 3 + 4 = 9); side 2: two free segments of lengths 1 and 2.
    int a = b.kp(0, 0), p = b.kp(1, 0), q = b.kp(2, 0), c = b.kp(3, 0);
    int d = b.kp(3, 3), m = b.kp(2, 3), e = b.kp(0, 3);
    int s0 = b.seg(a, p, 2), s1 = b.seg(p, q, 3), s2 = b.seg(q, c, 4);
    int r0 = b.seg(c, d, 5), t0 = b.seg(d, m, 1), t1 = b.seg(m, e, 1), l0 = b.seg(e, a, 5);
    b.region({{{s0, s1, s2}, {r0}, {t0, t1}, {l0}}});
    std::vector<double> lengths(kx::kMaxSegments, 0.0);
    for (int s = 0; s < store.segmentCount; ++s) {
        store.SegmentTable[s].regionUse = 1;
        const auto &g = store.SegmentTable[s];
        lengths[s] = std::hypot(
            store.KeyPointTable[g.endKeyPoint - 1].x - store.KeyPointTable[g.startKeyPoint - 1].x,
            store.KeyPointTable[g.endKeyPoint - 1].y - store.KeyPointTable[g.startKeyPoint - 1].y);
    }
    // Side 0 is shared with a neighbour (not free); side 2 is free.
    for (int s : {s0, s1, s2})
        store.SegmentTable[s - 1].regionUse = 2;
    MatchOppositeSides(store, lengths);
    EXPECT_EQ(store.SegmentTable[t0 - 1].divisionCount, 3); // 1 * 9 / 3
    EXPECT_EQ(store.SegmentTable[t1 - 1].divisionCount, 6); // 2 * 9 / 3
    // Sides 1 and 3 have one segment each: the free side copies the opposite count.
    EXPECT_EQ(store.SegmentTable[r0 - 1].divisionCount, 5);
}

struct SegmentCountCase
{
    const char *name;
    int segments;
    int level; // the L that every equally long segment then gets
};

class LevelAroundFiftyAndHundred : public ::testing::TestWithParam<SegmentCountCase>
{
};

// The level's size adjustment leaves S = 50 and S = 100 without any (kept as the rule is written:
// 49 gains 5, 50 nothing, 51 gains 2; 99 gains 2, 100 nothing, 101 loses 1).
TEST_P(LevelAroundFiftyAndHundred, KeepsTheGapsAsWritten)
{
    model::ModelData store;
    ModelBuilder b(store);
    const int segments = GetParam().segments;
    for (int i = 0; i < segments; ++i) {
        const int s = b.seg(b.kp(float(i), 0.0f), b.kp(float(i), 1.0f), 1);
        store.SegmentTable[s - 1].flags = model::segflag::Wire | (i == 0 ? 0x1 : 0);
    }
    ApplyOverallLevel(store, 0.0f);
    for (int s = 0; s < store.segmentCount; ++s)
        EXPECT_EQ(store.SegmentTable[s].divisionCount, GetParam().level) << s;
}

const SegmentCountCase kAroundGaps[] = {
    {"S49_gains_5", 49, 13}, {"S50_no_adjustment", 50, 9},   {"S51_gains_2", 51, 11},
    {"S99_gains_2", 99, 8},  {"S100_no_adjustment", 100, 6}, {"S101_loses_1", 101, 6},
};

INSTANTIATE_TEST_SUITE_P(Segments, LevelAroundFiftyAndHundred, ::testing::ValuesIn(kAroundGaps),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::mesh
