#pragma once
// From the read drawing to the list of plane primitives the conversion takes: the entities of
// the chosen layers in model space, polylines split into lines and bulge arcs, inserts expanded
// with their block's base point, scale, rotation, mirror and column-and-row grid (an arc or circle
// stretched unevenly by its insert becomes an elliptic arc or ellipse). All in drawing units. The
// size of every insert is counted before a copy is made, so a huge grid or a block that inserts
// itself is refused instead of filling the memory.

#include <array>
#include <string>
#include <vector>

#include "pre/dxf/dxf_reader.h"

namespace kx::pre::dxf {

struct Primitive
{
    enum class Kind { Point = 1, Line = 2, Arc = 3, Circle = 4, EllipticArc = 5, Ellipse = 6 };
    Kind kind = Kind::Point;
    // Point x, y; line x1, y1, x2, y2; arc cx, cy, r, start, end (degrees, counter-clockwise
    // from start to end); circle cx, cy, r. The arcs and circles of an insert that stretches
    // unevenly or shears are the ellipses they become: elliptic arc cx, cy, ax, ay (the major
    // semi-axis from the centre), ratio (minor / major), start, end (parametric angles in degrees
    // from the major axis, counter-clockwise from start to end); ellipse cx, cy, ax, ay, ratio.
    std::array<double, 7> v{};
};

// Deepest nesting of inserts.
constexpr int kMaxInsertDepth = 16;

struct PrimitiveResult
{
    bool ok = false;
    std::string message; // why the drawing was refused
    std::vector<Primitive> primitives;
};

// `layers` are the chosen layer names (compared by nameKey); entities inside blocks are
// taken whatever their layer when the insert is on a chosen layer.
PrimitiveResult collectPrimitives(const Document &doc, const std::vector<std::string> &layers);
// Why the primitives of `layers` would go beyond the limits (too many, a block that inserts
// itself, nesting too deep), counted without copying anything; empty when they fit.
std::string primitiveLimitProblem(const Document &doc, const std::vector<std::string> &layers);

// The arc of the polyline segment from p1 to p2 with bulge b (b != 0, p1 != p2).
Primitive bulgeArc(double x1, double y1, double x2, double y2, double b);

// Brings an angle in degrees into [0, 360).
double normalizedDegrees(double a);

} // namespace kx::pre::dxf
