// Section samples: exact for linear fields on every mesh shape and every kind of line, no
// samples off the line from edges parallel to it, the nodes on the symmetry axis x = 0 kept,
// thinning and the overflow; the graph's scale, including a section whose values are all 0.

#include "post/views/section_sampling.h"

#include "platform/testing/case_names.h"
#include "post/core/nodal_values.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::post {
namespace {

using testing::MeshShape;

// A generated mesh with its Gauss-point values carried to the nodes, as the loader leaves it.
PostModel smoothedGrid(int nx, int ny, MeshShape shape, double jitter, unsigned seed,
                       const testing::Field &field)
{
    PostModel m = testing::gridModel(nx, ny, shape, jitter, seed, field);
    SmoothNodalValues(m);
    return m;
}
using testing_support::operator<<;

// sigma_yy = 2 + 0.5 x - 3 y, the other components linear too.
std::array<double, 4> linearStress(double x, double y)
{
    return {1 + x, 2 + 0.5 * x - 3 * y, 0.25 * y - x, 4.0};
}

void setLinearDisplacement(PostModel &m)
{
    for (int n = 0; n < m.nodeCount; ++n) {
        m.disp[std::size_t(2 * n)] = float(0.01 * m.x[std::size_t(n)] - 0.02 * m.y[std::size_t(n)]);
        m.disp[std::size_t(2 * n + 1)] = float(-0.03 * m.y[std::size_t(n)] + 0.005);
    }
}

double fieldValue(int component, double x, double y)
{
    if (component == kSectionUx)
        return 0.01 * x - 0.02 * y;
    if (component == kSectionUy)
        return -0.03 * y + 0.005;
    return linearStress(x, y)[std::size_t(component)];
}

double distanceToLine(const SectionLine &l, double x, double y)
{
    const double dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    return std::fabs((x - l.x0) * dy - (y - l.y0) * dx) / std::hypot(dx, dy);
}

struct LinearCase
{
    const char *name;
    MeshShape shape;
    double jitter;
    SectionKind kind;
    SectionLine line;
    int component;
};

constexpr SectionLine kAcross{-1, 1.37, 5, 1.37};
constexpr SectionLine kUp{2.61, -1, 2.61, 4};
constexpr SectionLine kSlant{0.2, 0.1, 3.7, 2.9};
// Along a row of element edges: every horizontal edge on it is parallel to the section.
constexpr SectionLine kOnMeshLine{-1, 2, 5, 2};

constexpr LinearCase kLinearCases[] = {
    {"QuadsHorizontalStress", MeshShape::Quads, 0, SectionKind::Horizontal, kAcross, 1},
    {"QuadsVerticalShear", MeshShape::Quads, 0.2, SectionKind::Vertical, kUp, 2},
    {"TrianglesHorizontalStress", MeshShape::Triangles, 0, SectionKind::Horizontal, kAcross, 1},
    {"MixedInclinedStress", MeshShape::Mixed, 0, SectionKind::Inclined, kSlant, 0},
    {"JitteredInclinedStress", MeshShape::Quads, 0.2, SectionKind::Inclined, kSlant, 1},
    {"QuadsAlongMeshLineStress", MeshShape::Quads, 0, SectionKind::Horizontal, kOnMeshLine, 1},
    {"QuadsHorizontalUx", MeshShape::Quads, 0.2, SectionKind::Horizontal, kAcross, kSectionUx},
    {"TrianglesVerticalUy", MeshShape::Triangles, 0, SectionKind::Vertical, kUp, kSectionUy},
    {"MixedInclinedUy", MeshShape::Mixed, 0.1, SectionKind::Inclined, kSlant, kSectionUy},
    {"TrianglesAlongMeshLineUx", MeshShape::Triangles, 0, SectionKind::Horizontal, kOnMeshLine,
     kSectionUx},
};

class LinearField : public ::testing::TestWithParam<LinearCase>
{
};

TEST_P(LinearField, SamplesLieOnTheLineAndEqualTheField)
{
    const LinearCase &c = GetParam();
    PostModel m = smoothedGrid(4, 3, c.shape, c.jitter, 7, linearStress);
    setLinearDisplacement(m);
    const SectionSamples s = sampleSection(m, c.line, c.kind, c.component);
    ASSERT_EQ(s.status, SectionStatus::Ok);
    ASSERT_GE(s.samples.size(), 4u);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const SectionSample &p = s.samples[i];
        EXPECT_LT(distanceToLine(c.line, p.x, p.y), 1e-5) << "sample " << i;
        EXPECT_NEAR(p.value, fieldValue(c.component, p.x, p.y), 1e-4) << "sample " << i;
        if (i > 0) {
            EXPECT_GT(p.position, s.samples[i - 1].position) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearField, ::testing::ValuesIn(kLinearCases),
                         testing_support::CaseName{});

TEST(SectionSampling, AlongAMeshLineTheSamplesAreItsNodes)
{
    // The vertical edges end on the line, each corner node twice or four times; the horizontal
    // edges lie on it and give nothing.
    PostModel m = smoothedGrid(4, 3, MeshShape::Quads, 0, 1, linearStress);
    setLinearDisplacement(m);
    const SectionSamples s = sampleSection(m, kOnMeshLine, SectionKind::Horizontal, kSectionUx);
    ASSERT_EQ(s.status, SectionStatus::Ok);
    ASSERT_EQ(s.samples.size(), 5u);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        EXPECT_NEAR(s.samples[i].x, double(i), 1e-6);
        EXPECT_NEAR(s.samples[i].y, 2, 1e-6);
    }
}

TEST(SectionSampling, TheSymmetryAxisKeepsItsNodes)
{
    // A vertical section on x = 0, the left edge of the mesh: the crossings with the horizontal
    // edges that end on it are the nodes of the axis, corner and mid-side alike.
    PostModel m = smoothedGrid(2, 3, MeshShape::Quads, 0, 1, linearStress);
    setLinearDisplacement(m);
    const SectionSamples s = sampleSection(m, {0, -1, 0, 4}, SectionKind::Vertical, kSectionUy);
    ASSERT_EQ(s.status, SectionStatus::Ok);
    ASSERT_EQ(s.samples.size(), 4u);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        EXPECT_NEAR(s.samples[i].y, double(i), 1e-6);
        EXPECT_NEAR(s.samples[i].value, fieldValue(kSectionUy, 0, double(i)), 1e-6);
    }
}

// An inclined section's positions are the distances from its first sample counted from that
// sample's x, whether it is laid out across (it runs more across than up) or up.
struct InclinedCase
{
    const char *name;
    SectionLine line;
    bool horizontalLayout;
};

class InclinedSection : public ::testing::TestWithParam<InclinedCase>
{
};

TEST_P(InclinedSection, PositionsAreDistancesFromTheFirstSamplesX)
{
    const InclinedCase &c = GetParam();
    PostModel m = smoothedGrid(4, 3, MeshShape::Quads, 0, 1, linearStress);
    const SectionSamples s = sampleSection(m, c.line, SectionKind::Inclined, 1);
    ASSERT_EQ(s.status, SectionStatus::Ok);
    EXPECT_TRUE(s.inclined);
    EXPECT_EQ(s.horizontalLayout, c.horizontalLayout);
    ASSERT_GE(s.samples.size(), 2u);
    const SectionSample &f = s.samples.front();
    for (const SectionSample &p : s.samples)
        EXPECT_NEAR(p.position, std::hypot(p.x - f.x, p.y - f.y) + f.x, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, InclinedSection,
                         ::testing::Values(InclinedCase{"LaidOutAcross", kSlant, true},
                                           InclinedCase{"LaidOutUp", {1.3, 0.2, 2.1, 2.9}, false}),
                         testing_support::CaseName{});

struct NoSampleCase
{
    const char *name;
    SectionLine line;
    SectionKind kind;
    int component;
    SectionStatus expected;
};

constexpr NoSampleCase kNoSampleCases[] = {
    {"AboveTheMesh", {-1, 9, 5, 9}, SectionKind::Horizontal, 1, SectionStatus::NoCrossing},
    {"RightOfTheMesh", {7, -1, 7, 4}, SectionKind::Vertical, kSectionUy, SectionStatus::NoCrossing},
    {"NoKind", kAcross, SectionKind::None, 1, SectionStatus::BadComponent},
    {"ComponentEight", kAcross, SectionKind::Horizontal, 8, SectionStatus::BadComponent},
    {"NegativeComponent", kAcross, SectionKind::Horizontal, -1, SectionStatus::BadComponent},
};

class NoSample : public ::testing::TestWithParam<NoSampleCase>
{
};

TEST_P(NoSample, GivesNoSection)
{
    const NoSampleCase &c = GetParam();
    const PostModel m = smoothedGrid(4, 3, MeshShape::Quads, 0, 1, linearStress);
    const SectionSamples s = sampleSection(m, c.line, c.kind, c.component);
    EXPECT_EQ(s.status, c.expected);
    EXPECT_TRUE(s.samples.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSample, ::testing::ValuesIn(kNoSampleCases),
                         testing_support::CaseName{});

TEST(SectionSampling, AFullSetIsThinnedAndSamplingGoesOn)
{
    // 2000 elements in a row: 8000 crossings at 2001 distinct nodes.
    PostModel m = smoothedGrid(2000, 1, MeshShape::Quads, 0, 1, linearStress);
    const SectionSamples s =
        sampleSection(m, {-1, 0.5, 2001, 0.5}, SectionKind::Horizontal, kSectionUx);
    ASSERT_EQ(s.status, SectionStatus::Ok);
    EXPECT_EQ(s.samples.size(), 2001u);
}

TEST(SectionSampling, MoreDistinctCrossingsThanTheCapacityFail)
{
    // Three distinct crossings per element of the net: two on the Gauss-point ring, one on
    // the corner ring.
    PostModel m = smoothedGrid(2500, 1, MeshShape::Quads, 0, 1, linearStress);
    const SectionSamples s = sampleSection(m, {-1, 0.4, 2501, 0.4}, SectionKind::Horizontal, 1);
    EXPECT_EQ(s.status, SectionStatus::TooMany);
}

SectionSamples samplesOf(std::initializer_list<std::pair<double, double>> points)
{
    SectionSamples s;
    s.status = SectionStatus::Ok;
    for (auto [at, v] : points)
        s.samples.push_back({at, 0, v, at});
    return s;
}

TEST(SectionGraph, TheLargestValueStandsAtTheGraphHeight)
{
    const SectionGraph g = sectionGraph(samplesOf({{0, 1}, {1, -4}, {2, 2}, {3, 0.5}}), 10, {});
    // Of the spline, which may overshoot the largest sample a little.
    EXPECT_GE(g.maximum, 4.0);
    EXPECT_LT(g.maximum, 5.0);
    ASSERT_EQ(g.curve.size(), 102u);
    double highest = 0;
    for (const GraphPoint &p : g.curve)
        highest = std::max(highest, std::fabs(p.across));
    EXPECT_NEAR(highest, kGraphHeight, 1e-3);
    EXPECT_DOUBLE_EQ(g.curve.front().along, 0);
    EXPECT_DOUBLE_EQ(g.curve.back().along, 30);
    EXPECT_DOUBLE_EQ(g.markers[1].across, -4 * kGraphHeight / g.maximum);
    const GraphSteps st = graphSteps(g, 10);
    EXPECT_DOUBLE_EQ(st.along, 0.6);
    EXPECT_EQ(st.alongPixels, 6);
    EXPECT_EQ(st.valuePixels, int(g.maximum / 5 * g.valueScale));
}

TEST(SectionGraph, AFixedMaximumKeepsItsHeightWhenValuesExceedIt)
{
    const SectionGraph g = sectionGraph(samplesOf({{0, 1}, {1, 4}, {2, 2}}), 10, 2.0);
    EXPECT_DOUBLE_EQ(g.maximum, 2.0);
    EXPECT_DOUBLE_EQ(g.markers[1].across, 2 * kGraphHeight);
}

TEST(SectionGraph, AllZeroValuesGiveAFlatCurve)
{
    const SectionGraph g = sectionGraph(samplesOf({{0, 0}, {1, 0}, {2, 0}}), 10, {});
    EXPECT_EQ(g.maximum, 0);
    EXPECT_EQ(g.valueScale, 0);
    for (const GraphPoint &p : g.curve) {
        EXPECT_TRUE(std::isfinite(p.along));
        EXPECT_EQ(p.across, 0);
    }
    const GraphSteps st = graphSteps(g, 10);
    EXPECT_EQ(st.valuePixels, 1);
    EXPECT_EQ(st.value, 0);
}

TEST(SectionGraph, OneSampleIsAMarkerWithoutACurve)
{
    const SectionGraph g = sectionGraph(samplesOf({{3, 2}}), 10, {});
    EXPECT_TRUE(g.curve.empty());
    ASSERT_EQ(g.markers.size(), 1u);
    EXPECT_DOUBLE_EQ(g.markers[0].across, kGraphHeight);
}

} // namespace
} // namespace kx::post
