#pragma once
// Whether a point lies inside a polygon: one rule for the world and screen points of both
// programs (regions, fills, picks).

#include <cstddef>
#include <vector>

namespace kx::view {

// Even-odd rule with half-open edges: an edge counts when p.y lies in [min y, max y), so a vertex
// shared by two edges on opposite sides counts once and a touching vertex twice or never. The
// crossing is computed in double for every point type (P has x and y).
template <class P> bool polygonContains(const std::vector<P> &polygon, P p)
{
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const P &a = polygon[i], &b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace kx::view
