// The release loads of an excavation: the forces of the stress the ground carried, kept at the
// nodes of the hole's boundary, and the weight of placed elements. The program-level tests of
// construction steps solve them.

#include "platform/testing/case_names.h"
#include "solver/elements/element_library.h"
#include "solver/excavation/excavation_load.h"
#include "solver/io/listing.h"
#include "solver/loads/body_force.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;

constexpr double kPi = 3.14159265358979323846;
constexpr double kWeightTol = 1e-6; // placement loads against gamma x area

// Quarter of a thick ring a..b in plane strain on rollers at both straight edges; the wall nodes
// (radius a) form the excavation boundary.
struct Hole
{
    static constexpr double a = 1.0, b = 20.0, p0 = 10.0, e = 1.0e4, nu = 0.25;
    GridMesh g;
    std::vector<int> wall;
    Hole()
    {
        g = buildGrid(
            16, 6,
            [](double s, double t) {
                const double r = a * std::pow(b / a, s), th = 0.5 * kPi * t;
                return std::make_pair(r * std::cos(th), r * std::sin(th));
            },
            Cells::Quads, false, 0.0, ntype::PlaneStrain, e, nu);
        for (const auto &[ij, n] : g.nodeAt) {
            if (ij.second == 0)
                restrain(g.model, n, 2, 0.0);
            if (ij.second == 2 * g.ny)
                restrain(g.model, n, 1, 0.0);
            if (ij.first == 0)
                wall.push_back(n);
        }
    }
};

// A release ratio in per cent gives its factor in single precision; a ratio of 0 releases
// nothing now and a negative one is refused.
TEST(Excavation, ZeroRatioReleasesNothingAndNegativeRatioIsRefused)
{
    double factor = -1.0;
    EXPECT_TRUE(releaseFactor(0.0, factor));
    EXPECT_EQ(factor, 0.0);
    EXPECT_TRUE(releaseFactor(40.0, factor));
    EXPECT_EQ(factor, static_cast<double>(40.0f * 0.01f));
    EXPECT_FALSE(releaseFactor(-5.0, factor));
}

TEST(Excavation, ReleaseOnlyActsAtFlaggedNodesAndChecksItsRecords)
{
    Hole h;
    SolverModel &m = h.g.model;
    m.nstre = 3;
    std::vector<char> all;
    Mat1<double> nodal;
    const ReferenceStresses hydro = [](int, std::array<std::array<double, 4>, 4> &s) {
        for (auto &p : s)
            p = {-Hole::p0, -Hole::p0, 0.0, -Hole::p0};
        return 4;
    };
    // No node on the list: nothing is released.
    ASSERT_TRUE(excavationRelease(m, all, {}, hydro, nodal).ok());
    for (int n = 1; n <= m.npoin; ++n)
        EXPECT_EQ(nodal(1, n), 0.0);
    // The released force on the wall's free directions sums to the pressure on a quarter circle,
    // p0 a in x and y (the symmetry planes take the rest at the restrained ends).
    ASSERT_TRUE(excavationRelease(m, all, h.wall, hydro, nodal).ok());
    double fx = 0.0, fy = 0.0;
    for (int n = 1; n <= m.npoin; ++n) {
        fx += m.dof(1, n) == 0 ? nodal(1, n) : 0.0;
        fy += m.dof(2, n) == 0 ? nodal(2, n) : 0.0;
        if (std::find(h.wall.begin(), h.wall.end(), n) == h.wall.end()) {
            EXPECT_EQ(nodal(1, n), 0.0);
        }
    }
    EXPECT_NEAR(fx, -Hole::p0 * Hole::a, 1e-3 * Hole::p0);
    EXPECT_NEAR(fy, -Hole::p0 * Hole::a, 1e-3 * Hole::p0);
    // A wall element whose stored records do not match its stress points is refused.
    const ReferenceStresses short3 = [](int, std::array<std::array<double, 4>, 4> &) { return 3; };
    EXPECT_EQ(excavationRelease(m, all, h.wall, short3, nodal).code, 123);
}

TEST(Excavation, PlacedElementsAddTheirFullWeight)
{
    const double gamma = 18.0;
    GridMesh g = buildGrid(
        4, 2, [](double s, double t) { return std::make_pair(3.0 * s, 1.0 + t); }, Cells::Mixed,
        true, 0.2, ntype::PlaneStrain, 1000.0, 0.3);
    g.model.materials(1).v(4) = gamma;
    g.model.nstre = 3;
    std::vector<int> placed;
    for (int e = 1; e <= g.model.nelem; ++e)
        placed.push_back(e);
    Mat1<double> w;
    ASSERT_TRUE(placementWeight(g.model, placed, w).ok());
    double sum = 0.0;
    for (int n = 1; n <= g.model.npoin; ++n)
        sum += w(2, n);
    EXPECT_NEAR(sum, -gamma * 3.0, kWeightTol * gamma * 3.0);
}

// A block 0 <= x <= 3, 1 <= y <= 2 in an extended step whose unit-weight table gives each point
// its current value, the point's height; every element is placed and every node on the boundary.
struct ExtendedBlock
{
    GridMesh g;
    std::vector<int> all, boundary;
    ExtendedBlock()
    {
        g = buildGrid(
            4, 2, [](double s, double t) { return std::make_pair(3.0 * s, 1.0 + t); }, Cells::Mixed,
            true, 0.2, ntype::PlaneStrain, 1000.0, 0.3);
        SolverModel &m = g.model;
        m.materials(1).v(4) = 18.0; // not used in the extended step
        m.nstre = 3;
        ExtendedTables &ext = m.extended;
        ext.active = true;
        for (PropertyTableSet &set : ext.sets) {
            set.x.assign(1, 1);
            set.y.assign(1, 1);
            set.count.assign(1, 0);
        }
        PropertyTableSet &weight = ext.sets[2];
        weight.x.assign(2, 1);
        weight.y.assign(2, 1);
        weight.count.assign(1, 2);
        weight.x(2, 1) = 10.0;
        weight.y(2, 1) = 10.0; // gamma = the current value
        ext.elementTableIndex.assign(m.nelem, 1);
        ext.nodeValues.assign(3, m.npoin);
        for (int n = 1; n <= m.npoin; ++n) {
            ext.nodeValues(2, n) = m.coord(2, n);
            boundary.push_back(n);
        }
        for (int e = 1; e <= m.nelem; ++e)
            all.push_back(e);
    }
};

SolverStatus releaseUnstressed(const SolverModel &m, const std::vector<int> &boundary,
                               Mat1<double> &released)
{
    const ReferenceStresses unstressed = [&m](int e, std::array<std::array<double, 4>, 4> &s) {
        s = {};
        return elementKind(m.elements(e).type()).points;
    };
    return excavationRelease(m, {}, boundary, unstressed, released);
}

// In an extended step the weight of a placed or released element is its unit-weight table's at
// each point's current value (here the point's height), not the material's.
TEST(Excavation, AnExtendedStepWeighsByTheUnitWeightTable)
{
    ExtendedBlock b;
    const SolverModel &m = b.g.model;
    // Integral of y over 0 <= x <= 3, 1 <= y <= 2.
    const double expected = -4.5;

    // Placed: every node takes its share. Released with no stored stress and every node on the
    // boundary: the weight term alone.
    Mat1<double> placed, released;
    ASSERT_TRUE(placementWeight(m, b.all, placed).ok());
    ASSERT_TRUE(releaseUnstressed(m, b.boundary, released).ok());
    for (const Mat1<double> *nodal : {&placed, &released}) {
        double sum = 0.0;
        for (int n = 1; n <= m.npoin; ++n)
            sum += (*nodal)(2, n);
        EXPECT_NEAR(sum, expected, kWeightTol * 4.5) << (nodal == &placed ? "placed" : "released");
    }
}

// An element of an extended step that names no table index ends the run with one error in
// every routine that weighs or lists it, never with the material's constants in some of them.
struct MissingIndexCase
{
    const char *name;
    SolverStatus (*run)(ExtendedBlock &b);
};

using kx::testing_support::operator<<;

class MissingTableIndex : public ::testing::TestWithParam<MissingIndexCase>
{
};

TEST_P(MissingTableIndex, EndsTheRunWithTheSelfWeightsError)
{
    ExtendedBlock b;
    b.g.model.extended.elementTableIndex(3) = 0;
    const SolverStatus st = GetParam().run(b);
    EXPECT_EQ(st.code, err::Unexpected);
    EXPECT_EQ(st.where, 3);
    EXPECT_EQ(st.detail, "element 3 has no extended table index");
}

INSTANTIATE_TEST_SUITE_P(
    Routines, MissingTableIndex,
    ::testing::Values(MissingIndexCase{"SelfWeight",
                                       [](ExtendedBlock &b) {
                                           Vec1<double> load(2 * b.g.model.npoin);
                                           return GEOSTR(1, load, b.g.model);
                                       }},
                      MissingIndexCase{"PlacedWeight",
                                       [](ExtendedBlock &b) {
                                           Mat1<double> nodal;
                                           return placementWeight(b.g.model, b.all, nodal);
                                       }},
                      MissingIndexCase{"ReleasedWeight",
                                       [](ExtendedBlock &b) {
                                           Mat1<double> nodal;
                                           return releaseUnstressed(b.g.model, b.boundary, nodal);
                                       }},
                      MissingIndexCase{"Listing",
                                       [](ExtendedBlock &b) {
                                           std::ostringstream out;
                                           return io::PRPOUT(out, b.g.model, 1);
                                       }}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
