#pragma once
// What the solver-input writer derives from the store before writing: element counts of a step,
// the segment kinds, the load factor of a segment and the numbering before mesh generation.

#include "model/model_data.h"

#include <cstdint>
#include <vector>

namespace kx::model {

// Element counts of a step computed from the segments.
struct LineElementCounts
{
    int beam = 0;     // B: 2 × divisions of beam segments that regions use
    int wire = 0;     // W
    int contact = 0;  // J
    int freeLine = 0; // F: wire and beam elements of member segments that no region uses
    int total = 0;    // element count + B + W
};

LineElementCounts countStepElements(const ModelData &store);
// Wire divisions plus twice the beam divisions over the member segments that no region uses:
// the line elements that the element table holds at its end.
int freeLineElements(const ModelData &store);

inline bool isWireSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Wire;
}
inline bool isBeamSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Beam;
}
inline bool isContactSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Contact;
}

// The material factor of segment loads: value 3 of the material of the first region whose
// loops hold the segment (0-based index); 1.0 when none does.
float SegmentLoadFactor(const ModelData &store, int segment);

// Numbering run before mesh generation: regions 1..n, then groups, then wire and beam members.
// With T_open0 exactly 100.0 every excavation mark is cleared. Returns the count numbered.
int NumberRegionsAndMembers(ModelData &store);

} // namespace kx::model
