/*
 * Writes and clears support conditions directly in a model's tables: restraint records with
 * prescribed displacements for key points and segments, and pin bits at beam ends. The query
 * functions only read the model and decide what can be picked, offered or prefilled, while the
 * commands change it and answer with a Result. A restraining command first gathers its targets,
 * counts the new records and compares them with the table limit, and only then writes, so a
 * refusal leaves no partial work. Object indices count from 0, but the numbers stored in records
 * and segments count from 1.
 */
#include "pre/load_editors/restraint_commands.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/load_chain.h"
#include "pre/load_editors/condition_picks.h"

#include <algorithm>
#include <cmath>

namespace kx::pre::conditions {

namespace {

constexpr uint16_t kLoadBits = model::segflag::LinearLoad | model::segflag::ArbitraryLoad;

// Replaces the two restraint bits and leaves the other flags, such as a pin or a load, as they
// are. Clearing first matters when a code is changed: 1 followed by 2 gives 2, where a plain OR
// would give 3.
void setCode(uint16_t &flags, int code)
{
    flags = static_cast<uint16_t>((flags & ~model::segflag::Restraint) |
                                  (code & model::segflag::Restraint));
}

// The values written for a code: the direction not restrained is 0.
PointValues forCode(PointValues v, int code)
{
    if (!(code & kRestrainX))
        v[0] = 0.0f;
    if (!(code & kRestrainY))
        v[1] = 0.0f;
    return v;
}
SurfaceValues forCode(SurfaceValues v, int code)
{
    // Both ends follow one code: with code 2 the values (0.1, 0.2, 0.3, 0.4) become (0, 0.2, 0,
    // 0.4).
    if (!(code & kRestrainX))
        v.ux1 = v.ux2 = 0.0f;
    if (!(code & kRestrainY))
        v.uy1 = v.uy2 = 0.0f;
    return v;
}

void writeSurface(model::SurfaceRestraintRecord &r, const SurfaceValues &v)
{
    // The record groups by direction, start then end, while SurfaceValues groups by end, x then y;
    // readSurface must mirror this order or displacements change places.
    r.v1Start = v.ux1;
    r.v1End = v.ux2;
    r.v2Start = v.uy1;
    r.v2End = v.uy2;
}
SurfaceValues readSurface(const model::SurfaceRestraintRecord &r)
{
    return {r.v1Start, r.v2Start, r.v1End, r.v2End};
}

// The key points a point restraint acts on: selected, without a point load.
std::vector<int> restrainableKeyPoints(const model::ModelData &d,
                                       const std::vector<model::ObjRef> &sel)
{
    std::vector<int> out;
    for (const model::ObjRef &o : sel)
        if (o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index) &&
            !(d.KeyPointTable[o.index].flags & model::kpflag::PointLoad))
            out.push_back(o.index);
    return out;
}

// Sets the surface restraint of one segment; the caller has checked the capacity.
void restrainSegment(model::ModelData &d, int s, int code, std::optional<SurfaceValues> values)
{
    // A segment holds a pin or a surface restraint, not both, so the pin goes first; setPin does
    // the reverse. Looking up the record only afterwards keeps r from going stale if the removal
    // moves records.
    if (d.SegmentTable[s].flags & model::segflag::Pin)
        removeSegmentConditions(d, model::segflag::Pin, s);
    int r = FindSurfaceRestraint(d, s);
    SurfaceValues v = values.value_or(SurfaceValues{});
    if (r < 0) {
        // New records are appended at the end, so the table stays dense: with 3 records the new
        // one takes slot 3 and the count becomes 4.
        r = d.surfaceRestraintCount++;
        d.SurfaceRestraintTable[r] = model::SurfaceRestraintRecord{};
        d.SurfaceRestraintTable[r].segment = static_cast<int16_t>(s + 1);
    } else if (!values) {
        // Without given values the stored displacements survive, but forCode below still drops
        // those of a direction that the new code leaves free.
        v = readSurface(d.SurfaceRestraintTable[r]);
    }
    writeSurface(d.SurfaceRestraintTable[r], forCode(v, code));
    setCode(d.SegmentTable[s].flags, code);
}

int newSurfaceRecords(const model::ModelData &d, const std::vector<int> &segs)
{
    return static_cast<int>(std::count_if(segs.begin(), segs.end(),
                                          [&](int s) { return FindSurfaceRestraint(d, s) < 0; }));
}

} // namespace

bool isRestrainableSegment(const model::ModelData &d, int seg, bool ctrlShift)
{
    if (!validSegment(d, seg))
        return false;
    const model::segment &g = d.SegmentTable[seg];
    // Tested before the region cases, so neither a beam nor ctrlShift overrides a load.
    if (g.flags & kLoadBits)
        return false;
    if (g.regionUse == 0)
        return (g.flags & model::segflag::MemberMask) != 0;
    if (g.regionUse == 1)
        return true;
    return (g.flags & model::segflag::Beam) || ctrlShift;
}

bool canPickForRestraint(const model::ModelData &d, const model::ObjRef &o, bool ctrlShift)
{
    if (o.kind == model::kObjKeyPoint) {
        if (!validKeyPoint(d, o.index) ||
            (d.KeyPointTable[o.index].flags & model::kpflag::PointLoad))
            return false;
        if (ctrlShift && d.segmentCount > 0)
            return true;
        return endsPickableSegment(d, o.index);
    }
    if (o.kind == model::kObjSegment) {
        if (!validSegment(d, o.index))
            return false;
        const model::segment &g = d.SegmentTable[o.index];
        if (g.regionUse >= 2 && !(g.flags & model::segflag::Beam))
            return ctrlShift && !(g.flags & kLoadBits);
        return (g.regionUse != 0 || (g.flags & model::segflag::MemberMask)) &&
               !(g.flags & kLoadBits);
    }
    return true;
}

unsigned restraintMenuBits(const model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    unsigned bits = 0;
    for (const model::ObjRef &o : sel) {
        if (o.kind == model::kObjSegment && validSegment(d, o.index)) {
            const uint16_t f = d.SegmentTable[o.index].flags;
            bits |= menubit::Segment;
            if (f & model::segflag::Beam)
                bits |= menubit::Beam;
            if (f & kRestraintOrPin)
                bits |= menubit::Restrained;
        } else if (o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index)) {
            bits |= menubit::KeyPoint;
            if (d.KeyPointTable[o.index].flags & model::kpflag::Restraint)
                bits |= menubit::Restrained;
        }
        // 15 is 1 + 2 + 4 + 8, all menu bits, so further objects cannot add anything.
        if (bits == 15)
            break;
    }
    return bits;
}

bool hasRestrainableSegment(const model::ModelData &d, const std::vector<model::ObjRef> &sel,
                            bool ctrlShift)
{
    return std::any_of(sel.begin(), sel.end(), [&](const model::ObjRef &o) {
        return o.kind == model::kObjSegment && isRestrainableSegment(d, o.index, ctrlShift);
    });
}

// One unpinned point is enough. setPointRestraint does not test for pins, so pinned points in the
// same selection are not skipped there.
bool hasUnpinnedKeyPoint(const model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    return std::any_of(sel.begin(), sel.end(), [&](const model::ObjRef &o) {
        return o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index) &&
               !(d.KeyPointTable[o.index].flags & model::kpflag::Pin);
    });
}

BeamChoice chosenBeams(const model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    BeamChoice c;
    for (const model::ObjRef &o : sel)
        if (o.kind == model::kObjSegment && validSegment(d, o.index) &&
            (d.SegmentTable[o.index].flags & model::segflag::Beam)) {
            if (c.count++ == 0)
                c.first = o.index;
        }
    return c;
}

bool canRelease(const model::ModelData &d, const std::vector<model::ObjRef> &sel, bool ctrlShift)
{
    return std::any_of(sel.begin(), sel.end(), [&](const model::ObjRef &o) {
        // Key points need no ctrlShift test. For segments the enable rule is narrower than
        // releaseRestraints, which also frees a loaded or inner segment once the command runs.
        if (o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index))
            return (d.KeyPointTable[o.index].flags & model::kpflag::Restraint) != 0;
        return o.kind == model::kObjSegment && isRestrainableSegment(d, o.index, ctrlShift) &&
               (d.SegmentTable[o.index].flags & kRestraintOrPin) != 0;
    });
}

PointValues initialPointValues(const model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    for (const model::ObjRef &o : sel)
        if (o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index)) {
            const int r = findPointRestraint(d, o.index);
            if (r >= 0)
                return {d.PointRestraintTable[r].value1, d.PointRestraintTable[r].value2};
        }
    return {0.0f, 0.0f};
}

SurfaceValues initialSurfaceValues(const model::ModelData &d, int seg)
{
    if (!validSegment(d, seg))
        return {};
    const int r = FindSurfaceRestraint(d, seg);
    return r < 0 ? SurfaceValues{} : readSurface(d.SurfaceRestraintTable[r]);
}

Result setPointRestraint(model::ModelData &d, const std::vector<model::ObjRef> &sel, int code,
                         std::optional<PointValues> values)
{
    const std::vector<int> points = restrainableKeyPoints(d, sel);
    const int fresh = static_cast<int>(std::count_if(
        points.begin(), points.end(), [&](int k) { return findPointRestraint(d, k) < 0; }));
    // Example: a limit of 1, one record at point 5, and points 0 and 5 selected: fresh is 1, 1 + 1
    // exceeds 1, and point 5 stays unchanged as well.
    if (d.pointRestraintCount + fresh > d.M_0())
        return {prestr::RestraintTableFull, false};
    for (int k : points) {
        int r = findPointRestraint(d, k);
        PointValues v = values.value_or(PointValues{0.0f, 0.0f});
        if (r < 0) {
            r = d.pointRestraintCount++;
            d.PointRestraintTable[r] = model::PointRestraintRecord{};
            d.PointRestraintTable[r].keyPoint = static_cast<int16_t>(k + 1);
        } else if (!values) {
            v = {d.PointRestraintTable[r].value1, d.PointRestraintTable[r].value2};
        }
        v = forCode(v, code);
        d.PointRestraintTable[r].value1 = v[0];
        d.PointRestraintTable[r].value2 = v[1];
        setCode(d.KeyPointTable[k].flags, code);
    }
    // The command tells of a change even when every selected point was skipped.
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

Result setSurfaceRestraint(model::ModelData &d, const std::vector<model::ObjRef> &sel, int code,
                           std::optional<SurfaceValues> values, bool ctrlShift)
{
    std::vector<int> segs;
    for (const model::ObjRef &o : sel)
        if (o.kind == model::kObjSegment && isRestrainableSegment(d, o.index, ctrlShift))
            segs.push_back(o.index);
    // Has to come before the loop: restrainSegment appends without a check of its own and removes
    // pins as it goes, which could not be undone.
    if (d.surfaceRestraintCount + newSurfaceRecords(d, segs) > d.M_1())
        return {prestr::RestraintTableFull, false};
    for (int s : segs)
        restrainSegment(d, s, code, values);
    // Unlike setPointRestraint, a selection with nothing to restrain reports no change and notes
    // none.
    if (segs.empty())
        return {};
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

Result setPin(model::ModelData &d, int seg, bool pinStart, bool pinEnd)
{
    if (!validSegment(d, seg) || !(d.SegmentTable[seg].flags & model::segflag::Beam))
        return {};
    model::segment &g = d.SegmentTable[seg];
    if (!pinStart && !pinEnd) {
        removeSegmentConditions(d, kRestraintOrPin, seg);
        d.noteChange(model::ChangeKind::DataOnly);
        return {kNoRefusal, true};
    }
    if (g.flags & model::segflag::Restraint)
        removeSegmentConditions(d, model::segflag::Restraint, seg);
    g.flags |= model::segflag::Pin;
    // Stored numbers start at 1; a 0 would become -1, which is why each end is validated before it
    // is used as an index.
    const int ends[2] = {g.startKeyPoint - 1, g.endKeyPoint - 1};
    const bool pinned[2] = {pinStart, pinEnd};
    for (int e = 0; e < 2; ++e) {
        if (!validKeyPoint(d, ends[e]))
            continue;
        RemovePointRestraintAt(d, ends[e]);
        uint16_t &f = d.KeyPointTable[ends[e]].flags;
        // An end that is not chosen has its Pin bit cleared, so the two arguments describe the
        // full state: pinning the start alone undoes an earlier pin at the end.
        f = static_cast<uint16_t>(pinned[e] ? (f | model::kpflag::Pin) : (f & ~model::kpflag::Pin));
    }
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

Result releaseRestraints(model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    Result res;
    // The loop walks its own copy, so it stays valid even if sel refers to a list that changes
    // during the removals.
    const std::vector<model::ObjRef> copy = sel;
    for (const model::ObjRef &o : copy) {
        if (o.kind == model::kObjKeyPoint && validKeyPoint(d, o.index)) {
            if (d.KeyPointTable[o.index].flags & (model::kpflag::Restraint | model::kpflag::Pin)) {
                RemovePointRestraintAt(d, o.index);
                res.changed = true;
            }
        } else if (o.kind == model::kObjSegment && validSegment(d, o.index)) {
            // A restrained segment is released whatever else it carries (an excavation mark, a
            // load) and wherever it lies: it has a restraint to release.
            if (d.SegmentTable[o.index].flags & kRestraintOrPin) {
                removeSegmentConditions(d, kRestraintOrPin, o.index);
                res.changed = true;
            }
        }
    }
    if (res.changed)
        d.noteChange(model::ChangeKind::DataOnly);
    return res;
}

Result autoRestrain(model::ModelData &d)
{
    // Vertical means |dx| below 0.0001 and horizontal |dy| below 0.001 world units, whatever the
    // model's size; the extremes come from the start point of every segment.
    constexpr double kVertical = 0.0001, kHorizontal = 0.001, kNear = 0.0001;
    // Fails when either end is no valid key point; a and b are then not filled in, and both passes
    // skip the segment.
    auto ends = [&](int s, model::FPoint &a, model::FPoint &b) {
        const model::segment &g = d.SegmentTable[s];
        if (!validKeyPoint(d, g.startKeyPoint - 1) || !validKeyPoint(d, g.endKeyPoint - 1))
            return false;
        a = d.KeyPointTable[g.startKeyPoint - 1].point();
        b = d.KeyPointTable[g.endKeyPoint - 1].point();
        return true;
    };
    bool any = false;
    double xmin = 0, xmax = 0, ymin = 0;
    for (int s = 0; s < d.segmentCount; ++s) {
        model::FPoint a, b;
        if (!ends(s, a, b))
            continue;
        // The first segment with valid ends sets all three extremes, whatever its slope. Starting
        // from 0 instead would give a false edge to a model that lies between x = 100 and x = 200.
        if (!any) {
            xmin = xmax = a.x;
            ymin = a.y;
            any = true;
        }
        // Only vertical segments widen the x range and only level ones lower ymin; after the seed
        // a sloping segment has no say. Vertical is tested first, so a segment short enough for
        // both tests counts as vertical.
        if (std::abs(double(a.x) - b.x) < kVertical) {
            xmax = std::max(xmax, double(a.x));
            xmin = std::min(xmin, double(a.x));
        } else if (std::abs(double(a.y) - b.y) < kHorizontal) {
            ymin = std::min(ymin, double(a.y));
        }
    }
    std::vector<std::pair<int, int>> todo; // segment, code
    for (int s = 0; any && s < d.segmentCount; ++s) {
        model::FPoint a, b;
        // regionUse must be 1 here, so free members are left out although isRestrainableSegment
        // admits them; they still took part in the extremes above.
        if (!isRestrainableSegment(d, s, false) || d.SegmentTable[s].regionUse != 1 ||
            !ends(s, a, b))
            continue;
        int code = 0;
        if (std::abs(double(a.x) - b.x) < kVertical &&
            (std::abs(a.x - xmax) < kNear || std::abs(a.x - xmin) < kNear))
            code |= kRestrainX;
        // Stricter than the first pass: with a y difference of 0.0005 a segment can still set
        // ymin, as that is below 0.001, but it gets no y restraint, as it is not below 0.0001.
        if (std::abs(a.y - ymin) < kNear && std::abs(double(a.y) - b.y) < kNear)
            code |= kRestrainY;
        if (code)
            todo.push_back({s, code});
    }
    int fresh = 0;
    for (const auto &[s, code] : todo)
        fresh += FindSurfaceRestraint(d, s) < 0 ? 1 : 0;
    if (d.surfaceRestraintCount + fresh > d.M_1())
        return {prestr::RestraintTableFull, false};
    for (const auto &[s, code] : todo)
        restrainSegment(d, s, code, SurfaceValues{});
    // The window repaints even when nothing was restrained.
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

} // namespace kx::pre::conditions
