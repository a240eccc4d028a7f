#pragma once
// The geometry of one segment as mesh generation sees it: the point at a parameter t in [0, 1]
// (0 at its start key point, 1 at its end) and the parameter of its division centre, in double
// precision. Curves are evaluated by the core's segment operations (SegmentGeom).

#include "model/model_data.h"

namespace kx::mesh {

struct Point2
{
    double x = 0.0;
    double y = 0.0;
};

// The point of segment `seg` (0-based) at parameter t.
Point2 segmentPointAt(const model::ModelData &store, int seg, double t);

// The parameter in [0, 1] of the segment's division-centre (reference) point.
double divisionCentreParameter(const model::ModelData &store, int seg);

// The length of the segment (chord sum over 64 pieces for curves).
double segmentLength(const model::ModelData &store, int seg);

} // namespace kx::mesh
