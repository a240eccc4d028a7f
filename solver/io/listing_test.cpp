// The step listing: the strengths listed at every stress point, from the material or, in an
// extended step, from the element's tables at the point's current value.

#include "solver/io/listing.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kx::solver {
namespace {

using kx::testing_support::operator<<;

struct ListedPoint
{
    double x = 0.0, y = 0.0, c = 0.0, phi = 0.0, t = 0.0;
};

// Keeps only lines on which all eight fields convert. The titles fail at the first field, and the
// line with the step and mesh sizes has just four numbers (1, 1, 4 and 0 in the plain case), so
// neither becomes a point.
std::vector<ListedPoint> listedPoints(const std::string &text)
{
    std::vector<ListedPoint> points;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int e = 0, type = 0, ip = 0;
        ListedPoint p;
        if (std::sscanf(line.c_str(), "%d%d%d%lf%lf%lf%lf%lf", &e, &type, &ip, &p.x, &p.y, &p.c,
                        &p.phi, &p.t) == 8)
            points.push_back(p);
    }
    return points;
}

// A table of index 1 with a value linear in the abscissa over 0..1.
PropertyTableSet linearTable(double at0, double at1)
{
    PropertyTableSet t;
    t.x.assign(2, 1);
    t.y.assign(2, 1);
    // Two rows of column 1 are in use, so linearTable(20, 40) stands for 20 at abscissa 0, 30 at
    // 0.5 and 40 at 1.
    t.count.assign(1, 2);
    t.x(1, 1) = 0.0;
    t.x(2, 1) = 1.0;
    t.y(1, 1) = at0;
    t.y(2, 1) = at1;
    return t;
}

struct ListingCase
{
    const char *name;
    // The expected values are functions of height, since an extended step gives each point its own
    // strengths; the plain case uses constant functions.
    bool extended;
    // Expected strengths at a point of height y.
    double (*c)(double y);
    double (*phi)(double y);
    double (*t)(double y);
};

class StepListing : public ::testing::TestWithParam<ListingCase>
{
};

TEST_P(StepListing, ListsTheStrengthsThatApplyAtEachPoint)
{
    const ListingCase &tc = GetParam();
    // One quadrilateral on the unit square, so heights stay within the 0..1 range of the tables.
    testing::GridMesh g = testing::buildGrid(
        1, 1,
        [](double s, double t) {
            return std::pair{s, t};
        },
        testing::Cells::Quads, true, 0.0, ntype::PlaneStrain, 1000.0, 0.3);
    SolverModel &m = g.model;
    m.materials(1).v(5) = 10.0;
    m.materials(1).v(6) = 30.0;
    m.materials(1).v(9) = -1.0; // a negative tensile strength is listed as 0
    if (tc.extended) {
        ExtendedTables &ext = m.extended;
        ext.active = true;
        // Each set first gets a column with no points; sets 4, 5 and 6 then receive the tables
        // that the expectations tie to c, phi and t.
        for (PropertyTableSet &set : ext.sets)
            set.count.assign(1, 0);
        ext.sets[4] = linearTable(20.0, 40.0);
        ext.sets[5] = linearTable(25.0, 35.0);
        ext.sets[6] = linearTable(1.0, 3.0);
        ext.elementTableIndex.assign(1, 1);
        ext.nodeValues.assign(3, m.npoin);
        for (int n = 1; n <= m.npoin; ++n)
            ext.nodeValues(2, n) = m.coord(2, n); // the current value is the height
    }
    std::ostringstream out;
    ASSERT_TRUE(io::PRPOUT(out, m, 1).ok());
    const std::vector<ListedPoint> points = listedPoints(out.str());
    // One element with four stress points must give four full rows; the listing is printed if it
    // does not.
    ASSERT_EQ(points.size(), 4u) << out.str();
    for (const ListedPoint &p : points) {
        // The expectation uses the printed height, which has four decimals. A point at 0.2113249
        // is listed as 0.2113 with c = 24.2265, while the function gives 24.2260, so the tolerance
        // has to cover that 0.0005.
        EXPECT_NEAR(p.c, tc.c(p.y), 1e-3) << out.str();
        EXPECT_NEAR(p.phi, tc.phi(p.y), 1e-3);
        EXPECT_NEAR(p.t, tc.t(p.y), 1e-3);
    }
}

// The extended functions restate the tables set up in the test: 20 to 40 gives slope 20 for c, 25
// to 35 gives 10 for phi, and 1 to 3 gives 2 for t.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepListing,
    ::testing::Values(ListingCase{"PlainStepListsTheMaterial", false, [](double) { return 10.0; },
                                  [](double) { return 30.0; }, [](double) { return 0.0; }},
                      ListingCase{"ExtendedStepListsItsTablesAtThePoint", true,
                                  [](double y) { return 20.0 + 20.0 * y; },
                                  [](double y) { return 25.0 + 10.0 * y; },
                                  [](double y) { return 1.0 + 2.0 * y; }}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
