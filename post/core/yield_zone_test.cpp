// Yield-zone outline: a yielded point claims its part of the element, neighbouring parts cancel
// along shared edges, mesh-boundary edges stay apart, joints keep the state words aligned, and
// the plastic ring around a circular hole solved by the solver is outlined at the closed-form
// plastic radius.

#include "post/core/yield_zone.h"

#include "library/host/scripted_host.h"
#include "post/core/result_loader.h"
#include "post/core/testing/hole_mesh.h"
#include "post/core/testing/post_fixtures.h"
#include "solver/io/console.h"
#include "solver/material/yield_criteria.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

namespace kx::post {
namespace {

PostModel grid3x3()
{
    PostModel m = testing::gridModel(3, 3, testing::MeshShape::Quads, 0, 1,
                                     [](double, double) { return std::array<double, 4>{}; });
    m.stateWords.assign(std::size_t(gaussPointsOfType(Quad8) * m.continuumCount), 0);
    return m;
}

double pathLength(const std::vector<WorldPoint> &p)
{
    double s = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        s += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return s;
}

TEST(YieldZone, OneYieldedPointOfAnInnerElementIsAClosedQuarter)
{
    PostModel m = grid3x3();
    m.stateWords[4 * 4 + 0] = 1; // the centre element, its point nearest corner 0
    const YieldOutline o = buildYieldZoneOutline(m);
    ASSERT_EQ(o.rawChains.size(), 1u);
    EXPECT_TRUE(o.boundaryEdges.empty());
    const auto &c = o.rawChains[0];
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c.front().x, c.back().x);
    EXPECT_EQ(c.front().y, c.back().y);
    // Corner (1, 1), mid-sides (1.5, 1) and (1, 1.5), centre (1.5, 1.5): a square of side 0.5.
    EXPECT_NEAR(pathLength(c), 2.0, 1e-6);
    EXPECT_EQ(o.chains[0].size(), c.size() + 1);
}

TEST(YieldZone, NeighbourPointsCancelTheirSharedEdge)
{
    PostModel m = grid3x3();
    m.stateWords[4 * 4 + 0] = 1; // nearest corner 0
    m.stateWords[4 * 4 + 2] = 1; // nearest corner 1
    const YieldOutline o = buildYieldZoneOutline(m);
    ASSERT_EQ(o.rawChains.size(), 1u);
    // The lower half of the centre element: 1 x 0.5, perimeter 3.
    EXPECT_EQ(o.rawChains[0].size(), 7u);
    EXPECT_NEAR(pathLength(o.rawChains[0]), 3.0, 1e-6);
}

TEST(YieldZone, EdgesOnTheMeshBoundaryAreKeptApart)
{
    PostModel m = grid3x3();
    m.stateWords[0] = 1; // element 1 lies in the corner of the mesh; its point 0 at the corner
    const YieldOutline o = buildYieldZoneOutline(m);
    EXPECT_EQ(o.boundaryEdges.size(), 2u);
    ASSERT_EQ(o.rawChains.size(), 1u);
    EXPECT_EQ(o.rawChains[0].size(), 3u);
}

// Whether an edge lies on the mesh boundary is told by its mid-side node alone: an infinite
// element whose finite edge ends at the claimed corner changes nothing on the other side.
TEST(YieldZone, AnInfiniteElementAtTheCornerLeavesTheBoundaryEdgesAsTheyAre)
{
    PostModel m = grid3x3();
    m.stateWords[0] = 1;
    const Element &q = m.elements[0];
    Element infinite;
    infinite.type = Infinite5;
    infinite.material = q.material;
    const int far = m.nodeCount;
    // Finite edge: corner 1, the mid-side node between, corner 0 (the claimed one) last.
    infinite.nodes = {
        q.nodes[1], q.nodes[4], q.nodes[0], std::int16_t(far + 1), std::int16_t(far + 2), 0, 0, 0};
    for (int k = 1; k <= 2; ++k) {
        m.x.push_back(m.x[std::size_t(q.nodes[k == 1 ? 1 : 0] - 1)]);
        m.y.push_back(-100.0f);
    }
    m.nodeCount += 2;
    m.elements.push_back(infinite);
    m.elementCount += 1;
    const YieldOutline o = buildYieldZoneOutline(m);
    EXPECT_EQ(o.boundaryEdges.size(), 2u);
}

// A triangle's claim runs from its corners to a mid-side node: an edge lies on the mesh boundary
// when that mid-side node does.
TEST(YieldZone, TriangleEdgesOnTheMeshBoundaryAreKeptApart)
{
    PostModel m = testing::gridModel(3, 3, testing::MeshShape::Triangles, 0, 1,
                                     [](double, double) { return std::array<double, 4>{}; });
    m.stateWords.assign(std::size_t(gaussPointsOfType(Tri6) * m.continuumCount), 0);
    for (int k = 0; k < gaussPointsOfType(Tri6); ++k)
        m.stateWords[std::size_t(k)] = 1; // every point of element 1, at the mesh corner
    int onBoundary = 0;
    for (int r = 3; r <= 5; ++r) {
        const int n = m.node(0, r);
        const float x = m.x[std::size_t(n - 1)], y = m.y[std::size_t(n - 1)];
        onBoundary += x == 0 || y == 0 || x == 3 || y == 3;
    }
    ASSERT_GT(onBoundary, 0);
    EXPECT_EQ(buildYieldZoneOutline(m).boundaryEdges.size(), std::size_t(2 * onBoundary));
}

TEST(YieldZone, JointsKeepTheFollowingWordsAligned)
{
    PostModel plain = grid3x3();
    plain.stateWords[4 * 4 + 3] = 1;
    PostModel withJoint = plain;
    Element joint;
    joint.type = Joint;
    joint.nodes = {1, 2, 3, 4, 5, 6, 1, 1};
    withJoint.elements.insert(withJoint.elements.begin(), joint);
    withJoint.gauss.insert(withJoint.gauss.begin(), 4, Record{});
    withJoint.elementCount += 1;
    withJoint.continuumCount += 1;
    withJoint.stateWords.insert(withJoint.stateWords.begin(), {0, 0});
    const YieldOutline a = buildYieldZoneOutline(plain), b = buildYieldZoneOutline(withJoint);
    ASSERT_EQ(a.rawChains.size(), 1u);
    ASSERT_EQ(b.rawChains.size(), 1u);
    EXPECT_NEAR(pathLength(a.rawChains[0]), pathLength(b.rawChains[0]), 1e-9);
    EXPECT_NEAR(a.rawChains[0][0].x, b.rawChains[0][0].x, 1e-9);
}

TEST(YieldZone, NothingInStrainMode)
{
    PostModel m = grid3x3();
    m.stateWords[0] = 1;
    m.mode = ResultMode::Strain;
    EXPECT_TRUE(buildYieldZoneOutline(m).rawChains.empty());
}

// Unsupported circular hole of radius a in Mohr-Coulomb ground under a hydrostatic p0: the
// plastic radius a [(p_r + sc/(Kp - 1)) / (p_i + sc/(Kp - 1))]^(1/(Kp - 1)).
TEST(YieldZone, PlasticRingAroundAHoleIsOutlinedAtTheClosedFormRadius)
{
    namespace st = solver::testing;
    constexpr double a = 1.0, b = 10.0, p0 = 6.0, c = 1.0, phi = 30.0, e = 1.0e4, nu = 0.3;
    constexpr int rings = 28;
    const testing::HoleMesh hole = testing::buildQuarterHoleMesh(rings, a, b, e, nu);
    st::BuilderStep mesh = hole.mesh;
    const std::vector<std::int16_t> &wall = hole.wall;
    auto material = st::SolverInputBuilder::material(float(e), float(nu));
    material[4] = float(c);
    material[5] = float(phi);
    material[6] = -1.0f;  // residual strength = peak
    material[8] = 1.0e3f; // no tension cut-off near the wall
    mesh.materials.push_back(material);
    mesh.groups.push_back({1.0f, 1.0f, float(hole.elements), 1.0f});
    mesh.yieldCriterion = solver::criterion::MohrCoulomb;

    st::BuilderStep first = mesh;
    first.initialStress = {float(-p0), float(-p0), 0.0f, float(-p0)};
    st::BuilderStep dig = mesh;
    dig.releaseFlag = 1;
    dig.referenceStep = 1.0f;
    dig.releaseRatio = 100.0f;
    dig.boundaryNodes = wall;
    const std::set<int> onWall(wall.begin(), wall.end());
    for (auto &el : dig.elements)
        for (std::size_t k = 0; k < 8; ++k)
            if (onWall.count(el[k])) {
                el[8] = std::int16_t(-el[8]);
                break;
            }
    dig.mincs = 10;
    dig.factors.assign(10, 0.1f);
    dig.iterationLimit = 25;
    dig.tolerance = 1;

    st::TempDir dir;
    st::SolverInputBuilder builder;
    builder.steps = {first, dig};
    ASSERT_TRUE(builder.write(dir.folder() + "hole.DAT", dir.folder() + "hole.MSH"));
    std::ostringstream out;
    solver::Console console(out);
    ASSERT_EQ(solver::MAIN(
                  {"Solver", std::string(solver::protocol::StartToken), "hole", "0", dir.folder()},
                  console),
              solver::RunOutcome::Solved)
        << out.str();

    ScriptedHost host;
    HostScope scope(host);
    PostModel m;
    LoadOptions options;
    options.step = 2;
    const LoadOutcome r =
        loadPlainBytes(m, FileKind::PlainBinary, testing::fileBytes(dir.folder() + "hole.DAT"),
                       testing::fileBytes(dir.folder() + "hole.MSH"),
                       testing::fileBytes(dir.folder() + "hole.RST"), true, options);
    ASSERT_TRUE(r.loaded) << (host.shown.empty() ? "" : host.shown[0].text);
    const YieldOutline o = buildYieldZoneOutline(m);

    const double sphi = std::sin(phi * std::numbers::pi / 180.0);
    const double kp = (1.0 + sphi) / (1.0 - sphi);
    const double sc = 2.0 * c * std::cos(phi * std::numbers::pi / 180.0) / (1.0 - sphi);
    const double pr = (2.0 * p0 - sc) / (kp + 1.0);
    const double rp = a * std::pow((pr + sc / (kp - 1.0)) / (sc / (kp - 1.0)), 1.0 / (kp - 1.0));
    // One element: the radial size of the ring of elements at the plastic radius.
    const double element = rp * (std::pow(b / a, 1.0 / rings) - 1.0);
    ASSERT_FALSE(o.chains.empty());
    std::size_t points = 0;
    for (const auto &chain : o.chains)
        for (const WorldPoint &p : chain) {
            EXPECT_NEAR(std::hypot(p.x, p.y), rp, element) << "at " << p.x << ", " << p.y;
            ++points;
        }
    EXPECT_GT(points, 4u);
    // The hole wall is mesh boundary, kept apart from the chains.
    bool wallEdge = false;
    for (const auto &[p, q] : o.boundaryEdges)
        wallEdge |= std::fabs(std::hypot(p.x, p.y) - a) < 1e-6 &&
                    std::fabs(std::hypot(q.x, q.y) - a) < 1e-6;
    EXPECT_TRUE(wallEdge);
}

} // namespace
} // namespace kx::post
