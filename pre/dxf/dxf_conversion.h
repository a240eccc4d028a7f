#pragma once
// The primitives of a drawing into the model's geometry: key points, straight segments,
// circular-arc segments with their circle records and elliptic-arc segments with their ellipse
// records. Drawing points map to model points by the
// scale ratio and the reference point; end points closer than 1e-5 in x and in y share one key
// point; a segment that repeats one already there (the same two ends, and for an arc the same
// centre and sense) is not made again. A line whose ends a segment of the model already joins is
// not made: the model's segments are never cut. A line and an arc of the same import on the same
// two key points are both kept, the arc cut at a key point in its middle; an arc whose ends
// another segment already joins (of the model or of the import) is made in two halves. A circle
// (an ellipse) becomes four arcs split at 45, 135, 225 and 315 degrees (parametric angles).

#include <string>
#include <vector>

#include "model/model_data.h"
#include "pre/dxf/dxf_primitives.h"

namespace kx::pre::dxf {

// The values of the import dialog.
struct Scales
{
    float dxfScale = 1.0f;
    float cadScale = 1.0f;
    float refX = 0.0f;
    float refY = 0.0f;
};

// What one import added.
struct Counts
{
    int keyPoints = 0;
    int segments = 0; // straight segments
    int arcs = 0;     // arc segments (circular or elliptic) not part of a whole circle or ellipse
    int circles = 0;  // whole circles and ellipses (four arc segments each)
};

// Beyond this distance from the origin a key point's single-precision coordinates are coarser
// than a hundredth of a unit.
constexpr double kLargeCoordinate = 1e5;

struct ConversionResult
{
    bool ok = false;
    std::string message; // why nothing was added, or (when ok) a warning about what was added
    Counts counts;
};

// Adds the primitives to `s`, all or nothing: when a point leaves the range a key point can hold
// or a table would overflow, `s` is left as it was and the result says why. Key points added
// beyond kLargeCoordinate are imported with a warning that suggests the reference point.
ConversionResult convertPrimitives(model::ModelData &s, const std::vector<Primitive> &primitives,
                                   const Scales &scales);

// 0-based index of the first of the first n key points within 1e-5 of (x, y) in x and in y
// (differences taken as floats, strictly); -1 when none.
int findKeyPointNear(const model::ModelData &s, int n, float x, float y);

} // namespace kx::pre::dxf
