/*
 * Moves the key points of a range onto a guide line once the user agrees. Clicks go to the
 * inherited line picking until the line is complete; the same call then gathers the points,
 * projects each one and stores the results in m_targets. While the confirmation callback runs,
 * preview draws those stored targets, so the points written afterwards are the ones that were
 * shown. Whatever the answer, the tool resets and range selection follows.
 */
#include "pre/geometry_editor/tools/onto_guide_line_tool.h"

#include <algorithm>

#include "model/geometry/angles.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/geometry_editor/draw_figures.h"

namespace kx::pre::draw {

std::optional<model::FPoint> projectOntoGuideLine(model::FPoint p, const GuideLine &line,
                                                  int direction, const WorldRange &allowed)
{
    double x = p.x, y = p.y;
    const double a = line.slope, b = line.constant;
    switch (line.kind) {
    case 1: // x = c
        if (direction == mode::OnLineMoveAlongX || direction == mode::OnLineMoveShortest)
            x = b;
        else
            return std::nullopt;
        break;
    case 2: // y = c
        if (direction == mode::OnLineMoveAlongX)
            return std::nullopt;
        // Reached for a move along y and for the shortest way, which are the same for a horizontal
        // line.
        y = b;
        break;
    default: // y = a x + b
        if (direction == mode::OnLineMoveAlongX) {
            if (a == 0.0)
                return std::nullopt;
            x = (y - b) / a;
        } else if (direction == mode::OnLineMoveShortest) {
            // Foot of the perpendicular from p. For y = x + 2 and p = (4, 0), x = (0 + 4 - 2) / 2
            // = 1 and y = 3.
            x = (y * a + x - b * a) / (a * a + 1.0);
            y = a * x + b;
        } else {
            y = a * x + b;
        }
        break;
    }
    // Written as a negated inside test so that a NaN coordinate, for which every comparison is
    // false, is rejected too.
    if (!(x >= allowed.xMin && x <= allowed.xMax && y >= allowed.yMin && y <= allowed.yMax))
        return std::nullopt;
    return model::FPoint{static_cast<float>(x), static_cast<float>(y)};
}

ToolOutcome OntoGuideLineTool::acceptPoint(model::ModelData &model, const DrawEnv &env,
                                           const PointInput &p)
{
    m_moved = false;
    if (const std::optional<ToolOutcome> picking = pickGuideLine(model, env, p))
        return *picking;

    // The points to move: the free points of the range, then the ends of its segments.
    std::vector<int> points;
    for (int16_t k : m_range->keyPoints)
        points.push_back(k);
    for (int16_t sg : m_range->segments) {
        const model::segment &g = model.SegmentTable[sg];
        // Segments store their key points 1-based, while the list is 0-based. An end shared by two
        // segments is entered once.
        for (int k : {g.startKeyPoint - 1, g.endKeyPoint - 1})
            if (std::find(points.begin(), points.end(), k) == points.end())
                points.push_back(k);
    }
    // A target may lie anywhere in the model or in view.
    const view::WorldBox shown = view::visibleBox(env.view, model::kPixelRule);
    WorldRange allowed{float(shown.xMin), float(shown.yMin), float(shown.xMax), float(shown.yMax)};
    model::FPoint lo, hi;
    // Without an extent the visible box alone is the limit.
    if (ModelExtent(model, lo, hi)) {
        allowed.xMin = std::min(allowed.xMin, lo.x);
        allowed.yMin = std::min(allowed.yMin, lo.y);
        allowed.xMax = std::max(allowed.xMax, hi.x);
        allowed.yMax = std::max(allowed.yMax, hi.y);
    }
    m_targets.clear();
    for (int k : points)
        if (const auto t = projectOntoGuideLine(model.KeyPointTable[k].point(), m_guide,
                                                *m_direction, allowed))
            m_targets.push_back({k, *t});
    // Set before asking, since preview draws the targets only in step 2.
    m_step = 2; // the targets show while the move is confirmed
    const bool yes = *m_confirm && (*m_confirm)();
    ToolOutcome out{ToolOutcome::Result::Taken, {}, {}};
    out.nextCommand = cmd::RangeSelect;
    if (yes && !m_targets.empty()) {
        for (const auto &[k, t] : m_targets) {
            model.KeyPointTable[k].x = t.x;
            model.KeyPointTable[k].y = t.y;
            // The lookup takes a 1-based key point. A segment with both ends moving is handled
            // twice, and the second pass sees both ends in place.
            for (const int i : segmentsWithKeyPoint(model, k + 1))
                model::SetReferenceAt(model, i, 0.5);
        }
        model.noteChange(model::ChangeKind::Geometry);
    }
    cancel();
    return out;
}

void OntoGuideLineTool::cancel()
{
    m_step = 0;
    m_moved = false;
    m_targets.clear();
}

Prompt OntoGuideLineTool::prompt() const
{
    return m_step == 1 ? prestr::GuideLineSecondPoint : prestr::GuideLineFirstPoint;
}

Preview OntoGuideLineTool::preview(const model::ModelData &, const DrawEnv &env) const
{
    Preview pv;
    if (m_step == 2) {
        for (const auto &[k, t] : m_targets) {
            const model::DevicePoint d = model::worldToDevice(env.view, t);
            pv.shapes.push_back({PreviewShape::Kind::Marker, d, d, brush::GuidePoint});
        }
        return pv;
    }
    if (m_step == 0)
        return pv;
    return guideLinePreview(env, m_guide.first, m_cursor, m_moved);
}

} // namespace kx::pre::draw
