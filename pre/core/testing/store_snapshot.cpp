/*
 * Copies a model's content and the selection into a value that can be compared later, and builds
 * geometry through the editor's own operations. The builders throw when an operation is refused,
 * so a test cannot go on with incomplete geometry.
 */
#include "pre/core/testing/store_snapshot.h"

#include <ostream>
#include <stdexcept>

#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::testing {

StoreSnapshot Snapshot(const model::ModelData &s, const Selection &selection)
{
    // The model is given twice: the first copy takes its scalars, the second its tables. The order
    // follows the fields of StoreSnapshot.
    return {s.limits(), s, s, selection.segments, selection.keyPoints};
}

void PrintTo(const StoreSnapshot &snapshot, std::ostream *os)
{
    const model::ModelScalars &c = snapshot.scalars;
    *os << "store of " << c.keyPointCount << " key points, " << c.segmentCount << " segments, "
        << c.regionCount << " regions, " << c.elementCount << " elements, " << c.nodeCount
        << " nodes, step " << c.CurrentStep << " of " << c.StepCount << ", "
        << snapshot.selectedSegments.size() << " segments and " << snapshot.selectedKeyPoints.size()
        << " key points selected";
}

int point(model::ModelData &s, float x, float y)
{
    const int n = AddKeyPoint(s, {x, y});
    if (n < 0)
        throw std::runtime_error("key-point table full");
    // AddKeyPoint answers with a 1-based number.
    return n - 1;
}

int Line(model::ModelData &s, int a, int b)
{
    if (!addStraightSegment(s, a, b).ok())
        throw std::runtime_error("segment refused");
    return s.segmentCount - 1;
}

} // namespace kx::pre::testing
