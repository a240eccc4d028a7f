// Division points follow the segment's grading and direction, sides join without gaps, the 3:1
// test holds its bounds, and the transfinite map reproduces every side.
#include "pre/mesh/region_sides.h"
#include "pre/mesh/testing/model_builder.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <cmath>

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

constexpr double kCoordTol = 1e-5;

struct GradingCase
{
    float centre;
    int n;
    std::vector<double> expectedX; // points along a segment from x = 0 to x = 4
};

std::ostream &operator<<(std::ostream &os, const GradingCase &c)
{
    return os << "Centre" << c.centre << "_" << c.n << "Divisions";
}

class GradingTest : public ::testing::TestWithParam<GradingCase>
{
};

TEST_P(GradingTest, PointsFollowTheDivisionCentre)
{
    const GradingCase &c = GetParam();
    model::ModelData store;
    testing::ModelBuilder b(store);
    int s = b.seg(b.kp(0, 0), b.kp(4, 0), c.n, c.centre);
    std::vector<Point2> pts;
    ComputeDivisionPoints(store, s - 1, c.n, false, pts);
    ASSERT_EQ(pts.size(), c.expectedX.size());
    for (size_t k = 0; k < pts.size(); ++k)
        EXPECT_NEAR(pts[k].x, c.expectedX[k], kCoordTol) << k;
    // From the end: the same points in the opposite order.
    std::vector<Point2> back;
    ComputeDivisionPoints(store, s - 1, c.n, true, back);
    for (size_t k = 0; k < pts.size(); ++k)
        EXPECT_NEAR(back[k].x, pts[pts.size() - 1 - k].x, kCoordTol);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradingTest,
    ::testing::Values(
        // Centre at the midpoint: equal spacing.
        GradingCase{0.5f, 4, {0, 1, 2, 3, 4}},
        // Centre at a quarter: the middle point lies at parameter 0.25, divisions grow.
        GradingCase{0.25f, 4, {0, 0.25 * 0.25 * 4 + 0.0, 1.0, 2.25, 4.0}},
        // A centre outside the monotonic range is held at 0.75 (points never fold back).
        GradingCase{0.95f, 2, {0, 3, 4}}),
    kx::testing_support::CaseName{});

TEST(RegionSides, ConsecutiveSegmentsJoinAndUpperSidesAreReversed)
{
    model::ModelData store;
    testing::ModelBuilder b(store);
    int k0 = b.kp(0, 0), k1 = b.kp(2, 0), k2 = b.kp(4, 0), k3 = b.kp(4, 2), k4 = b.kp(0, 2);
    int s0 = b.seg(k0, k1, 2), s1 = b.seg(k2, k1, 3); // second one met backwards
    int s2 = b.seg(k2, k3, 2), s3 = b.seg(k3, k4, 5), s4 = b.seg(k4, k0, 2);
    b.region({{{s0, -s1}, {s2}, {s3}, {s4}}});
    RegionSides sides;
    ASSERT_EQ(CollectRegionSides(store, 0, sides), SideResult::Ok);
    EXPECT_EQ(sides.total[0], 5);
    const double x0[] = {0, 1, 2, 2 + 2.0 / 3, 2 + 4.0 / 3, 4};
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(sides.side[0].x[k], x0[k], kCoordTol) << k;
    // Side 2 runs from x = 4 to 0 in loop order and is stored in increasing xi.
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(sides.side[2].x[k], 0.8 * k, kCoordTol) << k;
    EXPECT_NEAR(sides.side[3].y[0], 0.0, kCoordTol);
    EXPECT_NEAR(sides.side[3].y[2], 2.0, kCoordTol);
}

struct RatioCase
{
    int s0, s2;
    SideResult expected;
};

TEST(RegionSides, ThreeToOneTestBounds)
{
    const RatioCase cases[] = {{10, 30, SideResult::Ok},
                               {10, 31, SideResult::Ratio},
                               {31, 10, SideResult::Ratio},
                               {12, 12, SideResult::Ok}};
    for (const auto &c : cases) {
        model::ModelData store;
        testing::ModelBuilder b(store);
        // Segments hold at most 23 divisions in the store; the side test itself has no such bound.
        auto side = [&](int a, int z, int total) {
            std::vector<int> segs;
            float xa = store.KeyPointTable[a - 1].x, xz = store.KeyPointTable[z - 1].x;
            float ya = store.KeyPointTable[a - 1].y, yz = store.KeyPointTable[z - 1].y;
            int parts = (total + 9) / 10, prev = a, done = 0;
            for (int i = 1; i <= parts; ++i) {
                int n = i == parts ? total - done : 10;
                int next =
                    i == parts ? z : b.kp(xa + (xz - xa) * i / parts, ya + (yz - ya) * i / parts);
                segs.push_back(b.seg(prev, next, n));
                prev = next;
                done += n;
            }
            return segs;
        };
        int k0 = b.kp(0, 0), k1 = b.kp(10, 0), k2 = b.kp(10, 5), k3 = b.kp(0, 5);
        auto a0 = side(k0, k1, c.s0);
        auto a1 = side(k1, k2, 4);
        auto a2 = side(k2, k3, c.s2);
        auto a3 = side(k3, k0, 4);
        b.region({a0, a1, a2, a3});
        RegionSides sides;
        EXPECT_EQ(CollectRegionSides(store, 0, sides), c.expected) << c.s0 << ":" << c.s2;
    }
}

TEST(RegionSides, TransfiniteMapReproducesEverySide)
{
    model::ModelData store;
    testing::ModelBuilder b(store);
    int k0 = b.kp(0, 0), k1 = b.kp(6, 1), k2 = b.kp(5, 5), k3 = b.kp(-1, 4);
    int s0 = b.seg(k0, k1, 4, 0.3f), s1 = b.seg(k1, k2, 3), s3 = b.seg(k3, k0, 3);
    int s2 = b.arc(k2, k3, 2.0f, 1.5f, 4);
    b.region({{{s0}, {s1}, {s2}, {s3}}});
    RegionSides sides;
    ASSERT_EQ(CollectRegionSides(store, 0, sides), SideResult::Ok);
    for (int i = 0; i <= 8; ++i) {
        double t = -1.0 + i / 4.0;
        struct
        {
            Point2 got, want;
        } checks[] = {{TransfinitePoint(sides, t, -1), SidePointAt(sides, 0, t)},
                      {TransfinitePoint(sides, 1, t), SidePointAt(sides, 1, t)},
                      {TransfinitePoint(sides, t, 1), SidePointAt(sides, 2, t)},
                      {TransfinitePoint(sides, -1, t), SidePointAt(sides, 3, t)}};
        for (const auto &c : checks) {
            EXPECT_NEAR(c.got.x, c.want.x, kCoordTol);
            EXPECT_NEAR(c.got.y, c.want.y, kCoordTol);
        }
    }
    // At xi = +1 the last point of the side is reached, never the slot behind it.
    Point2 end = SidePointAt(sides, 0, 1.0);
    EXPECT_NEAR(end.x, 6.0, kCoordTol);
    EXPECT_NEAR(end.y, 1.0, kCoordTol);
}

} // namespace
} // namespace kx::mesh
