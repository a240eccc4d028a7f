#pragma once
// A band of solid elements taken as a beam: analysis regions one element thick, picked by the
// user and joined end to end, are sampled across their width at the Gauss-point pairs of each
// quadrilateral; the stresses across a section give its axial force and moment, which are drawn
// along the band's axis like the member forces of a beam.

#include "post/core/post_model.h"
#include "post/views/axis_lines.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::post {

// Member kind of the axis-line window for a band of solid elements.
inline constexpr int kMemberBand = 9;
// Elements one band may hold.
inline constexpr int kMaxBandElements = 100;

// Number of elements of region `r` (0-based) that share a mid-side node with its first element;
// a region one element thick numbered along its length gives 1. 0 for a region without a
// mapped mesh.
int CountBandNeighbours(const PostModel &m, int r);

// Where the band starts: a picked region (0-based) and its direction, 1 from its first element,
// 2 from its last; 0 for a ring, which is walked from the last element too.
struct BandStart
{
    int region = -1;
    int direction = 0;
};
// `picked`: the picked regions (0-based) in index order.
BandStart FindBandStart(const PostModel &m, const std::vector<int> &picked);

// The elements of the band in the order of travel (0-based element indices), from the start
// region through each picked region whose end meets the element reached last. None when the band
// holds more than kMaxBandElements elements.
std::optional<std::vector<int>> OrderBandElements(const PostModel &m,
                                                  const std::vector<int> &picked, BandStart start);

// One section of the band: its centre, and the axial force and moment across it.
struct BandSample
{
    double x = 0, y = 0, axial = 0, moment = 0;
};

// Two samples a quadrilateral (triangles are passed over), then one at each end extrapolated
// from the two next to it: 2 x quadrilaterals + 2 samples, none without a quadrilateral. The
// moment is positive when the left side of the direction of travel is in tension. None when
// two consecutive elements share no mid-side node.
std::optional<std::vector<BandSample>> ComputeBandSamples(const PostModel &m,
                                                          const std::vector<int> &elements);

struct BandResult
{
    enum Status { Ok, TooManyElements, NoSharedEdge } status = Ok;
    std::vector<BandSample> samples;
};
// The band of the picked regions (0-based, in index order; at least one).
BandResult ComputeBand(const PostModel &m, const std::vector<int> &picked);

// The samples as text: their count ("%5d"), then x, y, axial force and moment a line.
std::string bandSampleText(const std::vector<BandSample> &samples);

// The band closes on itself when its last sample lies nearer the first than its predecessor.
bool bandClosed(const std::vector<BandSample> &samples);

// The curve of the axial force (component 0) or the moment (1) along the band: each value
// stands `offset` x value to the left of the direction to the next sample (the last sample
// takes the direction before it). A closed band ends on a copy of its first point.
AxisCurve OffsetBandGraph(const std::vector<BandSample> &samples, int component, double offset);

// The band's scale value when none is set: the largest absolute axial force or moment of the
// samples, 1 for a band without forces (a stress-free step), which would otherwise divide by 0.
double bandScaleValue(const std::vector<BandSample> &samples);

} // namespace kx::post
