/*
 * Derives element counts, a load factor and a numbering by scanning the store's segment, region
 * and group tables. The two count functions split segments on regionUse: zero goes to the
 * free-line count, anything else to the beam, wire and contact counts. Only the numbering changes
 * the store; the other functions read it.
 */
#include "model/solver_input/step_counts.h"

#include <algorithm>
#include <cstdlib>

namespace kx::model {

int freeLineElements(const ModelData &st)
{
    int n = 0;
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (s.regionUse != 0)
            continue;
        if (isWireSegment(s))
            n += s.divisionCount;
        else if (isBeamSegment(s))
            n += 2 * s.divisionCount;
    }
    return n;
}

LineElementCounts countStepElements(const ModelData &st)
{
    LineElementCounts c;
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (s.regionUse == 0)
            continue;
        if (isBeamSegment(s))
            c.beam += 2 * s.divisionCount;
        else if (isWireSegment(s))
            c.wire += s.divisionCount;
        else if (isContactSegment(s))
            c.contact += s.divisionCount;
    }
    c.freeLine = freeLineElements(st);
    // Contact and free-line elements stay out of the total: 100 stored elements with 8 beam, 3
    // wire and 5 contact give 111.
    c.total = st.elementCount + c.beam + c.wire;
    return c;
}

float SegmentLoadFactor(const ModelData &st, int segIndex)
{
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        // Loop entries are signed 1-based segment numbers, so index 4 matches both 5 and -5. The
        // first region found decides, even when its material number is out of range.
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < std::clamp<int>(f.loopLength[l], 0, kLoopCapacity); ++k)
                if (std::abs(f.loops[l][k]) == segIndex + 1) {
                    int m = f.materialNumber;
                    if (m < 1 || m > kMaxMaterials)
                        return 1.0f;
                    return st.MaterialTable[std::size_t(m - 1) * kMaterialValues + 2];
                }
    }
    return 1.0f;
}

int NumberRegionsAndMembers(ModelData &st)
{
    int n = 0;
    for (int r = 0; r < st.regionCount; ++r)
        st.RegionTable[r].regionNumber = std::int16_t(++n);
    // Groups only reserve numbers here: with 2 regions and group counts 3, 0 and 2, the first wire
    // member gets 8.
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        if (st.GroupCountTable[g] > 0)
            n += st.GroupCountTable[g];
    for (int i = 0; i < st.segmentCount; ++i)
        if (isWireSegment(st.SegmentTable[i]))
            st.SegmentTable[i].memberNumber = std::uint16_t(++n);
    for (int i = 0; i < st.segmentCount; ++i)
        if (isBeamSegment(st.SegmentTable[i]))
            st.SegmentTable[i].memberNumber = std::uint16_t(++n);
    // The numbers written above stay in the store although this branch returns 0.
    if (st.T_open0 == 100.0f) {
        for (int i = 0; i < st.segmentCount; ++i)
            st.SegmentTable[i].flags &= std::uint16_t(~segflag::Marked);
        for (int k = 0; k < st.keyPointCount; ++k)
            st.KeyPointTable[k].flags &= std::uint16_t(~kpflag::Marked);
        return 0;
    }
    return n;
}

} // namespace kx::model
