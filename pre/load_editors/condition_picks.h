#pragma once
// The pick rules the restraint and load commands share: which indices name objects in use, and
// which key points are picked on their own.

#include "model/model_data.h"

namespace kx::pre::conditions {

// The flag bits of a surface restraint or pin connection on a segment.
constexpr uint16_t kRestraintOrPin = model::segflag::Restraint | model::segflag::Pin;

inline bool validSegment(const model::ModelData &d, int s)
{
    return s >= 0 && s < d.segmentCount;
}
inline bool validKeyPoint(const model::ModelData &d, int k)
{
    return k >= 0 && k < d.keyPointCount;
}

// Whether key point k ends a segment that is picked on its own: on the outer boundary or a member.
bool endsPickableSegment(const model::ModelData &d, int k);

} // namespace kx::pre::conditions
