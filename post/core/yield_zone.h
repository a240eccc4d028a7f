#pragma once
// Outline of the zone whose Gauss points have yielded: every yielded point claims the part of
// its element nearest to it (a quarter of a quadrilateral, the corner region of a triangle's
// side), the parts of neighbouring yielded points cancel along common edges, and what remains
// is chained into curves. Edges on the mesh boundary are kept apart and drawn as lines.

#include "post/core/post_model.h"

#include <vector>

namespace kx::post {

struct WorldPoint
{
    double x = 0, y = 0;
};

struct YieldOutline
{
    std::vector<std::vector<WorldPoint>> chains;    // smoothed: edge midpoints and the last point
    std::vector<std::vector<WorldPoint>> rawChains; // the chained points themselves
    std::vector<std::pair<WorldPoint, WorldPoint>> boundaryEdges;
};

// Built from the state words of the shown step (stress mode); empty in strain mode.
YieldOutline buildYieldZoneOutline(const PostModel &model);

// Serendipity quadrilateral (kind 1) and six-node triangle (kind 2) shape functions at (xi, eta).
std::vector<double> ShapeFunctions(int kind, double xi, double eta);

} // namespace kx::post
