/*
 * Tells whether a key point ends a segment on the outer boundary or a member, by searching the
 * segments that use it.
 */
#include "pre/load_editors/condition_picks.h"

#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::conditions {

bool endsPickableSegment(const model::ModelData &d, int k)
{
    // The lookup takes key point numbers from 1 and answers 0 for no match, while the predicate
    // gets a table index.
    return FindSegmentWithKeyPoint(d, k + 1, [&](int s) {
               const model::segment &g = d.SegmentTable[s];
               return g.regionUse == 1 || (g.flags & model::segflag::MemberMask);
           }) != 0;
}

} // namespace kx::pre::conditions
