/*
 * Edits regions, their materials and the wire or beam members in the model's tables, and keeps the
 * data that hangs on them in step. Segments carry the shared state: regionUse counts the regions
 * they bound, while the member bits of flags and memberSet hold their designation, and together
 * these decide which conditions stay. Deleting regions and cancelling members use separate release
 * helpers, because different neighbours may hold an end point. Indices outside the tables are
 * skipped, and set counts are recounted after the segments have changed and before the change is
 * noted.
 */
#include "pre/model_editors/region_edits.h"

#include "model/geometry/region_orientation.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/model_editors/region_recognition.h"

#include <algorithm>
#include <cmath>

namespace kx::pre {

namespace {

// Whether a segment other than `except` meets key point k (1-based) and is a member or, with
// `inRegion`, lies in a region.
bool otherSegmentHolds(const model::ModelData &s, int k, int except, bool inRegion)
{
    // The segment being released is left out because its own member bits or region use may still
    // be set when this is asked.
    return FindSegmentWithKeyPoint(s, k, [&](int i) {
               const model::segment &g = s.SegmentTable[i];
               return i != except &&
                      ((g.flags & model::segflag::MemberMask) || (inRegion && g.regionUse > 0));
           }) != 0;
}

void removePointConditions(model::ModelData &s, int k)
{
    RemovePointRestraintAt(s, k - 1);
    RemovePointLoadAt(s, k - 1);
}

// A segment that bounds no region any more and is no member: its conditions go, and those of an
// end that no member holds.
void releaseFreedSegment(model::ModelData &s, int seg)
{
    model::segment &g = s.SegmentTable[seg];
    removeSegmentConditions(s, g.flags, seg);
    g.flags &= static_cast<uint16_t>(~model::segflag::Marked);
    // Only members count as holders here, so a corner that a remaining region shares still loses
    // its point conditions.
    for (int k : {int(g.startKeyPoint), int(g.endKeyPoint)})
        if (k >= 1 && k <= s.keyPointCount && !otherSegmentHolds(s, k, seg, false)) {
            removePointConditions(s, k);
            s.KeyPointTable[k - 1].flags &= static_cast<uint16_t>(~model::kpflag::Marked);
        }
}

// A released member: an end that no region and no other member holds loses its point
// conditions, and the segment its own when it lies in no region.
void releaseMemberSegment(model::ModelData &s, int seg)
{
    model::segment &g = s.SegmentTable[seg];
    for (int k : {int(g.startKeyPoint), int(g.endKeyPoint)}) {
        if (k < 1 || k > s.keyPointCount)
            continue;
        s.KeyPointTable[k - 1].flags &= static_cast<uint16_t>(~model::kpflag::Marked);
        if (!otherSegmentHolds(s, k, seg, true))
            removePointConditions(s, k);
    }
    if (g.regionUse == 0) {
        removeSegmentConditions(s, g.flags, seg);
        g.flags &= static_cast<uint16_t>(~model::segflag::Marked);
    }
    // The designation is cleared last; cancelMembers has already tested these bits to choose the
    // segment.
    g.flags &= static_cast<uint16_t>(~model::segflag::MemberMask);
    g.memberSet = 0;
}

} // namespace

void recountMemberSets(model::ModelData &s)
{
    s.wireSetCount = MaxMemberSetNumber(s, model::segflag::Wire);
    s.beamSetCount = MaxMemberSetNumber(s, model::segflag::Beam);
    s.contactSetCount = MaxMemberSetNumber(s, model::segflag::Contact);
}

void deleteRegions(model::ModelData &s, std::vector<int> regions)
{
    std::sort(regions.begin(), regions.end());
    regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
    // Duplicates have to be gone before the loop: a second pass over the same index would delete
    // the region that had moved into its place. For example {2, 0, 2} becomes {0, 2}, and region 2
    // is deleted before region 0.
    std::erase_if(regions, [&](int r) { return r < 0 || r >= s.regionCount; });
    if (regions.empty())
        return;
    // From the last, so that the indices still to delete stay valid.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
        const model::fukur &reg = s.RegionTable[*it];
        for (int l = 0; l < model::kRegionLoops; ++l)
            for (int i = 0; i < reg.loopLength[l] && i < kLoopCapacity; ++i) {
                const int seg = std::abs(int(reg.loops[l][i])) - 1;
                if (seg < 0 || seg >= s.segmentCount)
                    continue;
                model::segment &g = s.SegmentTable[seg];
                if (g.regionUse > 0)
                    --g.regionUse;
                // The contact designation ends before the freed test below, so it cannot keep a
                // segment from being released.
                if (g.flags & model::segflag::Contact) {
                    g.flags &= static_cast<uint16_t>(~model::segflag::Contact);
                    g.memberSet = 0;
                }
                if (g.regionUse == 0 && !(g.flags & model::segflag::MemberMask)) {
                    releaseFreedSegment(s, seg);
                    g.divisionLock = 0;
                    g.divisionCount = 1;
                }
            }
        // Closes the gap: with three regions, deleting region 1 moves record 2 into slot 1, and
        // slot 2 is then blanked.
        std::move(s.RegionTable.begin() + *it + 1, s.RegionTable.begin() + s.regionCount,
                  s.RegionTable.begin() + *it);
        --s.regionCount;
        s.RegionTable[s.regionCount] = model::fukur{};
    }
    recountRegionUse(s);
    // Orientation waits until the table has its final order, since it is asked for by 1-based
    // region number.
    for (int r = 0; r < s.regionCount; ++r)
        s.RegionTable[r].turningSense = static_cast<int16_t>(model::OrientRegionSegments(s, r + 1));
    recountMemberSets(s);
    s.noteChange(model::ChangeKind::Regions);
}

bool assignMaterial(model::ModelData &s, const std::vector<int> &regions, int m)
{
    if (m < 1 || m > s.materialCount || m > kMaxMaterials)
        return false;
    bool changed = false;
    for (int r : regions) {
        if (r < 0 || r >= s.regionCount)
            continue;
        model::fukur &reg = s.RegionTable[r];
        if (reg.materialNumber != m) {
            reg.materialNumber = static_cast<int16_t>(m);
            changed = true;
        }
        // The mesh keeps its assignment without being generated again, for elements that
        // really are the region's.
        const int first = reg.firstElement, last = reg.lastElement;
        // A range that does not fit the mesh is passed over whole rather than clipped. The range
        // is 1-based and inclusive, so elements 4 to 6 are rows 3 to 5.
        if (s.elementCount > 0 && first >= 1 && first <= last && last <= s.elementCount)
            for (int e = first - 1; e < last; ++e)
                s.elementAt(e, 8) = static_cast<int16_t>(m);
    }
    if (changed)
        s.noteChange(model::ChangeKind::Materials);
    return true;
}

std::optional<int> memberSetNumber(double typed)
{
    // NaN makes both comparisons of the range test below false, so without this it would reach the
    // conversion to int.
    if (!std::isfinite(typed))
        return std::nullopt;
    // Halves round up: 2.5 gives 3, 0.5 gives 1, and 20.5 gives 21, which is refused.
    const double n = std::floor(typed + 0.5);
    if (n < 1 || n > kMaxMemberSets)
        return std::nullopt;
    return static_cast<int>(n);
}

bool assignMember(model::ModelData &s, const std::vector<int> &segments, uint16_t kind, int n)
{
    if ((kind != model::segflag::Wire && kind != model::segflag::Beam) || n < 1 ||
        n > kMaxMemberSets)
        return false;
    bool any = false;
    for (int i : segments) {
        if (i < 0 || i >= s.segmentCount)
            continue;
        model::segment &g = s.SegmentTable[i];
        // This has to look at the flags before the new kind is written, or the segment would
        // already count as a member. A segment that is already a member, bounds a region or has
        // its divisions locked keeps its count.
        if (!(g.flags & model::segflag::MemberMask) && g.regionUse == 0 && g.divisionLock == 0)
            g.divisionCount = 1;
        // The old kind is cleared first, so a wire designated as a beam does not end up as both.
        g.flags = static_cast<uint16_t>((g.flags & ~model::segflag::MemberMask) | kind);
        g.flags &= static_cast<uint16_t>(~0x400u);
        g.memberSet = static_cast<uint16_t>(n);
        if (g.regionUse == 0)
            g.divisionLock = 0;
        any = true;
    }
    // A list without a valid index still counts as success, but nothing is recounted or noted.
    if (!any)
        return true;
    recountMemberSets(s);
    s.noteChange(model::ChangeKind::Regions);
    return true;
}

void cancelMembers(model::ModelData &s, const std::vector<int> &segments)
{
    bool any = false;
    for (int i : segments) {
        if (i < 0 || i >= s.segmentCount)
            continue;
        if (!(s.SegmentTable[i].flags & model::segflag::MemberMask))
            continue;
        // Segments are released one by one: when two listed wires share a free end, the first
        // leaves its point conditions because the second is still a member, and the second then
        // removes them.
        releaseMemberSegment(s, i);
        any = true;
    }
    if (!any)
        return;
    recountMemberSets(s);
    s.noteChange(model::ChangeKind::Regions);
}

} // namespace kx::pre
