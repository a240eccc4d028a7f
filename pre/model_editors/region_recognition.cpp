/*
 * Finds the closed areas that the model's segments enclose and turns them into region records, for
 * the whole model at once or for one given chain. The full pass builds a graph of the segments,
 * traces its faces, splits three-sided ones, makes a record per usable face and matches these
 * against the old records before rewriting the table. The single-chain path checks, orients and
 * appends one record. Both pass sides around as signed entries: the 1-based segment number,
 * negative when the segment is run from end to start. Both fill the table and its count first,
 * then recount segment use, then reset fresh segments, then orient.
 */
#include "pre/model_editors/region_recognition.h"

#include "library/strings/string_table.h"
#include "library/view/polygon_contains.h"
#include "model/geometry/angles.h"
#include "model/geometry/geometry_object.h"
#include "model/geometry/region_orientation.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_chain.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>

namespace kx::pre {

namespace {

constexpr float kTwoPiF = 6.2831855f;

// The outline of a segment from its start to its end key point (arcs as polylines).
std::vector<model::FPoint> segmentPolyline(const model::ModelData &s, int i)
{
    const model::SegmentGeom g(s, i);
    std::vector<model::FPoint> pts;
    g.GetPoints(pts, 0);
    // With fewer than two points the straight line between the ends stands in, so callers can
    // count on at least two points, as buildGraph does when it reads the first and last piece.
    if (pts.size() < 2)
        return {g.A(), g.B()};
    const model::FPoint a = g.A();
    const auto d2 = [](model::FPoint p, model::FPoint q) {
        const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
        return dx * dx + dy * dy;
    };
    // The end nearer to the start key point is made the front. The half-edge angles and outline
    // both depend on start-to-end order.
    if (d2(pts.back(), a) < d2(pts.front(), a))
        std::reverse(pts.begin(), pts.end());
    return pts;
}

// Angle in radians, with the negative half of atan2 moved up by one turn: the direction (0, -1)
// gives -pi/2 and is returned as 3 pi/2. All angles at a key point must share one range, because
// they are sorted against each other.
double directionOf(model::FPoint from, model::FPoint to)
{
    double a = std::atan2(double(to.y) - from.y, double(to.x) - from.x);
    if (a < 0)
        a += 2 * std::numbers::pi;
    return a;
}

// One way of running along a segment. Each segment in the graph has two of these, one in the list
// of either end, with the same seg and opposite dir; the face trace uses that pairing to find
// where it came from.
struct HalfEdge
{
    int seg; // 0-based
    int dir; // +1 leaves from the segment's start, -1 from its end
    int to;  // 0-based key point reached
    double angle;
};

// The planar graph of the live segments, half-edges at each key point sorted by descending angle.
struct Graph
{
    std::vector<std::vector<HalfEdge>> out; // per key point
    std::vector<bool> alive;                // per segment
};

bool usable(const model::ModelData &s, int i)
{
    return segmentEndsValid(s, i) &&
           s.SegmentTable[i].startKeyPoint != s.SegmentTable[i].endKeyPoint;
}

// Needs one entry in removed for every segment. On return a segment is alive exactly when both of
// its half-edges are still in the lists.
Graph buildGraph(const model::ModelData &s, const std::vector<bool> &removed)
{
    Graph g;
    g.out.resize(s.keyPointCount);
    g.alive.assign(s.segmentCount, false);
    for (int i = 0; i < s.segmentCount; ++i) {
        if (removed[i] || !usable(s, i))
            continue;
        const std::vector<model::FPoint> pts = segmentPolyline(s, i);
        const int a = s.SegmentTable[i].startKeyPoint - 1;
        const int b = s.SegmentTable[i].endKeyPoint - 1;
        // The angle is that of the first piece of the outline, not of the chord. Two arcs between
        // the same two key points would otherwise leave in the same direction and could not be
        // ordered.
        g.out[a].push_back({i, +1, b, directionOf(pts[0], pts[1])});
        g.out[b].push_back({i, -1, a, directionOf(pts.back(), pts[pts.size() - 2])});
        g.alive[i] = true;
    }
    // Dead ends bound no area.
    for (bool pruned = true; pruned;) {
        // Taking away one dead end can expose another, as in a tail of several segments hanging on
        // a loop, so the passes repeat until one changes nothing.
        pruned = false;
        for (std::size_t k = 0; k < g.out.size(); ++k) {
            if (g.out[k].size() != 1)
                continue;
            const HalfEdge h = g.out[k][0];
            g.out[k].clear();
            auto &other = g.out[h.to];
            // The partner at the far end has to go as well; a trace could otherwise step onto a
            // segment and find no way back at the key point it reaches.
            std::erase_if(other, [&](const HalfEdge &e) { return e.seg == h.seg; });
            g.alive[h.seg] = false;
            pruned = true;
        }
    }
    for (auto &list : g.out)
        std::stable_sort(list.begin(), list.end(),
                         [](const HalfEdge &x, const HalfEdge &y) { return x.angle > y.angle; });
    return g;
}

// Closed polygon of a chain. The last point of each side is left out because the next side begins
// with it, and the final side's end is the first point of the polygon.
std::vector<model::FPoint> outline(const model::ModelData &s, const std::vector<int> &entries)
{
    std::vector<model::FPoint> pts;
    for (int e : entries) {
        std::vector<model::FPoint> p = segmentPolyline(s, std::abs(e) - 1);
        if (e < 0)
            std::reverse(p.begin(), p.end());
        pts.insert(pts.end(), p.begin(), p.end() - 1);
    }
    return pts;
}

// Trapezoid sum, positive for a counter-clockwise outline with y pointing up. The unit square
// (0,0), (1,0), (1,1), (0,1) gives the terms 0, 0, 2 and 0, so the area is 1; in the opposite
// order it is -1.
double signedArea(const std::vector<model::FPoint> &pts)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const model::FPoint p = pts[i], q = pts[(i + 1) % pts.size()];
        sum += (double(p.y) + q.y) * (double(p.x) - q.x);
    }
    return sum / 2.0;
}

// Faces of the graph; segments a trace runs twice (bridges) leave the graph and tracing starts
// again, so that the faces on both sides of a bridge are still found.
std::vector<TracedArea> traceFaces(const model::ModelData &s)
{
    std::vector<bool> removed(s.segmentCount, false);
    for (;;) {
        const Graph g = buildGraph(s, removed);
        std::vector<TracedArea> faces;
        // Every half-edge belongs to exactly one face, so marking those already run keeps a face
        // from being reported once per side.
        std::set<std::pair<int, int>> used; // (segment, direction)
        bool bridge = false;
        for (int i = 0; i < s.segmentCount && !bridge; ++i) {
            if (!g.alive[i])
                continue;
            for (int dir : {+1, -1}) {
                if (used.count({i, dir}))
                    continue;
                std::vector<int> entries;
                std::set<int> segs;
                int seg = i, d = dir;
                bool twice = false;
                const std::size_t limit = 2 * std::size_t(s.segmentCount) + 2;
                while (entries.size() <= limit) {
                    // A trace that closes normally stops before its first half-edge is entered
                    // again. A segment met a second time is therefore being run in the other
                    // direction, with the same face on both sides.
                    if (!segs.insert(seg).second) {
                        twice = true;
                        break;
                    }
                    entries.push_back(d * (seg + 1));
                    const model::segment &r = s.SegmentTable[seg];
                    const int v = (d > 0 ? r.endKeyPoint : r.startKeyPoint) - 1;
                    const auto &list = g.out[v];
                    // Looks up the half-edge that leads back along the segment just run; the next
                    // side is chosen relative to it.
                    std::size_t back = 0;
                    while (back < list.size() && !(list[back].seg == seg && list[back].dir == -d))
                        ++back;
                    if (back == list.size())
                        break;
                    // The lists descend by angle, so the following item is the next one clockwise
                    // from the way back. Arriving at a corner with the way back at 180 degrees and
                    // others at 90 and 0, the trace takes the one at 90, the sharpest left turn,
                    // which keeps the face on its left. The modulo wraps from the smallest angle
                    // to the largest.
                    const HalfEdge &next = list[(back + 1) % list.size()];
                    seg = next.seg;
                    d = next.dir;
                    if (seg == i && d == dir)
                        break;
                }
                if (twice) {
                    removed[seg] = true; // the trace ran it both ways: it bounds no area
                    bridge = true;
                    break;
                }
                for (int e : entries)
                    used.insert({std::abs(e) - 1, e > 0 ? +1 : -1});
                TracedArea face;
                face.entries = entries;
                face.area = signedArea(outline(s, entries));
                if (face.area <= 0.0)
                    continue; // the outer boundary of a connected part
                for (int e : entries)
                    face.vertices.push_back(leavingKeyPoint(s, e));
                faces.push_back(std::move(face));
            }
        }
        // Faces from a pass that met a bridge are dropped, since the graph they came from has
        // changed. Each such pass removes one more segment, so the loop ends.
        if (!bridge)
            return faces;
    }
}

bool sharesKeyPoint(const TracedArea &a, const TracedArea &b)
{
    for (int v : a.vertices)
        if (std::find(b.vertices.begin(), b.vertices.end(), v) != b.vertices.end())
            return true;
    return false;
}

// A face has a hole when the first vertex of another face lies inside its outline. Faces that
// share a key point with it are neighbours and are not tested.
bool hasHole(const model::ModelData &s, const std::vector<TracedArea> &faces, std::size_t f)
{
    for (std::size_t o = 0; o < faces.size(); ++o)
        if (o != f && !sharesKeyPoint(faces[f], faces[o]) &&
            areaContains(s, faces[f], s.KeyPointTable[faces[o].vertices[0]].point()))
            return true;
    return false;
}

// A vertex listed twice means that the boundary touches itself at that key point.
bool pinched(const TracedArea &a)
{
    std::set<int> seen(a.vertices.begin(), a.vertices.end());
    return seen.size() != a.vertices.size();
}

// Splits the longest side of a three-sided area at its reference point. False when a table is
// full (the area is then left without a region).
bool splitLongestSide(model::ModelData &s, const TracedArea &a)
{
    int longest = -1;
    double best = -1.0;
    // The strict comparison keeps the first of several equally long sides.
    for (int e : a.entries) {
        const double len = model::SegmentGeom(s, std::abs(e) - 1).Length(0);
        if (len > best) {
            best = len;
            longest = std::abs(e) - 1;
        }
    }
    const model::segment &g = s.SegmentTable[longest];
    const int k = AddKeyPoint(s, {g.refX, g.refY});
    if (k < 0)
        return false;
    // A failed split must not leave a stray key point behind, so the last table entry is cleared
    // and the count lowered again.
    if (!SplitSegmentAtKeyPoint(s, longest + 1, k).ok()) {
        --s.keyPointCount;
        s.KeyPointTable[s.keyPointCount].Init();
        return false;
    }
    // The new piece bounds the same area; the end-bound records still name the old piece only,
    // so the new piece carries no condition flags that no record backs.
    model::segment &piece = s.SegmentTable[s.segmentCount - 1];
    piece.flags &= static_cast<uint16_t>(~(model::segflag::Restraint | model::segflag::LinearLoad |
                                           model::segflag::ArbitraryLoad | model::segflag::Pin));
    return true;
}

// Interior angles at the vertices of a closed polygon, as the corner choice compares them.
std::vector<float> interiorAngles(const std::vector<model::FPoint> &v)
{
    const std::size_t n = v.size();
    std::vector<float> d(n);
    double sumD = 0, sumRest = 0;
    // Each vertex gets the turn between its two neighbours measured one way round, while the
    // remainder to a full turn is summed alongside. Adding two pi when b exceeds a keeps the
    // difference from going negative.
    for (std::size_t i = 0; i < n; ++i) {
        const model::FPoint c = v[i], next = v[(i + 1) % n], prev = v[(i + n - 1) % n];
        const float a = model::VectorAngle(next.x - c.x, next.y - c.y);
        const float b = model::VectorAngle(prev.x - c.x, prev.y - c.y);
        float x = a - b;
        if (b > a)
            x += kTwoPiF;
        d[i] = x;
        sumD += x;
        sumRest += kTwoPiF - x;
    }
    // Which of the two measures is the interior one depends on how the polygon runs. Interior
    // angles have the smaller total: for a square 360 degrees against 1080. When the remainders
    // are smaller, every angle is swapped for its remainder.
    if (sumRest < sumD)
        for (float &x : d)
            x = kTwoPiF - x;
    return d;
}

// The four sharpest vertices of a closed chain, either turning (the earlier vertex on a tie).
std::vector<bool> sharpestCorners(const model::ModelData &s, const std::vector<int> &entries)
{
    const std::size_t n = entries.size();
    std::vector<model::FPoint> vertices;
    for (int e : entries)
        vertices.push_back(s.KeyPointTable[leavingKeyPoint(s, e)].point());
    const std::vector<float> angle = interiorAngles(vertices);
    std::vector<bool> corner(n, false);
    // Each round marks the smallest angle not yet marked, and the strict comparison leaves a tie
    // with the earlier vertex. Four distinct corners need at least four entries, which buildRecord
    // checks first.
    for (int c = 0; c < 4; ++c) {
        int pick = -1;
        float best = kTwoPiF;
        for (std::size_t i = 0; i < n; ++i)
            if (!corner[i] && angle[i] < best) {
                best = angle[i];
                pick = int(i);
            }
        corner[pick < 0 ? 0 : pick] = true;
    }
    return corner;
}

bool buildRecord(const model::ModelData &s, const std::vector<int> &entries, model::fukur &out,
                 SkippedArea &why)
{
    if (entries.size() < 4) {
        why = SkippedArea::TooFewSides;
        return false;
    }
    return buildRegionRecord(entries, sharpestCorners(s, entries), out, why);
}

// Signed entries of all sides in order; a clockwise record is read backwards and negated.
std::vector<int> boundaryOf(const model::fukur &r)
{
    // Loops are joined in order, so the result does not show where one side of the region ends and
    // the next begins. With a negative turningSense, entries 1, 2, 3, 4 become -4, -3, -2, -1,
    // which makes records of either turning comparable.
    std::vector<int> seq;
    for (int l = 0; l < model::kRegionLoops; ++l)
        for (int i = 0; i < r.loopLength[l] && i < kLoopCapacity; ++i)
            seq.push_back(r.loops[l][i]);
    if (r.turningSense < 0) {
        std::reverse(seq.begin(), seq.end());
        for (int &e : seq)
            e = -e;
    }
    return seq;
}

// Equal boundaries may start at different entries, so the old one is rotated to begin where the
// new one does: 3, 4, 1, 2 against 1, 2, 3, 4 becomes equal. Signs count too, so a segment turned
// around must have been negated in both records beforehand. Empty boundaries never match.
bool sameBoundary(const model::fukur &made, const model::fukur &old)
{
    const std::vector<int> a = boundaryOf(made);
    std::vector<int> b = boundaryOf(old);
    if (a.size() != b.size() || a.empty())
        return false;
    const auto at = std::find(b.begin(), b.end(), a[0]);
    if (at == b.end())
        return false;
    std::rotate(b.begin(), at, b.end());
    return a == b;
}

int firstMaterial(const model::ModelData &s)
{
    // A new region takes the first material when one exists; with none it has none, and the
    // check before an analysis asks for one.
    return s.materialCount > 0 ? 1 : 0;
}

// Segments entering a region for the first time start with one free division.
void freshSegments(model::ModelData &s, const std::vector<uint16_t> &usedBefore)
{
    // Needs regionUse already recounted, with usedBefore taken ahead of that. Segments beyond the
    // end of usedBefore count as unused, and those with a member flag keep their divisions.
    for (int i = 0; i < s.segmentCount; ++i) {
        model::segment &g = s.SegmentTable[i];
        const uint16_t before = i < int(usedBefore.size()) ? usedBefore[i] : 0;
        if (before == 0 && g.regionUse > 0 && !(g.flags & model::segflag::MemberMask)) {
            g.divisionLock = 0;
            g.divisionCount = 1;
        }
    }
}

// Must be taken before recountRegionUse, which overwrites these counts.
std::vector<uint16_t> useCounts(const model::ModelData &s)
{
    std::vector<uint16_t> u(s.segmentCount);
    for (int i = 0; i < s.segmentCount; ++i)
        u[i] = s.SegmentTable[i].regionUse;
    return u;
}

void orientAll(model::ModelData &s)
{
    for (int r = 0; r < s.regionCount; ++r)
        s.RegionTable[r].turningSense = static_cast<int16_t>(model::OrientRegionSegments(s, r + 1));
}

// The key point where each entry arrives must be the one the next entry leaves, and the last is
// checked against the first. If segment 1 runs from 3 to 5 and segment 2 from 8 to 5, then +1
// followed by -2 joins at 5. An empty list passes, so callers check the size.
bool chainIsClosed(const model::ModelData &s, const std::vector<int> &entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const model::segment &g = s.SegmentTable[std::abs(entries[i]) - 1];
        const int arrive = (entries[i] > 0 ? g.endKeyPoint : g.startKeyPoint) - 1;
        if (arrive != leavingKeyPoint(s, entries[(i + 1) % entries.size()]))
            return false;
    }
    return true;
}

// Every entry of segment `seg` (1-based) in the records negated.
void negateEntries(std::vector<model::fukur> &records, int seg)
{
    for (model::fukur &r : records)
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int i = 0; i < r.loopLength[l] && i < kLoopCapacity; ++i)
                if (std::abs(int(r.loops[l][i])) == seg)
                    r.loops[l][i] = static_cast<int16_t>(-r.loops[l][i]);
}

// Straight segments take the direction of the first new region that uses them: one met first
// with a negative entry is turned around, its entries negated in the new records and in the old
// ones (which are matched against the new ones afterwards). Curves keep their direction.
void turnStraightSegments(model::ModelData &s, std::vector<model::fukur> &made,
                          std::vector<model::fukur> &old)
{
    // Only the first meeting decides. The neighbour across a turned segment then holds the
    // negative entry, and without this mark it would turn the segment back.
    std::vector<bool> met(s.segmentCount, false);
    for (std::size_t r = 0; r < made.size(); ++r)
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int i = 0; i < made[r].loopLength[l] && i < kLoopCapacity; ++i) {
                const int e = made[r].loops[l][i];
                const int seg = std::abs(e) - 1;
                if (met[seg])
                    continue;
                met[seg] = true;
                if (e < 0 && !s.SegmentTable[seg].isCurve()) {
                    // Entry and segment have to change together: with the ends swapped, -5 must
                    // become 5 here and 5 must become -5 in the region on the other side, or the
                    // chains would no longer join.
                    reverseSegment(s, seg);
                    negateEntries(made, seg + 1);
                    negateEntries(old, seg + 1);
                    s.noteChange(model::ChangeKind::Geometry);
                }
            }
}

} // namespace

bool areaContains(const model::ModelData &store, const TracedArea &area, model::FPoint p)
{
    return view::polygonContains(outline(store, area.entries), p);
}

// Counts from zero on every call, so it can be repeated freely once the table and regionCount are
// up to date. A side shared by two regions ends with 2, and entries that name no existing segment
// are ignored.
void recountRegionUse(model::ModelData &s)
{
    for (int i = 0; i < s.segmentCount; ++i)
        s.SegmentTable[i].regionUse = 0;
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int i = 0; i < reg.loopLength[l] && i < kLoopCapacity; ++i) {
                const int seg = std::abs(int(reg.loops[l][i])) - 1;
                if (seg >= 0 && seg < s.segmentCount)
                    ++s.SegmentTable[seg].regionUse;
            }
    }
}

// Returns the 0-based index of the first region in table order whose outline contains the point,
// or -1. Outlines of fewer than three points are passed over.
int regionAtPoint(const model::ModelData &store, model::FPoint p)
{
    std::vector<model::FPoint> pts;
    for (int r = 0; r < store.regionCount; ++r) {
        pts.clear();
        model::regionPoints(store, r, pts);
        if (pts.size() >= 3 && view::polygonContains(pts, p))
            return r;
    }
    return -1;
}

RecognitionReport recognizeAllRegions(model::ModelData &s)
{
    RecognitionReport report;
    std::vector<TracedArea> faces;
    // Three-sided faces whose split failed, known by their entries. Without this set the loop
    // would try the same face again on every pass and never finish.
    std::set<std::vector<int>> unsplittable;
    for (;;) {
        faces = traceFaces(s);
        bool split = false;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            // Only hole-free triangles are split, since a face with a hole is skipped later
            // anyway. A successful split leaves the face with four sides, enough for buildRecord.
            if (faces[f].entries.size() != 3 || unsplittable.count(faces[f].entries) ||
                hasHole(s, faces, f))
                continue;
            if (splitLongestSide(s, faces[f])) {
                ++report.segmentsSplit;
                split = true;
                break; // the graph changed: trace again
            }
            unsplittable.insert(faces[f].entries);
        }
        if (!split)
            break;
    }

    // Taken after the splitting and before any segment is turned, so it holds the table as the
    // later comparison needs it.
    const std::vector<model::fukur> old(s.RegionTable.begin(),
                                        s.RegionTable.begin() + s.regionCount);
    const std::vector<uint16_t> usedBefore = useCounts(s);
    std::vector<model::fukur> made;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        SkippedArea why{};
        model::fukur r;
        if (hasHole(s, faces, f))
            why = SkippedArea::HasHole;
        else if (pinched(faces[f]))
            why = SkippedArea::PinchedBoundary;
        else if (made.size() >= std::size_t(kMaxRegions))
            why = SkippedArea::TableFull;
        else if (buildRecord(s, faces[f].entries, r, why)) {
            r.materialNumber = static_cast<int16_t>(firstMaterial(s));
            made.push_back(r);
            continue;
        }
        // A face that still has three sides because it could not be split is reported as a full
        // table, the actual cause, rather than as having too few sides.
        if (unsplittable.count(faces[f].entries) && why == SkippedArea::TooFewSides)
            why = SkippedArea::TableFull;
        report.skipped.push_back(why);
    }
    // The old records exist twice from here on: this copy follows the turned segments and serves
    // for matching, while the untouched one shows whether the table really changes.
    std::vector<model::fukur> oldTurned = old;
    turnStraightSegments(s, made, oldTurned);
    std::vector<bool> matched(old.size(), false);
    // Each old record can be taken by one new record only. A match brings over the old record, so
    // a known region keeps its stored data instead of the default material.
    for (model::fukur &r : made) {
        bool kept = false;
        for (std::size_t o = 0; o < old.size() && !kept; ++o)
            if (!matched[o] && sameBoundary(r, oldTurned[o])) {
                matched[o] = true;
                r.CopyFrom(oldTurned[o]);
                kept = true;
            }
        kept ? ++report.regionsKept : ++report.regionsMade;
    }

    // Compared position by position against the untouched records, so the same regions in another
    // order count as a change. The memcmp covers turningSense and the four 16-bit values after it
    // and so depends on the field order of the record.
    bool same = made.size() == old.size();
    for (std::size_t i = 0; same && i < made.size(); ++i)
        same = std::memcmp(&made[i].turningSense, &old[i].turningSense, sizeof(int16_t) * 5) == 0 &&
               made[i].loops == old[i].loops && made[i].loopLength == old[i].loopLength;
    for (std::size_t i = 0; i < made.size(); ++i)
        s.RegionTable[i].CopyFrom(made[i]);
    // With fewer regions than before, the records left over at the end are reset.
    for (std::size_t i = made.size(); i < old.size(); ++i)
        s.RegionTable[i] = model::fukur{};
    s.regionCount = static_cast<int16_t>(made.size());
    // The order matters: the recount reads the new table and count, and freshSegments compares the
    // new counts with those saved earlier.
    recountRegionUse(s);
    freshSegments(s, usedBefore);
    orientAll(s);
    if (!same)
        s.noteChange(model::ChangeKind::Regions);
    if (report.changedGeometry())
        s.noteChange(model::ChangeKind::Geometry);
    return report;
}

int appendRegion(model::ModelData &s, std::vector<int> entries, RecognitionReport &report,
                 std::vector<bool> corners, RegionWinding winding)
{
    // Open chains are reported under the same reason as chains that are too short. The size is
    // checked first because chainIsClosed accepts an empty list.
    if (entries.size() < 3 || !chainIsClosed(s, entries)) {
        report.skipped.push_back(SkippedArea::TooFewSides);
        return -1;
    }
    // Three sides start at the three vertices of a triangle; its fourth side stays empty.
    if (entries.size() == 3 && corners.empty())
        corners.assign(3, true);
    const bool clockwise = signedArea(outline(s, entries)) < 0;
    if (clockwise && winding == RegionWinding::CounterClockwise) {
        // Run the other way round: the vertex entry j leaves is the one entry n - j left.
        const std::size_t n = entries.size();
        std::reverse(entries.begin(), entries.end());
        for (int &e : entries)
            e = -e;
        // Corner flags belong to the vertex an entry leaves, so they move with the reversal. With
        // four entries, new entry 0 keeps flag 0, new entry 1 is the old entry 2 run backwards and
        // takes flag 3, and entries 2 and 3 take flags 2 and 1.
        if (!corners.empty()) {
            std::vector<bool> turned(n);
            for (std::size_t j = 0; j < n; ++j)
                turned[j] = corners[(n - j) % n];
            corners = turned;
        }
    }
    if (s.regionCount >= kMaxRegions) {
        report.skipped.push_back(SkippedArea::TableFull);
        return -1;
    }
    model::fukur r;
    SkippedArea why{};
    // Given corners are used as they are; without them the four sharpest vertices are chosen. A
    // chain of three has its corners set above and so avoids the four-side minimum of buildRecord.
    if (!(corners.empty() ? buildRecord(s, entries, r, why)
                          : buildRegionRecord(entries, corners, r, why))) {
        report.skipped.push_back(why);
        return -1;
    }
    // Has to be set before the comparison below, because boundaryOf reads turningSense to decide
    // whether to reverse the entries.
    if (clockwise && winding == RegionWinding::AsChained)
        r.turningSense = -1;
    // An existing region is returned by its index with the model and the report left unchanged, so
    // callers cannot tell it from a new one by the return value alone.
    for (int o = 0; o < s.regionCount; ++o)
        if (sameBoundary(r, s.RegionTable[o]))
            return o; // already a region
    r.materialNumber = static_cast<int16_t>(firstMaterial(s));
    const std::vector<uint16_t> usedBefore = useCounts(s);
    const int index = s.regionCount;
    s.RegionTable[index].CopyFrom(r);
    ++s.regionCount;
    recountRegionUse(s);
    freshSegments(s, usedBefore);
    // Runs after the count is raised, so that the new region is part of the table; the function
    // takes the 1-based region number. Its result replaces the provisional sense set above.
    s.RegionTable[index].turningSense =
        static_cast<int16_t>(model::OrientRegionSegments(s, index + 1));
    s.noteChange(model::ChangeKind::Regions);
    ++report.regionsMade;
    return index;
}

std::string describe(SkippedArea why)
{
    switch (why) {
    case SkippedArea::HasHole:
        return kx::text(prestr::RegionHasInnerRegion);
    case SkippedArea::TooFewSides:
        return kx::text(prestr::RegionTooFewSides);
    case SkippedArea::PinchedBoundary:
        return kx::text(prestr::RegionTouchesAtPoint);
    case SkippedArea::SideTooLong:
        return kx::text(prestr::RegionSideTooManySegments);
    case SkippedArea::TableFull:
        return kx::text(prestr::RegionsOverLimit);
    }
    // Reached only for a value outside the listed cases, which yields an empty text.
    return {};
}

} // namespace kx::pre
