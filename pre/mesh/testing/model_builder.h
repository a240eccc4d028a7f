#pragma once
// Small models for the mesh tests: key points, straight and arc segments, four-sided regions.

#include "model/model_data.h"
#include "pre/mesh/generat3.h"

#include <array>
#include <vector>

namespace kx::mesh::testing {

struct ModelBuilder
{
    explicit ModelBuilder(model::ModelData &s) : store(s) {}

    // Returns the 1-based key point number (an existing one at the same place is reused).
    int kp(float x, float y);
    // A straight segment from key point a to b with n divisions and its centre at parameter c.
    int seg(int a, int b, int n, float c = 0.5f);
    // A circular arc about (cx, cy) from a to b (counter-clockwise when wrap is 0 and the start
    // angle is below the end angle).
    int arc(int a, int b, float cx, float cy, int n, int wrap = 0);
    // The segment between key points a and b (either direction), 0 when none.
    int find(int a, int b) const;
    // A region from four sides of signed segment numbers.
    int region(const std::array<std::vector<int>, 4> &sides, int material = 1);
    // A quadrilateral region through four corners (counter-clockwise), side s with n[s]
    // divisions; segments shared with earlier regions are reused (negative reference).
    int quad(std::array<std::array<float, 2>, 4> corners, std::array<int, 4> n, int material = 1);
    // A grid of cols x rows rectangular regions of size w x h each, every side with d divisions.
    void grid(int cols, int rows, float w, float h, int d);

    model::ModelData &store;
};

// Signed area (twice) of the corner polygon of element e.
double cornerArea(const model::ModelData &store, int e);
// Smallest Jacobian determinant of element e (types 1 and 2) over its 2x2 Gauss points (for
// triangles: its three mid-side points).
double minJacobian(const model::ModelData &store, int e);

// Orients the segments and runs the generation as the program's mesh command does.
RunResult runGeneration(model::ModelData &store);

} // namespace kx::mesh::testing
