/*
 * Reads and writes the arrow head settings through PostProcessorSettings, and computes the head's
 * two barb ends for an arrow and for a sample arrow fitted to a given width and height.
 */
#include "post/views/arrow_settings.h"

#include <cmath>
#include <numbers>

namespace kx::post {

ArrowHeadSettings readArrowHead()
{
    const PostProcessorSettings g;
    return {g.ArrowAngle.value(), g.ArrowLength.value(), g.ArrowFixedHead.value(),
            g.ArrowFillHead.value()};
}

ArrowHeadSettings readArrowHeadAfterDialog()
{
    // Only angle and length take the after-dialog fallbacks; both flags stay as readArrowHead
    // gives them.
    ArrowHeadSettings s = readArrowHead();
    const PostProcessorSettings g;
    s.angle = g.ArrowAngle.valueOr(kArrowAngleAfterDialog);
    s.length = g.ArrowLength.valueOr(kArrowLengthAfterDialog);
    return s;
}

long writeArrowHead(const ArrowHeadSettings &s)
{
    const PostProcessorSettings g;
    // The first nonzero code ends the writing and is returned; values set before it stay set.
    long rc = g.ArrowAngle.setValue(s.angle);
    if (rc == 0)
        rc = g.ArrowLength.setValue(s.length);
    if (rc == 0)
        rc = g.ArrowFixedHead.setValue(s.fixedHead);
    if (rc == 0)
        rc = g.ArrowFillHead.setValue(s.fillHead);
    return rc;
}

ArrowHead arrowHeadAt(WorldPoint tail, WorldPoint tip, double headLength, int angleDegrees)
{
    const double back = std::atan2(tail.y - tip.y, tail.x - tip.x);
    // Half the opening angle in radians: 30 degrees gives pi/12, so 15 degrees either side of the
    // line back to the tail.
    const double half = angleDegrees * std::numbers::pi / 360.0;
    return {
        {tip.x + headLength * std::cos(back + half), tip.y + headLength * std::sin(back + half)},
        {tip.x + headLength * std::cos(back - half), tip.y + headLength * std::sin(back - half)}};
}

ArrowSample arrowSampleGeometry(int w, int h, int angleDegrees, int lengthPercent)
{
    ArrowSample s;
    s.tail = {5.0, h - 5.0};
    s.tip = {w - 5.0, 5.0};
    // The percentage is of half the width: w 200 at 20 percent gives length 20.
    s.head = arrowHeadAt(s.tail, s.tip, (w / 2.0) * lengthPercent / 100.0, angleDegrees);
    s.shaftEnd = {(s.head.left.x + s.head.right.x) / 2, (s.head.left.y + s.head.right.y) / 2};
    return s;
}

} // namespace kx::post
