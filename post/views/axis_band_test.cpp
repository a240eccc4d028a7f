#include "post/views/axis_band.h"

#include "platform/testing/case_names.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::post {
namespace {

using kx::testing_support::operator<<;
using testing::gridModel;
using testing::MeshShape;

// A grid of nx x ny unit quadrilaterals (numbered row by row from the lower left) scaled by
// `size`, holding `field` (of the unscaled position) at its Gauss points, with one region a
// range of 1-based element numbers.
PostModel bandModel(int nx, int ny, double size, const testing::Field &field,
                    const std::vector<std::pair<int, int>> &regions)
{
    PostModel m = gridModel(nx, ny, MeshShape::Quads, 0, 1, field);
    for (float &v : m.x)
        v = float(v * size);
    for (float &v : m.y)
        v = float(v * size);
    for (Record &r : m.gauss) {
        r[0] *= size;
        r[1] *= size;
    }
    for (const auto &[first, last] : regions) {
        Region r;
        r.firstElement = std::int16_t(first);
        r.lastElement = std::int16_t(last);
        m.regions.push_back(r);
    }
    return m;
}

testing::Field uniform(double sx, double sy, double txy)
{
    return [=](double, double) { return std::array<double, 4>{sx, sy, txy, 0}; };
}

TEST(AxisBand, OneElementThickRegionsHaveOneNeighbourAtTheirFirstElement)
{
    const PostModel strip = bandModel(3, 1, 1, uniform(0, 0, 0), {{1, 3}, {1, 1}, {1, 2}});
    EXPECT_EQ(CountBandNeighbours(strip, 0), 1);
    EXPECT_EQ(CountBandNeighbours(strip, 1), 0);
    EXPECT_EQ(CountBandNeighbours(strip, 2), 1);
    // Two elements thick: the first element meets the next one along and the one above.
    const PostModel block = bandModel(2, 2, 1, uniform(0, 0, 0), {{1, 4}});
    EXPECT_EQ(CountBandNeighbours(block, 0), 2);
    // A region meshed freely (negative first element) is no band.
    PostModel free = strip;
    free.regions[0].firstElement = -1;
    EXPECT_EQ(CountBandNeighbours(free, 0), 0);
}

struct CountCase
{
    const char *name;
    int quads;
    BandResult::Status status;
    std::size_t samples;
};

class AxisBandCount : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(AxisBandCount, TwoSamplesAQuadrilateralAndOneAtEachEnd)
{
    const CountCase &c = GetParam();
    const PostModel m = bandModel(c.quads, 1, 1, uniform(-10, 0, 0), {{1, c.quads}});
    const BandResult r = ComputeBand(m, {0});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.samples.size(), c.samples);
}

const CountCase kCountCases[] = {
    {"one_quadrilateral", 1, BandResult::Ok, 4},
    {"two_quadrilaterals", 2, BandResult::Ok, 6},
    {"three_quadrilaterals", 3, BandResult::Ok, 8},
    {"the_most_elements_a_band_holds", 100, BandResult::Ok, 202},
    {"one_element_too_many", 101, BandResult::TooManyElements, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, AxisBandCount, ::testing::ValuesIn(kCountCases),
                         kx::testing_support::CaseName{});

TEST(AxisBand, TrianglesArePassedOverAndGaplessElementsAreRequired)
{
    PostModel m = gridModel(2, 1, MeshShape::Mixed, 0, 1, uniform(-10, 0, 0));
    // A quadrilateral, then the triangle on its right side and the other one: one
    // quadrilateral's samples and the two ends.
    ASSERT_EQ(m.elements.size(), 3u);
    const auto mixed = ComputeBandSamples(m, {0, 2, 1});
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->size(), 4u);
    const auto none = ComputeBandSamples(m, {1, 2});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    // Elements that share no mid-side node cannot be walked.
    const PostModel strip = bandModel(3, 1, 1, uniform(-10, 0, 0), {});
    EXPECT_FALSE(ComputeBandSamples(strip, {0, 2}).has_value());
}

TEST(AxisBand, RegionsAreJoinedAtTheirMeetingEnds)
{
    // The left half of a strip of six is the second region: the walk starts at the free end of
    // the first region (its last element) and runs both regions backwards.
    const PostModel m = bandModel(6, 1, 1, uniform(0, 0, 0), {{4, 6}, {1, 3}});
    const BandStart s = FindBandStart(m, {0, 1});
    EXPECT_EQ(s.region, 0);
    EXPECT_EQ(s.direction, 2);
    EXPECT_EQ(OrderBandElements(m, {0, 1}, s), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    // In the other order of regions both run forward from the left.
    const PostModel n = bandModel(6, 1, 1, uniform(0, 0, 0), {{1, 3}, {4, 6}});
    EXPECT_EQ(ComputeBand(n, {0, 1}).samples.size(), 14u);
    EXPECT_EQ(OrderBandElements(n, {0, 1}, FindBandStart(n, {0, 1})),
              (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Two regions of 60 elements each are one band of more than 100.
    const PostModel big = bandModel(120, 1, 1, uniform(0, 0, 0), {{1, 60}, {61, 120}});
    EXPECT_EQ(ComputeBand(big, {0, 1}).status, BandResult::TooManyElements);
}

struct SectionCase
{
    const char *name;
    int nx, ny;
    bool reversed;
    testing::Field field;
    double axial, moment; // per unit of the section width's power: N / t, M / t^2
};

class AxisBandSection : public ::testing::TestWithParam<SectionCase>
{
};

TEST_P(AxisBandSection, SectionForcesOfKnownStressFields)
{
    const SectionCase &c = GetParam();
    const double t = 2.5;
    const PostModel m = bandModel(c.nx, c.ny, t, c.field, {});
    std::vector<int> elements;
    for (int e = 0; e < c.nx * c.ny; ++e)
        elements.push_back(c.reversed ? c.nx * c.ny - 1 - e : e);
    const auto samples = ComputeBandSamples(m, elements);
    ASSERT_TRUE(samples.has_value());
    ASSERT_EQ(samples->size(), std::size_t(2 * c.nx * c.ny + 2));
    const double length = t * (c.nx * c.ny);
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const BandSample &s = (*samples)[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.axial, c.axial * t, 1e-5);
        EXPECT_NEAR(s.moment, c.moment * t * t, 1e-5);
        // On the band's centre line, the ends on its ends.
        const double along = c.ny == 1 ? s.x : s.y, across = c.ny == 1 ? s.y : s.x;
        EXPECT_NEAR(across, t / 2, 1e-5);
        if (i == 0) {
            EXPECT_NEAR(along, c.reversed ? length : 0, 1e-5);
        }
        if (i + 1 == samples->size()) {
            EXPECT_NEAR(along, c.reversed ? 0 : length, 1e-5);
        }
    }
}

// sigma_b at the faces of the band, linear across it (the unscaled section spans 0 to 1).
testing::Field bendingAcross(bool alongX, double sb)
{
    return [=](double x, double y) {
        const double s = sb * ((alongX ? y : x) - 0.5) / 0.5;
        return alongX ? std::array<double, 4>{s, 7, 3, 0} : std::array<double, 4>{7, s, 3, 0};
    };
}

const SectionCase kSectionCases[] = {
    {"uniform_compression_along_x", 3, 1, false, uniform(-12, 5, 4), -12, 0},
    {"uniform_tension_along_y", 1, 3, false, uniform(5, 8, 4), 8, 0},
    {"uniform_travelled_backwards", 3, 1, true, uniform(-12, 5, 4), -12, 0},
    // Travelling +x the left side is +y; travelling +y it is -x.
    {"bending_along_x", 4, 1, false, bendingAcross(true, 60), 0, 60.0 / 6},
    {"bending_along_y", 1, 4, false, bendingAcross(false, 60), 0, -60.0 / 6},
    {"bending_travelled_backwards", 4, 1, true, bendingAcross(true, 60), 0, -60.0 / 6},
};
INSTANTIATE_TEST_SUITE_P(Cases, AxisBandSection, ::testing::ValuesIn(kSectionCases),
                         kx::testing_support::CaseName{});

TEST(AxisBand, ARingClosesOnItsFirstSample)
{
    // The sixteen elements around the middle of a 5 x 5 grid, from the middle of its lower side.
    const PostModel m = bandModel(5, 5, 1, uniform(-6, -6, 0), {});
    const auto samples =
        ComputeBandSamples(m, {2, 3, 4, 9, 14, 19, 24, 23, 22, 21, 20, 15, 10, 5, 0, 1});
    ASSERT_TRUE(samples.has_value());
    ASSERT_EQ(samples->size(), 34u);
    EXPECT_TRUE(bandClosed(*samples));
    // Under equal pressure in every direction each section carries the same force.
    for (const BandSample &s : *samples)
        EXPECT_NEAR(s.axial, -6, 1e-5);
    const AxisCurve ring = OffsetBandGraph(*samples, 0, 0.1);
    EXPECT_TRUE(ring.closed);
    EXPECT_EQ(ring.points.back().graph.x, ring.points.front().graph.x);
    EXPECT_EQ(ring.points.back().graph.y, ring.points.front().graph.y);

    const PostModel strip = bandModel(3, 1, 1, uniform(-6, 0, 0), {});
    const auto open = ComputeBandSamples(strip, {0, 1, 2});
    ASSERT_TRUE(open.has_value());
    EXPECT_FALSE(bandClosed(*open));
    EXPECT_FALSE(OffsetBandGraph(*open, 0, 0.1).closed);
}

TEST(AxisBand, CurvesStandLeftOfTheDirectionOfTravel)
{
    const std::vector<BandSample> s = {{0, 0, 2, -1}, {1, 0, 2, -1}, {1, 1, 2, -1}};
    const AxisCurve axial = OffsetBandGraph(s, 0, 0.5);
    ASSERT_EQ(axial.points.size(), 3u);
    // Travelling +x the left is +y; the last point takes the direction to it (+y: left is -x).
    EXPECT_NEAR(axial.points[0].graph.y, 1.0, 1e-12);
    EXPECT_NEAR(axial.points[1].graph.x, 0.0, 1e-12);
    EXPECT_NEAR(axial.points[2].graph.x, 0.0, 1e-12);
    const AxisCurve moment = OffsetBandGraph(s, 1, 0.5);
    EXPECT_NEAR(moment.points[0].graph.y, -0.5, 1e-12);
    EXPECT_EQ(moment.points[0].value, -1);
    EXPECT_DOUBLE_EQ(bandScaleValue(s), 2);
    const std::vector<BandSample> unloaded = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    EXPECT_DOUBLE_EQ(bandScaleValue(unloaded), 1.0) << "a stress-free band";
}

TEST(AxisBand, SampleTextHasTheCountThenOneLineASample)
{
    const std::vector<BandSample> s = {{1.5, -2, 1234.5678, -0.001}, {0, 10, 0, 2e6}};
    EXPECT_EQ(bandSampleText(s), "    2\n"
                                 "  1.5000e+00  -2.0000e+00 1.234568e+03 -1.000000e-03\n"
                                 "  0.0000e+00   1.0000e+01 0.000000e+00 2.000000e+06\n");
}

} // namespace
} // namespace kx::post
