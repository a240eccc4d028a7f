// Averaging to the nodes reproduces a linear field exactly at every node of quadrilateral,
// triangle and mixed meshes (triangle corners too), keeps unused nodes at 0 and gives ranges
// that are the nodes' own extremes.

#include "post/core/nodal_values.h"

#include "post/core/derived_values.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>
#include <limits>
#include <numbers>

namespace kx::post {
namespace {

using testing::MeshShape;

std::array<double, 4> linearField(double x, double y)
{
    return {3.0 + 2.0 * x - 1.5 * y, -1.0 + 0.5 * x + 4.0 * y, 0.25 - x + 0.75 * y, 2.0 - 0.5 * y};
}

struct MeshCase
{
    const char *name;
    MeshShape shape;
    double jitter;
};

class LinearFieldTest : public ::testing::TestWithParam<MeshCase>
{
};

TEST_P(LinearFieldTest, IsReproducedAtEveryNode)
{
    const MeshCase &c = GetParam();
    for (unsigned seed : {1u, 2u, 3u}) {
        PostModel m = testing::gridModel(4, 3, c.shape, c.jitter, seed, linearField);
        SmoothNodalValues(m);
        UpdateNodeRanges(m);
        for (int n = 0; n < m.nodeCount; ++n) {
            const auto want = linearField(m.x[std::size_t(n)], m.y[std::size_t(n)]);
            for (int k = 0; k < 4; ++k)
                ASSERT_NEAR(m.nodes[std::size_t(n)][std::size_t(2 + k)], want[std::size_t(k)], 1e-5)
                    << "seed " << seed << " node " << n + 1 << " component " << 2 + k;
            const std::vector<float> avg = AverageComponentAtNodes(m, 3);
            ASSERT_NEAR(avg[std::size_t(n)], want[1], 1e-4);
        }
    }
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Meshes, LinearFieldTest,
                         ::testing::Values(MeshCase{"Quads", MeshShape::Quads, 0.0},
                                           MeshCase{"DistortedQuads", MeshShape::Quads, 0.3},
                                           MeshCase{"Triangles", MeshShape::Triangles, 0.0},
                                           MeshCase{"DistortedTriangles", MeshShape::Triangles,
                                                    0.3},
                                           MeshCase{"Mixed", MeshShape::Mixed, 0.25}),
                         kx::testing_support::CaseName{});

TEST(SmoothNodalValues, UnusedNodeKeepsZeroAndRangesAreTheNodesOwn)
{
    PostModel m = testing::gridModel(1, 1, MeshShape::Quads, 0, 1, [](double, double) {
        return std::array<double, 4>{-3e6, -2e6, 0, -2.5e6};
    });
    m.x.push_back(50.0f);
    m.y.push_back(50.0f);
    m.nodeCount += 1;
    m.nodes.resize(std::size_t(m.nodeCount));
    SmoothNodalValues(m);
    UpdateNodeRanges(m);
    EXPECT_EQ(m.nodes.back()[2], 0.0);
    // The maximum of a component below -1e6 everywhere but the unused node is 0, and of the
    // used nodes alone the own value.
    EXPECT_FLOAT_EQ(m.range.min[2], -3e6f);
    EXPECT_FLOAT_EQ(m.range.max[2], 0.0f);
    m.nodes.pop_back();
    m.x.pop_back();
    m.y.pop_back();
    m.nodeCount -= 1;
    UpdateNodeRanges(m);
    EXPECT_FLOAT_EQ(m.range.max[2], -3e6f);
}

TEST(SmoothNodalValues, WithoutNodesTheRangesStayOpen)
{
    PostModel m;
    UpdateNodeRanges(m);
    EXPECT_EQ(m.range.max[4], -std::numeric_limits<float>::max());
    EXPECT_EQ(m.range.min[4], std::numeric_limits<float>::max());
}

// A shear that changes sign within the corner element, as next to a loaded edge: it vanishes
// at the Gauss point nearest the corner (0, 0). The Gauss points' own principal and equivalent
// values, extrapolated each on its own, cross there (minor above major) and the equivalent
// value goes below 0, where the averaged components give a shear of about -4.2.
std::array<double, 4> turningStress(double x, double y)
{
    const double g = 0.5 - 0.5 / std::sqrt(3.0); // the Gauss point nearest the corner
    return {-2.0 + 0.5 * y, -2.0 + 0.5 * y, 10.0 * (x + y - 2 * g), -1.0};
}

TEST(SmoothNodalValues, DerivedValuesAreThoseOfTheAveragedComponents)
{
    for (ResultMode mode : {ResultMode::Stress, ResultMode::Strain}) {
        PostModel m = testing::gridModel(2, 2, MeshShape::Quads, 0.0, 1, turningStress);
        m.mode = mode;
        // Each Gauss point with its own derived values, as the step reader gives them.
        for (Record &g : m.gauss) {
            const Principal p = PrincipalValues(float(g[2]), float(g[3]), float(g[4]), mode);
            g[6] = p.major;
            g[7] = p.minor;
            g[9] = PrincipalAngle(float(g[2]), float(g[3]), float(g[4]), mode);
        }
        ElementPass(m);
        SmoothNodalValues(m);
        UpdateNodeRanges(m);
        for (int n = 0; n < m.nodeCount; ++n) {
            const Record &r = m.nodes[std::size_t(n)];
            const float x = float(r[2]), y = float(r[3]), s = float(r[4]), z = float(r[5]);
            const Principal p = PrincipalValues(x, y, s, mode);
            SCOPED_TRACE(::testing::Message() << "node " << n + 1 << " mode " << int(mode));
            EXPECT_GE(r[6], r[7]);
            EXPECT_FLOAT_EQ(float(r[6]), p.major);
            EXPECT_FLOAT_EQ(float(r[7]), p.minor);
            EXPECT_FLOAT_EQ(float(r[8]), EquivalentValue(x, y, s, z));
            EXPECT_GT(r[8], 0.0);
            EXPECT_FLOAT_EQ(float(r[9]), PrincipalAngle(x, y, s, mode));
        }
        // At the corner the equivalent value of the averaged state, not 0.
        const Record &corner = m.nodes[std::size_t(m.elements[0].nodes[0] - 1)];
        ASSERT_EQ(m.x[std::size_t(m.elements[0].nodes[0] - 1)], 0.0f);
        EXPECT_NEAR(corner[4], -2 * 10.0 * (0.5 - 0.5 / std::sqrt(3.0)), 1e-4);
        EXPECT_GT(corner[8], 7.0);
    }
}

TEST(SmoothNodalValues, AngleFollowsTheAveragedStressesAcrossNinetyDegrees)
{
    // Gauss points whose own angles are +89 and -89 degrees average to a direction near 90,
    // not to 0.
    PostModel m = testing::gridModel(1, 1, MeshShape::Quads, 0, 1, [](double x, double) {
        const double s = x < 0.5 ? 0.1 : -0.1;
        return std::array<double, 4>{0, 10, s, 0};
    });
    ElementPass(m);
    SmoothNodalValues(m);
    for (const Record &r : m.nodes)
        EXPECT_GT(std::fabs(r[9]), 80.0);
}

struct AngleCase
{
    const char *name;
    double dx, dy, radians;
};

class VectorAngleTest : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(VectorAngleTest, LiesInItsQuadrant)
{
    EXPECT_NEAR(VectorAngle(GetParam().dx, GetParam().dy), GetParam().radians, 1e-12);
}

constexpr double pi = std::numbers::pi;
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorAngleTest,
    ::testing::Values(AngleCase{"Up", 0, 1, pi / 2}, AngleCase{"Down", 0, -1, 3 * pi / 2},
                      AngleCase{"Left", -1, 0, pi}, AngleCase{"Right", 2, 0, 0},
                      AngleCase{"SecondQuadrant", -1, 1, 3 * pi / 4},
                      AngleCase{"ThirdQuadrant", -1, -1, 5 * pi / 4},
                      AngleCase{"FourthQuadrant", 1, -1, 7 * pi / 4}, AngleCase{"Zero", 0, 0, 0}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::post
