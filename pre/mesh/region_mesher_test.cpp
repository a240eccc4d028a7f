// The mapped mesher of one region: the counts of grids, transition rows and L bands, every
// element counter-clockwise, each edge with exactly one mid-side node, and side node lists whose
// corners lie on the side division points.
#include "library/errors/error.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/region_mesher.h"
#include "pre/mesh/testing/model_builder.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <map>
#include <set>

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

constexpr double kCoordTol = 1e-4;

// The unit-square-like region [0, 8] x [0, 6] with the given side totals.
RegionSides squareSides(int s0, int s1, int s2, int s3)
{
    model::ModelData store;
    testing::ModelBuilder b(store);
    int k0 = b.kp(0, 0), k1 = b.kp(8, 0), k2 = b.kp(8, 6), k3 = b.kp(0, 6);
    b.region(
        {{{b.seg(k0, k1, s0)}, {b.seg(k1, k2, s1)}, {b.seg(k2, k3, s2)}, {b.seg(k3, k0, s3)}}});
    RegionSides sides;
    CollectRegionSides(store, 0, sides);
    return sides;
}

struct Counts
{
    int quads = 0, tris = 0;
};

Counts countTypes(const RegionWork &w)
{
    Counts c;
    for (int e = 0; e < w.elementCount; ++e)
        (w.el(e, 9) == 1 ? c.quads : c.tris)++;
    return c;
}

struct MesherCase
{
    int s[4];
    int quads, tris, nodes; // nodes -1: not checked
};

std::ostream &operator<<(std::ostream &os, const MesherCase &c)
{
    return os << "sides " << c.s[0] << " " << c.s[1] << " " << c.s[2] << " " << c.s[3];
}

class MesherCountTest : public ::testing::TestWithParam<MesherCase>
{
};

TEST_P(MesherCountTest, ElementAndNodeCounts)
{
    const MesherCase &c = GetParam();
    RegionSides sides = squareSides(c.s[0], c.s[1], c.s[2], c.s[3]);
    RegionWork w;
    RegionMesher(sides, w);
    Counts got = countTypes(w);
    EXPECT_EQ(got.quads, c.quads);
    EXPECT_EQ(got.tris, c.tris);
    if (c.nodes >= 0) {
        EXPECT_EQ(w.nodeCount, c.nodes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MesherCountTest,
    ::testing::Values(
        // Plain grid 4 x 3: 12 quadrilaterals, 51 nodes.
        MesherCase{{4, 3, 4, 3}, 12, 0, 51},
        // 2:1 along side 0: a 4 x 1 grid above 2 quadrilaterals and 2 triangles.
        MesherCase{{2, 2, 4, 2}, 6, 2, 23 + 5 + 5},
        // 3:1: two groups triangle, quadrilateral, triangle.
        MesherCase{{2, 2, 6, 2}, 8, 4, 33 + 5 + 7},
        // 5 against 2: one 3:1 group then one 2:1 group.
        MesherCase{{2, 2, 5, 2}, 7, 3, 28 + 5 + 6},
        // The same transitions on the other three sides.
        MesherCase{{4, 2, 2, 2}, 6, 2, 33}, MesherCase{{2, 4, 2, 2}, 6, 2, 33},
        MesherCase{{2, 2, 2, 4}, 6, 2, 33},
        // L bands: both ratios below 2 (corner quadrilateral), one of 2 or more (corner
        // triangle), both 2 or more (no corner element).
        MesherCase{{3, 3, 4, 4}, 14, 2, -1}, MesherCase{{2, 3, 4, 4}, 13, 3, -1},
        MesherCase{{2, 2, 4, 4}, 13, 2, -1}),
    kx::testing_support::CaseName{});

// Node counts of the L cases depend on the walk; they are checked by the invariants below.
class MesherInvariantTest : public ::testing::TestWithParam<std::array<int, 4>>
{
};

void checkInvariants(const RegionSides &sides, const RegionWork &w)
{
    // Corner coordinates of every node that has one; mid-side nodes at their chord midpoints.
    std::map<int, std::pair<double, double>> pos;
    for (int n : w.corners)
        pos[n] = {w.x[n - 1], w.y[n - 1]};
    std::map<std::pair<int, int>, int> edgeMid;
    std::map<int, int> midUse;
    for (int e = 0; e < w.elementCount; ++e) {
        int k = w.el(e, 9) == 1 ? 4 : 3;
        double area = 0.0;
        for (int j = 0; j < k; ++j) {
            int p = w.el(e, j), q = w.el(e, (j + 1) % k), m = w.el(e, k + j);
            ASSERT_TRUE(pos.count(p) && pos.count(q)) << "corner without coordinates";
            area += pos[p].first * pos[q].second - pos[q].first * pos[p].second;
            auto key = std::minmax(p, q);
            auto [it, fresh] = edgeMid.emplace(key, m);
            EXPECT_EQ(it->second, m) << "edge with two mid-side nodes";
            ++midUse[m];
        }
        EXPECT_GT(area, 0.0) << "element " << e << " not counter-clockwise";
        for (int j = 2 * k; j < 8; ++j)
            EXPECT_EQ(w.el(e, j), 1) << "unused column changed";
    }
    for (auto [m, uses] : midUse) {
        EXPECT_LE(uses, 2) << "mid-side node " << m;
        EXPECT_FALSE(pos.count(m)) << "mid-side node placed as a corner";
    }
    // Side lists: 2S + 1 nodes, corners on the division points, boundary mids used once.
    for (int s = 0; s < 4; ++s) {
        const auto &list = w.sideNodes[s];
        ASSERT_EQ(int(list.size()), 2 * sides.total[s] + 1);
        for (int k = 0; k <= sides.total[s]; ++k) {
            int n = list[2 * k];
            EXPECT_NEAR(pos[n].first, sides.side[s].x[k], kCoordTol) << s << "/" << k;
            EXPECT_NEAR(pos[n].second, sides.side[s].y[k], kCoordTol) << s << "/" << k;
        }
        for (int k = 0; k < sides.total[s]; ++k)
            EXPECT_EQ(midUse[list[2 * k + 1]], 1) << "boundary mid-side node " << s << "/" << k;
    }
    // Every node number is used.
    std::set<int> used;
    for (int e = 0; e < w.elementCount; ++e)
        for (int j = 0; j < (w.el(e, 9) == 1 ? 8 : 6); ++j)
            used.insert(w.el(e, j));
    EXPECT_EQ(int(used.size()), w.nodeCount);
}

TEST_P(MesherInvariantTest, HoldsForEveryCase)
{
    auto s = GetParam();
    RegionSides sides = squareSides(s[0], s[1], s[2], s[3]);
    RegionWork w;
    RegionMesher(sides, w);
    checkInvariants(sides, w);
}

std::vector<std::array<int, 4>> allCases()
{
    // Every combination of totals 1..7 per pair within 3:1 covers the nine cases with every
    // group mix (ratios below 2, exactly 2, between 2 and 3, exactly 3).
    std::vector<std::array<int, 4>> out;
    for (int a = 1; a <= 7; ++a)
        for (int c = 1; c <= 7; ++c)
            for (int b = 1; b <= 4; ++b)
                for (int d = 1; d <= 4; ++d)
                    if (std::max(a, c) <= 3 * std::min(a, c) &&
                        std::max(b, d) <= 3 * std::min(b, d))
                        out.push_back({a, b, c, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllSideTotals, MesherInvariantTest, ::testing::ValuesIn(allCases()),
                         kx::testing_support::CaseName{});

TEST(RegionMesher, GridCornersLieOnTheMappedLines)
{
    RegionSides sides = squareSides(4, 3, 4, 3);
    RegionWork w;
    RegionMesher(sides, w);
    EXPECT_EQ(w.corners.size(), 20u);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) {
            int node = i * 11 + 1 + 2 * j;
            Point2 p = TransfinitePoint(sides, -1 + i / 2.0, -1 + 2.0 * j / 3);
            EXPECT_NEAR(w.x[node - 1], p.x, kCoordTol);
            EXPECT_NEAR(w.y[node - 1], p.y, kCoordTol);
        }
}

TEST(RegionMesher, CancelStopsThePlacementOfGridCorners)
{
    RegionSides sides = squareSides(4, 3, 4, 3);
    RegionWork w;
    setMeshAbortFlag(true);
    EXPECT_THROW(RegionMesher(sides, w), UserException);
    setMeshAbortFlag(false);
    EXPECT_TRUE(w.corners.empty());
}

TEST(RegionMesher, ThreeToOneRowHasStraightLines)
{
    // Sides 2, 2, 6, 2 (M = 3m): the fine points of side 2 lie straight above the grid corners.
    RegionSides sides = squareSides(2, 2, 6, 2);
    RegionWork w;
    RegionMesher(sides, w);
    // Grid 6 x 1 above the row; its lowest row lies at y = 3 with x at the fine positions.
    for (int i = 0; i <= 6; ++i) {
        int node = i * 5 + 1;
        EXPECT_NEAR(w.x[node - 1], 8.0 * i / 6, kCoordTol);
        EXPECT_NEAR(w.y[node - 1], 3.0, kCoordTol);
    }
}

} // namespace
} // namespace kx::mesh
