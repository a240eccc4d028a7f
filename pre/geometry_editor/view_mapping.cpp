#include "pre/geometry_editor/view_mapping.h"

#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::draw {

double MaxDouble(double a, double b)
{
    return a > b ? a : b;
}

double MinDouble(double a, double b)
{
    return a > b ? b : a;
}

int AngleQuadrant(float angle)
{
    if (angle >= 0.0f && angle < 1.5707965f)
        return 1;
    if (angle >= 1.5707965f && angle < 3.141593f)
        return 2;
    if (angle >= 3.141593f && angle < 4.7123895f)
        return 3;
    return 4;
}

namespace {

// Address search over the records in use: only the exact start of a record counts.
template <class Record>
int lookupIndex(const std::vector<Record> &table, int count, const Record *record)
{
    for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i)
        if (&table[i] == record)
            return i;
    return -1;
}

} // namespace

int LookupKeyPointIndex(const ModelData &s, const CKeyPoint *record)
{
    return lookupIndex(s.KeyPointTable, s.keyPointCount, record);
}

int LookupSegmentIndex(const ModelData &s, const segment *record)
{
    return lookupIndex(s.SegmentTable, s.segmentCount, record);
}

int FindKeyPointWithin(const ModelData &s, const float xs[2], const float ys[2], float within,
                       bool second)
{
    const FPoint p{xs[second ? 1 : 0], ys[second ? 1 : 0]};
    for (int i = 0; i < s.keyPointCount; ++i)
        if (distance(s.KeyPointTable[i].point(), p) < within)
            return i;
    return kNone;
}

void PickSegmentsAt(const ModelData &s, FPoint p, std::vector<unsigned> &out,
                    const ViewTransform &v, int pickSize)
{
    const DevicePoint d = ToDevice(p, v);
    const int k = HitKeyPoint(s, d.x, d.y, v, pickSize, 0);
    if (k != kNone) {
        for (int i = 0; i < s.segmentCount; ++i) {
            const segment &g = s.SegmentTable[i];
            if (g.startKeyPoint == k + 1 || g.endKeyPoint == k + 1)
                out.push_back(static_cast<unsigned>(i));
        }
        return;
    }
    FPoint q = p; // the caller's point is not moved
    const int hit = HitSegment(s, 0, s.segmentCount, q, v, pickSize, 0);
    if (hit != kNone)
        out.push_back(static_cast<unsigned>(hit));
}

} // namespace kx::pre::draw
