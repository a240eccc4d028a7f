// Derived Gauss-point values: the equivalent value, the principal values and the principal
// direction match the closed forms, including equal normal values and strain mode.

#include "post/core/derived_values.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::post {
namespace {

struct AngleCase
{
    const char *name;
    float x, y, s;
    ResultMode mode;
    float degrees;
};

class PrincipalAngleTest : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(PrincipalAngleTest, PointsAlongTheMajorAxis)
{
    const AngleCase &c = GetParam();
    EXPECT_NEAR(PrincipalAngle(c.x, c.y, c.s, c.mode), c.degrees, 1e-4);
}

// The direction of the major value: for strains the tensor shear is half the stored one.
using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, PrincipalAngleTest,
    ::testing::Values(
        AngleCase{"UniaxialX", 10, 0, 0, ResultMode::Stress, 0},
        AngleCase{"UniaxialY", 0, 10, 0, ResultMode::Stress, 90},
        AngleCase{"Mixed", 1, 0, 1, ResultMode::Stress, 31.7175},
        AngleCase{"EqualNormalsPositiveShear", 3, 3, 5, ResultMode::Stress, 45},
        AngleCase{"EqualNormalsNegativeShear", 3, 3, -5, ResultMode::Stress, -45},
        AngleCase{"EqualNormalsNoShear", 3, 3, 0, ResultMode::Stress, 45},
        AngleCase{"StrainEqualNormalsNoShear", 0.001f, 0.001f, 0, ResultMode::Strain, 45},
        AngleCase{"StrainUsesHalfTheEngineeringShear", 0.002f, 0, 0.002f, ResultMode::Strain, 22.5},
        AngleCase{"StrainEqualNormalsNegativeShear", 1, 1, -2, ResultMode::Strain, -45}),
    kx::testing_support::CaseName{});

TEST(PrincipalAngle, MajorValueLiesAlongTheAngle)
{
    // Rotating the stress state onto the angle must give the major value as the normal stress.
    for (float s : {-4.0f, -1.0f, 0.5f, 3.0f})
        for (float d : {-2.0f, 0.0f, 1.5f}) {
            const float x = 1.0f + d, y = 1.0f, a = PrincipalAngle(x, y, s, ResultMode::Stress);
            const double t = a * M_PI / 180.0;
            const double normal = x * std::cos(t) * std::cos(t) + y * std::sin(t) * std::sin(t) +
                                  2 * s * std::sin(t) * std::cos(t);
            EXPECT_NEAR(normal, PrincipalValues(x, y, s, ResultMode::Stress).major, 1e-4)
                << "x " << x << " s " << s;
        }
}

TEST(EquivalentValue, ClosedForms)
{
    EXPECT_NEAR(EquivalentValue(7, 0, 0, 0), 7, 1e-5);
    EXPECT_NEAR(EquivalentValue(0, 0, 2, 0), 2 * std::sqrt(3.0), 1e-5);
    EXPECT_NEAR(EquivalentValue(-4, -4, 0, -4), 0, 1e-5);
}

TEST(PrincipalValues, StressAndEngineeringStrain)
{
    const Principal s = PrincipalValues(0, 0, 5, ResultMode::Stress);
    EXPECT_FLOAT_EQ(s.major, 5);
    EXPECT_FLOAT_EQ(s.minor, -5);
    const Principal e = PrincipalValues(0, 0, 2, ResultMode::Strain);
    EXPECT_FLOAT_EQ(e.major, 1);
    EXPECT_FLOAT_EQ(e.minor, -1);
}

} // namespace
} // namespace kx::post
