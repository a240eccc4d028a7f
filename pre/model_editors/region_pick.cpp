// The region around a clicked point and the region of the segments inside a rubber band: both
// take a set of segments, drop those that bound nothing and make a region when the rest is one
// closed chain.
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kx::pre {

namespace {

bool usable(const model::ModelData &s, int i)
{
    return segmentEndsValid(s, i) &&
           s.SegmentTable[i].startKeyPoint != s.SegmentTable[i].endKeyPoint;
}

// Number of the listed segments that start or end at key point k (1-based).
int segmentsAt(const model::ModelData &s, const std::vector<int> &segs, int k)
{
    return static_cast<int>(std::count_if(segs.begin(), segs.end(),
                                          [&](int j) { return s.SegmentTable[j].endsAt(k); }));
}

// Keeps, pass after pass, only the segments whose two ends are each an end of another listed
// segment.
void pruneDangling(const model::ModelData &s, std::vector<int> &segs)
{
    for (std::size_t before = 0; before != segs.size();) {
        before = segs.size();
        std::vector<int> kept;
        for (int i : segs) {
            const model::segment &g = s.SegmentTable[i];
            bool a = false, b = false;
            for (int j : segs)
                if (j != i) {
                    a = a || s.SegmentTable[j].endsAt(g.startKeyPoint);
                    b = b || s.SegmentTable[j].endsAt(g.endKeyPoint);
                }
            if (a && b)
                kept.push_back(i);
        }
        segs = kept;
    }
}

// The region of the segments when they form one closed chain of at least three (three make a
// region whose fourth side is empty); -1 otherwise, without a reason: such a chain is no area.
int regionOfChain(model::ModelData &s, const std::vector<int> &segs, RecognitionReport &report)
{
    if (segs.size() < 3)
        return -1;
    std::map<int, int> degree;
    for (int i : segs) {
        ++degree[s.SegmentTable[i].startKeyPoint];
        ++degree[s.SegmentTable[i].endKeyPoint];
    }
    for (const auto &[k, d] : degree)
        if (d != 2)
            return -1;
    std::vector<int> entries{segs[0] + 1};
    std::vector<bool> taken(segs.size(), false);
    taken[0] = true;
    int at = s.SegmentTable[segs[0]].endKeyPoint;
    for (bool found = true; found;) {
        found = false;
        for (std::size_t j = 0; j < segs.size(); ++j) {
            if (taken[j] || !s.SegmentTable[segs[j]].endsAt(at))
                continue;
            const model::segment &g = s.SegmentTable[segs[j]];
            entries.push_back(g.startKeyPoint == at ? segs[j] + 1 : -(segs[j] + 1));
            at = g.otherEnd(at);
            taken[j] = found = true;
            break;
        }
    }
    if (entries.size() != segs.size())
        return -1; // more than one loop
    // The region keeps the chain's order; its turning flag says which way it runs.
    return appendRegion(s, entries, report, {}, RegionWinding::AsChained);
}

double turn(model::FPoint o, model::FPoint a, model::FPoint b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Whether the segments p-q and a-b cross at a point inside both.
bool crossInside(model::FPoint p, model::FPoint q, model::FPoint a, model::FPoint b)
{
    const double d1 = turn(a, b, p), d2 = turn(a, b, q);
    const double d3 = turn(p, q, a), d4 = turn(p, q, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The outline of every segment (arcs as polylines).
std::vector<std::vector<model::FPoint>> outlines(const model::ModelData &s)
{
    std::vector<std::vector<model::FPoint>> out(s.segmentCount);
    for (int i = 0; i < s.segmentCount; ++i) {
        if (!usable(s, i))
            continue;
        const model::SegmentGeom g(s, i);
        if (g.isCurve())
            g.GetPoints(out[i], 0);
        if (out[i].size() < 2)
            out[i] = {g.A(), g.B()};
    }
    return out;
}

// Whether a segment that does not end at key point k (0-based) passes between the point p and k.
bool isHidden(const model::ModelData &s, const std::vector<std::vector<model::FPoint>> &lines,
              model::FPoint p, int k)
{
    const model::FPoint kp = s.KeyPointTable[k].point();
    for (int i = 0; i < s.segmentCount; ++i) {
        if (lines[i].empty() || s.SegmentTable[i].endsAt(k + 1))
            continue;
        const std::vector<model::FPoint> &l = lines[i];
        for (std::size_t j = 1; j < l.size(); ++j)
            if (crossInside(p, kp, l[j - 1], l[j]))
                return true;
    }
    return false;
}

bool onSomething(const model::ModelData &s, model::FPoint p, double tolerance)
{
    for (int k = 0; k < s.keyPointCount; ++k) {
        const model::FPoint q = s.KeyPointTable[k].point();
        if (std::hypot(double(q.x) - p.x, double(q.y) - p.y) < tolerance)
            return true;
    }
    for (int i = 0; i < s.segmentCount; ++i) {
        model::FPoint q = p;
        if (usable(s, i) && model::SegmentGeom(s, i).HitTest(q, tolerance))
            return true;
    }
    return false;
}

} // namespace

int recognizeRegionAt(model::ModelData &s, model::FPoint p, double tolerance,
                      RecognitionReport &report)
{
    const int existing = regionAtPoint(s, p);
    if (existing >= 0)
        return existing;
    if (onSomething(s, p, tolerance))
        return -1;
    // The boundary around the point is sought among the key points seen from it.
    const std::vector<std::vector<model::FPoint>> lines = outlines(s);
    std::vector<bool> seen(s.keyPointCount, false);
    std::vector<int> visible;
    for (int k = 0; k < s.keyPointCount; ++k)
        if (!isHidden(s, lines, p, k)) {
            seen[k] = true;
            visible.push_back(k);
        }
    std::vector<int> segs;
    for (int k : visible)
        for (int i : segmentsWithKeyPoint(s, k + 1)) {
            if (!usable(s, i) || std::find(segs.begin(), segs.end(), i) != segs.end())
                continue;
            const int other = s.SegmentTable[i].otherEnd(k + 1) - 1;
            if (seen[other])
                segs.push_back(i);
        }
    pruneDangling(s, segs);
    // A chord between two junctions is no part of the boundary.
    for (std::size_t j = segs.size(); j-- > 0;) {
        const model::segment &g = s.SegmentTable[segs[j]];
        if (segmentsAt(s, segs, g.startKeyPoint) > 2 && segmentsAt(s, segs, g.endKeyPoint) > 2)
            segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(j));
    }
    if (segs.size() < 4)
        return -1;
    return regionOfChain(s, segs, report);
}

int recognizeRegionFromSegments(model::ModelData &s, std::vector<int> segs,
                                RecognitionReport &report)
{
    std::erase_if(segs, [&](int i) { return i < 0 || i >= s.segmentCount || !usable(s, i); });
    pruneDangling(s, segs);
    return regionOfChain(s, segs, report);
}

} // namespace kx::pre
