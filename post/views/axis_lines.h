#pragma once
// The member forces along the axes of line members apart from their window, over the stored
// records of the shown step (post/core/member_results.h): the segments joined into chains (one
// per member line, in the order of travel); the beams the user has chosen; and the curves drawn
// along each chain, the values standing off the axis at a chosen scale.

#include "post/core/member_results.h"
#include "post/core/post_model.h"
#include "post/core/view_geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// The joint elements that the contact surfaces were split with.
int contactElementCount(const PostModel &m);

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

// The contact chains as the model was meshed with them, each segment's direction of travel
// worked out from the key points it shares with its neighbours.
std::vector<AxisChain> contactChains(const PostModel &m);

// The window's word per segment: bit 0 the beam is chosen for the curves, bits 1-8 the marks of
// the beam chain builder, bit 9 the curves of the segment stand on the other side.
using SegmentWork = std::vector<std::uint16_t>;
namespace work {
inline constexpr std::uint16_t Selected = 0x1;
inline constexpr std::uint16_t Isolated = 0x2;
inline constexpr std::uint16_t StartLinked = 0x4; // only its start key point meets another beam
inline constexpr std::uint16_t EndLinked = 0x8;   // only its end key point
inline constexpr std::uint16_t Interior = 0x10;   // both, one beam at each
inline constexpr std::uint16_t ChainFirst = 0x20;
inline constexpr std::uint16_t ChainLast = 0x40;
inline constexpr std::uint16_t ChainInner = 0x80;
inline constexpr std::uint16_t Branch = 0x100; // two or more beams meet one of its key points
inline constexpr std::uint16_t BuilderMarks = 0x1FE;
inline constexpr std::uint16_t Reversed = 0x200;
} // namespace work

// A new model: every segment chosen.
SegmentWork newSegmentWork(const PostModel &m);
// Every beam segment chosen <-> not chosen; every beam segment not chosen; one segment toggled.
void invertBeamSelection(const PostModel &m, SegmentWork &w);
void clearBeamSelection(const PostModel &m, SegmentWork &w);
void toggleSegmentSelection(SegmentWork &w, int segment);
// The reversed mark of every chosen segment toggled.
void toggleReversedCurves(SegmentWork &w);

// Chains of the chosen beam segments. Each segment is classified by the chosen beams at its key
// points (isolated, linked at one end, interior, branch); chains start at the segments with one
// free end and run through the interior ones, a branch segment ending the chain it is reached
// by; branch segments no chain reached start chains of their own, so that every chosen beam is
// drawn; rings of interior segments are closed chains. The marks are left in `w`.
std::vector<AxisChain> buildBeamChains(const PostModel &m, SegmentWork &w);

// The beam segment (0-based) nearest to `p` within `tolerance` world units; -1 when none.
int beamSegmentAt(const PostModel &m, WorldPoint p, double tolerance);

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
    // Rings of members: the first key point at the last record's curve point, the records.
    std::vector<AxisPoint> points;
};

// The curve of `component` along each chain. `offset`: world units per unit of value, signed by
// the side the curves stand on (+ to the right of the direction of travel); segments marked
// reversed in `w` (when given) stand on the other side. Beam moments change sign on segments
// travelled backwards, so that the curve of a line does not depend on how its segments were
// drawn; the contact shear stress is drawn with the opposite sign.
std::vector<AxisCurve> memberCurves(const PostModel &m, int kind,
                                    const std::vector<AxisChain> &chains,
                                    const std::vector<SegmentMembers> &members, int component,
                                    double offset, const SegmentWork *w = nullptr);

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
