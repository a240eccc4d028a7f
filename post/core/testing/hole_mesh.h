#pragma once
// A quarter of a circular hole of radius a in ground reaching to b, graded towards the wall: the
// mesh, its symmetry restraints and the wall's nodes, for solver inputs of hole problems.

#include "solver/testing/solver_input_builder.h"
#include "solver/update/test_mesh.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace kx::post::testing {

struct HoleMesh
{
    solver::testing::BuilderStep mesh; // nodes, elements and restraints; no material yet
    std::vector<std::int16_t> wall;    // the nodes on the hole's wall
    int elements = 0;
};

inline HoleMesh buildQuarterHoleMesh(int rings, double a, double b, double e, double nu)
{
    namespace st = solver::testing;
    const st::GridMesh g = st::buildGrid(
        rings, 2,
        [&](double s, double t) {
            const double r = a * std::pow(b / a, s), th = 0.5 * std::numbers::pi * t;
            return std::make_pair(r * std::cos(th), r * std::sin(th));
        },
        st::Cells::Quads, false, 0.0, solver::ntype::PlaneStrain, e, nu);
    const solver::SolverModel &sm = g.model;
    HoleMesh h;
    h.elements = sm.nelem;
    for (int n = 1; n <= sm.npoin; ++n)
        h.mesh.nodes.push_back({float(sm.coord(1, n)), float(sm.coord(2, n))});
    for (int el = 1; el <= sm.nelem; ++el)
        h.mesh.elements.push_back(sm.elements(el).words);
    for (const auto &[ij, n] : g.nodeAt) {
        if (ij.second == 0)
            h.mesh.restraints.push_back({std::int16_t(n), 2, 0.0f, 0.0f});
        if (ij.second == 2 * g.ny)
            h.mesh.restraints.push_back({std::int16_t(n), 1, 0.0f, 0.0f});
        if (ij.first == 0)
            h.wall.push_back(std::int16_t(n));
    }
    return h;
}

} // namespace kx::post::testing
