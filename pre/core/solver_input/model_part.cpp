/*
 * Writes the model part of a solver-input file: the view header, then key points, segments,
 * circles, regions, restraints and loads, with the counts written ahead of the records they
 * announce. WriteModelPart reads the tables of the store in that order and sends every field
 * through one PartWriter, which holds the current float format and blank rule. A reader has to
 * consume the fields in the same sequence, so reordering a line here changes the file form.
 * ToSolverView and ToViewTransform carry the view between the editor's form and the one the header
 * is written from.
 */
#include "pre/core/solver_input/model_part.h"

#include "platform/formats/solver_input_layout.h"
#include "pre/core/solver_input/record_geometry.h"

#include <algorithm>

namespace kx::pre {
using namespace Internal;

namespace {

// Fields of the model part: integers in width 5 in a text file, floats fixed in the width of
// the section, one record per line (text settings write nothing into a binary file).
class PartWriter
{
public:
    // The stream is borrowed and has to outlive the writer.
    PartWriter(Cfile &out, int floatWidth, int precision, bool blanks)
        : m_out(out), m_floatWidth(floatWidth), m_precision(precision), m_blanks(blanks)
    {}
    // Changes the format for the fields that follow but does not touch m_first, so it belongs
    // between records, after end().
    void section(int floatWidth, int precision, bool blanks)
    {
        m_floatWidth = floatWidth;
        m_precision = precision;
        m_blanks = blanks;
    }
    // The value is narrowed to 16 bits before it is written, so 40000 would come out as -25536.
    void i16(int v, int width = 5)
    {
        separate();
        m_out.SetWidth(width);
        m_out << std::int16_t(v);
    }
    void u16(unsigned v)
    {
        separate();
        m_out.SetWidth(5);
        m_out << std::uint16_t(v);
    }
    void f32(float v)
    {
        separate();
        m_out.Fixed().SetFormat(m_floatWidth, m_precision);
        m_out << v;
    }
    void end()
    {
        // The next field opens a new record, so it must not get a separating blank.
        m_out << kx::endl;
        m_first = true;
    }

private:
    void separate()
    {
        // Blanks go between fields only: a record of three fields gets two, none before the first.
        if (m_blanks && !m_first)
            m_out.WriteBlanks(1);
        m_first = false;
    }
    Cfile &m_out;
    int m_floatWidth;
    int m_precision;
    bool m_blanks;
    bool m_first = true;
};

// Surface restraints and segment loads share one file form: the segment, then both components at
// the start, then both at the end (memory holds each component's start and end together).
template <class Record> void writeSegmentValues(PartWriter &out, const Record &r)
{
    out.i16(r.segment);
    out.f32(r.v1Start);
    out.f32(r.v2Start);
    out.f32(r.v1End);
    out.f32(r.v2End);
    out.end();
}
} // namespace

// The solver form numbers the grid values 1 to 4: grid1 and grid2 come from the first pair, grid3
// and grid4 from the second. Height and width have no place in it and are dropped.
SolverView ToSolverView(const ViewTransform &v)
{
    SolverView s;
    s.originX = v.originX;
    s.originY = v.originY;
    s.grid1 = v.grid1[0];
    s.grid2 = v.grid1[1];
    s.grid3 = v.grid2[0];
    s.grid4 = v.grid2[1];
    s.spacingX = v.gridSpacingX;
    s.spacingY = v.gridSpacingY;
    s.scale = v.scale;
    return s;
}
ViewTransform ToViewTransform(const SolverView &s)
{
    ViewTransform v;
    v.originX = s.originX;
    v.originY = s.originY;
    // SolverView holds no window size, so a view that went through it comes back with zero height
    // and width; a caller needing them has to fill them in.
    v.height = 0;
    v.width = 0;
    v.scale = s.scale;
    v.grid1[0] = s.grid1;
    v.grid1[1] = s.grid2;
    v.grid2[0] = s.grid3;
    v.grid2[1] = s.grid4;
    v.gridSpacingX = s.spacingX;
    v.gridSpacingY = s.spacingY;
    return v;
}

void WriteModelPart(Cfile &file, const ModelData &st, const SolverView &view, int version,
                    bool withChains)
{
    PartWriter out(file, 10, 3, false);
    out.i16(std::int16_t(view.originX), 10);
    out.i16(std::int16_t(view.originY), 10);
    // The file takes the first value of both pairs, then the second of both, hence 1, 3, 2, 4.
    out.f32(view.grid1);
    out.f32(view.grid3);
    out.f32(view.grid2);
    out.f32(view.grid4);
    out.f32(view.spacingX);
    out.f32(view.spacingY);
    out.f32(view.scale);
    out.end();

    out.section(15, 6, true);
    out.i16(st.keyPointCount);
    out.end();
    for (int i = 0; i < st.keyPointCount; ++i) {
        const CKeyPoint &k = st.KeyPointTable[i];
        out.i16(std::int16_t(k.nodeNumber));
        // Pin wins over the restraint bits here, so a key point with both gets the pinned code.
        // keyPointCode in record_geometry.h decides the other way round, so the two are not
        // interchangeable.
        std::uint16_t code = (k.flags & kpflag::Pin) ? std::uint16_t(dat::kCodePinned)
                                                     : std::uint16_t(k.flags & kpflag::Restraint);
        out.u16(code);
        out.i16((k.flags & kpflag::PointLoad) ? 1 : 0);
        out.f32(k.x);
        out.f32(k.y);
        out.end();
    }

    out.section(15, 6, false);
    out.i16(st.segmentCount);
    out.end();
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        std::int16_t cond;
        // One column holds one condition, so the order of the tests is the precedence: marked,
        // then pinned, then the restraint bits.
        if (s.flags & segflag::Marked)
            cond = dat::kCodeMarked;
        else if (s.flags & segflag::Pin)
            cond = dat::kCodePinned;
        else
            cond = std::int16_t(s.flags & segflag::Restraint);
        // Up to version 4 the record has no load column, so a load takes over the condition column
        // and replaces what was chosen above; an arbitrary load goes before a linear one.
        if (version <= 4) {
            if (s.flags & segflag::ArbitraryLoad)
                cond = dat::kCodeArbitraryLoadOld;
            else if (s.flags & segflag::LinearLoad)
                cond = dat::kCodeLinearLoadOld;
        }
        // Stays 0 for a segment whose member bits match none of the three kinds.
        std::int16_t member = 0;
        switch (s.flags & segflag::MemberMask) {
        case segflag::Beam:
            member = dat::kMemberBeam;
            break;
        case segflag::Wire:
            member = dat::kMemberWire;
            break;
        case segflag::Contact:
            member = dat::kMemberContact;
            break;
        }
        out.i16(std::int16_t(s.regionUse));
        out.i16(cond);
        out.i16(member);
        // From version 5 on the load has a column of its own (2 arbitrary, 1 linear, 0 none) and
        // the condition column keeps its restraint.
        if (version >= 5)
            out.i16((s.flags & segflag::ArbitraryLoad) ? 2
                    : (s.flags & segflag::LinearLoad)  ? 1
                                                       : 0);
        out.i16(std::int16_t(s.memberSet));
        out.i16((s.flags & segflag::Reversed) ? 1 : -1);
        out.i16(std::int16_t(s.memberNumber));
        out.i16(std::int16_t(s.type));
        out.i16(s.divisionCount);
        out.i16(s.startKeyPoint);
        out.i16(s.endKeyPoint);
        out.f32(s.refX);
        out.f32(s.refY);
        // The chain has no count of its own in the record: its length follows from the divisions,
        // so 4 divisions give 2 * 4 + 1 = 9 nodes. The second bound keeps the loop inside the
        // array.
        if (withChains)
            for (int k = 0; k < chainCount(s) && k < kNodeChainLength; ++k)
                out.i16(std::int16_t(s.nodeChain[k]));
        out.end();
    }

    out.i16(st.circleCount);
    out.end();
    for (int i = 0; i < st.circleCount; ++i) {
        const CCircle &c = st.CircleTable[i];
        out.i16(c.owner);
        out.i16(c.wrap);
        out.f32(c.cx);
        out.f32(c.cy);
        out.end();
    }

    out.i16(st.regionCount);
    out.end();
    for (int i = 0; i < st.regionCount; ++i) {
        const fukur &f = st.RegionTable[i];
        out.i16(f.turningSense);
        out.i16(f.firstElement);
        out.i16(f.lastElement);
        out.i16(f.materialNumber);
        out.i16(f.regionNumber);
        out.f32(f.labelX);
        out.f32(f.labelY);
        for (int l = 0; l < kRegionLoops; ++l) {
            // The clamped length is both written and used as the loop bound, so the count in the
            // file agrees with the entries after it, and a length of -1 writes as an empty loop.
            int n = std::clamp<int>(f.loopLength[l], 0, kLoopCapacity);
            out.i16(std::int16_t(n));
            for (int k = 0; k < n; ++k)
                out.i16(f.loops[l][k]);
        }
        out.end();
    }

    out.section(10, 3, true);
    // All three counts stand on one line ahead of the point and surface records.
    out.i16(st.pointRestraintCount);
    out.i16(st.surfaceRestraintCount);
    out.i16(st.sixthConditionCount);
    out.end();
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const PointRestraintRecord &r = st.PointRestraintTable[i];
        out.i16(r.keyPoint);
        out.f32(r.value1);
        out.f32(r.value2);
        out.end();
    }
    for (int i = 0; i < st.surfaceRestraintCount; ++i)
        writeSegmentValues(out, st.SurfaceRestraintTable[i]);

    out.i16(st.pointLoadCount);
    out.i16(st.segmentLoadCount);
    out.i16(st.arbitraryLoadCount);
    out.end();
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const PointLoadRecord &r = st.PointLoadTable[i];
        out.i16(r.keyPoint);
        out.f32(r.fx);
        out.f32(r.fy);
        out.end();
    }
    for (int i = 0; i < st.segmentLoadCount; ++i)
        writeSegmentValues(out, st.SegmentLoadTable[i]);
    for (int i = 0; i < st.arbitraryLoadCount; ++i) {
        const ArbitraryLoadRecord &r = st.ArbitraryLoadTable[i];
        // As with the region loops, the count written is the clamped one, so it matches the points
        // that follow.
        int n = std::clamp<int>(r.pointCount, 0, kArbitraryLoadPoints);
        out.i16(r.segment);
        out.i16(std::int16_t(n));
        for (int k = 0; k < n; ++k) {
            out.f32(r.x[k]);
            out.f32(r.y[k]);
            out.f32(r.value1[k]);
            out.f32(r.value2[k]);
        }
        out.end();
    }
}

} // namespace kx::pre
