#pragma once
// Small in-memory models for the solver's tests: structured grids of 8-node quadrilaterals and
// 6-node triangles on a mapped rectangle, and member chains.

#include "solver/model/solver_data.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <utility>

namespace kx::solver::testing {

// Maps a point of the unit square (s, t) to the model plane.
using Mapping = std::function<std::pair<double, double>(double s, double t)>;

enum class Cells { Quads, Triangles, Mixed };

inline std::ostream &operator<<(std::ostream &os, Cells c)
{
    return os << (c == Cells::Quads ? "Quads" : c == Cells::Triangles ? "Triangles" : "Mixed");
}

struct GridMesh
{
    SolverModel model;
    int nx = 0;
    int ny = 0;
    std::map<std::pair<int, int>, int> nodeAt; // doubled grid coordinates -> node
    std::function<std::pair<double, double>(int i2, int j2)> place;

    int node(int i2, int j2) const { return nodeAt.at({i2, j2}); }
    bool onBoundary(int node) const
    {
        for (const auto &[ij, n] : nodeAt)
            if (n == node)
                return ij.first == 0 || ij.second == 0 || ij.first == 2 * nx || ij.second == 2 * ny;
        return false;
    }
};

// Grid of nx x ny cells over the mapping. With `cornersOnly` the mid-side nodes are placed at the
// midpoints of the mapped corners (straight sides); otherwise every node is mapped (curved sides).
// `jitter` moves interior corner nodes by up to that fraction of a cell.
inline GridMesh buildGrid(int nx, int ny, const Mapping &map, Cells cells, bool cornersOnly,
                          double jitter, int ntype, double e, double nu)
{
    GridMesh g;
    g.nx = nx;
    g.ny = ny;
    auto corner = [&](int i, int j) {
        double s = static_cast<double>(i) / nx;
        double t = static_cast<double>(j) / ny;
        if (i > 0 && i < nx && j > 0 && j < ny) {
            s += jitter / nx * std::sin(1.7 * i + 2.3 * j);
            t += jitter / ny * std::cos(2.9 * i - 1.1 * j);
        }
        return map(s, t);
    };
    g.place = [=](int i2, int j2) -> std::pair<double, double> {
        if (i2 % 2 == 0 && j2 % 2 == 0)
            return corner(i2 / 2, j2 / 2);
        if (!cornersOnly)
            return map(static_cast<double>(i2) / (2 * nx), static_cast<double>(j2) / (2 * ny));
        // Mid-side node: midpoint of the two corners of its side (diagonals included).
        const int ia = i2 / 2, ja = j2 / 2;
        const int ib = (i2 + 1) / 2, jb = (j2 + 1) / 2;
        const auto a = corner(ia, ja);
        const auto b = corner(ib, jb);
        return {0.5 * (a.first + b.first), 0.5 * (a.second + b.second)};
    };
    std::vector<std::array<int, 10>> elems;
    auto id = [&](int i2, int j2) {
        auto [it, added] = g.nodeAt.emplace(std::make_pair(i2, j2), 0);
        if (added)
            it->second = static_cast<int>(g.nodeAt.size());
        return it->second;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int i2 = 2 * i, j2 = 2 * j;
            const bool tri = cells == Cells::Triangles || (cells == Cells::Mixed && (i + j) % 2);
            if (!tri) {
                elems.push_back({id(i2, j2), id(i2 + 2, j2), id(i2 + 2, j2 + 2), id(i2, j2 + 2),
                                 id(i2 + 1, j2), id(i2 + 2, j2 + 1), id(i2 + 1, j2 + 2),
                                 id(i2, j2 + 1), 1, 1});
            } else {
                elems.push_back({id(i2, j2), id(i2 + 2, j2), id(i2 + 2, j2 + 2), id(i2 + 1, j2),
                                 id(i2 + 2, j2 + 1), id(i2 + 1, j2 + 1), 0, 0, 1, 2});
                elems.push_back({id(i2, j2), id(i2 + 2, j2 + 2), id(i2, j2 + 2), id(i2 + 1, j2 + 1),
                                 id(i2 + 1, j2 + 2), id(i2, j2 + 1), 0, 0, 1, 2});
            }
        }
    SolverModel &m = g.model;
    m.ntype = ntype;
    m.nstre = ntype == ntype::Axisymmetric ? 4 : 3;
    m.resizeNodes(static_cast<int>(g.nodeAt.size()));
    for (const auto &[ij, n] : g.nodeAt) {
        const auto p = g.place(ij.first, ij.second);
        m.coord(1, n) = p.first;
        m.coord(2, n) = p.second;
    }
    m.resizeElements(static_cast<int>(elems.size()));
    for (int e = 1; e <= m.nelem; ++e)
        for (int w = 1; w <= 10; ++w)
            m.elements(e).word(w) = static_cast<int16_t>(
                elems[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(w - 1)]);
    m.materials.assign(1);
    m.materials(1).v(1) = e;
    m.materials(1).v(2) = nu;
    m.materials(1).v(3) = 1.0;
    return g;
}

// Restrains direction f (1 x, 2 y) of a node to a prescribed value (0 = fixed). Every element
// holding the node gets its type word negative, as the solver input marks an element that has a
// restrained node (only marked elements load the prescribed displacements).
inline void restrain(SolverModel &m, int node, int f, double value)
{
    for (int e = 1; e <= m.nelem && e <= m.elements.size(); ++e) {
        ElementRecord &rec = m.elements(e);
        for (int k = 1; k <= 8; ++k)
            if (rec.node(k) == node)
                rec.word(10) = static_cast<int16_t>(-std::abs(static_cast<int>(rec.word(10))));
    }
    if (value == 0.0) {
        m.dof(f, node) = 1;
        return;
    }
    const int k = m.prescribed.size() + 1;
    auto v = m.prescribed.raw();
    v.push_back(value);
    m.prescribed.assign(k);
    m.prescribed.raw() = v;
    m.dof(f, node) = -k;
}

} // namespace kx::solver::testing
