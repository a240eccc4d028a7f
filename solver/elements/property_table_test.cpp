// Property tables interpolate with held end values and integrate piecewise exactly.

#include "solver/elements/property_table.h"

#include <gtest/gtest.h>

namespace kx::solver {
namespace {

constexpr double kTableTol = 1e-12;

PropertyTableSet tableOf(const std::vector<std::pair<double, double>> &points)
{
    PropertyTableSet t;
    const int n = static_cast<int>(points.size());
    // One row is kept even without points, so an empty table is marked by its count of 0 and not
    // by missing storage.
    t.x.assign(std::max(n, 1), 1);
    t.y.assign(std::max(n, 1), 1);
    t.count.assign(1, n);
    for (int i = 1; i <= n; ++i) {
        t.x(i, 1) = points[static_cast<std::size_t>(i - 1)].first;
        t.y(i, 1) = points[static_cast<std::size_t>(i - 1)].second;
    }
    return t;
}

TEST(PropertyTable, Interpolation)
{
    const PropertyTableSet one = tableOf({{2.0, 7.0}});
    // The pieces rise, stay flat and fall. At x = 3, halfway down from 3 to -1, the value is 1.
    const PropertyTableSet t = tableOf({{0.0, 1.0}, {1.0, 3.0}, {2.0, 3.0}, {4.0, -1.0}});
    const struct
    {
        const PropertyTableSet *table;
        double x, y;
    } cases[] = {{&one, -5.0, 7.0}, {&one, 9.0, 7.0}, {&t, -1.0, 1.0}, {&t, 1.0, 3.0},
                 {&t, 0.5, 2.0},    {&t, 3.0, 1.0},   {&t, 4.0, -1.0}, {&t, 8.0, -1.0}};
    for (const auto &c : cases) {
        double y = 0.0;
        EXPECT_TRUE(TBLINT(*c.table, 1, c.x, y));
        EXPECT_NEAR(y, c.y, kTableTol) << "x = " << c.x;
    }
    const PropertyTableSet empty = tableOf({});
    double y = 42.0;
    EXPECT_FALSE(TBLINT(empty, 1, 1.0, y));
    // The starting value 42 shows that an empty table leaves the output alone.
    EXPECT_EQ(y, 42.0);
    EXPECT_THROW(TBLINT(t, 2, 1.0, y), CheckError);
}

TEST(PropertyTable, IntegralIsSignedAndPiecewiseExact)
{
    const PropertyTableSet t = tableOf({{0.0, 1.0}, {1.0, 3.0}, {2.0, 3.0}});
    const PropertyTableSet none = tableOf({});
    double v = 0.0;
    TBLIGR(t, none, 1, 0.0, 3.0, v, false);
    // The pieces add 1 * 2, 1 * 3 and 1 * 3 = 8; the last one lies beyond the table and uses the
    // held end value.
    EXPECT_NEAR(v, 8.0, kTableTol);
    double forward = 0.0, backward = 0.0;
    TBLIGR(t, none, 1, 0.0, 2.0, forward, false);
    TBLIGR(t, none, 1, 2.0, 0.0, backward, false);
    EXPECT_NEAR(forward, 5.0, kTableTol);
    EXPECT_NEAR(backward, -forward, kTableTol);
    TBLIGR(t, none, 1, 1.5, 1.5, v, false);
    // v still holds 8 from the first call, so this also shows that an empty range resets the
    // output.
    EXPECT_EQ(v, 0.0);
    // Inside one piece: the midpoint rule is exact for a linear piece.
    TBLIGR(t, none, 1, 0.2, 0.6, v, false);
    // The single midpoint is 0.4, where the table gives 1.8, so the integral is 0.4 * 1.8 = 0.72.
    EXPECT_NEAR(v, 0.4 * (1.0 + 2.0 * 0.4), kTableTol);
    // A constant weight table scales exactly.
    const PropertyTableSet w = tableOf({{0.0, 0.5}});
    TBLIGR(t, w, 1, 0.0, 3.0, v, true);
    // The weight is 1 + 0.5, which turns the earlier 8 into 12.
    EXPECT_NEAR(v, 12.0, kTableTol);
}

} // namespace
} // namespace kx::solver
