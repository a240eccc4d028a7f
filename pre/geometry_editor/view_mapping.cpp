/*
 * Sorts an angle in radians into half-open quarters, so one exactly on a bound counts in the next
 * quadrant.
 */
#include "pre/geometry_editor/view_mapping.h"

#include "model/geometry/angles.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::draw {

int AngleQuadrant(float angle)
{
    if (angle >= 0.0f && angle < 1.5707965f)
        return 1;
    if (angle >= 1.5707965f && angle < 3.141593f)
        return 2;
    if (angle >= 3.141593f && angle < 4.7123895f)
        return 3;
    return 4;
}

} // namespace kx::pre::draw
