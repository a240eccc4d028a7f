#pragma once
// Searches, pick tests, capacity and lock checks and the drawing selection over the model store.
// Conventions: 0-based index searches answer kNone (20000) for none, record searches -1, 1-based
// searches 0. Refusals answer an Outcome (pre/core/refusal.h); the caller shows its message.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/core/editor_state.h"
#include "pre/core/refusal.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre {

// Removes record r of a table in use up to `count`, closing the gap and clearing the last slot.
template <class Table> void removeRecord(Table &table, int16_t &count, int r)
{
    const int n = std::min<int>(count, static_cast<int>(table.size()));
    if (r < 0 || r >= n)
        return;
    std::move(table.begin() + r + 1, table.begin() + n, table.begin() + r);
    table[n - 1] = typename Table::value_type{};
    --count;
}

constexpr int kNone = 20000;

// ---- capacity and lock checks ----
Outcome CheckSegmentCapacity(const model::ModelData &s, int n);
Outcome CheckKeyPointCapacity(const model::ModelData &s, int n);
Outcome CheckCircleCapacity(const model::ModelData &s, int n);
Outcome checkEllipseCapacity(const model::ModelData &s, int n);
Outcome IsSegmentUnlocked(const model::ModelData &s, int i);
Outcome SelectionUnlocked(const model::ModelData &s, const Selection &sel);
// Refused (32) as soon as one point hits a locked segment.
Outcome PointsAvoidLockedSegments(const model::ModelData &s, const model::ViewTransform &v,
                                  int pickSize, const std::vector<model::FPoint> &points);

// Sounds the beep and shows `text` in the status bar for 3 seconds through the host; returns 1.
int BeepMessage(const std::string &text);
// The same with a table text named by its id.
int BeepMessage(prestr::Id text);

// ---- searches ----
// Appends a key point and returns its 1-based number; -1 (nothing added) when the table is full.
int AddKeyPoint(model::ModelData &s, model::FPoint p);
// Removes key point i (no segment may use it); later points move down, segment ends follow.
// Point conditions are renumbered by the caller.
void DeleteKeyPointAt(model::ModelData &s, int i);
// Whether segment i (0-based) is in use and both its ends name key points in use.
bool segmentEndsValid(const model::ModelData &s, int i);
// 1-based number of the first segment that starts or ends at key point k (1-based) and that `take`
// (called with its index) accepts; 0 none.
template <class Take> int FindSegmentWithKeyPoint(const model::ModelData &s, int k, Take take)
{
    for (int j = 0; j < s.segmentCount; ++j)
        if (s.SegmentTable[j].endsAt(k) && take(j))
            return j + 1;
    return 0;
}
int FindSegmentWithKeyPoint(const model::ModelData &s, int k);
// The segments (0-based, in table order) that start or end at key point k (1-based).
std::vector<int> segmentsWithKeyPoint(const model::ModelData &s, int k);
// index + 1 for a segment a -> b, -(index + 1) for b -> a, 0 none (1-based numbers, magnitudes).
// The first such segment in the table that `take` (called with its index) accepts.
template <class Take> int FindSegmentByEnds(const model::ModelData &s, int a, int b, Take take)
{
    for (int j = 0; j < s.segmentCount; ++j) {
        const model::segment &g = s.SegmentTable[j];
        const int st = std::abs(static_cast<int>(g.startKeyPoint));
        const int en = std::abs(static_cast<int>(g.endKeyPoint));
        if (st == a && en == b && take(j))
            return j + 1;
        if (en == a && st == b && take(j))
            return -(j + 1);
    }
    return 0;
}
int FindSegmentByEnds(const model::ModelData &s, int a, int b);
// index for a -> b, -(index + 2) for b -> a, kNone (0-based key-point indices).
int FindSegmentByEnds0(const model::ModelData &s, int a, int b);
int IndexInShorts(int16_t v, const std::vector<int16_t> &a);
// Removes v when present (returns 1), else appends it (returns 0).
int ToggleInShortArray(int16_t v, std::vector<int16_t> &a);
// Largest member set among segments with a flag of `mask`; 0 when none.
int16_t MaxMemberSetNumber(const model::ModelData &s, uint16_t mask);

// Record searches by |number|; -1 none.
int FindSurfaceRestraint(const model::ModelData &s, int segIndex);
int FindSegmentLoad(const model::ModelData &s, int segIndex);
int FindArbitraryLoad(const model::ModelData &s, int segIndex);
int findPointRestraint(const model::ModelData &s, int kpIndex);
int findPointLoad(const model::ModelData &s, int kpIndex);

// Removes the point restraint (or point load) of key point i with its flag bits.
void RemovePointRestraintAt(model::ModelData &s, int i);
void RemovePointLoadAt(model::ModelData &s, int i);
// Removes the conditions of segment `seg` that `mask` names: 0x20 pin, 0x3 surface restraint,
// 0x4 segment load (with the list load on the segment), 0x8 arbitrary load.
void removeSegmentConditions(model::ModelData &d, uint16_t mask, int seg);

// ---- pick tests (tolerance pickSize / scale, strictly closer; pickSize in pixels) ----
int HitKeyPointInTable(const model::ModelData &s, int32_t dx, int32_t dy,
                       const model::ViewTransform &v, int pickSize);
bool IsWithinPickTolerance(model::FPoint a, model::FPoint b, const model::ViewTransform &v,
                           int pickSize);
int HitSegmentInRange(const model::ModelData &s, int first, int end, model::FPoint &p,
                      const model::ViewTransform &v, int pickSize);
// Mode 0 by tolerance, other modes exact coordinates; 0-based index or kNone.
int HitKeyPoint(const model::ModelData &s, int32_t dx, int32_t dy, const model::ViewTransform &v,
                int pickSize, int mode);
// Mode 1 always kNone; else 0-based index of the first hit segment in [first, end), point moved.
int HitSegment(const model::ModelData &s, int first, int end, model::FPoint &p,
               const model::ViewTransform &v, int pickSize, int mode);

// ---- drawing selection ----
bool IsSegmentSelected(const Selection &sel, int i);
// Selected itself or an end of a selected segment.
bool IsKeyPointSelected(const model::ModelData &s, const Selection &sel, int i);
// Range selection by a device rubber band; 1 when anything was added.
int SelectInRect(const model::ModelData &s, Selection &sel, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2, const model::ViewTransform &v);

struct SelectionBox
{
    int32_t centroidX = 0;
    int32_t centroidY = 0;
    float leftmostX = 0.0f;
    float lowestY = 0.0f;
    model::DeviceRect rect{10000, 10000, -10000, -10000};
};
SelectionBox SelectionExtent(const model::ModelData &s, const Selection &sel,
                             const model::ViewTransform &v);

} // namespace kx::pre
