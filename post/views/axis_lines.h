#pragma once
// The member forces along the axes of line members apart from their window: the stored result
// records of the wire and beam elements of the shown step, assigned to their segments; the
// segments joined into chains (one per member line, in the order of travel); and the curves
// drawn along each chain, the values standing off the axis at a chosen scale.

#include "post/core/post_model.h"
#include "post/core/view_geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// Member kinds of a segment record.
inline constexpr int kMemberWire = 6;
inline constexpr int kMemberBeam = 8;

// Beam components: 0 axial force, 1 moment, 2 shear force; wires have the axial force only.
inline constexpr int kMemberComponents = 3;

// The beam shear force is stored only in 44-byte result records.
bool beamShearStored(const PostModel &m);

// One stored record: its position and values as the solver wrote them (wires: one per Gauss
// point, two per element; beams: one per element, at mid-length).
struct MemberValue
{
    float x = 0, y = 0;
    std::array<float, kMemberComponents> v{};
};

// The records of one member segment from its start key point to its end.
struct SegmentMembers
{
    int segment = -1; // 0-based
    std::vector<MemberValue> values;
};

// Every segment of the kind, in segment order, with its records: wires two per division, beams
// two per division (two elements a division). None when the shown step has no results, the
// records are missing or one holds a value that is not a finite number, or the segments'
// divisions do not match the member elements of the mesh.
std::optional<std::vector<SegmentMembers>> readMemberResults(const PostModel &m, int kind);

// The segments of one member line in the order of travel.
struct AxisChain
{
    bool closed = false;
    std::vector<int> segments;   // 0-based
    std::vector<bool> backwards; // travelled from its end key point to its start
};

// Chains of the member segments of `kind`: from each free end (a key point no other segment of
// the kind touches), taking at each key point the lowest-numbered segment not yet used; the
// segments left over form rings.
std::vector<AxisChain> buildMemberChains(const PostModel &m, int kind);

// A point on a member axis and its curve point (world coordinates).
struct AxisPoint
{
    double x = 0, y = 0, value = 0;
    WorldPoint graph;
};

struct AxisCurve
{
    bool closed = false;
    // Open chains: the first key point, the records, the last key point (ends extrapolated).
    std::vector<AxisPoint> points;
};

// The curve of `component` along each chain. `offset`: world units per unit of value, signed by
// the side the curves stand on (+ to the right of the direction of travel). Beam moments change
// sign on segments travelled backwards, so that the curve of a line does not depend on how its
// segments were drawn.
std::vector<AxisCurve> memberCurves(const PostModel &m, int kind,
                                    const std::vector<AxisChain> &chains,
                                    const std::vector<SegmentMembers> &members, int component,
                                    double offset);

// The largest absolute value of a component over all records (0 without records).
double largestMember(const std::vector<SegmentMembers> &members, int component);

// The points of a curve as drawn: the B-spline through the curve points (more than five), else
// the points themselves; an open chain starts and ends on its axis.
std::vector<WorldPoint> memberCurvePolyline(const AxisCurve &c);

} // namespace kx::post

namespace kx::post {

// The window's options, in their stored order: beam axial force, beam moment, beam shear force,
// the two contact-surface stresses, labels of the largest and smallest values.
inline constexpr int kAxisOptions = 6;
using AxisOptions = std::array<int, kAxisOptions>;
// "1,1,1,1,1,1": each non-zero field is on; text that is not six numbers gives every option on.
AxisOptions parseAxisOptions(std::string_view text);
std::string formatAxisOptions(const AxisOptions &o);

} // namespace kx::post
