/*
 * Handles selecting, dragging and copying a range with the pointer. press records what lies under
 * the pointer and arms a drag if that item is already selected; release then either reports the
 * drag's offset or changes the selection by a click or a rectangle. It leaves the model alone:
 * dropSelection applies an offset to it. The preview helpers draw the selection through a point
 * mapping, which for a drag is a plain shift.
 */
#include "pre/geometry_editor/tools/range_tool.h"

#include <cmath>

#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/range_checks.h"

namespace kx::pre::draw {

namespace {

// Number of straight pieces that stand in for a curve in the preview.
constexpr int kCurveChords = 16;

} // namespace

// Each point is mapped in world space before it goes to device space. Curves are mapped chord
// point by chord point, so the mapping need not be a shift. Indices outside the tables are
// skipped.
void addMappedSelection(Preview &pv, const model::ModelData &model, const DrawEnv &env,
                        const Selection &sel,
                        const std::function<model::FPoint(model::FPoint)> &map)
{
    auto device = [&](model::FPoint p) { return model::worldToDevice(env.view, map(p)); };
    for (int16_t k : sel.keyPoints) {
        if (k < 0 || k >= model.keyPointCount)
            continue;
        const model::DevicePoint d = device(model.KeyPointTable[k].point());
        pv.shapes.push_back(
            {PreviewShape::Kind::Square, d, d, brush::KeyPoint, PreviewShape::Pen::Selection});
    }
    for (int16_t j : sel.segments) {
        if (j < 0 || j >= model.segmentCount)
            continue;
        const model::SegmentGeom g(model, j);
        const int pieces = g.isCurve() ? kCurveChords : 1;
        model::DevicePoint prev = device(g.A());
        for (int i = 1; i <= pieces; ++i) {
            // The last piece ends at B itself rather than at a computed point, so the outline
            // meets the end point exactly.
            const model::DevicePoint next =
                i == pieces ? device(g.B()) : device(g.PointAt(double(i) / pieces));
            pv.shapes.push_back({PreviewShape::Kind::Line, prev, next, brush::KeyPoint,
                                 PreviewShape::Pen::Selection});
            prev = next;
        }
    }
}

void addMovedSelection(Preview &pv, const model::ModelData &model, const DrawEnv &env,
                       const Selection &sel, float dx, float dy)
{
    addMappedSelection(pv, model, env, sel, [=](model::FPoint p) {
        return model::FPoint{p.x + dx, p.y + dy};
    });
}

void RangeTool::cancel()
{
    m_step = 0;
    m_armed = false;
    m_moved = false;
    m_pressedKind = Pressed::None;
    m_pressed = -1;
    m_dragged.clear();
}

void RangeTool::press(const model::ModelData &model, const DrawEnv &env, const Selection &sel,
                      model::DevicePoint d)
{
    // Clears whatever an earlier press left behind, since the branches below set only the fields
    // that apply to them.
    cancel();
    m_step = 1;
    m_pressDevice = d;
    m_cursor = d;
    m_anchor = model::deviceToWorld(env.view, d);
    // The hit tests return 1-based numbers with 0 for no hit, hence the k - 1. Key points are
    // tried first, so an end point wins over the segments that meet there.
    if (const int k = HitKeyPointInTable(model, d.x, d.y, env.view, env.pickSize); k > 0) {
        m_pressedKind = Pressed::KeyPoint;
        m_pressed = k - 1;
        m_armed = IsKeyPointSelected(model, sel, m_pressed);
        // The drag is measured from the key point, not from the press. Pressed at x = 101 on a
        // point at x = 100 and released at x = 150, the shift is 50, so the point lands under the
        // pointer.
        if (m_armed)
            m_anchor = model.KeyPointTable[m_pressed].point();
    } else {
        // A working copy for the hit test; the anchor takes it over only when the segment found is
        // selected.
        model::FPoint p = m_anchor;
        if (const int j =
                HitSegmentInRange(model, 0, model.segmentCount, p, env.view, env.pickSize);
            j > 0) {
            m_pressedKind = Pressed::Segment;
            m_pressed = j - 1;
            m_armed = IsSegmentSelected(sel, m_pressed);
            if (m_armed)
                m_anchor = p;
        }
    }
    if (m_armed)
        m_dragged = sel;
}

RangeRelease dropSelection(model::ModelData &model, const Selection &sel, bool copy, float dx,
                           float dy)
{
    // Moving would tear an arc outside the range off it; a copy leaves the originals alone.
    if (!copy && !CanTransformRange(model, sel))
        return {RangeRelease::Result::Refused, prestr::EndPointOnArc};
    // A refusal from the operation is passed on, and the label update below is then skipped.
    const Outcome o =
        MoveOrCopySelection(model, sel, copy ? kCopySelection : kMoveSelection, dx, dy);
    if (!o.ok())
        return {RangeRelease::Result::Refused, o.refusal};
    if (!copy) {
        // The straight segments keep their labels at their middles.
        for (int j = 0; j < model.segmentCount; ++j)
            if (model.SegmentTable[j].type == model::kSegmentStraight)
                model::SetReferenceAt(model, j, 0.5);
    }
    return {copy ? RangeRelease::Result::Copied : RangeRelease::Result::Moved, {}};
}

RangeRelease RangeTool::release(const model::ModelData &model, const DrawEnv &env, Selection &sel,
                                model::DevicePoint d, bool copy)
{
    if (m_step == 0)
        return {};
    const model::FPoint end = model::deviceToWorld(env.view, d);
    const double t = env.tolerance();
    const double dx = double(end.x) - m_anchor.x;
    const double dy = double(end.y) - m_anchor.y;
    // Both offsets must stay strictly below the tolerance: with t = 3, a shift of (2, -2) is a
    // click and (3, 0) is not.
    const bool isClick = std::fabs(dx) < t && std::fabs(dy) < t;
    // The state of the press is copied out first because cancel resets it, and the tool has to be
    // idle on every way out below.
    const Pressed kind = m_pressedKind;
    const int pressed = m_pressed;
    const bool armed = m_armed;
    const model::DevicePoint start = m_pressDevice;
    cancel();

    // The caller gets only the offset; the selection stays as it is. An armed press without
    // movement goes on and counts as a click.
    if (armed && !isClick)
        return {RangeRelease::Result::Drag, {}, static_cast<float>(dx), static_cast<float>(dy)};

    // Without copy the selection starts afresh, so a click on a free point or a segment leaves
    // just that item selected. With copy the old selection stays, and clicking a selected item
    // takes it out.
    if (!copy)
        sel.clear();
    if (isClick) {
        if (kind == Pressed::Segment)
            ToggleInShortArray(static_cast<int16_t>(pressed), sel.segments);
        // The key-point list holds free key points only: an end point moves with its segments,
        // and listed twice it would move twice.
        else if (kind == Pressed::KeyPoint && FindSegmentWithKeyPoint(model, pressed + 1) == 0)
            ToggleInShortArray(static_cast<int16_t>(pressed), sel.keyPoints);
    } else {
        // Also reached when the drag began on an item that was not selected. The rectangle runs
        // from the pressed device position, not from the anchor.
        SelectInRect(model, sel, start.x, start.y, d.x, d.y, env.view);
    }
    return {RangeRelease::Result::Selection, {}};
}

Preview RangeTool::preview(const model::ModelData &model, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 0 || !m_moved)
        return pv;
    // An unarmed press previews the selection rectangle; an armed one shows the dragged items at
    // their new place.
    if (!m_armed) {
        pv.shapes.push_back({PreviewShape::Kind::Rect, m_pressDevice, m_cursor, brush::KeyPoint,
                             PreviewShape::Pen::RangeDots});
        return pv;
    }
    const model::FPoint p = model::deviceToWorld(env.view, m_cursor);
    // The offset is taken from the same anchor as in release, so the preview shows the shift that
    // release would report here.
    addMovedSelection(pv, model, env, m_dragged, p.x - m_anchor.x, p.y - m_anchor.y);
    return pv;
}

} // namespace kx::pre::draw
