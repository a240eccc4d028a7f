// A joint sticks, slips at its Mohr-Coulomb strength and opens at its tensile strength, and its
// stiffness follows the state of its points.

#include "solver/joint/joint_element.h"

#include "solver/testing/staged_run.h"
#include "solver/update/test_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kx::solver {
namespace {

using testing::restrain;
using testing::Stage;
using testing::StagedRun;

constexpr double kPi = 3.14159265358979323846;
constexpr double kStrengthTol = 0.01; // shear strength reached, relative
constexpr double kExactTol = 1e-12;

TEST(JointElement, StiffnessOfEachStateAndConstantsFromStiffnesses)
{
    std::array<double, 4> d{};
    JNTDM(1, d, 100.0, 0.25);
    EXPECT_EQ(d, (std::array<double, 4>{40.0, 0.0, 0.0, 100.0}));
    JNTDM(2, d, 100.0, 0.25);
    EXPECT_EQ(d, (std::array<double, 4>{0.0, 0.0, 0.0, 100.0}));
    JNTDM(3, d, 100.0, 0.25);
    EXPECT_EQ(d, (std::array<double, 4>{}));

    ElementCoords xy;
    xy.n = 6;
    const double px[6] = {0.0, 0.5, 1.0, 0.0, 0.5, 1.0};
    for (int k = 1; k <= 6; ++k) {
        xy.x(k) = px[k - 1];
        xy.y(k) = 0.0;
    }
    MaterialRecord adjacent;
    adjacent.v(1) = 500.0;
    adjacent.v(2) = 0.2;
    JointRecord joint;
    joint.values = {0.0, 30.0, 30.0, 0.0, 0.0, 0.0, 0.0};
    JointPoints g;
    jointPoints(xy, joint, adjacent, ntype::PlaneStrain, g);
    EXPECT_EQ(g.e, 500.0); // kn = ks = 0: the adjacent material
    EXPECT_EQ(g.nu, 0.2);
    EXPECT_NEAR(g.t, static_cast<double>(0.01f) * 0.5, kExactTol); // J = half the length
    joint.values = {0.0, 30.0, 30.0, 0.0, 0.1, 1000.0, 100.0};
    jointPoints(xy, joint, adjacent, ntype::PlaneStrain, g);
    EXPECT_NEAR(g.e, 100.0, kExactTol);
    EXPECT_EQ(g.nu, 0.499); // 4 limited

    // A rigid translation of both faces strains nothing; the stiffness is symmetric.
    ElementMatrix k;
    ELEJN(g, {1, 1}, k);
    for (int i = 1; i <= 12; ++i) {
        double row = 0.0;
        for (int j = 1; j <= 12; ++j) {
            row += k(i, j) * (j % 2 == 1 ? 1.0 : 0.0);
            EXPECT_EQ(k(i, j), k(j, i));
        }
        EXPECT_NEAR(row, 0.0, 1e-9);
    }
    ELEJN(g, {3, 3}, k);
    for (double v : k.a)
        EXPECT_EQ(v, 0.0);
}

// One stiff block resting on a joint whose lower face is fixed. Step 1 presses it down with
// sigma_n; step 2 moves its top in equal increments, and every increment's end is kept.
struct ShearBox
{
    SolverModel m;
    static constexpr double pressure = 10.0;
    ShearBox(double c, double phi, double phiR, double tensile)
    {
        m.ntype = ntype::PlaneStrain;
        const double xy[11][2] = {{0, 0}, {0.5, 0}, {1, 0},   {0, 0},   {1, 0},  {1, 1},
                                  {0, 1}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
        m.resizeNodes(11);
        for (int n = 1; n <= 11; ++n) {
            m.coord(1, n) = xy[n - 1][0];
            m.coord(2, n) = xy[n - 1][1];
        }
        m.resizeElements(2);
        const int16_t block[10] = {4, 5, 6, 7, 8, 9, 10, 11, 2, 1};
        const int16_t joint[10] = {1, 2, 3, 4, 8, 5, 0, 1, 1, 5};
        for (int w = 1; w <= 10; ++w) {
            m.elements(1).word(w) = block[w - 1];
            m.elements(2).word(w) = joint[w - 1];
        }
        m.materials.assign(2);
        m.materials(1).v(1) = 1.0e4;
        m.materials(1).v(2) = 0.3;
        m.materials(2).v(1) = 1.0e10; // a rigid block: the joint takes all deformation
        m.materials(2).v(2) = 0.3;
        m.joints.assign(1);
        m.joints(1).values = {c, phi, phiR, tensile, 0.01, 0.0, 0.0};
        for (int n = 1; n <= 3; ++n) {
            restrain(m, n, 1, 0.0);
            restrain(m, n, 2, 0.0);
        }
    }
    static Stage press()
    {
        Stage s;
        EdgeLoadItem top; // right to left: the left-hand normal points down
        top.nodes = {6, 10, 7};
        top.normal = {pressure, pressure, pressure};
        s.loads.edges.push_back(top);
        return s;
    }
    // The steps of the run: the press, then `increments` moves of direction f of the top nodes
    // by `each`.
    std::vector<std::vector<PointState>> run(int f, double each, int increments)
    {
        StagedRun staged(m);
        staged.watch(2);
        staged.add(press());
        moveTop(staged.model(), f, each * increments);
        Stage move;
        move.factors.assign(static_cast<std::size_t>(increments), 1.0 / increments);
        staged.add(move);
        EXPECT_EQ(staged.run(), RunOutcome::Solved) << staged.console();
        const auto history = staged.history();
        EXPECT_EQ(history.size(), static_cast<std::size_t>(increments) + 1);
        return history;
    }
    // Prescribes direction f of the top nodes to `value` for the next step.
    static void moveTop(SolverModel &m, int f, double value)
    {
        m.prescribed.assign(0);
        for (int n : {6, 10, 7}) {
            m.dof(1, n) = 0;
            m.dof(2, n) = 0;
        }
        for (int n : {6, 10, 7}) {
            restrain(m, n, f, value);
            restrain(m, n, 3 - f, 0.0); // the other direction held: the block cannot tilt
        }
    }
};

double tau(const std::vector<PointState> &joint)
{
    return joint.at(0).kappa;
}
double normal(const std::vector<PointState> &joint)
{
    return joint.at(0).stress[0];
}

TEST(JointElement, DirectShearPlateausAtTheFrictionStrength)
{
    const double phi = 30.0;
    ShearBox box(0.0, phi, phi, 0.0);
    const auto history = box.run(1, 1e-6, 40);
    ASSERT_FALSE(history.empty());
    EXPECT_NEAR(normal(history.front()), -ShearBox::pressure, 1e-6 * ShearBox::pressure);
    const double strength = ShearBox::pressure * std::tan(phi * kPi / 180.0);
    for (std::size_t k = 1; k < history.size(); ++k)
        EXPECT_LE(tau(history[k]), strength * (1.0 + kStrengthTol)) << "increment " << k;
    EXPECT_EQ(history.back().at(0).state, jstate::Slipping);
    EXPECT_NEAR(tau(history.back()), strength, kStrengthTol * strength);
    EXPECT_NEAR(normal(history.back()), -ShearBox::pressure, kStrengthTol * ShearBox::pressure);
}

TEST(JointElement, CohesiveJointPeaksAtCPlusFrictionThenHoldsItsResidual)
{
    const double c = 2.0, phi = 30.0, phiR = 20.0;
    ShearBox box(c, phi, phiR, 0.0);
    const auto history = box.run(1, 1e-7, 300);
    ASSERT_FALSE(history.empty());
    const double peak = c + ShearBox::pressure * std::tan(phi * kPi / 180.0);
    const double residual = ShearBox::pressure * std::tan(phiR * kPi / 180.0);
    double highest = 0.0;
    for (const auto &joint : history)
        highest = std::max(highest, tau(joint));
    EXPECT_NEAR(highest, peak, kStrengthTol * peak);
    EXPECT_EQ(history.back().at(0).state, jstate::Slipping);
    EXPECT_NEAR(tau(history.back()), residual, kStrengthTol * residual);
}

TEST(JointElement, OpensAtItsTensileStrengthAndCarriesNothing)
{
    const double tensile = 1.0;
    ShearBox box(0.0, 30.0, 30.0, tensile);
    const auto history = box.run(2, 2e-7, 60);
    double highest = -ShearBox::pressure;
    bool opened = false;
    for (std::size_t k = 1; k < history.size() && !opened; ++k) {
        opened = history[k].at(0).state == jstate::Open;
        if (!opened)
            highest = std::max(highest, normal(history[k]));
    }
    ASSERT_TRUE(opened);
    EXPECT_LE(highest, tensile);
    EXPECT_GT(highest, tensile - 0.25); // opened in the increment that passed T
    for (const PointState &p : history.back()) {
        EXPECT_EQ(p.state, jstate::Open);
        EXPECT_EQ(p.kappa, 0.0);
        EXPECT_EQ(p.stress[0], 0.0);
    }
}

// A joint point that opens or slips makes the element report its yield and asks for the
// stiffness to be formed again; one that sticks does neither.
TEST(JointElement, OpeningPointSetsTheYieldFlagAndAStickingOneDoesNot)
{
    ElementCoords xy;
    xy.n = 6;
    const double px[6] = {0.0, 0.5, 1.0, 0.0, 0.5, 1.0};
    for (int k = 1; k <= 6; ++k) {
        xy.x(k) = px[k - 1];
        xy.y(k) = 0.0;
    }
    MaterialRecord adjacent;
    adjacent.v(1) = 1.0e4;
    adjacent.v(2) = 0.3;
    JointRecord joint;
    joint.values = {0.0, 30.0, 30.0, 1.0, 0.01, 0.0, 0.0};
    JointPoints g;
    jointPoints(xy, joint, adjacent, ntype::PlaneStrain, g);
    // A pressed point that does not move stays shut; the upper face (nodes 4 to 6) lifted past
    // T = 1 opens it.
    for (const auto &[pressed, lift, flag, state] :
         {std::tuple{-10.0, 0.0, 0, jstate::Sticking}, std::tuple{0.0, 1e-5, 1, jstate::Open}}) {
        JointVector du{};
        for (std::size_t k = 3; k < 6; ++k)
            du[2 * k + 1] = lift;
        std::array<JointPoint, 2> points{};
        for (JointPoint &p : points) {
            p.state = jstate::Sticking;
            p.sn = pressed;
        }
        JointVector force{};
        bool reform = false;
        EXPECT_EQ(REDJN(g, joint, du, points, force, reform), flag) << lift;
        EXPECT_EQ(reform, flag == 1) << lift;
        for (const JointPoint &p : points)
            EXPECT_EQ(p.state, state) << lift;
    }
}

} // namespace
} // namespace kx::solver
