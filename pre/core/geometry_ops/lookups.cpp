/*
 * Answers questions about the model's tables (room left, what uses a key point, which record sits
 * on an object, what lies under the cursor or inside a rectangle) and makes the small edits that
 * larger geometry operations build on. Segment ends and condition records hold 1-based numbers,
 * while list loads and the selection hold zero-based indices, so watch which of the two a function
 * takes and returns. Searches take the first match in table order, not the best one. Removals keep
 * an object's flags in step with its records, and callers must check indices wherever a function
 * indexes a table directly.
 */
#include "pre/core/geometry_ops/lookups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/loads/load_chain.h"

namespace kx::pre {

namespace {

// An exact fit is allowed: with 98 of 100 rows used, two more pass and three are refused.
Outcome capacityCheck(int count, int n, int capacity)
{
    return count + n > capacity ? Outcome::Refused(prestr::CapacityExceeded) : Outcome::Done();
}

// Finds the row whose stored number refers to the zero-based `index`, whatever its sign: index 4
// matches both 5 and -5. The scan is limited by the table's size as well as by `count`, so a count
// that is too large can't read past the end. Returns -1 when nothing matches.
template <class Table, class Field>
int findByMagnitude(const Table &table, int count, int index, Field field)
{
    const int n = std::min<int>(count, static_cast<int>(table.size()));
    for (int r = 0; r < n; ++r)
        if (std::abs(static_cast<int>(table[r].*field)) == index + 1)
            return r;
    return -1;
}

} // namespace

Outcome CheckSegmentCapacity(const model::ModelData &s, int n)
{
    return capacityCheck(s.segmentCount, n, kMaxSegments);
}
Outcome CheckKeyPointCapacity(const model::ModelData &s, int n)
{
    return capacityCheck(s.keyPointCount, n, kMaxKeyPoints);
}
Outcome CheckCircleCapacity(const model::ModelData &s, int n)
{
    return capacityCheck(s.circleCount, n, kMaxCircles);
}
Outcome checkEllipseCapacity(const model::ModelData &s, int n)
{
    return capacityCheck(s.ellipseCount, n, kMaxEllipses);
}

// `i` must be a valid index, as it isn't checked here.
Outcome IsSegmentUnlocked(const model::ModelData &s, int i)
{
    return s.SegmentTable[i].divisionLock < 1 ? Outcome::Done()
                                              : Outcome::Refused(prestr::SegmentLocked);
}

// Stricter than the test for a single segment, because a segment used by a region also counts as
// locked. Stale indices in the selection are skipped, and selected key points have no influence.
Outcome SelectionUnlocked(const model::ModelData &s, const Selection &sel)
{
    for (int16_t i : sel.segments) {
        if (i < 0 || i >= s.segmentCount)
            continue;
        const model::segment &g = s.SegmentTable[i];
        if (g.divisionLock >= 1 || g.regionUse == 1)
            return Outcome::Refused(prestr::SelectionLocked);
    }
    return Outcome::Done();
}

Outcome PointsAvoidLockedSegments(const model::ModelData &s, const model::ViewTransform &v,
                                  int pickSize, const std::vector<model::FPoint> &points)
{
    // Each point is taken by value because HitSegment overwrites it with the position it hit.
    for (model::FPoint p : points) {
        const int hit = HitSegment(s, 0, s.segmentCount, p, v, pickSize, 0);
        if (hit != kNone) {
            const Outcome o = IsSegmentUnlocked(s, hit);
            if (!o.ok())
                return o;
        }
    }
    return Outcome::Done();
}

int BeepMessage(const std::string &text)
{
    host().beep(0);
    host().statusText(text, 3000);
    return 1;
}

int BeepMessage(prestr::Id text)
{
    // The parameter hides the function of the same name, so the string lookup needs its namespace.
    return BeepMessage(kx::text(text));
}

// Returns the 1-based number of the new point, which equals the new count, or -1 when the table is
// full. The first point added to an empty table gets number 1 and sits at index 0.
int AddKeyPoint(model::ModelData &s, model::FPoint p)
{
    if (s.keyPointCount >= kMaxKeyPoints)
        return -1;
    model::CKeyPoint &k = s.KeyPointTable[s.keyPointCount];
    k.Init();
    k.x = p.x;
    k.y = p.y;
    s.noteChange(model::ChangeKind::Geometry);
    return ++s.keyPointCount;
}

// Closes the gap in the table and renumbers the segment ends, but leaves point restraints, point
// loads, list loads and the selection to the caller. No segment may still end at the point: its
// number i + 1 would be lowered to i and name the preceding point, or become 0 for the first.
void DeleteKeyPointAt(model::ModelData &s, int i)
{
    const int n = s.keyPointCount;
    if (i < 0 || i >= n)
        return;
    for (int j = i; j + 1 < n; ++j) {
        s.KeyPointTable[j].CopyFrom(s.KeyPointTable[j + 1]);
        s.KeyPointTable[j].work = s.KeyPointTable[j + 1].work;
    }
    // After the shift the last row is a duplicate of the one before it, or the deleted point
    // itself, so it is reset before the count excludes it.
    s.KeyPointTable[n - 1].Init();
    --s.keyPointCount;
    s.noteChange(model::ChangeKind::Geometry);
    for (int j = 0; j < s.segmentCount; ++j) {
        model::segment &g = s.SegmentTable[j];
        // With index 3 deleted, number 5 becomes 4, while number 3 lies below the gap and stays.
        if (g.startKeyPoint >= i + 1)
            --g.startKeyPoint;
        if (g.endKeyPoint >= i + 1)
            --g.endKeyPoint;
    }
}

// Worth asking before a segment's ends are turned into indices: an end number of 0 would give
// index -1.
bool segmentEndsValid(const model::ModelData &s, int i)
{
    if (i < 0 || i >= s.segmentCount)
        return false;
    const model::segment &g = s.SegmentTable[i];
    return g.startKeyPoint >= 1 && g.startKeyPoint <= s.keyPointCount && g.endKeyPoint >= 1 &&
           g.endKeyPoint <= s.keyPointCount;
}

int FindSegmentWithKeyPoint(const model::ModelData &s, int k)
{
    return FindSegmentWithKeyPoint(s, k, [](int) { return true; });
}

// The predicate notes each match and then rejects it, so the search never stops early and ends up
// visiting them all.
std::vector<int> segmentsWithKeyPoint(const model::ModelData &s, int k)
{
    std::vector<int> out;
    FindSegmentWithKeyPoint(s, k, [&](int j) {
        out.push_back(j);
        return false; // on to the next
    });
    return out;
}

int FindSegmentByEnds(const model::ModelData &s, int a, int b)
{
    return FindSegmentByEnds(s, a, b, [](int) { return true; });
}

// Works with zero-based indices and folds the signed result of FindSegmentByEnds into one value. A
// positive 5 becomes index 4, and a negative -5 becomes -(4 + 2) = -6. The added 2 means that even
// the first segment comes back as -2, clear of every valid index and of -1.
int FindSegmentByEnds0(const model::ModelData &s, int a, int b)
{
    const int r = FindSegmentByEnds(s, a + 1, b + 1);
    if (r > 0)
        return r - 1;
    if (r < 0)
        return -(-r - 1 + 2);
    return kNone;
}

int IndexInShorts(int16_t v, const std::vector<int16_t> &a)
{
    const auto it = std::find(a.begin(), a.end(), v);
    return it == a.end() ? kNone : static_cast<int>(it - a.begin());
}

// Returns 1 when the value was present and has been taken out, 0 when it has been added.
int ToggleInShortArray(int16_t v, std::vector<int16_t> &a)
{
    const auto it = std::find(a.begin(), a.end(), v);
    if (it != a.end()) {
        a.erase(it);
        return 1;
    }
    a.push_back(v);
    return 0;
}

// Only segments carrying one of the `mask` flags count, and 0 is returned when there are none.
// `any` lets the first of them set the start value, so members numbered -5 and -3 give -3 and not
// 0.
int16_t MaxMemberSetNumber(const model::ModelData &s, uint16_t mask)
{
    int16_t best = 0;
    bool any = false;
    for (int j = 0; j < s.segmentCount; ++j) {
        const model::segment &g = s.SegmentTable[j];
        if (g.flags & mask) {
            const auto v = static_cast<int16_t>(g.memberSet);
            if (!any || v > best)
                best = v;
            any = true;
        }
    }
    return any ? best : int16_t(0);
}

int FindSurfaceRestraint(const model::ModelData &s, int segIndex)
{
    return findByMagnitude(s.SurfaceRestraintTable, s.surfaceRestraintCount, segIndex,
                           &model::SurfaceRestraintRecord::segment);
}
int FindSegmentLoad(const model::ModelData &s, int segIndex)
{
    return findByMagnitude(s.SegmentLoadTable, s.segmentLoadCount, segIndex,
                           &model::SegmentLoadRecord::segment);
}
int FindArbitraryLoad(const model::ModelData &s, int segIndex)
{
    return findByMagnitude(s.ArbitraryLoadTable, s.arbitraryLoadCount, segIndex,
                           &model::ArbitraryLoadRecord::segment);
}
int findPointRestraint(const model::ModelData &s, int kpIndex)
{
    return findByMagnitude(s.PointRestraintTable, s.pointRestraintCount, kpIndex,
                           &model::PointRestraintRecord::keyPoint);
}
int findPointLoad(const model::ModelData &s, int kpIndex)
{
    return findByMagnitude(s.PointLoadTable, s.pointLoadCount, kpIndex,
                           &model::PointLoadRecord::keyPoint);
}

// The flag decides whether a record is looked for, so it has to be cleared after the removal and
// not before.
void RemovePointRestraintAt(model::ModelData &s, int i)
{
    model::CKeyPoint &k = s.KeyPointTable[i];
    if (k.flags & model::kpflag::Restraint)
        removeRecord(s.PointRestraintTable, s.pointRestraintCount, findPointRestraint(s, i));
    k.flags &= static_cast<uint16_t>(~model::kpflag::Restraint);
}

// The flag vouches only for the record in the point load table. List loads are searched regardless
// of it, and the first one that names this point is erased whole, including its other objects.
void RemovePointLoadAt(model::ModelData &s, int i)
{
    model::CKeyPoint &k = s.KeyPointTable[i];
    if (k.flags & model::kpflag::PointLoad)
        removeRecord(s.PointLoadTable, s.pointLoadCount, findPointLoad(s, i));
    auto &loads = s.LoadList.loads;
    const model::ObjRef me{model::kObjKeyPoint, i};
    for (auto it = loads.begin(); it != loads.end(); ++it) {
        if (std::find(it->objects.begin(), it->objects.end(), me) != it->objects.end()) {
            loads.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on.
            break;
        }
    }
    k.flags &= static_cast<uint16_t>(~model::kpflag::PointLoad);
}

// Removes those conditions that are both asked for in `mask` and present on the segment. Each
// branch drops the record first and its flag afterwards, so a flag is never cleared while its
// record is still waiting to be found.
void removeSegmentConditions(model::ModelData &d, uint16_t mask, int seg)
{
    if (!(seg >= 0 && seg < d.segmentCount))
        return;
    model::segment &g = d.SegmentTable[seg];
    // Taken once up front, so the flag changes below can't affect which branches run.
    const uint16_t shared = static_cast<uint16_t>(mask & g.flags);
    if (shared & model::segflag::Pin) {
        // A pin also marks the key points at both ends, so their flags are cleared along with the
        // segment's own.
        for (int k : {g.startKeyPoint - 1, g.endKeyPoint - 1})
            if (k >= 0 && k < d.keyPointCount)
                d.KeyPointTable[k].flags &= static_cast<uint16_t>(~model::kpflag::Pin);
        g.flags &= static_cast<uint16_t>(~model::segflag::Pin);
    }
    if (shared & model::segflag::Restraint) {
        removeRecord(d.SurfaceRestraintTable, d.surfaceRestraintCount,
                     FindSurfaceRestraint(d, seg));
        g.flags &= static_cast<uint16_t>(~model::segflag::Restraint);
    }
    if (shared & model::segflag::LinearLoad) {
        removeRecord(d.SegmentLoadTable, d.segmentLoadCount, FindSegmentLoad(d, seg));
        g.flags &= static_cast<uint16_t>(~model::segflag::LinearLoad);
    }
    if (shared & model::segflag::ArbitraryLoad) {
        removeRecord(d.ArbitraryLoadTable, d.arbitraryLoadCount, FindArbitraryLoad(d, seg));
        g.flags &= static_cast<uint16_t>(~model::segflag::ArbitraryLoad);
    }
    // The list load goes with a release of the loads only, never with that of a restraint.
    if (mask & model::segflag::LinearLoad)
        loads::RemoveLoad(d.LoadList,
                          loads::FindLoadOn(d.LoadList, model::ObjRef{model::kObjSegment, seg}));
}

bool IsWithinPickTolerance(model::FPoint a, model::FPoint b, const model::ViewTransform &v,
                           int pickSize)
{
    return model::distance(a, b) < model::PickTolerance(v, pickSize);
}

// Returns the 1-based number of the first point within reach, even if a later one is nearer, and 0
// for a miss.
int HitKeyPointInTable(const model::ModelData &s, int32_t dx, int32_t dy,
                       const model::ViewTransform &v, int pickSize)
{
    const model::FPoint w = model::deviceToWorld(v, {dx, dy});
    for (int j = 0; j < s.keyPointCount; ++j)
        if (IsWithinPickTolerance(s.KeyPointTable[j].point(), w, v, pickSize))
            return j + 1;
    return 0;
}

// Searches indices `first` up to but not including `end`, clipped to the segments that exist, and
// returns a 1-based number or 0.
int HitSegmentInRange(const model::ModelData &s, int first, int end, model::FPoint &p,
                      const model::ViewTransform &v, int pickSize)
{
    const double t = model::PickTolerance(v, pickSize);
    first = std::max(first, 0);
    end = std::min(end, static_cast<int>(s.segmentCount));
    for (int j = first; j < end; ++j) {
        // The hit test may change the point it is given, so each segment gets a fresh copy and `p`
        // moves only on a hit.
        model::FPoint q = p;
        if (model::SegmentGeom(s, j).HitTest(q, t)) {
            p = q;
            return j + 1;
        }
    }
    return 0;
}

// Mode 0 accepts a point within the pick tolerance. The other modes want the converted position to
// equal the stored coordinates exactly, so there `pickSize` has no effect. The result is a
// zero-based index.
int HitKeyPoint(const model::ModelData &s, int32_t dx, int32_t dy, const model::ViewTransform &v,
                int pickSize, int mode)
{
    if (mode == 0) {
        const int k = HitKeyPointInTable(s, dx, dy, v, pickSize);
        return k == 0 ? kNone : k - 1;
    }
    const model::FPoint w = model::deviceToWorld(v, {dx, dy});
    for (int j = 0; j < s.keyPointCount; ++j)
        if (s.KeyPointTable[j].x == w.x && s.KeyPointTable[j].y == w.y)
            return j;
    return kNone;
}

int HitSegment(const model::ModelData &s, int first, int end, model::FPoint &p,
               const model::ViewTransform &v, int pickSize, int mode)
{
    if (mode == 1)
        return kNone;
    const int n = HitSegmentInRange(s, first, end, p, v, pickSize);
    return n == 0 ? kNone : n - 1;
}

bool IsSegmentSelected(const Selection &sel, int i)
{
    return IndexInShorts(static_cast<int16_t>(i), sel.segments) != kNone;
}

// A key point also counts as selected through a selected segment that ends at it, even when it
// isn't in the key point list itself.
bool IsKeyPointSelected(const model::ModelData &s, const Selection &sel, int i)
{
    if (IndexInShorts(static_cast<int16_t>(i), sel.keyPoints) != kNone)
        return true;
    for (int16_t j : sel.segments) {
        if (j < 0 || j >= s.segmentCount)
            continue;
        if (s.SegmentTable[j].endsAt(i + 1))
            return true;
    }
    return false;
}

// Adds to the selection and returns 1 if anything new came in. A segment needs both ends inside,
// borders included; its course between them is not examined, so an arc may bulge out. A key point
// is taken by itself only if no segment uses it.
int SelectInRect(const model::ModelData &s, Selection &sel, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2, const model::ViewTransform &v)
{
    // A rectangle under 5 device units in either direction selects nothing, so a drag of 200 by 4
    // is ignored.
    if (std::abs(x1 - x2) < 5 || std::abs(y1 - y2) < 5)
        return 0;
    const model::FPoint a = model::deviceToWorld(v, {x1, y1});
    const model::FPoint b = model::deviceToWorld(v, {x2, y2});
    // The corners may come in any order, and the conversion may swap top and bottom, so the limits
    // are sorted after it.
    const float xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
    const float ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
    auto inside = [&](int number) {
        // Takes a number and not an index; 0 becomes index -1 and counts as outside.
        const int i = std::abs(number) - 1;
        if (i < 0 || i >= s.keyPointCount)
            return false;
        const model::CKeyPoint &k = s.KeyPointTable[i];
        return k.x >= xmin && k.x <= xmax && k.y >= ymin && k.y <= ymax;
    };
    int added = 0;
    for (int j = 0; j < s.segmentCount; ++j) {
        const model::segment &g = s.SegmentTable[j];
        if (inside(g.startKeyPoint) && inside(g.endKeyPoint) && !IsSegmentSelected(sel, j)) {
            sel.segments.push_back(static_cast<int16_t>(j));
            added = 1;
        }
    }
    for (int j = 0; j < s.keyPointCount; ++j) {
        if (FindSegmentWithKeyPoint(s, j + 1) == 0 && inside(j + 1) &&
            IndexInShorts(static_cast<int16_t>(j), sel.keyPoints) == kNone) {
            sel.keyPoints.push_back(static_cast<int16_t>(j));
            added = 1;
        }
    }
    return added;
}

// Gathers the extent in device units and keeps the world x of the leftmost point and the world y
// of the lowest one on screen. A point counts once per use, which shifts the centroid: segments
// 0-10 and 10-40 on the x axis give (0 + 10 + 10 + 40) / 4 = 15.
SelectionBox SelectionExtent(const model::ModelData &s, const Selection &sel,
                             const model::ViewTransform &v)
{
    SelectionBox box;
    // The sums are 64-bit so that adding up many 32-bit device coordinates can't overflow.
    int64_t sx = 0, sy = 0, n = 0;
    auto add = [&](int index) {
        if (index < 0 || index >= s.keyPointCount)
            return;
        const model::CKeyPoint &k = s.KeyPointTable[index];
        const model::DevicePoint d = model::worldToDevice(v, k.point());
        sx += d.x;
        sy += d.y;
        ++n;
        if (d.x < box.rect.left) {
            box.rect.left = d.x;
            box.leftmostX = k.x;
        }
        // Device y grows downwards, so the greatest value is the lowest point on screen.
        if (d.y > box.rect.bottom) {
            box.rect.bottom = d.y;
            box.lowestY = k.y;
        }
        box.rect.right = std::max(box.rect.right, d.x);
        box.rect.top = std::min(box.rect.top, d.y);
    };
    for (int16_t j : sel.segments) {
        if (j < 0 || j >= s.segmentCount)
            continue;
        add(s.SegmentTable[j].startKeyPoint - 1);
        add(s.SegmentTable[j].endKeyPoint - 1);
    }
    for (int16_t j : sel.keyPoints)
        add(j);
    // With nothing valid selected, the division by zero is avoided and the box keeps its initial
    // values.
    if (n > 0) {
        box.centroidX = static_cast<int32_t>(sx / n);
        box.centroidY = static_cast<int32_t>(sy / n);
    }
    return box;
}

} // namespace kx::pre
