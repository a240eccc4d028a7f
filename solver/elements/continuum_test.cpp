// Continuum element stiffnesses are symmetric and carry no force under rigid-body motion.

#include "solver/elements/continuum.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cmath>

namespace kx::solver {
namespace {

constexpr double kRigidTol = 1e-10; // relative to the largest stiffness term

struct ElementCase
{
    const char *name;
    int type;
    int ntype;
    std::vector<std::array<double, 2>> xy;
};

class ContinuumStiffness : public ::testing::TestWithParam<ElementCase>
{
};

// Builds a one-element model, forms its stiffness without stored point records and multiplies it
// by rigid displacement fields, which strain nothing and so must give no nodal force.
TEST_P(ContinuumStiffness, SymmetricAndFreeUnderRigidMotion)
{
    const ElementCase ec = GetParam();
    SolverModel m;
    m.ntype = ec.ntype;
    m.nstre = ec.ntype == ntype::Axisymmetric ? 4 : 3;
    const int n = static_cast<int>(ec.xy.size());
    m.resizeNodes(n);
    m.resizeElements(1);
    for (int k = 1; k <= n; ++k) {
        m.coord(1, k) = ec.xy[static_cast<std::size_t>(k - 1)][0];
        m.coord(2, k) = ec.xy[static_cast<std::size_t>(k - 1)][1];
        m.elements(1).word(k) = static_cast<int16_t>(k);
    }
    m.elements(1).word(9) = 1;
    m.elements(1).word(10) = static_cast<int16_t>(ec.type);
    m.materials.assign(1);
    m.materials(1).v(1) = 3000.0;
    m.materials(1).v(2) = 0.35;
    m.materials(1).v(3) = 2.0;
    ElementCoords xy;
    gatherCoords(m, m.elements(1), n, xy);
    ElementMatrix k;
    // With read flag 0 and no source, no record may be consumed; starting at 5 rather than 0 also
    // exposes a counter that gets reset.
    int counter = 5;
    ASSERT_TRUE(ELEM8(counter, k, xy, 1, m, 0, nullptr, ec.type, 1).ok());
    EXPECT_EQ(counter, 5);
    const int ndof = 2 * n;
    double kmax = 0.0;
    for (int i = 1; i <= ndof; ++i)
        for (int j = 1; j <= ndof; ++j) {
            // Exact equality holds when the lower half is a copy, as mirrorUpper makes it; summing
            // the halves separately could differ in the last bits.
            EXPECT_EQ(k(i, j), k(j, i));
            kmax = std::max(kmax, std::fabs(k(i, j)));
        }
    for (int i = 1; i <= ndof; ++i)
        EXPECT_GT(k(i, i), 0.0);
    // Rigid modes: translation along y always; along x and rotation in plane analyses.
    std::vector<std::vector<double>> modes;
    // tx and rot copy ty while it is still all zero. Node a (from 0) has its x displacement at 2a
    // and its y displacement at 2a + 1.
    std::vector<double> ty(static_cast<std::size_t>(ndof)), tx(ty), rot(ty);
    for (int a = 0; a < n; ++a) {
        ty[static_cast<std::size_t>(2 * a + 1)] = 1.0;
        tx[static_cast<std::size_t>(2 * a)] = 1.0;
        // Linearised unit rotation (-y, x): node (3.1, 0.2) moves by (-0.2, 3.1), and the shear
        // strain du/dy + dv/dx is -1 + 1 = 0.
        rot[static_cast<std::size_t>(2 * a)] = -xy.y(a + 1);
        rot[static_cast<std::size_t>(2 * a + 1)] = xy.x(a + 1);
    }
    modes.push_back(ty);
    // In axisymmetry a radial shift u stretches the hoop by u / r and so carries real force; of
    // these three modes only the axial translation is strain-free.
    if (ec.ntype != ntype::Axisymmetric) {
        modes.push_back(tx);
        modes.push_back(rot);
    }
    for (const auto &u : modes)
        for (int i = 1; i <= ndof; ++i) {
            double f = 0.0;
            for (int j = 1; j <= ndof; ++j)
                f += k(i, j) * u[static_cast<std::size_t>(j - 1)];
            EXPECT_NEAR(f, 0.0, kRigidTol * kmax * 10.0) << ec.name << " row " << i;
        }
}

// Corners run counter-clockwise, then midsides; every x is positive, which keeps the axisymmetric
// points right of the axis.
const std::vector<std::array<double, 2>> kQuad = {{1.0, 0.0},  {3.1, 0.2},  {3.3, 1.9},
                                                  {0.9, 1.6},  {2.05, 0.1}, {3.2, 1.05},
                                                  {2.1, 1.75}, {0.95, 0.8}};
const std::vector<std::array<double, 2>> kTri = {{1.0, 0.0},  {3.0, 0.3},  {1.4, 1.8},
                                                 {2.0, 0.15}, {2.2, 1.05}, {1.2, 0.9}};
// Nodes 1 to 3 form the finite side xi = -1, nodes 4 and 5 sit at xi = 0. Here x = 2 / (1 - xi),
// so x grows from 1 without bound as xi nears 1.
const std::vector<std::array<double, 2>> kInf = {
    {1.0, 0.0}, {1.0, 1.0}, {1.0, 2.0}, {2.0, 0.0}, {2.0, 2.0}};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Types, ContinuumStiffness,
    ::testing::Values(ElementCase{"q8_plane_strain", 1, ntype::PlaneStrain, kQuad},
                      ElementCase{"q8_axisymmetric", 1, ntype::Axisymmetric, kQuad},
                      ElementCase{"t6_plane_stress", 2, ntype::PlaneStress, kTri},
                      ElementCase{"t6_axisymmetric", 2, ntype::Axisymmetric, kTri},
                      ElementCase{"infinite_plane_strain", 3, ntype::PlaneStrain, kInf}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::solver
