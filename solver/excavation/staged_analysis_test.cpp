// Construction steps carry each element's state into the next step: new constants convert the
// stored stresses and release the difference, placed elements start unstressed, and the
// iteration control refuses a step it cannot converge.

#include "solver/excavation/staged_analysis.h"

#include "solver/material/stress_point.h"
#include "solver/material/yield_criteria.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;

constexpr double kLinearTol = 1e-9; // relative: linear elastic steps are exact up to rounding
constexpr double kStressTol = 1e-7; // absolute, for stresses of order 1

// A cantilevered block: fixed base, a sideways point load at the top right corner.
struct Block
{
    GridMesh g;
    StepLoads push;
    int corner = 0;
    Block()
    {
        g = buildGrid(
            2, 4, [](double s, double t) { return std::make_pair(s, 2.0 * t); }, Cells::Quads, true,
            0.0, ntype::PlaneStrain, 1000.0, 0.3);
        for (const auto &[ij, n] : g.nodeAt)
            if (ij.second == 0) {
                restrain(g.model, n, 1, 0.0);
                restrain(g.model, n, 2, 0.0);
            }
        corner = g.node(2 * g.nx, 2 * g.ny);
        push.nodal.push_back({corner, 1.0, 0.0});
    }
};

TEST(StagedAnalysis, DoublingTheModulusHalvesTheDeflectionAndKeepsTheStress)
{
    Block b;
    StagedAnalysis s(b.g.model);
    ASSERT_TRUE(s.runStep({}, b.push).ok());
    const double u1 = s.displacement()(1, b.corner);
    const auto stress1 = s.element(1).points[0].stress;
    ASSERT_GT(u1, 0.0);

    s.model().materials(1).v(1) *= 2.0;
    const SolverStatus st = s.runStep({}, {});
    ASSERT_TRUE(st.ok()) << st.detail;
    EXPECT_NEAR(s.displacement()(1, b.corner), 0.5 * u1, kLinearTol * u1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(s.element(1).points[0].stress[i], stress1[i], kStressTol);

    // Unchanged constants: nothing released, nothing moves.
    ASSERT_TRUE(s.runStep({}, {}).ok());
    EXPECT_NEAR(s.displacement()(1, b.corner), 0.5 * u1, kLinearTol * u1);
}

TEST(StagedAnalysis, PlacedElementsStartUnstressedAndCarryOnlyLaterLoads)
{
    Block b;
    // The top row of elements (the last two) is placed in step 2.
    const int n = b.g.model.nelem;
    StagedAnalysis s(b.g.model, {n - 1, n});
    StepLoads mid;
    mid.nodal.push_back({b.g.node(2 * b.g.nx, 2 * b.g.ny - 2), 1.0, 0.0});
    ASSERT_TRUE(s.runStep({}, mid).ok());
    EXPECT_FALSE(s.active(n));
    StageControl place;
    place.placed = {n - 1, n};
    ASSERT_TRUE(s.runStep(place, {}).ok());
    // Weightless placement, no load: the placed elements stay unstressed.
    for (const PointState &p : s.element(n).points)
        for (double v : p.stress)
            EXPECT_NEAR(v, 0.0, kStressTol);
}

TEST(StagedAnalysis, IterationLimitBelowOneIsNotConverged)
{
    Block b;
    b.g.model.yieldCriterion = criterion::VonMises;
    b.g.model.materials(1).v(5) = 100.0;
    StagedAnalysis s(b.g.model);
    StageControl c;
    c.iterationLimit = 0;
    EXPECT_EQ(s.runStep(c, b.push).code, err::NotConverged);
}

} // namespace
} // namespace kx::solver
