// An arbitrary load's values between its points follow a line through two points, the parabola
// through three and a natural cubic spline through more, whatever order the points come in.

#include "model/loads/load_interpolation.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::model::loads {
namespace {

struct CurveCase
{
    const char *name;
    std::vector<std::pair<double, double>> points;
    double t;
    double value;
};

class LoadCurveValue : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(LoadCurveValue, Between)
{
    EXPECT_NEAR(LoadCurve(GetParam().points)(GetParam().t), GetParam().value, 1e-12);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Table, LoadCurveValue,
    ::testing::Values(CurveCase{"NoPoints", {}, 1.0, 0.0},
                      CurveCase{"OnePointConstant", {{2, 7}}, 5.0, 7.0},
                      CurveCase{"LineThroughTwo", {{0, 1}, {2, 5}}, 0.5, 2.0},
                      CurveCase{"ParabolaThroughThree", {{0, 0}, {1, 1}, {2, 4}}, 0.5, 0.25},
                      CurveCase{"ParabolaSecondPiece", {{0, 0}, {1, 1}, {2, 4}}, 1.5, 2.25},
                      CurveCase{"ParabolaUnevenSpacing", {{-1, 1}, {0.5, 0.25}, {3, 9}}, 2.0, 4.0},
                      CurveCase{"DescendingPointsSorted", {{2, 4}, {1, 1}, {0, 0}}, 0.5, 0.25},
                      CurveCase{"EqualAbscissaKeepsFirst", {{0, 1}, {0, 9}, {1, 3}}, 0.5, 2.0},
                      CurveCase{"BeyondTheEndsHolds", {{0, 0}, {1, 1}, {2, 4}}, 3.0, 4.0},
                      CurveCase{"SplineThroughAKnot", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 2.0, 0.0}),
    kx::testing_support::CaseName{});

TEST(LoadCurveSpline, NaturalCubicIsSmoothWithFlatEnds)
{
    const LoadCurve c({{0, 0}, {1, 2}, {3, 1}, {4, 5}, {6, 0}});
    const double e = 1e-6;
    for (double knot : {1.0, 3.0, 4.0}) {
        const double left = (c(knot) - c(knot - e)) / e, right = (c(knot + e) - c(knot)) / e;
        EXPECT_NEAR(left, right, 1e-4) << "slope jumps at " << knot;
    }
    // Natural ends: no curvature at the first and last point.
    const double h = 1e-4;
    EXPECT_NEAR((c(2 * h) - 2 * c(h) + c(0)) / (h * h), 0.0, 1e-2);
    EXPECT_NEAR((c(6) - 2 * c(6 - h) + c(6 - 2 * h)) / (h * h), 0.0, 1e-2);
}

} // namespace
} // namespace kx::model::loads
