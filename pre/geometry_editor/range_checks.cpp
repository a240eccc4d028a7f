/*
 * Answers two questions about a range before it is edited, reading the model only: whether an
 * unselected curve ends at one of its key points, and whether one of its segments is very short.
 */
#include "pre/geometry_editor/range_checks.h"

#include <vector>

#include "model/geometry/angles.h"
#include "model/geometry/cir_ell.h"

namespace kx::pre::draw {

bool CanTransformRange(const model::ModelData &s, const Selection &sel)
{
    // The range's key points in a set of our own, instead of scratch marks on the records.
    std::vector<bool> inRange(static_cast<std::size_t>(s.keyPointCount) + 1, false);
    // Segments number key points from 1 and the selection from 0, hence the k + 1 below and the
    // unused slot 0; numbers outside the table mark nothing.
    auto mark = [&](int number) {
        if (number >= 1 && number <= s.keyPointCount)
            inRange[number] = true;
    };
    std::vector<bool> selected(static_cast<std::size_t>(s.segmentCount), false);
    for (int16_t i : sel.segments) {
        if (i < 0 || i >= s.segmentCount)
            continue;
        selected[i] = true;
        mark(s.SegmentTable[i].startKeyPoint);
        mark(s.SegmentTable[i].endKeyPoint);
    }
    for (int16_t k : sel.keyPoints)
        mark(k + 1);
    for (int i = 0; i < s.segmentCount; ++i) {
        const model::segment &g = s.SegmentTable[i];
        // Only curves block the range: an unselected line at a marked point does not.
        if (g.type != model::kSegmentCurve || selected[i])
            continue;
        const auto touches = [&](int number) {
            return number >= 1 && number <= s.keyPointCount && inRange[number];
        };
        if (touches(g.startKeyPoint) || touches(g.endKeyPoint))
            return false;
    }
    return true;
}

bool HasShortSelectedSegment(const model::ModelData &s, const Selection &sel, double tolerance)
{
    if (sel.segments.size() < 2)
        return false;
    for (int16_t i : sel.segments) {
        if (i < 0 || i >= s.segmentCount)
            continue;
        const model::segment &g = s.SegmentTable[i];
        // For a curve this is the chord. A length of 2 counts as short at tolerance 0.5 (4 x 0.5 =
        // 2) but not at 0.49 (1.96).
        if (model::distance(model::keyPointOf(s, g.startKeyPoint),
                            model::keyPointOf(s, g.endKeyPoint)) <= 4.0 * tolerance)
            return true;
    }
    return false;
}

} // namespace kx::pre::draw
