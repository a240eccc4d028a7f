/*
 * Edits a copy of one segment's sample points and writes it to the model's table on commit.
 * Clicked and typed points and edits of inner rows all end in insert, which refuses a duplicate,
 * sorts by distance from the start key point and lets the selection follow the point. Typed
 * coordinates are first corrected onto the segment. commit does not repeat the tests of check, so
 * a caller wanting them runs check first. The model is passed to each call and not kept; the
 * segment index has to stay valid between calls.
 */
#include "pre/load_editors/arbitrary_load_edit.h"

#include "model/loads/arbitrary_samples.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/load_editors/load_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx::pre::loadcmd {

namespace {

// Segments number their key points from 1: number 1 reads entry 0, and 0 would index before the
// table.
model::FPoint keyPoint(const model::ModelData &d, int oneBased)
{
    return d.KeyPointTable[oneBased - 1].point();
}

} // namespace

model::FPoint constrainPointToSegment(const model::ModelData &d, int seg, float x, float y,
                                      int mode)
{
    const model::segment &g = d.SegmentTable[seg];
    const model::FPoint a = keyPoint(d, g.startKeyPoint), b = keyPoint(d, g.endKeyPoint);
    // Vertical and horizontal segments ignore the mode: the slope of the first would divide by
    // zero, and the second's slope of 0 would do so when y is kept.
    if (std::abs(a.x - b.x) < 0.0001f) {
        x = a.x;
    } else if (std::abs(a.y - b.y) < 0.0001f) {
        y = a.y;
    } else {
        // From (0,0) to (10,20), m is 2 and c is 0. Typing (3,8) gives (4,8) in mode 2, which
        // keeps y here, and (3,6) in mode 0.
        const float m = (a.y - b.y) / (a.x - b.x);
        const float c = ((a.y + b.y) - m * (a.x + b.x)) / 2;
        // The automatic choice keeps y on a segment rising steeper than 45 degrees only.
        const bool keepY = mode == 1 || (mode == 2 && m > 1);
        if (keepY)
            x = (y - c) / m;
        else
            y = m * x + c;
    }
    // A point past an end lands on that end: with the same segment, y 30 kept gives x 15, clamped
    // to (10,20).
    x = std::clamp(x, std::min(a.x, b.x), std::max(a.x, b.x));
    y = std::clamp(y, std::min(a.y, b.y), std::max(a.y, b.y));
    return {x, y};
}

int adjustModeFromSetting(int32_t stored)
{
    return stored >= 0 && stored <= 2 ? stored : 0;
}

ArbitraryLoadEdit::ArbitraryLoadEdit(const model::ModelData &d, int seg) : m_seg(seg)
{
    const model::segment &g = d.SegmentTable[seg];
    m_start = keyPoint(d, g.startKeyPoint);
    const int r = FindArbitraryLoad(d, seg);
    if (r >= 0) {
        const model::ArbitraryLoadRecord &rec = d.ArbitraryLoadTable[r];
        for (int i = 0; i < std::clamp<int>(rec.pointCount, 0, kMaxPoints); ++i)
            m_points.push_back({rec.x[i], rec.y[i], rec.value1[i], rec.value2[i]});
    }
    // A record with fewer than two points is dropped for the two key points, so there is always a
    // first and a last row.
    if (m_points.size() < 2) {
        const model::FPoint b = keyPoint(d, g.endKeyPoint);
        m_points = {{m_start.x, m_start.y, 0, 0}, {b.x, b.y, 0, 0}};
    }
}

// `skip` is the row being replaced, which must not collide with its own old place; -1 compares
// with every row. The comparison is exact, without tolerance.
bool ArbitraryLoadEdit::collides(const model::ModelData &d, SamplePoint p, int skip) const
{
    const model::segment &g = d.SegmentTable[m_seg];
    const model::FPoint a = keyPoint(d, g.startKeyPoint), b = keyPoint(d, g.endKeyPoint);
    const bool useY = model::loads::arbitraryLoadOverY(a.x, a.y, b.x, b.y);
    for (int i = 0; i < int(m_points.size()); ++i) {
        if (i == skip)
            continue;
        // Two points at one abscissa of the load curve would make it divide by zero.
        if ((useY ? m_points[i].y == p.y : m_points[i].x == p.x) ||
            (m_points[i].x == p.x && m_points[i].y == p.y))
            return true;
    }
    return false;
}

Refusal ArbitraryLoadEdit::insert(const model::ModelData &d, SamplePoint p, int skip)
{
    // Tested before the list is touched, so a refusal leaves points and selection as they were.
    if (collides(d, p, skip))
        return prestr::SamplePointDuplicate;
    if (skip >= 0)
        m_points[skip] = p;
    else
        m_points.push_back(p);
    // Track the point through the sort by its place in the list before it.
    const int moved = skip >= 0 ? skip : int(m_points.size()) - 1;
    std::vector<std::pair<SamplePoint, int>> tagged;
    for (int i = 0; i < int(m_points.size()); ++i)
        tagged.push_back({m_points[i], i});
    const model::FPoint from = m_start;
    std::stable_sort(tagged.begin(), tagged.end(), [from](const auto &a, const auto &b) {
        return std::hypot(a.first.x - from.x, a.first.y - from.y) <
               std::hypot(b.first.x - from.x, b.first.y - from.y);
    });
    // With rows at distances 0 and 10, a new point at 4 is appended as index 2. Sorting gives the
    // order 0, 2, 1, so the point is found again at row 1 and selected there.
    for (int i = 0; i < int(tagged.size()); ++i) {
        m_points[i] = tagged[i].first;
        if (tagged[i].second == moved)
            m_selected = i;
    }
    return kNoRefusal;
}

Refusal ArbitraryLoadEdit::clickAt(const model::ModelData &d, model::FPoint p,
                                   const model::ViewTransform &v, int pickSize)
{
    if (HitSegment(d, m_seg, m_seg + 1, p, v, pickSize, 0) != m_seg)
        return kRefusedSilently;
    const model::segment &g = d.SegmentTable[m_seg];
    if (IsWithinPickTolerance(p, keyPoint(d, g.startKeyPoint), v, pickSize) ||
        IsWithinPickTolerance(p, keyPoint(d, g.endKeyPoint), v, pickSize))
        return kRefusedSilently;
    if (int(m_points.size()) >= kMaxPoints)
        return prestr::SamplePointsTooMany;
    return insert(d, {p.x, p.y, 0, 0}, -1);
}

Refusal ArbitraryLoadEdit::addTyped(const model::ModelData &d, SamplePoint p)
{
    if (int(m_points.size()) >= kMaxPoints)
        return prestr::SamplePointsTooMany;
    // Corrected before the duplicate test, so a point clamped onto an end that already has a
    // sample is refused as a duplicate.
    const model::FPoint q = constrainPointToSegment(d, m_seg, p.x, p.y, mode);
    p.x = q.x;
    p.y = q.y;
    return insert(d, p, -1);
}

Refusal ArbitraryLoadEdit::edit(const model::ModelData &d, int row, SamplePoint p)
{
    if (row < 0 || row >= int(m_points.size()))
        return kNoRefusal;
    // End rows take the values only; the coordinates in `p` are ignored, so the order cannot
    // change and no sort is needed.
    if (!isInnerRow(row)) {
        m_points[row].normal = p.normal;
        m_points[row].shear = p.shear;
        m_selected = row;
        return kNoRefusal;
    }
    const model::FPoint q = constrainPointToSegment(d, m_seg, p.x, p.y, mode);
    p.x = q.x;
    p.y = q.y;
    // The edited point may pass its neighbours and end up in another row, which then becomes the
    // selected one.
    return insert(d, p, row);
}

void ArbitraryLoadEdit::setValues(int row, float normal, float shear)
{
    if (row < 0 || row >= int(m_points.size()))
        return;
    m_points[row].normal = normal;
    m_points[row].shear = shear;
}

bool ArbitraryLoadEdit::remove(int row)
{
    if (!isInnerRow(row))
        return false;
    m_points.erase(m_points.begin() + row);
    // The index now names the point that followed: removing row 1 of three selects the last point,
    // now row 1.
    m_selected = std::min(row, int(m_points.size()) - 1);
    return true;
}

Refusal ArbitraryLoadEdit::check() const
{
    // The two end points alone do not make a load; at least one inner point is needed.
    if (m_points.size() < 3)
        return prestr::SamplePointsTooFew;
    // Every value zero, not sums that cancel.
    const bool allZero = std::all_of(m_points.begin(), m_points.end(), [](const SamplePoint &p) {
        return p.normal == 0.0f && p.shear == 0.0f;
    });
    return allZero ? prestr::AskAllLoadsZero : kNoRefusal;
}

Refusal ArbitraryLoadEdit::commit(model::ModelData &d) const
{
    int r = FindArbitraryLoad(d, m_seg);
    if (r < 0) {
        // Only a new record needs room; a segment that already has one can be rewritten in a full
        // table.
        if (!arbitraryLoadFits(d))
            return prestr::LoadTableFull;
        r = d.arbitraryLoadCount++;
        // Clears whatever the slot held, so no old values remain beyond the new point count.
        d.ArbitraryLoadTable[r] = model::ArbitraryLoadRecord{};
    }
    model::ArbitraryLoadRecord &rec = d.ArbitraryLoadTable[r];
    // A load entered again on a segment that has one is a change even with the same values.
    const bool hadLoad = (d.SegmentTable[m_seg].flags & model::segflag::ArbitraryLoad) != 0;
    // Entries beyond the new count keep what they held.
    const model::ArbitraryLoadRecord before = rec;
    // The record stores the segment counted from 1: index 4 is written as 5.
    rec.segment = static_cast<int16_t>(m_seg + 1);
    rec.pointCount = static_cast<int16_t>(m_points.size());
    for (int i = 0; i < int(m_points.size()); ++i) {
        rec.x[i] = m_points[i].x;
        rec.y[i] = m_points[i].y;
        rec.value1[i] = m_points[i].normal;
        rec.value2[i] = m_points[i].shear;
    }
    d.SegmentTable[m_seg].flags |= model::segflag::ArbitraryLoad;
    // A new record differs from its blank copy at least in the point count, so it is noted too.
    if (hadLoad || std::memcmp(&before, &rec, sizeof rec) != 0)
        d.noteChange(model::ChangeKind::DataOnly);
    return kNoRefusal;
}

} // namespace kx::pre::loadcmd
