// Construction steps carry each element's state into the next step: new constants convert the
// stored stresses and release the difference, placed elements start unstressed, and the
// iteration control refuses a step it cannot converge. Run through the program.

#include "solver/material/stress_point.h"
#include "solver/material/yield_criteria.h"
#include "solver/testing/staged_run.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::solver {
namespace {

using testing::buildGrid;
using testing::Cells;
using testing::GridMesh;
using testing::restrain;
using testing::Stage;
using testing::StagedRun;

// The result file keeps 4-byte floats: linear elastic steps agree to their rounding.
constexpr double kLinearTol = 1e-6; // relative
constexpr double kStressTol = 1e-6; // absolute, for stresses of order 1

// A cantilevered block: fixed base, a sideways point load at the top right corner.
struct Block
{
    GridMesh g;
    Stage push;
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
        push.loads.nodal.push_back({corner, 1.0, 0.0});
    }
};

// A step that only converts the stored states to the constants the model holds now.
Stage memberChange()
{
    Stage s;
    s.memberChange = true;
    return s;
}

TEST(ConstructionSteps, DoublingTheModulusHalvesTheDeflectionAndKeepsTheStress)
{
    Block b;
    StagedRun run(b.g.model);
    run.add(b.push);
    run.model().materials(1).v(1) *= 2.0;
    run.add(memberChange());
    // Unchanged constants: nothing released, nothing moves.
    run.add(memberChange());
    ASSERT_EQ(run.run(), RunOutcome::Solved) << run.console();

    const double u1 = run.displacement(1, b.corner, 1);
    const auto stress1 = run.points(1, 1).at(0).stress;
    ASSERT_GT(u1, 0.0);
    EXPECT_NEAR(run.displacement(2, b.corner, 1), 0.5 * u1, kLinearTol * u1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(run.points(2, 1).at(0).stress[i], stress1[i], kStressTol);
    EXPECT_NEAR(run.displacement(3, b.corner, 1), 0.5 * u1, kLinearTol * u1);
}

TEST(ConstructionSteps, PlacedElementsStartUnstressedAndCarryOnlyLaterLoads)
{
    Block b;
    // The top row of elements (the last two) is placed in step 2.
    const int n = b.g.model.nelem;
    StagedRun run(b.g.model, {n - 1, n});
    Stage mid;
    mid.loads.nodal.push_back({b.g.node(2 * b.g.nx, 2 * b.g.ny - 2), 1.0, 0.0});
    run.add(mid);
    // Weightless placement and no load: a step with nothing to load runs as a member change.
    Stage place = memberChange();
    place.placed = {n - 1, n};
    run.add(place);
    ASSERT_EQ(run.run(), RunOutcome::Solved) << run.console();

    EXPECT_TRUE(run.points(1, n).empty());
    EXPECT_EQ(run.storedPoints(1), 4 * (n - 2));
    // The placed elements stay unstressed.
    ASSERT_EQ(run.points(2, n).size(), 4u);
    for (const PointState &p : run.points(2, n))
        for (double v : p.stress)
            EXPECT_NEAR(v, 0.0, kStressTol);
}

TEST(ConstructionSteps, IterationLimitBelowOneIsNotConverged)
{
    Block b;
    b.g.model.yieldCriterion = criterion::VonMises;
    b.g.model.materials(1).v(5) = 100.0;
    StagedRun run(b.g.model);
    Stage c = b.push;
    c.iterationLimit = 0;
    run.add(c);
    EXPECT_EQ(run.run(), RunOutcome::Error);
    EXPECT_EQ(run.errors(), std::vector<int16_t>{err::NotConverged}) << run.console();
}

} // namespace
} // namespace kx::solver
