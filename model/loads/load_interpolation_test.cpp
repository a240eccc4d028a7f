// A load's values between its points follow a line through two points, the parabola through
// three and, through more, the spline whose ends follow the cubics through the end points, so
// that it gives a cubic back; whatever order the points come in, in single precision.

#include "model/loads/load_interpolation.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::model::loads {
namespace {

// One row of the table: the points as a caller passes them, in any order, the place t to evaluate,
// and the value expected there.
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
    // The tolerance leaves room for the rounding of single precision, in which the curve is fitted
    // and evaluated.
    EXPECT_NEAR(LoadCurve(GetParam().points)(GetParam().t), GetParam().value, 2e-4);
}

using kx::testing_support::operator<<;
// The expected values tell the right rule from its neighbours. In the equal-abscissa row the kept
// points (0,1) and (1,3) give 2 at 0.5, where keeping 9 would give 6. The points 0, 1, 8, 27 are
// cubes, so 3.5 must give 42.875 even past the last point.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadCurveValue,
    ::testing::Values(
        CurveCase{"NoPoints", {}, 1.0, 0.0}, CurveCase{"OnePointConstant", {{2, 7}}, 5.0, 7.0},
        CurveCase{"LineThroughTwo", {{0, 1}, {2, 5}}, 0.5, 2.0},
        CurveCase{"ParabolaThroughThree", {{0, 0}, {1, 1}, {2, 4}}, 0.5, 0.25},
        CurveCase{"ParabolaSecondPiece", {{0, 0}, {1, 1}, {2, 4}}, 1.5, 2.25},
        CurveCase{"ParabolaUnevenSpacing", {{-1, 1}, {0.5, 0.25}, {3, 9}}, 2.0, 4.0},
        CurveCase{"DescendingPointsSorted", {{2, 4}, {1, 1}, {0, 0}}, 0.5, 0.25},
        CurveCase{"EqualAbscissaKeepsFirst", {{0, 1}, {0, 9}, {1, 3}}, 0.5, 2.0},
        CurveCase{
            "BeyondTheLastPointItsPieceGoesOn", {{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 3.5, 42.875},
        CurveCase{"SplineThroughAKnot", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 2.0, 0.0},
        CurveCase{"FourPointsOfACubic", {{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 2.5, 15.625},
        CurveCase{"FourUnevenPoints", {{0, 10}, {0.3, 40}, {0.6, 20}, {1, 30}}, 0.8, 11.5873},
        CurveCase{
            "FourUnevenPointsDescending", {{1, 30}, {0.6, 20}, {0.3, 40}, {0, 10}}, 0.8, 11.5873},
        // The last piece taken back over every point would give 53.431 here.
        CurveCase{"JustBeforeTheFirstPoint",
                  {{0, 0}, {1, 10}, {2, 0}, {3, 10}, {4, 0}},
                  -0.001,
                  -0.0356}),
    kx::testing_support::CaseName{});

// The parameter is a strictly ascending list of at least four abscissae, so that makeSpline takes
// the cubic spline and not the line or the parabola.
class LoadCurveOfACubic : public ::testing::TestWithParam<std::vector<float>>
{
};

TEST_P(LoadCurveOfACubic, GivesTheCubicBack)
{
    // All four coefficients are non-zero, so an error in any of a, b, c or d would show.
    auto f = [](float t) { return 0.5f * t * t * t - t * t + 2 * t - 1; };
    std::vector<float> y;
    for (float x : GetParam())
        y.push_back(f(x));
    const SplineCoefficients s = makeSpline(GetParam(), y);
    for (float t = GetParam().front(); t <= GetParam().back(); t += 0.05f)
        EXPECT_NEAR(EvaluateSpline(s, t), f(t), 2e-4) << t;
}

INSTANTIATE_TEST_SUITE_P(Abscissae, LoadCurveOfACubic,
                         ::testing::Values(std::vector<float>{0, 1, 2, 3},
                                           std::vector<float>{0, 0.5f, 1.25f, 2, 2.5f, 3.5f},
                                           std::vector<float>{-1, 0, 0.1f, 1, 3, 3.2f, 5}));

TEST(LoadCurveSpline, IsSmoothAtItsInnerPoints)
{
    const LoadCurve c({{0, 0}, {1, 2}, {3, 1}, {4, 5}, {6, 0}});
    // One-sided slopes over this step differ by about the step times the second derivative even on
    // a smooth curve, which the tolerance of 0.1 has to cover. A much smaller step would magnify
    // single-precision rounding.
    const double e = 1e-2;
    for (double knot : {1.0, 3.0, 4.0}) {
        const double left = (c(knot) - c(knot - e)) / e, right = (c(knot + e) - c(knot)) / e;
        EXPECT_NEAR(left, right, 0.1) << "slope jumps at " << knot;
    }
}

} // namespace
} // namespace kx::model::loads
