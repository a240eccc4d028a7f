#include "pre/core/geometry_ops/edit_ops.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/geometry/cir_ell.h"
#include "model/geometry/segment_geometry.h"

namespace kx::pre {

namespace {

// Drops the records whose |number| is `removed` (1-based) and moves the numbers above it one step
// toward zero.
template <class Table, class Field>
void removeAndRenumber(Table &table, int16_t &count, int removed, Field field)
{
    for (int r = std::min<int>(count, static_cast<int>(table.size())) - 1; r >= 0; --r) {
        const int v = table[r].*field;
        if (std::abs(v) == removed)
            removeRecord(table, count, r);
    }
    for (int r = 0; r < count; ++r) {
        int16_t &v = table[r].*field;
        if (v > removed)
            --v;
        else if (v < -removed)
            ++v;
    }
}

// The list loads follow a removed object: the object leaves every chain, indices above it move
// down, a load whose chain becomes empty is deleted.
void remapLoadList(model::ModelData &s, int32_t kind, int removed)
{
    auto &loads = s.LoadList.loads;
    for (auto &load : loads) {
        auto &objs = load.objects;
        objs.erase(std::remove(objs.begin(), objs.end(), model::ObjRef{kind, removed}), objs.end());
        for (model::ObjRef &o : objs)
            if (o.kind == kind && o.index > removed)
                --o.index;
        if (kind == model::kObjKeyPoint) {
            for (int32_t *end : {&load.firstKeyPoint, &load.lastKeyPoint}) {
                if (*end == removed)
                    *end = -1;
                else if (*end > removed)
                    --*end;
            }
        }
    }
    loads.erase(std::remove_if(loads.begin(), loads.end(),
                               [](const model::C2DQLoad &l) { return l.objects.empty(); }),
                loads.end());
}

void removeKeyPointAndConditions(model::ModelData &s, Selection &selection, int i)
{
    removeAndRenumber(s.PointRestraintTable, s.pointRestraintCount, i + 1,
                      &model::PointRestraintRecord::keyPoint);
    removeAndRenumber(s.PointLoadTable, s.pointLoadCount, i + 1, &model::PointLoadRecord::keyPoint);
    remapLoadList(s, model::kObjKeyPoint, i);
    DeleteKeyPointAt(s, i);
    auto &sel = selection.keyPoints;
    sel.erase(std::remove(sel.begin(), sel.end(), static_cast<int16_t>(i)), sel.end());
    for (int16_t &e : sel)
        if (e >= i + 1)
            --e;
}

// Points every segment's curve reference at its record again after a table was compacted.
void relinkCurves(model::ModelData &s)
{
    for (int j = 0; j < s.circleCount; ++j) {
        const int o = s.CircleTable[j].owner;
        if (o >= 0 && o < s.segmentCount)
            s.SegmentTable[o].curve = {model::CurveRef::Circle, static_cast<int16_t>(j)};
    }
    for (int j = 0; j < s.ellipseCount; ++j) {
        const int o = s.EllipseTable[j].owner;
        if (o >= 0 && o < s.segmentCount)
            s.SegmentTable[o].curve = {model::CurveRef::Ellipse, static_cast<int16_t>(j)};
    }
}

bool regionNamesSegment(const model::ModelData &s, int i)
{
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int e = 0; e < reg.loopLength[l] && e < kLoopCapacity; ++e)
                if (std::abs(static_cast<int>(reg.loops[l][e])) == i + 1)
                    return true;
    }
    return false;
}

bool finiteShift(float v, float d)
{
    return model::isStorableFloat(static_cast<double>(v) + d);
}

// Whether the reference points, centres and axis points of the segments stay finite shifted.
bool segmentsShiftFinite(const model::ModelData &s, const std::vector<int> &segs, float dx,
                         float dy)
{
    for (int j : segs) {
        const model::segment &g = s.SegmentTable[j];
        if (!finiteShift(g.refX, dx) || !finiteShift(g.refY, dy))
            return false;
        if (g.type == model::kSegmentCurve && !g.curve.empty()) {
            const model::CCirEll c(s, g.curve);
            const model::FPoint ce = c.centre();
            if (!finiteShift(ce.x, dx) || !finiteShift(ce.y, dy))
                return false;
            if (c.isEllipse()) {
                const model::CEllipse &e = s.EllipseTable[g.curve.index];
                if (!finiteShift(e.axisX, dx) || !finiteShift(e.axisY, dy))
                    return false;
            }
        }
    }
    return true;
}

// The curve record of the copy `ni` of segment j, shifted; a curved segment without its record
// is copied as a straight one.
void copyCurveRecord(model::ModelData &s, int j, int ni, float dx, float dy)
{
    const model::segment &g = s.SegmentTable[j];
    model::segment &c = s.SegmentTable[ni];
    if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Circle) {
        const int ci = s.circleCount++;
        model::CCircle &rec = s.CircleTable[ci];
        rec.Reset();
        rec.owner = static_cast<int16_t>(ni);
        rec.wrap = s.CircleTable[g.curve.index].wrap;
        rec.cx = s.CircleTable[g.curve.index].cx + dx;
        rec.cy = s.CircleTable[g.curve.index].cy + dy;
        c.curve = {model::CurveRef::Circle, static_cast<int16_t>(ci)};
    } else if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Ellipse) {
        const int ei = s.ellipseCount++;
        model::CEllipse &rec = s.EllipseTable[ei];
        rec = s.EllipseTable[g.curve.index];
        rec.owner = static_cast<int16_t>(ni);
        rec.cx += dx;
        rec.cy += dy;
        rec.axisX += dx;
        rec.axisY += dy;
        c.curve = {model::CurveRef::Ellipse, static_cast<int16_t>(ei)};
    } else {
        c.type = model::kSegmentStraight;
    }
}

void moveCurveRecord(model::ModelData &s, const model::segment &g, float dx, float dy)
{
    if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Circle) {
        s.CircleTable[g.curve.index].cx += dx;
        s.CircleTable[g.curve.index].cy += dy;
    } else if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Ellipse) {
        model::CEllipse &e = s.EllipseTable[g.curve.index];
        e.cx += dx;
        e.cy += dy;
        e.axisX += dx;
        e.axisY += dy;
    }
}

// Moves the segments' end points and the free key points, or appends copies of the free ones
// (the end points' copies are made with their segments).
void shiftKeyPoints(model::ModelData &s, int mode, const std::vector<int> &ends,
                    const std::vector<int> &freePts, float dx, float dy)
{
    if (mode == kMoveSelection) {
        for (int k : ends) {
            if (k < 0 || k >= s.keyPointCount)
                continue;
            s.KeyPointTable[k].x += dx;
            s.KeyPointTable[k].y += dy;
        }
        for (int k : freePts) {
            s.KeyPointTable[k].x += dx;
            s.KeyPointTable[k].y += dy;
        }
    } else {
        for (int k : freePts) {
            const int nk = s.keyPointCount++;
            s.KeyPointTable[nk].Init();
            s.KeyPointTable[nk].x = s.KeyPointTable[k].x + dx;
            s.KeyPointTable[nk].y = s.KeyPointTable[k].y + dy;
        }
    }
}

// What a move or copy takes: the valid entries of the selection (anything else would index past
// the tables), the distinct end points of its segments in first-use order, and how many curve
// records the segments carry.
struct MovedParts
{
    std::vector<int> segs;
    std::vector<int> freePts;
    std::vector<int> ends;
    int circles = 0;
    int ellipses = 0;
};

MovedParts movedParts(const model::ModelData &s, const Selection &sel)
{
    MovedParts m;
    for (int16_t j : sel.segments)
        if (j >= 0 && j < s.segmentCount)
            m.segs.push_back(j);
    for (int16_t j : sel.keyPoints)
        if (j >= 0 && j < s.keyPointCount)
            m.freePts.push_back(j);
    for (int j : m.segs) {
        const model::segment &g = s.SegmentTable[j];
        for (int k : {g.startKeyPoint - 1, g.endKeyPoint - 1})
            if (std::find(m.ends.begin(), m.ends.end(), k) == m.ends.end())
                m.ends.push_back(k);
        if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Circle)
            ++m.circles;
        if (g.type == model::kSegmentCurve && g.curve.kind == model::CurveRef::Ellipse)
            ++m.ellipses;
    }
    return m;
}

// Room for a copy: its end points and free key points, segments and curve records.
Outcome copyCapacity(const model::ModelData &s, const MovedParts &m)
{
    Outcome o = CheckKeyPointCapacity(s, static_cast<int>(m.ends.size() + m.freePts.size()));
    if (o.ok())
        o = CheckSegmentCapacity(s, static_cast<int>(m.segs.size()));
    if (o.ok())
        o = CheckCircleCapacity(s, m.circles);
    if (o.ok())
        o = checkEllipseCapacity(s, m.ellipses);
    return o;
}

// Why the shift by (dx, dy) cannot be made: a coordinate would leave float range, or a copy finds
// no room.
Outcome shiftRefusal(const model::ModelData &s, const MovedParts &m, int mode, float dx, float dy)
{
    auto pointOk = [&](int k) {
        return k < 0 || k >= s.keyPointCount ||
               (finiteShift(s.KeyPointTable[k].x, dx) && finiteShift(s.KeyPointTable[k].y, dy));
    };
    if (!std::all_of(m.ends.begin(), m.ends.end(), pointOk) ||
        !std::all_of(m.freePts.begin(), m.freePts.end(), pointOk) ||
        !segmentsShiftFinite(s, m.segs, dx, dy))
        return Outcome::Refused(kRefusedBadValue);
    if (mode == kCopySelection)
        return copyCapacity(s, m);
    return Outcome::Done();
}

// Appends the shifted copies of the segments' end points (in first-use order) and of the
// segments joining them.
void copySegments(model::ModelData &s, const MovedParts &m, float dx, float dy)
{
    const int n0 = s.keyPointCount;
    for (int k : m.ends) {
        const int nk = s.keyPointCount++;
        s.KeyPointTable[nk].Init();
        s.KeyPointTable[nk].x = s.KeyPointTable[k].x + dx;
        s.KeyPointTable[nk].y = s.KeyPointTable[k].y + dy;
    }
    auto copyNumber = [&](int k) {
        return static_cast<int16_t>(
            n0 + (std::find(m.ends.begin(), m.ends.end(), k) - m.ends.begin()) + 1);
    };
    for (int j : m.segs) {
        const int ni = s.segmentCount;
        model::segment &c = s.SegmentTable[ni];
        const model::segment &g = s.SegmentTable[j];
        c.Init();
        c.regionUse = 0;
        c.divisionLock = 0;
        c.type = g.type;
        c.refX = g.refX + dx;
        c.refY = g.refY + dy;
        c.startKeyPoint = copyNumber(g.startKeyPoint - 1);
        c.endKeyPoint = copyNumber(g.endKeyPoint - 1);
        copyCurveRecord(s, j, ni, dx, dy);
        ++s.segmentCount;
    }
}

// Shifts the segments' reference points and curve records (their end points move with the key
// points).
void moveSegments(model::ModelData &s, const MovedParts &m, float dx, float dy)
{
    for (int j : m.segs) {
        model::segment &g = s.SegmentTable[j];
        g.refX += dx;
        g.refY += dy;
        moveCurveRecord(s, g, dx, dy);
    }
}

} // namespace

Outcome MoveOrCopySelection(model::ModelData &s, const Selection &sel, int mode, float dx, float dy)
{
    if (mode != kMoveSelection && mode != kCopySelection)
        return Outcome::Done();
    if (!model::isStorableFloat(dx) || !model::isStorableFloat(dy))
        return Outcome::Refused(kRefusedBadValue);
    const MovedParts m = movedParts(s, sel);
    if (const Outcome o = shiftRefusal(s, m, mode, dx, dy); !o.ok())
        return o;
    if (mode == kCopySelection)
        copySegments(s, m, dx, dy);
    else
        moveSegments(s, m, dx, dy);
    shiftKeyPoints(s, mode, m.ends, m.freePts, dx, dy);
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

Outcome copyRoom(const model::ModelData &s, const Selection &sel)
{
    return copyCapacity(s, movedParts(s, sel));
}

Outcome DeleteSegment(model::ModelData &s, Selection &selection, int i)
{
    if (i < 0 || i >= s.segmentCount)
        return Outcome::Refused(kRefusedDegenerate);
    if (regionNamesSegment(s, i))
        return Outcome::Refused(prestr::RegionSegmentUndeletable);
    const model::segment gone = s.SegmentTable[i];
    int k1 = gone.startKeyPoint;
    int k2 = gone.endKeyPoint;
    const bool sameEnds = k1 == k2;

    // Conditions and loads laid on the segment go with it; the numbers above it move down.
    removeAndRenumber(s.SurfaceRestraintTable, s.surfaceRestraintCount, i + 1,
                      &model::SurfaceRestraintRecord::segment);
    removeAndRenumber(s.SegmentLoadTable, s.segmentLoadCount, i + 1,
                      &model::SegmentLoadRecord::segment);
    removeAndRenumber(s.ArbitraryLoadTable, s.arbitraryLoadCount, i + 1,
                      &model::ArbitraryLoadRecord::segment);
    remapLoadList(s, model::kObjSegment, i);

    // 1. Compact the segment table.
    const int n = s.segmentCount;
    for (int j = i; j + 1 < n; ++j) {
        s.SegmentTable[j].CopyFrom(s.SegmentTable[j + 1]);
        s.SegmentTable[j].work = s.SegmentTable[j + 1].work;
        s.SegmentTable[j].styleObject = s.SegmentTable[j + 1].styleObject;
    }
    s.SegmentTable[n - 1].Init();
    --s.segmentCount;
    // The drawing selection follows the table.
    auto &sel = selection.segments;
    sel.erase(std::remove(sel.begin(), sel.end(), static_cast<int16_t>(i)), sel.end());
    for (int16_t &e : sel)
        if (e > i)
            --e;
    // 2. Its curve record.
    if (gone.type == model::kSegmentCurve && gone.curve.kind == model::CurveRef::Circle &&
        gone.curve.index < s.circleCount) {
        const int c = gone.curve.index;
        for (int j = c; j + 1 < s.circleCount; ++j)
            s.CircleTable[j] = s.CircleTable[j + 1];
        s.CircleTable[--s.circleCount].Reset();
    } else if (gone.type == model::kSegmentCurve && gone.curve.kind == model::CurveRef::Ellipse &&
               gone.curve.index < s.ellipseCount) {
        const int e = gone.curve.index;
        for (int j = e; j + 1 < s.ellipseCount; ++j)
            s.EllipseTable[j] = s.EllipseTable[j + 1];
        s.EllipseTable[--s.ellipseCount].Reset();
    }
    // 3. Region loops (none names segment i itself: refused above).
    for (int r = 0; r < s.regionCount; ++r) {
        model::fukur &reg = s.RegionTable[r];
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int e = 0; e < reg.loopLength[l] && e < kLoopCapacity; ++e) {
                int16_t &v = reg.loops[l][e];
                if (v >= i + 1)
                    --v;
                else if (v <= -(i + 1))
                    ++v;
            }
    }
    // 4. Curve owners and references.
    for (int j = 0; j < s.circleCount; ++j)
        if (s.CircleTable[j].owner >= i)
            --s.CircleTable[j].owner;
    for (int j = 0; j < s.ellipseCount; ++j)
        if (s.EllipseTable[j].owner >= i)
            --s.EllipseTable[j].owner;
    relinkCurves(s);
    // 5. End key points that no segment uses any more.
    if (k1 >= 1 && k1 <= s.keyPointCount && FindSegmentWithKeyPoint(s, k1) == 0) {
        removeKeyPointAndConditions(s, selection, k1 - 1);
        if (k1 < k2)
            --k2;
    }
    if (!sameEnds && k2 >= 1 && k2 <= s.keyPointCount && FindSegmentWithKeyPoint(s, k2) == 0)
        removeKeyPointAndConditions(s, selection, k2 - 1);
    s.noteChange(model::ChangeKind::Geometry);
    return Outcome::Done();
}

Outcome deleteFreeKeyPoint(model::ModelData &s, Selection &selection, int i)
{
    if (i < 0 || i >= s.keyPointCount || FindSegmentWithKeyPoint(s, i + 1) != 0)
        return Outcome::Refused(kRefusedDegenerate);
    removeKeyPointAndConditions(s, selection, i);
    return Outcome::Done();
}

namespace {

// The valid entries of the segment selection, ascending, each once.
std::vector<int> SelectedSegments(const model::ModelData &s, const Selection &sel)
{
    std::vector<int> segs;
    for (int16_t j : sel.segments)
        if (j >= 0 && j < s.segmentCount)
            segs.push_back(j);
    std::sort(segs.begin(), segs.end());
    segs.erase(std::unique(segs.begin(), segs.end()), segs.end());
    return segs;
}

// Removes every selected key point that no segment uses, largest index first (the selection
// follows each removal).
void removeSelectedFreeKeyPoints(model::ModelData &s, Selection &sel)
{
    for (;;) {
        int best = -1;
        for (int16_t k : sel.keyPoints)
            if (k >= 0 && k < s.keyPointCount && FindSegmentWithKeyPoint(s, k + 1) == 0)
                best = std::max<int>(best, k);
        if (best < 0)
            break;
        removeKeyPointAndConditions(s, sel, best);
    }
}

} // namespace

Outcome CollapseSelectionToPoint(model::ModelData &s, Selection &sel, float x, float y, int *result)
{
    if (result)
        *result = 1;
    if (!model::isStorableFloat(x) || !model::isStorableFloat(y))
        return Outcome::Refused(kRefusedBadValue);
    struct Collected
    {
        int index;
        bool start;
    };
    std::vector<Collected> got;
    auto isCollected = [&](int j) {
        return std::any_of(got.begin(), got.end(),
                           [j](const Collected &c) { return c.index == j; });
    };
    for (int16_t si : sel.segments) {
        if (si < 0 || si >= s.segmentCount)
            continue;
        const int a = s.SegmentTable[si].startKeyPoint;
        const int b = s.SegmentTable[si].endKeyPoint;
        for (int j = 0; j < s.segmentCount; ++j) {
            if (IsSegmentSelected(sel, j) || isCollected(j))
                continue;
            const model::segment &g = s.SegmentTable[j];
            if (!g.endsAt(a) && !g.endsAt(b))
                continue;
            const bool start = g.startKeyPoint == a || g.startKeyPoint == b;
            if (g.type == model::kSegmentCurve)
                return Outcome::Done(); // result 1: an arc cannot be re-attached
            got.push_back({j, start});
        }
    }
    if (!got.empty()) {
        const Outcome cap = CheckKeyPointCapacity(s, 1);
        if (!cap.ok())
            return cap;
        const int16_t np = static_cast<int16_t>(AddKeyPoint(s, {x, y}));
        for (const Collected &c : got) {
            model::segment &g = s.SegmentTable[c.index];
            (c.start ? g.startKeyPoint : g.endKeyPoint) = np;
            model::SetReferenceAt(s, c.index, 0.5);
            if (FindSegmentByEnds(s, g.startKeyPoint, g.endKeyPoint, [&](int j) {
                    return j != c.index && !IsSegmentSelected(sel, j);
                }) != 0)
                sel.segments.push_back(static_cast<int16_t>(c.index));
        }
    }
    // Delete the selected segments, largest index first; a segment a region names stays.
    const std::vector<int> segs = SelectedSegments(s, sel);
    for (auto it = segs.rbegin(); it != segs.rend(); ++it)
        DeleteSegment(s, sel, *it);
    // Then the selected free key points, largest index first (the list follows each removal).
    removeSelectedFreeKeyPoints(s, sel);
    sel.clear();
    s.noteChange(model::ChangeKind::Geometry);
    if (result)
        *result = 0;
    return Outcome::Done();
}

void DeleteSelection(model::ModelData &s, Selection &selection)
{
    auto &sel = selection.segments;
    const std::vector<int> entries = SelectedSegments(s, selection);
    std::vector<int> kept; // current indices of the segments that stay selected
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const int j = *it;
        if (s.SegmentTable[j].regionUse != 0 || !DeleteSegment(s, selection, j).ok()) {
            kept.push_back(j);
            continue;
        }
        // Kept entries are all above j (descending walk), so each moves down by one.
        for (int &k : kept)
            if (k >= j)
                --k;
    }
    std::reverse(kept.begin(), kept.end());
    sel.clear();
    for (int k : kept)
        sel.push_back(static_cast<int16_t>(k));
    // Every selected key point that is still free, largest index first.
    removeSelectedFreeKeyPoints(s, selection);
    selection.keyPoints.clear();
}

void DeleteAllFreeData(model::ModelData &s, Selection &selection)
{
    if (s.segmentCount == 0 && s.keyPointCount == 0)
        return;
    for (int j = s.segmentCount - 1; j >= 0; --j)
        if (j < s.segmentCount && s.SegmentTable[j].regionUse == 0)
            DeleteSegment(s, selection, j);
    for (int k = s.keyPointCount - 1; k >= 0; --k)
        if (k < s.keyPointCount && FindSegmentWithKeyPoint(s, k + 1) == 0)
            removeKeyPointAndConditions(s, selection, k);
}

} // namespace kx::pre
