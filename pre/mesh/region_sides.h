#pragma once
// Region sides: division points along segments and sides, the 3:1 test, and the transfinite map
// of the reference square [-1, 1] x [-1, 1] onto a four-sided region.

#include "model/model_data.h"
#include "pre/mesh/segment_curve.h"

#include <array>
#include <vector>

namespace kx::mesh {

constexpr int kSidePoints = 300; // division points of one side (299 divisions)

struct SidePoints
{
    std::array<float, kSidePoints> x{};
    std::array<float, kSidePoints> y{};
};

// The four sides of a region, each running in increasing xi (sides 0, 2) or eta (sides 1, 3).
struct RegionSides
{
    std::array<int, 4> total{}; // divisions per side
    std::array<SidePoints, 4> side;
};

// Result of CollectRegionSides.
enum class SideResult { Ok = 1, Ratio = -1, Capacity = 0 };

// Writes n + 1 points of segment `seg` (0-based), graded by its division centre, read from its end
// when `fromEnd`. The centre is kept within [0.25, 0.75] so that points never fold back.
void ComputeDivisionPoints(const model::ModelData &store, int seg, int n, bool fromEnd,
                           std::vector<Point2> &out);

// Fills one side of region `region` (0-based). False when a segment number is out of range or
// the side would exceed the point array.
bool CollectRegionSide(const model::ModelData &store, int region, int side, RegionSides &sides);

// Collects sides 0 to 3; Ratio when an opposite pair is above 3:1.
SideResult CollectRegionSides(const model::ModelData &store, int region, RegionSides &sides);

// The point of side s at reference coordinate xi in [-1, 1].
Point2 SidePointAt(const RegionSides &sides, int s, double xi);

// The model point of (xi, eta) by transfinite interpolation of the four sides.
Point2 TransfinitePoint(const RegionSides &sides, double xi, double eta);

} // namespace kx::mesh
