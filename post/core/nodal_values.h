#pragma once
// Gauss-point values carried to the nodes. One routine serves every window: quadrilateral
// corners by the extrapolation of the 2 x 2 rule, triangle corners from the stress points at
// the mid-sides, averaged over the elements meeting at a node; mid-side nodes take the mean of
// their corners. A linear field is reproduced exactly at every node.

#include "post/core/post_model.h"

#include <vector>

namespace kx::post {

// Components 2-9 of every node record from the Gauss-point records (nothing without node
// records): the stress or strain components 2-5 are averaged, the principal values (6, 7), the
// equivalent value (8) and the angle (9) are those of the averaged components, so that they
// agree with each other at every node.
void SmoothNodalValues(PostModel &model);

// Components 0 and 1 := node coordinates; the range block := extremes of components 2-9 over
// the nodes (no nodes: maxima at the lowest float, minima at the largest).
void UpdateNodeRanges(PostModel &model);

// One record component (2-9) at the nodes, as SmoothNodalValues gives it; node n at n - 1.
std::vector<float> AverageComponentAtNodes(const PostModel &model, int component);

// Angle of (dx, dy) in [0, 2 pi); 0 for the zero vector.
double VectorAngle(double dx, double dy);

} // namespace kx::post
