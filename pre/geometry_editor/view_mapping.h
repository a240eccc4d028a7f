#pragma once
// The small table and view helpers every editor window uses beside the core's mapping
// (model/view_transform.h: WorldToDeviceX/Y, DeviceToWorldX/Y, ToDevice) and the core's
// table operations (AddKeyPoint, addStraightSegment, SplitSegmentAtKeyPoint).

#include <cstdint>
#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"

namespace kx::pre::draw {

// a when a > b, else b (NaN in a gives b).
double MaxDouble(double a, double b);
// b when a > b, else a.
double MinDouble(double a, double b);

// Quadrant 1 to 4 of an angle with the single-precision quarter bounds; anything outside
// [0, 3 pi / 2), negative angles included, is quadrant 4.
int AngleQuadrant(float angle);

// 0-based index of the record at that address among the records in use; -1 when the address is
// not the start of one of them.
int LookupKeyPointIndex(const ModelData &s, const CKeyPoint *record);
int LookupSegmentIndex(const ModelData &s, const segment *record);

// 0-based index of the first key point strictly closer than `within` to (xs[0], ys[0]), or
// with `second` set to (xs[1], ys[1]); 20000 when none.
int FindKeyPointWithin(const ModelData &s, const float xs[2], const float ys[2], float within,
                       bool second);

// Appends to `out` the segments picked at a world point: every segment at the key point under it
// (table order), else the first segment within the pick tolerance. Never empties `out`.
void PickSegmentsAt(const ModelData &s, FPoint p, std::vector<unsigned> &out,
                    const ViewTransform &v, int pickSize);

} // namespace kx::pre::draw
