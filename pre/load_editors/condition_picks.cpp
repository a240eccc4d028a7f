#include "pre/load_editors/condition_picks.h"

namespace kx::pre::conditions {

bool endsPickableSegment(const model::ModelData &d, int k)
{
    for (int s = 0; s < d.segmentCount; ++s) {
        const model::segment &g = d.SegmentTable[s];
        if ((g.startKeyPoint == k + 1 || g.endKeyPoint == k + 1) &&
            (g.regionUse == 1 || (g.flags & model::segflag::MemberMask)))
            return true;
    }
    return false;
}

} // namespace kx::pre::conditions
